#include "data/logs/ParseImage5400Rules.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

#include <boost/make_shared.hpp>

#include "data/core/ContainerView.h"
#include "data/core/QR5400EventEntry.h"
#include "data/logs/CorvelleEventEntry.h"
#include "platform/ByteReader.h"
#include "platform/Prompt.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define TRELVIX_SPLIT_SSSE3 1
#endif

namespace {

int SkipBlanks(const QString& text)
{
    int i = 0;
    while (i < text.size() && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    return i;
}

bool IsDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

std::uint16_t Clamp16(std::uint64_t v)
{
    return std::uint16_t(std::min<std::uint64_t>(v, 0xFFFF));
}

// The little-endian word at `at` (any alignment).
inline std::uint16_t WordAt(const std::uint8_t* at)
{
    return std::uint16_t(at[0] | (at[1] << 8));
}

// Hands the words of `count` rows of `Gases` words each, `stride` bytes apart (a row's words first),
// out to the gases' arrays (`to[g]` takes gas g's words) in one pass over the rows. The gas count is
// known when compiled, so a row is a few moves; the rows are read once instead of once per gas.
template <std::size_t Gases>
void SplitRows(const std::uint8_t* rows, std::size_t stride, std::size_t count, std::uint16_t* const* to)
{
    std::array<std::uint16_t*, Gases> out;
    std::copy_n(to, Gases, out.begin());
    for (std::size_t r = 0; r < count; ++r, rows += stride)
        for (std::size_t g = 0; g < Gases; ++g)
            out[g][r] = WordAt(rows + 2 * g);
}

// Any other gas count: gas after gas, each a strided pass over the rows.
void SplitRowsAnyCount(const std::uint8_t* rows, std::size_t stride, std::size_t count, std::size_t gases,
                       std::uint16_t* const* to)
{
    for (std::size_t g = 0; g < gases; ++g) {
        const std::uint8_t* at = rows + 2 * g;
        for (std::size_t r = 0; r < count; ++r, at += stride)
            to[g][r] = WordAt(at);
    }
}

using SplitRowsFn = void (*)(const std::uint8_t*, std::size_t, std::size_t, std::uint16_t* const*);

// By gas count 1..kSplitGases (a K7/Tlm/NX session has at most 6 channels and 4 extra traces).
constexpr std::size_t kSplitGases = 10;
template <std::size_t... Counts>
constexpr std::array<SplitRowsFn, sizeof...(Counts)> MakeSplits(std::index_sequence<Counts...>)
{
    return {&SplitRows<Counts + 1>...};
}
constexpr auto kSplitByGases = MakeSplits(std::make_index_sequence<kSplitGases>());

#ifdef TRELVIX_SPLIT_SSSE3
// Three gases (one channel, temperature and volts: the common K7 session), eight rows of Stride bytes a
// step: 6 (rows one after the other, 48 bytes) or 7 (data records, each row followed by its type byte,
// 56 bytes). The eight rows are read in 16-byte loads, the last one ending at the eighth row's end
// (so nothing past the rows is read); each load is shuffled into each gas's lanes (the bytes it holds
// of that gas in place, zeros elsewhere) and a gas's shuffles are ORed. The rest of the rows (fewer
// than eight) is the last eight rows again; fewer than eight rows in all go the plain way.
template <std::size_t Stride> struct Split3Masks
{
    static constexpr std::size_t kLoads = (8 * Stride + 15) / 16;
    // The byte offset of load `load` within the eight rows.
    static constexpr std::size_t Offset(std::size_t load)
    {
        return load + 1 < kLoads ? 16 * load : 8 * Stride - 16;
    }
    alignas(16) std::int8_t bytes[kLoads][3][16]; // [load][gas][destination byte]: source byte or -128 (zero)
};

template <std::size_t Stride> constexpr Split3Masks<Stride> MakeSplit3Masks()
{
    using M = Split3Masks<Stride>;
    M m{};
    for (std::size_t load = 0; load < M::kLoads; ++load)
        for (std::size_t gas = 0; gas < 3; ++gas)
            for (std::size_t lane = 0; lane < 8; ++lane)
                for (std::size_t half = 0; half < 2; ++half) {
                    const std::size_t source = Stride * lane + 2 * gas + half;
                    // Each source byte is taken from the first load that holds it.
                    std::size_t first = 0;
                    while (source >= M::Offset(first) + 16)
                        ++first;
                    m.bytes[load][gas][2 * lane + half] =
                        std::int8_t(load == first ? int(source - M::Offset(load)) : -128);
                }
    return m;
}
template <std::size_t Stride> constexpr Split3Masks<Stride> kSplit3Masks = MakeSplit3Masks<Stride>();

// Rows r to r + 7 of Stride bytes at `rows` to the three gases.
template <std::size_t Stride>
__attribute__((target("ssse3"))) inline void
SplitEightRows3(const std::uint8_t* rows, std::size_t r,
                const __m128i (&masks)[Split3Masks<Stride>::kLoads][3], std::uint16_t* const* to)
{
    using M = Split3Masks<Stride>;
    const std::uint8_t* at = rows + r * Stride;
    __m128i loaded[M::kLoads];
    for (std::size_t load = 0; load < M::kLoads; ++load)
        loaded[load] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + M::Offset(load)));
    for (std::size_t gas = 0; gas < 3; ++gas) {
        __m128i out = _mm_shuffle_epi8(loaded[0], masks[0][gas]);
        for (std::size_t load = 1; load < M::kLoads; ++load)
            out = _mm_or_si128(out, _mm_shuffle_epi8(loaded[load], masks[load][gas]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to[gas] + r), out);
    }
}

