#pragma once
// The reader of the log memory ("FLASH" block) of the 5400 and K7/Tlm/NX downloads, and the page rules
// that the telemetry hand-off shares with it.
//
// The log memory is a run of 256-byte pages:
//   0-251  record bytes; records are packed from byte 0 and never cross a page
//   252    page tag (16-bit LE): every page of one session carries the same tag
//   254    CRC-16 (Crc16.h) of bytes 0-253 (16-bit LE)
// Each record ends with its type byte, so records are read backwards: the byte before the position is
// the type, the type gives the length (type byte included), the record is the length bytes that end
// at the position.
//   type 0-31      data record: type-many 16-bit readings, then the type     type x 2 + 1
//   type 32-63     unknown: the rest of its page cannot be read              -
//   type 64-127    event record (QR5400EventEntry / CorvelleEventEntry)       6
//   249            "USER_INFO"                                                 129
//   250            "LEL_SETUP"                                                 145
//   251, 252       "PEAK_LEVELS", "CHANNEL_SETUP"                             channel count x 14 + 1
//   253            a 29-byte record (the start stamp of a run), skipped        29
//   254            "SESSION_STAMP" (the closing stamp of a run)                29
//   128-248, 255   filler                                                      1
// The channel count is byte 26 of the most recent session stamp filed (SetChannelCount).
//
// Damage: every page is checked before a record of it is read. A page that fails its CRC, or whose
// records cannot be read to its start (an unknown type, a record longer than what is left), ends the
// session being read and is reported through the fault handler; its unread bytes are skipped, so the
// search for the next session stamp goes on below it. A page that is wholly erased (every byte 0xFF)
// is skipped without a report. A final partial page is dropped (reported once, by Open).
//
// Ownership and threads: the reader borrows the memory (the caller keeps it alive) and is used by one
// worker run; records are spans into that memory.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include <QByteArray>

class FlashRecordReader
{
public:
    static constexpr std::size_t kPageSize = 256;
    static constexpr std::size_t kRecordBytes = 252;
    static constexpr std::size_t kTagOffset = 252;
    static constexpr std::size_t kCrcOffset = 254;
    static constexpr std::size_t kStampLength = 29;
    static constexpr std::size_t kChannelBytes = 14; // per channel in "PEAK_LEVELS" and "CHANNEL_SETUP"

    enum RecordType : std::uint8_t
    {
        LastDataType = 31,
        FirstEventType = 64,
        LastEventType = 127,
        UserInfo = 249,
        LelSetup = 250,
        PeakLevels = 251,
        ChannelSetup = 252,
        StartStamp = 253,
        SessionStamp = 254
    };

    enum class Fault
    {
        BadCrc,        // the page's CRC-16 does not match its bytes
        UnknownEntry,  // a type byte 32-63
        RecordOverrun, // a record longer than the bytes left in its page
        PartialPage    // the memory ends in a partial page (reported by Open)
    };
    // Why the last NextRecord gave none.
    enum class End
    {
        None,
        AtStart,    // the start of the memory was reached
        TagChange,  // the next page belongs to another session (position left on it)
        PageSkipped // a damaged or erased page (or the damaged rest of one) was skipped
    };

    using Record = std::span<const std::uint8_t>;
    // Called with the fault and the offset of the page in the memory.
    using FaultHandler = std::function<void(Fault, std::size_t pageOffset)>;

    // Page rules (a page is kPageSize bytes).
    static std::uint16_t PageTag(std::span<const std::uint8_t> page);
    static bool PageCrcMatches(std::span<const std::uint8_t> page);
    // Writes the CRC-16 of bytes 0-253 into bytes 254-255, low byte first.
    static void StorePageCrc(std::span<std::uint8_t> page);
    static bool IsErasedPage(std::span<const std::uint8_t> page);
    // The length of a record of `type` (type byte included); 0 for the unknown types 32-63.
    static std::size_t RecordLength(std::uint8_t type, int channelCount);

