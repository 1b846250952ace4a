#pragma once
// One logging run of one instrument: who logged it, when, at which step, the gases logged (Gas), the
// events of the run that belong to no single gas (Event), where it came from and what has happened
// to it since (changed, shown in a window, saved).
//
// Families: 1 Type A, 2 Type B and D, 3 Type C, 4 model 5300, 6 model 5400, 7 models K7, Tlm and
// NX, 99999 a session read from a model-5300 CSV log.
//
// Joined sessions: the join command of the session selector fills six per-part lists (serials,
// divisors, origins, device-code texts, sample counts, intervals). The session file keeps two of them
// in its "JoinedSessionBlock" (the serials as the entries' numbers and the device-code texts as their
// names, which run in step); the others live in memory only.
//
// Ownership and threads: sessions, gases and events are held through boost::shared_ptr; a gas may be
// held by several sessions (Clone shares its gases). A session is built on one log-parse worker and
// handed to the user-interface thread by a posted message; after that only the user-interface thread
// touches it. No lock (the gas-name map has its own, GasCodeMap.h).

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <vector>

#include <boost/enable_shared_from_this.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "data/model/Event.h"
#include "data/model/Gas.h"
#include "data/model/SSNLinearParamsBlock.h"
#include "data/model/SampleBuffer.h"
#include "platform/OleDateTime.h"

class QIODevice;
class ArchiveStream;
class BlockCopier;
class Session;
using SessionPtr = boost::shared_ptr<Session>;

// Shared through SessionPtr; a shown copy finds its original again through weak_from_this (AutoSave).
class Session : public boost::enable_shared_from_this<Session>
{
public:
    static constexpr int kMaxGases = 31;
    static constexpr int kAppendPosition = 1000;
    static constexpr int kHeaderWordCount = 5;

    // Open states.
    enum OpenState
    {
        NotShown = 0,
        Shown = 1,
        ShownAndSaved = 2,
        SavedAndClosed = 3
    };

    Session(int number, const QString& logName, int flagByte);
    virtual ~Session();

    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The name of a new session: "%1 %2" filled with `word` (the translated "Session") and `number`.
    static QString NumberedName(const QString& word, int number);

    // A new session sharing this one's gases, named "Copy of " + the name; see the .cpp for what is copied.
    SessionPtr Clone() const;
    // Gives this session the instrument `source` came from: its unit record (family, type byte, serial
    // number, firmware, instrument name, unit-info flag, calibration date) and where it was logged and
    // read (original log name, parent log file and text, software version, user message). The copy a
    // window shows without a session file of its own takes them, so that its header, its details and
    // the file it is saved to name the instrument.
    void TakeInstrumentOf(const Session& source);

    // Gases. AddGas refuses (false) a null gas, a full list (31 gases) and a position outside
    // 0..count other than kAppendPosition.
    bool AddGas(const GasPtr& gas, int position);
    bool RemoveGas(const GasPtr& gas);
    GasPtr GetGas(int index) const;
    int GetGasCount() const { return int(m_gases.size()); }
    // The step gas `index`'s readings are timed by: a joined session's part-interval entry for it (as
    // its graph steps it), else the gas's logging interval; and the gas's timeline at that step.
    int GetGasStepSeconds(int index) const;
    std::shared_ptr<const ReadingTimeline> GetGasTimeline(int index) const;
    bool HasNoSensorGas() const;
    int GetMaxSampleCount() const;

    // Events. Every session-level event is counted once: a parser appends it with AddLoggedEvent
    // (list and logged count together); the readers rebuild the list and set the logged count to its
    // length. The events-added count holds events counted without an event object in the list: a copy
    // made by Clone shows its original's event count.
    EventPtr GetEvent(int index) const;
    void AddLoggedEvent(const EventPtr& event);
    // Appends without counting (the record decoders; their parser sets the count afterwards).
    void AppendEvent(const EventPtr& event) { m_events.push_back(event); }
    const std::vector<EventPtr>& GetEvents() const { return m_events; }
    int GetLoggedEventCount() const { return m_loggedEventCount; }
    void SetLoggedEventCount(int n) { m_loggedEventCount = n; }
    int GetEventCount() const { return m_loggedEventCount + m_eventsAddedCount; }
    int GetEventsAddedCount() const { return m_eventsAddedCount; }
    int GetAlarmCount() const { return m_alarmCount; }
    void SetAlarmCount(int n) { m_alarmCount = n; }