template <std::size_t Stride>
__attribute__((target("ssse3"))) void SplitRows3Ssse3(const std::uint8_t* rows, std::size_t count,
                                                      std::uint16_t* const* to)
{
    using M = Split3Masks<Stride>;
    static_assert(M::kLoads == 3 || M::kLoads == 4);
    if (count < 8) {
        SplitRows<3>(rows, Stride, count, to);
        return;
    }
    __m128i masks[M::kLoads][3];
    for (std::size_t load = 0; load < M::kLoads; ++load)
        for (std::size_t gas = 0; gas < 3; ++gas)
            masks[load][gas] =
                _mm_load_si128(reinterpret_cast<const __m128i*>(kSplit3Masks<Stride>.bytes[load][gas]));
    std::size_t r = 0;
    for (; r + 8 <= count; r += 8)
        SplitEightRows3<Stride>(rows, r, masks, to);
    if (r < count)
        SplitEightRows3<Stride>(rows, count - 8, masks, to); // some rows written again, same words
}

bool HasSsse3()
{
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}
#endif

// Splits `count` rows of `gases` words, `stride` bytes apart, into to[0..gases) (each advanced past
// the rows written).
void SplitRowsInto(const std::uint8_t* rows, std::size_t stride, std::size_t count, std::size_t gases,
                   std::uint16_t** to)
{
    if (count == 0)
        return;
#ifdef TRELVIX_SPLIT_SSSE3
    if (gases == 3 && (stride == 6 || stride == 7) && HasSsse3())
        (stride == 6 ? &SplitRows3Ssse3<6> : &SplitRows3Ssse3<7>)(rows, count, to);
    else
#endif
        if (gases <= kSplitGases)
        kSplitByGases[gases - 1](rows, stride, count, to);
    else
        SplitRowsAnyCount(rows, stride, count, gases, to);
    for (std::size_t g = 0; g < gases; ++g)
        to[g] += count;
}

} // namespace

std::uint16_t LeadingDigitsValue(const QString& text)
{
    std::uint64_t value = 0;
    for (int i = SkipBlanks(text); i < text.size() && IsDigit(text[i]); ++i)
        value = std::min<std::uint64_t>(value * 10 + std::uint64_t(text[i].unicode() - '0'), 0xFFFFFF);
    return Clamp16(value);
}

std::uint16_t VersionTextToNumber(const QString& text)
{
    int i = SkipBlanks(text);
    std::uint64_t whole = 0;
    bool digits = false;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        whole = std::min<std::uint64_t>(whole * 10 + std::uint64_t(text[i].unicode() - '0'), 0xFFFFFF);
        digits = true;
    }
    std::uint64_t fraction = 0; // hundredths
    if (i < text.size() && text[i] == QLatin1Char('.')) {
        ++i;
        for (int place = 10; place >= 1 && i < text.size() && IsDigit(text[i]); place /= 10, ++i) {
            fraction += std::uint64_t(text[i].unicode() - '0') * std::uint64_t(place);
            digits = true;
        }
    }
    return digits ? Clamp16(whole * 100 + fraction) : 0;
}