    // Set before Open to hear of a partial final page.
    void SetFaultHandler(FaultHandler handler) { m_onFault = std::move(handler); }
    // Starts at the end of the memory (cut to whole pages), with no page loaded and the session check off.
    void Open(std::span<const std::uint8_t> memory);
    void Open(const QByteArray& memory)
    {
        Open(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(memory.constData()),
                                           std::size_t(memory.size())));
    }

    // Loads the page that ends at the position. False at the start of the memory, for a damaged or
    // erased page (skipped, see above) and, while the session check is on, for a page of another tag
    // (the position stays on it).
    bool LoadPage();
    // The record before the position, or none (see LastEnd for why). A data record whole within the
    // loaded page (nearly every record of a log memory) is taken here; every other case goes the
    // full way.
    std::optional<Record> NextRecord()
    {
        if (m_loaded) {
            const std::uint8_t type = m_memory[m_pos - 1];
            const std::size_t length = std::size_t(type) * 2 + 1;
            if (type <= LastDataType && length <= m_left) {
                m_pos -= length;
                m_left -= length;
                m_loaded = m_left != 0;
                m_end = End::None;
                return m_memory.subspan(m_pos, length);
            }
        }
        return nextRecordChecked();
    }
    // Data records of one type that lie wholly within the loaded page, read in one step: every record of
    // that type directly before the position, the nearest first, as NextRecord would give them one by
    // one. `bytes` holds them in memory order (the oldest first), `length` bytes each, type byte
    // included. None (nothing read) when no page is loaded or the record before the position is no data
    // record wholly within the page: NextRecord takes that one the full way.
    struct DataRun
    {
        Record bytes;
        std::size_t length = 0;
        std::size_t count = 0; // bytes.size() / length
        std::size_t Count() const { return count; }
    };
    std::optional<DataRun> NextDataRun()
    {
        if (!m_loaded)
            return std::nullopt;
        const std::uint8_t* const memory = m_memory.data();
        const std::uint8_t type = memory[m_pos - 1];
        const std::size_t length = std::size_t(type) * 2 + 1;
        if (type > LastDataType || length > m_left)
            return std::nullopt;
        const std::size_t end = m_pos;
        if (RestIsOneRun(type, length)) {
            // The whole rest of the page (nearly every page of a log memory), found in one pass.
            const std::size_t pageStart = m_pos - m_left;
            const std::size_t count = m_left / length;
            m_pos = pageStart;
            m_left = 0;
            m_loaded = false;
            m_end = End::None;
            return DataRun{m_memory.subspan(pageStart, end - pageStart), length, count};
        }
        std::size_t pos = m_pos - length;
        std::size_t left = m_left - length;
        std::size_t count = 1;
        // The type bytes lie `length` apart while the run lasts: four of them compared in one step while
        // four more records fit in what is left of the page, then one at a time.
        const std::size_t four = 4 * length;
        while (left >= four &&
               ((memory[pos - 1] == type) & (memory[pos - 1 - length] == type) &
                (memory[pos - 1 - 2 * length] == type) & (memory[pos - 1 - 3 * length] == type))) {
            pos -= four;
            left -= four;
            count += 4;
        }
        while (left >= length && memory[pos - 1] == type) {
            pos -= length;
            left -= length;
            ++count;
        }
        m_pos = pos;
        m_left = left;
        m_loaded = left != 0;
        m_end = End::None;
        return DataRun{m_memory.subspan(pos, end - pos), length, count};
    }
    // After a run that took a whole page (`like`), passes over the whole pages below the position that
    // are one run of the same records each, as LoadPage and NextDataRun would take them page by page:
    // each page's CRC matches, it carries the session's tag (while the session check is on) and all its
    // records are of `like`'s type. Returns how many; they lie one after another from the position (now
    // at the lowest one's start) up to where the position was, `like.Count()` records each. Stops at the
    // first page that is not such a page and leaves it unread, for LoadPage to load the full way (a
    // page whose CRC matched is not checked again).
    std::size_t PassWholePages(const DataRun& like);
    // Passes over the filler records (one byte each, types 128-248 and 255) directly before the position
    // within the loaded page, as NextRecord would give them one by one to a caller that files nothing
    // for them (an erased rest of a page is hundreds of them).
    static constexpr bool IsFiller(std::uint8_t type) { return type >= 128 && (type <= 248 || type == 255); }
    void SkipFillers()
    {
        if (!m_loaded || !IsFiller(m_memory[m_pos - 1]))
            return;
        std::size_t pos = m_pos - 1;
        std::size_t left = m_left - 1;
        while (left != 0 && IsFiller(m_memory[pos - 1])) {
            --pos;
            --left;
        }
        m_pos = pos;
        m_left = left;
        m_loaded = left != 0;
        m_end = End::None;
    }
    // Turns the session check off, passes over records until a session stamp (29 bytes ending in 254),
    // then takes its page's tag as the session's and turns the check on. None at the start of the memory.
    std::optional<Record> FirstSessionStamp();

    // Whether a page is loaded (its records are read without loading another).
    bool PageLoaded() const { return m_loaded; }
    void SetChannelCount(int count) { m_channelCount = count; }
    int GetChannelCount() const { return m_channelCount; }
    std::uint16_t GetPageTag() const { return m_pageTag; }
    std::size_t GetPosition() const { return m_pos; }
    End LastEnd() const { return m_end; }

private:
    std::optional<Record> nextRecordChecked();
    // True when the record bytes left in the loaded page (from the page's start to the position) are
    // records of `length` bytes (type byte included) all of `type`: their type bytes, `length` apart,
    // are compared with the page in 16-byte steps against a mask of where they lie (kept for the next
    // page of the same layout).
    bool RestIsOneRun(std::uint8_t type, std::size_t length);
    // Makes the mask of the type bytes of `left` bytes of records of `length` bytes from a page's start
    // (kept while they stay the same); false when the records cannot fill them.
    bool MakeTypeMask(std::size_t length, std::size_t left);
    void Report(Fault fault, std::size_t pageOffset) const;
    void SkipRestOfPage(Fault fault);

    std::span<const std::uint8_t> m_memory;
    std::size_t m_pos = 0;  // records end here; reading goes towards 0
    std::size_t m_left = 0; // record bytes left in the loaded page (they end at m_pos)
    bool m_loaded = false;
    bool m_sessionCheck = false;
    std::uint16_t m_sessionTag = 0;
    std::uint16_t m_pageTag = 0;
    static constexpr std::size_t kNoPage = ~std::size_t(0);
    // Offset of the page whose CRC matched last (the memory does not change while it is read).
    std::size_t m_matchedPage = kNoPage;
    int m_channelCount = 0;
    End m_end = End::None;
    FaultHandler m_onFault;
    // 0xFF at the type bytes of `left` bytes of records of `length` bytes from a page's start, 0
    // elsewhere (`length` 0: none made yet). Two are kept: one for whole pages and one for the rest of a
    // page below an event, so that a page with an event does not make the whole pages' mask again.
    struct TypeMask
    {
        std::size_t length = 0;
        std::size_t left = 0;
        alignas(16) std::uint8_t bytes[kPageSize] = {};
    };
    TypeMask m_typeMasks[2];
    // The mask of the last MakeTypeMask that returned true.
    std::size_t m_typeMask = 0;
};