    // Times.
    OleDateTime GetStartTime() const;
    OleDateTime GetEndTime() const;
    OleDateTime GetStoredStartTime() const { return m_storedStart; }
    OleDateTime GetStoredEndTime() const { return m_storedEnd; }
    void SetStartTime(const OleDateTime& t) { m_storedStart = t; }
    void SetEndTime(const OleDateTime& t) { m_storedEnd = t; }
    int GetLogInterval() const { return m_logInterval; }
    void SetLogInterval(int seconds) { m_logInterval = seconds; }
    // An invalid stored date is first replaced, in the session, by 2 February 2222.
    OleDateTime GetCalibrationDate() const;
    void SetCalibrationDate(const OleDateTime& d) { m_calibrationDate = d; }
    OleDateTime GetCreatedTime() const { return m_createdTime; }
    void SetCreatedTime(const OleDateTime& t) { m_createdTime = t; }

    // Identity and texts.
    QString GetName() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }
    QString GetDisplayName() const;
    void SetLogName(const QString& name) { m_logName = name; }
    QString GetLogName() const { return m_logName; }
    QString GetOriginalLogName() const { return m_originalLogName; }
    QString GetConstructedLogName() const { return m_originalLogName; }
    void SetOriginalLogName(const QString& name) { m_originalLogName = name; }
    QString GetFilePath() const { return m_filePath; }
    void SetFilePath(const QString& path) { m_filePath = path; }
    QString GetParentLogFile() const { return m_parentLogFile; }
    QString GetParentLogText() const { return m_parentLogText; }
    // The second text becomes the parent log file, the first the parent log text.
    void SetParentLog(const QString& text, const QString& file);
    QString GetSoftwareVersion() const { return m_softwareVersion; }
    void SetSoftwareVersion(const QString& v) { m_softwareVersion = v; }
    QString GetUserMessage() const { return m_userMessage; }
    void SetUserMessage(const QString& m) { m_userMessage = m; }
    QString GetInstrumentName() const { return m_instrumentName; }
    void SetInstrumentName(const QString& n) { m_instrumentName = n; }
    // Entry of the text list, or the index in decimal at or beyond its end; std::invalid_argument for
    // a negative index.
    QString GetTextAt(int index) const;
    QStringList& GetTextList() { return m_textList; }
    const QStringList& GetTextList() const { return m_textList; }

    std::uint64_t GetSerialNumber() const { return m_serialNumber; }
    void SetSerialNumber(std::uint64_t n) { m_serialNumber = n; }
    int GetFamily() const { return m_family; }
    void SetFamily(int family) { m_family = family; }
    int GetTypeByte() const { return m_typeByte; }
    void SetTypeByte(int b) { m_typeByte = b & 0xFF; }
    std::uint16_t GetFirmwareVersion() const { return m_firmwareVersion; }
    void SetFirmwareVersion(std::uint16_t v) { m_firmwareVersion = v; }
    // The firmware text as the unit gave it (K7/Tlm/NX logs; not stored in session files).
    QString GetFirmwareText() const { return m_firmwareText; }
    void SetFirmwareText(const QString& text) { m_firmwareText = text; }
    std::uint32_t GetErrorFlags() const { return m_errorFlags; }
    void SetErrorFlags(std::uint32_t f) { m_errorFlags = f; }
    void AddErrorFlags(std::uint32_t f) { m_errorFlags |= f; }
    int GetUnitInfoFlag() const { return m_unitInfoFlag; }
    void SetUnitInfoFlag(int v) { m_unitInfoFlag = v & 0xFF; }
    int GetFlagByte() const { return m_flagByte; }
    void SetFlagByte(int v) { m_flagByte = v & 0xFF; }
    int GetProductionFlag() const { return m_productionFlag; }
    void SetProductionFlag(int v) { m_productionFlag = v & 0xFF; }
    int GetLinearisationFlag() const { return m_linearisationFlag; }
    void SetLinearisationFlag(int v) { m_linearisationFlag = std::uint8_t(v); }
    bool IsDumpFile() const { return m_dumpFile; }
    void SetDumpFile(bool on) { m_dumpFile = on; }
    std::int32_t GetHeaderWord(int index) const;
    void SetHeaderWord(int index, std::int32_t value);
    int GetArchiveWord() const { return m_archiveWord; }

    // The linearisation record kept with the session for the production functions.
    SSNLinearParamsBlock& GetLinearParams() { return m_linearParams; }
    const SSNLinearParamsBlock& GetLinearParams() const { return m_linearParams; }

    // Joined-part lists, one entry per part of a joined session (replaced whole by the join).
    const std::vector<std::uint32_t>& GetJoinedPartSerials() const { return m_joinedPartSerials; }
    const std::vector<std::uint16_t>& GetJoinedPartDivisors() const { return m_joinedPartDivisors; }
    const QStringList& GetJoinedPartOrigins() const { return m_joinedPartOrigins; }
    const QStringList& GetJoinedPartDeviceCodes() const { return m_joinedPartDeviceCodes; }
    const std::vector<std::uint16_t>& GetJoinedPartSampleCounts() const { return m_joinedPartSampleCounts; }
    const std::vector<std::uint16_t>& GetJoinedPartIntervals() const { return m_joinedPartIntervals; }
    void SetJoinedPartSerials(const std::vector<std::uint32_t>& v) { m_joinedPartSerials = v; }
    void SetJoinedPartDivisors(const std::vector<std::uint16_t>& v) { m_joinedPartDivisors = v; }
    void SetJoinedPartOrigins(const QStringList& v) { m_joinedPartOrigins = v; }
    void SetJoinedPartDeviceCodes(const QStringList& v) { m_joinedPartDeviceCodes = v; }
    void SetJoinedPartSampleCounts(const std::vector<std::uint16_t>& v) { m_joinedPartSampleCounts = v; }
    void SetJoinedPartIntervals(const std::vector<std::uint16_t>& v) { m_joinedPartIntervals = v; }

    // Changed state, window and open state.
    bool IsModified() const { return !m_asExtracted; }
    void MarkModified() { m_asExtracted = false; }
    void SetAsExtracted(bool on) { m_asExtracted = on; }
    void SetView(QObject* view) { m_view = view; }
    QObject* GetView() const { return m_view.data(); }
    int GetOpenState() const { return m_openState; }
    void SetOpenState(int state) { m_openState = state; }
    bool IsOpen() const { return m_openState == Shown || m_openState == ShownAndSaved; }
    void SetDocumentOpen(bool opened);
    // State 1: opens a copy in a new window (from the session's file when it exists, else the copy
    // with this session's instrument, TakeInstrumentOf) and moves to state 2. State 3: closes the window and
    // the document; a window that refuses to close keeps the session open (state 2) and in the window list.
    // States 0 and 2: nothing.
    void AutoSave();
    void CloseDocument();
    // The open-state move of SetDocumentOpen, as a pure rule.
    static int NextOpenState(int state, bool opened);

    // Fixed-width multibyte texts in the code page of the user-interface language: the text ends at
    // the first NUL or after `width` bytes; writing truncates at a character boundary, NUL-terminated
    // unless `nulTerminated` is false (a field followed by NULs on reading may be filled whole).
    static QString TextFromBytes(std::span<const std::uint8_t> bytes);
    static void TextToBytes(const QString& text, std::span<std::uint8_t> destination,
                            bool nulTerminated = true);

    // Model-5300 units texts.
    static QString Get5300UnitsText(int code);

    // Log-image parsers, one per instrument family; defined with the log workers (data/logs) and run
    // on the parse worker. `header` is the log's work buffer, `run` one run cut from the image,
    // `window` the log's notify receiver (not used).
    bool ParseImageTypeA(const QByteArray& header, const QByteArray& run, QObject* window);
    bool ParseImageTypeBCD(const QByteArray& header, const QByteArray& run, QObject* window);
    bool ParseImage5300(const QByteArray& header, const std::vector<std::uint16_t>& run, QObject* window);
    // The 5400 and K7/Tlm/NX parsers: fill the session from the "PARAMS" block and the index-th
    // "SESSION" block of the session container their worker built (LogWorker5400SortRecord.h).
    // `runOnUserThread` runs a question to the user on the user-interface thread (the worker's
    // hand-over, Log::RunOnUserThread); empty, the question runs at once on the calling thread.
    using UserThreadRunner = std::function<void(const std::function<void()>&)>;
    bool ParseImage5400(const boost::shared_ptr<QByteArray>& container, int index,
                        const UserThreadRunner& runOnUserThread = {});
    bool ParseImageK7(const boost::shared_ptr<QByteArray>& container, int index,
                      const UserThreadRunner& runOnUserThread = {});

    // Record decoders of the Type B-D and model-5300 parsers.
    static int DecodeBcd(std::uint8_t byte);
    // Working year from the year code at `position` (bit 7 ignored): code + 2007, or + 1999 above 7.
    // -1 (working year unchanged) when the position lies outside the image.
    int SetYearFromCode(std::span<const std::uint8_t> image, std::size_t position);
    int GetWorkingYear() const { return m_workingYear; }
    // Appends the event of the 7-byte Type B-D record at `position` (no counter changes).
    void AddTypeBCDEvent(std::span<const std::uint8_t> image, std::size_t position);
    // Appends the event of the four words ending at `position` when position > 2 (no counter changes).
    void Add5300Event(std::span<const std::uint16_t> words, int position);
    bool Store5300Samples(std::span<const std::uint16_t> words, int position, int row);
    void Grow5300Buffers();
    // Whether a channel event with `code` goes to a gas of `dataType` on the event's channel: a STEL
    // alarm (4) to a STEL trace (data type 4), a TWA alarm (5) to a TWA trace (5), codes 0-3 to the
    // reading traces (data types 0-3), codes 6 and above to every trace of data type 4 or less.
    static bool ChannelEventFitsGas(int dataType, int code);
    // Hands the parsed events out (Type B-D and model 5300): system events stay with the session and
    // are added to its logged event count; every other event goes to each gas g whose channel,
    // gasChannels[g] (one entry per gas), is the event's type and whose data type the code fits.
    void HandOutChannelEvents(const std::vector<int>& gasChannels);
    // The value a model-5300 sample word stores for a gas of `dataType`; false when the word is refused.
    static bool Accept5300Word(std::uint16_t word, int dataType, bool noSensorFirstGas, std::uint16_t& value);
    SampleBufferPtr AddSampleBuffer(std::size_t size);
    SampleBufferPtr GetSampleBuffer(int index) const;
    int GetSampleBufferCount() const { return int(m_sampleBuffers.size()); }
    void ClearSampleBuffers() { m_sampleBuffers.clear(); }

    // Log files opened by the user, read on the user-interface thread into a freshly constructed
    // session (defined in the data_logs layer: ImportRawDumpFile.cpp, ImportCsv5300.cpp).
    // A ".log" memory-dump file of a Type A to D logger (open, readable, seekable); false after the
    // message "Cannot process this version of log file" when the file is refused.
    bool ImportRawDumpFile(QIODevice& file);
    // A model-5300 CSV log, the file's bytes one character per byte; always true.
    bool ImportCsv5300(const QString& text);

    // Storage. The inner session container (the data of a session file's "SessionDataBlock"):
    // version byte = type byte, kind 0, blocks "SessionInfoBlock", "JoinedSessionBlock", "EventsBlock"
    // (12-byte records), "UnitInfoBlock" (119 bytes), then one "GasBlock" per gas in list order.
    bool WriteContainer(QByteArray& out) const;
    // The same container as a one-pass writer (ContainerWriter.h), for writing it straight into a
    // file or into an outer container ("SessionDataBlock" of a session file, SessionFile.h).
    ContainerWriter StorageWriter() const;
    // Rebuilds a newly constructed session from an inner container written with layout `kind` (the
    // outer file's kind word: 0 8-byte events, 1 the 115-byte unit record, 2 and above the current
    // forms). False, with the session unchanged, when the container does not parse, a block is missing
    // or shorter than its layout, or a gas container is refused; no message is shown (the caller
    // reports the failed open).
    // The container is read in place: only the readings are copied, once, through `copier` when given
    // (Gas::LoadFromBlock); a failed copy is a refused container.
    bool ReadContainer(QByteArrayView bytes, int kind, const BlockCopier* copier = nullptr);
    // Fills `out` with the 1066-byte "SessionQuickInfoBlock" record.
    void WriteQuickInfo(QByteArray& out) const;
    bool WriteInfo(QByteArray& out) const;
    bool WriteJoinedSessions(QByteArray& out) const;
    bool WriteEvents(QByteArray& out) const;
    bool WriteUnitInfo(QByteArray& out) const;
    bool WriteGasBlock(QByteArray& out, int gasIndex) const;
    bool ReadInfo(const QByteArray& block);
    bool ReadJoinedSessions(const QByteArray& block);
    bool ReadEvents(const QByteArray& block, int kind);
    bool ReadUnitInfoOld(const QByteArray& block);
    bool ReadUnitInfoV16(const QByteArray& block);
    bool ReadGasBlock(const QByteArray& block, int kind);
    // Reads the older archive form (never written). A later format version or a bad magic word shows
    // its message through the prompt; an archive that ends early shows DamagedFileText. Each gives
    // false, and the caller fails the open. `path`, the file read, is named in each message
    // (FileNamedText), so that the user knows which of several files failed.
    bool Serialize(ArchiveStream& archive, const QString& path = QString());

    // The texts of the session-file readers' refusals: a later format version of the archive form, a
    // file of neither form, a file cut short or damaged (either form).
    static QString LaterVersionText();
    static QString InvalidFileText();
    static QString DamagedFileText();
    static QString OpenFailedCaption();
    // A refusal's `text` followed by the file it is about, on a line of its own; `text` alone when
    // `path` is empty.
    static QString FileNamedText(const QString& text, const QString& path);