ReadingRows SplitReadingRows(const FlashReadings& readings, int gasCount, std::uint32_t stampRows)
{
    ReadingRows out;
    if (gasCount <= 0)
        return out;
    const std::size_t gases = std::size_t(gasCount);
    const std::size_t rowBytes = gases * 2;
    const std::size_t bytes = readings.Bytes();
    const std::size_t fullRows = bytes / rowBytes;
    const std::size_t read = std::min<std::size_t>(fullRows, stampRows);
    const bool limitEnded = read == stampRows && bytes > read * rowBytes;
    if (limitEnded)
        out.rowCount = stampRows;
    else
        out.rowCount = read > 0 ? std::uint32_t(read - 1) : 0;

    // Each gas's array is made at its size, not zero-filled (Readings.h), from the download's arena
    // when the readings have one, then the rows are handed out to the arrays in one pass, which writes
    // every word of them.
    out.perGas.reserve(gases);
    // Where each gas's next word goes (on the stack for a session's at most 31 gases).
    constexpr std::size_t kOnStack = 32;
    std::array<std::uint16_t*, kOnStack> toOnStack{};
    std::vector<std::uint16_t*> toOnHeap(gases > kOnStack ? gases : 0);
    std::uint16_t** const to = gases > kOnStack ? toOnHeap.data() : toOnStack.data();
    for (std::size_t g = 0; g < gases; ++g) {
        out.perGas.push_back(boost::make_shared<Readings>(read, Readings::allocator_type(readings.Arena())));
        to[g] = out.perGas.back()->data();
    }
    if (read == 0)
        return out;
    if (readings.IsWhole()) {
        readings.ForEachRun(
            [&](const FlashReadingRun& run) { SplitRowsInto(run.bytes, rowBytes, read, gases, to); });
        return out;
    }
    if (readings.EveryRecordHolds(rowBytes)) {
        // One row a record: straight from the records, run after run, up to the rows read.
        std::size_t left = read;
        readings.ForEachRun([&](const FlashReadingRun& run) {
            const std::size_t rows = std::min(run.count, left);
            SplitRowsInto(run.bytes, run.stride, rows, gases, to);
            left -= rows;
        });
        return out;
    }
    // Rows that run across records: the readings joined first.
    const QByteArray joined = readings.Joined();
    SplitRowsInto(reinterpret_cast<const std::uint8_t*>(joined.constData()), rowBytes, read, gases, to);
    return out;
}

ReadingRows SplitReadingRows(const QByteArray& data, int gasCount, std::uint32_t stampRows)
{
    return SplitReadingRows(FlashReadings::Whole(data), gasCount, stampRows);
}

void AddExtraTrace(Session& session, std::vector<int>& placesPerGas, int sensor, int interval,
                   std::uint16_t range, int unitsCode, const QString& name, int places)
{
    const GasPtr gas = boost::make_shared<Gas>(sensor, 0, interval, range, unitsCode, 0, 0);
    gas->SetGasName(name);
    session.AddGas(gas, Session::kAppendPosition);
    placesPerGas.push_back(places);
}

void SetFlashReadings(Session& session, const FlashReadings& readings, const FlashSessionStamp& stamp,
                      const std::vector<int>& placesPerGas, int family)
{
    // Times (seconds).
    const int interval = stamp.logInterval;
    const OleDateTime storedEnd = stamp.start + OleDateTimeSpan::fromSeconds(double(interval) * stamp.rows);
    const OleDateTime workingEnd = stamp.start + OleDateTimeSpan::fromSeconds(double(stamp.secondsToEnd));

    // Readings: the last row read lies at the working end.
    const ReadingRows rows = SplitReadingRows(readings, session.GetGasCount(), stamp.rows);
    const OleDateTime start = workingEnd - OleDateTimeSpan::fromSeconds(double(rows.rowCount) * interval);
    session.SetStartTime(start);
    session.SetEndTime(storedEnd);
    for (int g = 0; g < session.GetGasCount(); ++g)
        session.GetGas(g)->SetData(start, storedEnd, rows.perGas[std::size_t(g)],
                                   placesPerGas[std::size_t(g)], family);
}

int ChannelEventGasIndex(const std::vector<ChannelTraces>& channels, int kind, int code)
{
    if (kind < 0 || std::size_t(kind) >= channels.size())
        return -1;
    const ChannelTraces& c = channels[std::size_t(kind)];
    if (c.firstGas < 0)
        return -1;
    if (c.traces >= 3 && code == 4)
        return c.firstGas + 1;
    if (c.traces >= 3 && code == 5)
        return c.firstGas + 2;
    return c.firstGas;
}

bool ChannelEventAsks(const std::vector<ChannelTraces>& channels, int gasCount, int kind, int family)
{
    if (family == 6)
        return ChannelEventGasIndex(channels, kind, 0) < 0;
    return kind >= gasCount;
}

QString EventBlockErrorText(int kind, int code)
{
    return QString::asprintf("Gas Event Logged that has a gas ID larger than the logged gas list size.\r\n"
                             "Gas ID = %d\r\nEvent Code = %d\r\n"
                             "Would you like to ignore this event and continue?",
                             kind, code);
}

namespace {

struct FlashEvent
{
    std::uint32_t seconds = 0;
    int code = 0;
    int kind = 0;
};

bool DecodeEvent(const QByteArray& record, int family, FlashEvent& out)
{
    if (family == 6) {
        QR5400EventEntry e;
        if (!e.FromBytes(record))
            return false;
        out = {e.GetSeconds(), e.GetCode(), e.GetKind()};
        return true;
    }
    CorvelleEventEntry e;
    if (!e.FromBytes(record))
        return false;
    out = {e.GetSeconds(), e.GetCode(), e.GetKind()};
    return true;
}

bool AskIgnoreEvent(const Session::UserThreadRunner& runOnUserThread, int kind, int code)
{
    Prompt::Answer answer = Prompt::Answer::No;
    const QString text = EventBlockErrorText(kind, code);
    const auto ask = [&] {
        answer = Prompt::current().yesNo(text, QStringLiteral("Event Block Error"), Prompt::Icon::Question);
    };
    if (runOnUserThread)
        runOnUserThread(ask);
    else
        ask();
    return answer == Prompt::Answer::Yes;
}

} // namespace

bool AddFlashEvents(Session& session, const FileMan& sessionContainer,
                    const std::vector<ChannelTraces>& channels, int family,
                    const Session::UserThreadRunner& runOnUserThread)
{
    const QByteArray* block = sessionContainer.FindBlockData(QStringLiteral("EVENTS"));
    // Read in place: the same checks and refusals as a FileMan parse, without a copy and a code-page
    // conversion of the name per event (the names are compared as the ASCII bytes they are).
    ContainerView events;
    if (!block || !events.Parse(*block))
        return true;
    const OleDateTime start = session.GetStoredStartTime();
    const int gasCount = session.GetGasCount();
    const QByteArrayView eventName("EVENT");
    for (const ContainerView::Entry& entry : events.Entries()) {
        FlashEvent e;
        if (entry.name != eventName || !DecodeEvent(ContainerView::Borrow(entry.data), family, e))
            continue;
        const bool channelEvent = e.kind < 6;
        if (channelEvent && ChannelEventAsks(channels, gasCount, e.kind, family)) {
            if (!AskIgnoreEvent(runOnUserThread, e.kind, e.code))
                return false;
            if (family != 6)
                continue; // K7/Tlm/NX: Yes skips the event
            // 5400: Yes keeps the event; its channel has no trace, so it stays with the session below.
        }
        const EventPtr event = boost::make_shared<Event>(
            e.code, e.kind, start + OleDateTimeSpan::fromSeconds(double(e.seconds)), family);
        const int gas = channelEvent ? ChannelEventGasIndex(channels, e.kind, e.code) : -1;
        if (gas >= 0 && gas < gasCount)
            session.GetGas(gas)->AddEvent(event);
        else
            session.AddLoggedEvent(
                event); // counted once; a channel event without a gas stays with the session
    }
    return true;
}

bool OpenSessionContainer(const QByteArray& container, int index, FileMan& params, FileMan& session)
{
    FileMan outer;
    if (!outer.Parse(container))
        return false;
    const QByteArray* paramsBytes = outer.FindBlockData(QStringLiteral("PARAMS"));
    const QByteArray* sessionBytes = outer.FindBlockData(QStringLiteral("SESSION"), index);
    return paramsBytes && sessionBytes && params.Parse(*paramsBytes) && session.Parse(*sessionBytes);
}

bool ParseContainerSession(Session& session, const boost::shared_ptr<QByteArray>& container, int index,
                           const Session::UserThreadRunner& runOnUserThread, FlashSessionParser parse)
{
    FileMan params;
    FileMan sessionContainer;
    if (!container || !OpenSessionContainer(*container, index, params, sessionContainer))
        return false;
    FlashUnitCache units;
    const QByteArray* data = sessionContainer.FindBlockData(QStringLiteral("DATA"));
    const FlashReadings readings = data ? FlashReadings::Whole(*data) : FlashReadings();
    return parse(session, params, sessionContainer, readings, units, runOnUserThread);
}

void ResetParsedSession(Session& session)
{
    while (session.GetGasCount() > 0)
        session.RemoveGas(session.GetGas(session.GetGasCount() - 1));
    session.ClearSampleBuffers();
}