private:
    // Takes the fields that both forms of the "UnitInfoBlock" record carry (SSNUnitInfoBlock and
    // SSNUnitInfoBlockSessVer16); the serial number, which the two forms store differently, comes
    // ready. Defined with the session storage, the only user.
    template <class UnitInfoRecord> void TakeUnitInfo(const UnitInfoRecord& r, std::uint64_t serialNumber);

    SSNLinearParamsBlock m_linearParams;
    std::uint8_t m_linearisationFlag = 0;
    int m_productionFlag = 0;
    // Joined-part lists (see the class comment for which the file keeps).
    std::vector<std::uint32_t> m_joinedPartSerials;
    std::vector<std::uint16_t> m_joinedPartDivisors;
    QStringList m_joinedPartOrigins;
    QStringList m_joinedPartDeviceCodes;
    std::vector<std::uint16_t> m_joinedPartSampleCounts;
    std::vector<std::uint16_t> m_joinedPartIntervals;
    // Parser working area.
    int m_workingYear = 0;
    std::vector<SampleBufferPtr> m_sampleBuffers;
    std::array<std::int32_t, kHeaderWordCount> m_headerWords{};
    int m_archiveWord = 0;
    int m_flagByte = 0;
    QString m_originalLogName;
    OleDateTime m_createdTime = OleDateTime::invalid();
    std::uint32_t m_errorFlags = 0;
    // The event and gas answered for an index outside the lists, made when first asked for (most
    // sessions never are).
    mutable std::once_flag m_defaultEventMade;
    mutable EventPtr m_defaultEvent;
    QPointer<QObject> m_view; // not owned
    int m_openState = NotShown;
    // Set while AutoSave asks the window to close: the save question runs an event loop, in which
    // work queued before it (the selector acting on every session in state 3) may ask again.
    bool m_closingWindow = false;
    // For a copy that AutoSave opened in a window: the session it shows (the selector's), whose window
    // that is too. Closing the copy's window (File > Close, its close button) leaves that session no
    // longer shown. Weak: the copy never keeps the selector's session alive.
    boost::weak_ptr<Session> m_shownCopyOf;
    QString m_name;
    int m_logInterval = 1;
    int m_eventsAddedCount = 0;
    int m_alarmCount = 0;
    OleDateTime m_storedStart;
    OleDateTime m_storedEnd;
    mutable std::once_flag m_defaultGasMade;
    mutable GasPtr m_defaultGas;
    std::vector<GasPtr> m_gases;
    std::vector<EventPtr> m_events;
    int m_loggedEventCount = 0;
    int m_family = 0;
    int m_number = 0;
    std::uint64_t m_serialNumber = 0;
    mutable OleDateTime m_calibrationDate; // 30 December 1899, valid
    std::uint16_t m_firmwareVersion = 0;
    QString m_firmwareText;
    QString m_instrumentName;
    QString m_logName;
    QString m_filePath;
    QString m_parentLogFile;
    QString m_parentLogText;
    int m_unitInfoFlag = 0;
    int m_typeByte = 0;
    QString m_softwareVersion;
    QString m_userMessage;
    QStringList m_textList;
    bool m_asExtracted = true;
    bool m_dumpFile = false;
};
