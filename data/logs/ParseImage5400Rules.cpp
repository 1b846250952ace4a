/*
 * Holds the rules that the 5400 and K7/Tlm/NX log-image parsers share. ParseContainerSession opens
 * the PARAMS and the index-th SESSION container and runs a family parser. That parser makes its
 * gases, then calls SetFlashReadings, which splits the DATA readings into per-gas arrays
 * (SplitReadingRows), times them (SetFlashTimes) and returns the counted start.
 * KeepFlashPeaksOnTheirReadings and AddFlashEvents then use gas 0's kept row count and that start
 * to place peaks and events. A channel event is routed through ChannelEventGasIndex; one that
 * ChannelEventAsks picks out asks the user through AskIgnoreEvent. The version-text helpers clamp
 * their results to 16 bits.
 */
#include "data/logs/ParseImage5400Rules.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

#include <boost/make_shared.hpp>

#include "data/core/ContainerView.h"
#include "data/core/QR5400EventEntry.h"
#include "data/logs/CorvelleEventEntry.h"
#include "data/logs/ReadingRowSplit.h"
#include "platform/ByteReader.h"
#include "platform/Prompt.h"

namespace {

int SkipBlanks(const QString& text)
{
    int i = 0;
    // Only spaces and tabs are skipped, so "v1" has no leading digits.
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
        // place runs 10 then 1, so at most two fraction digits count as hundredths and later ones
        // are dropped, not rounded: "1.057" gives 105, and "2.5" adds 50 for 250.
        for (int place = 10; place >= 1 && i < text.size() && IsDigit(text[i]); place /= 10, ++i) {
            fraction += std::uint64_t(text[i].unicode() - '0') * std::uint64_t(place);
            digits = true;
        }
    }
    // Text with no digits, such as "." or "abc", gives 0; ".5" gives 50 because a fraction digit
    // counts.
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
    // With 3 gases (6-byte rows) and 40 bytes, stampRows 10 reads 6 rows and rowCount is 5;
    // stampRows 5 reads 5 rows with bytes left, so rowCount is 5; with exactly 30 bytes and
    // stampRows 5, rowCount is 4.
    const bool limitEnded = read == stampRows && bytes > read * rowBytes;
    if (limitEnded)
        out.rowCount = stampRows;
    else
        out.rowCount = read > 0 ? std::uint32_t(read - 1) : 0;

    // One row a record, every record read: the cut's split of the records into columns, when it made
    // one, is the gases' arrays (FlashReadings.h).
    const bool rowPerRecord = !readings.IsWhole() && readings.EveryRecordHolds(rowBytes);
    // Columns are taken only when the stamp did not cut the full rows; an empty result falls
    // through to the copying paths.
    if (rowPerRecord && read == fullRows) {
        out.perGas = readings.TakeColumns(gases, read);
        if (!out.perGas.empty())
            return out;
    }

    // Each gas's array is made at its size, not zero-filled (Readings.h), from the download's arena
    // when the readings have one, then the rows are handed out to the arrays in one pass, which writes
    // every word of them.
    out.perGas.reserve(gases);
    // Where each gas's next word goes (on the stack for a session's at most 31 gases).
    constexpr std::size_t kOnStack = 32;
    std::array<std::uint16_t*, kOnStack> toOnStack{};
    std::vector<std::uint16_t*> toOnHeap(gases > kOnStack ? gases : 0);
    // to points at stack storage for up to 32 gases and at the heap vector beyond that.
    std::uint16_t** const to = gases > kOnStack ? toOnHeap.data() : toOnStack.data();
    for (std::size_t g = 0; g < gases; ++g) {
        // Each array holds read words that are not zeroed, so each path below writes all of them;
        // with read 0 there is nothing to write.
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
    if (rowPerRecord) {
        // One row a record: straight from the records, run after run, up to the rows read.
        std::size_t left = read;
        readings.ForEachRun([&](const FlashReadingRun& run) {
            // left stops the split once read rows have been handed out; every run is given the
            // same to pointers.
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
                   std::uint16_t range, int unitsCode, const QString& name, int places, ReadingsPtr readings)
{
    const GasPtr gas =
        boost::make_shared<Gas>(sensor, 0, interval, range, unitsCode, 0, 0, std::move(readings));
    gas->SetGasName(name);
    session.AddGas(gas, Session::kAppendPosition);
    placesPerGas.push_back(places);
}

OleDateTime SetFlashReadings(Session& session, const FlashReadings& readings, const FlashSessionStamp& stamp,
                             const std::vector<int>& placesPerGas, int family)
{
    return SetFlashTimes(session, SplitReadingRows(readings, session.GetGasCount(), stamp.rows), stamp,
                         placesPerGas, family);
}

namespace {

// The oldest rows the stamp counts that the readings kept no longer hold.
std::uint32_t LostRows(std::uint32_t stampRows, std::uint32_t keptRows)
{
    // A stamp of 100 rows with 80 kept gives 20; keeping more rows than the stamp counts gives 0.
    return stampRows > keptRows ? stampRows - keptRows : 0;
}

} // namespace

OleDateTime FlashCountedStart(const OleDateTime& readingsStart, std::uint32_t stampRows,
                              std::uint32_t keptRows, int interval)
{
    // With the readings starting at 10:00:00, 20 rows lost and a 30 s interval, the count starts
    // at 09:50:00.
    return readingsStart - OleDateTimeSpan::fromSeconds(double(LostRows(stampRows, keptRows)) * interval);
}

OleDateTime SetFlashTimes(Session& session, const ReadingRows& rows, const FlashSessionStamp& stamp,
                          const std::vector<int>& placesPerGas, int family)
{
    // Times (seconds).
    const int interval = stamp.logInterval;
    // storedEnd comes from the row count, workingEnd from secondsToEnd, and the two may differ.
    const OleDateTime storedEnd = stamp.start + OleDateTimeSpan::fromSeconds(double(interval) * stamp.rows);
    const OleDateTime workingEnd = stamp.start + OleDateTimeSpan::fromSeconds(double(stamp.secondsToEnd));

    // Readings: the last row read lies at the working end.
    const OleDateTime start = workingEnd - OleDateTimeSpan::fromSeconds(double(rows.rowCount) * interval);
    session.SetStartTime(start);
    session.SetEndTime(storedEnd);
    for (int g = 0; g < session.GetGasCount(); ++g)
        session.GetGas(g)->SetData(start, storedEnd, rows.perGas[std::size_t(g)],
                                   placesPerGas[std::size_t(g)], family);

    // The size of gas 0's array (the rows read) is used, not rowCount.
    const std::uint32_t keptRows = rows.perGas.empty() ? 0 : std::uint32_t(rows.perGas.front()->size());
    return FlashCountedStart(start, stamp.rows, keptRows, interval);
}

void KeepFlashPeaksOnTheirReadings(Session& session, const FlashSessionStamp& stamp)
{
    if (session.GetGasCount() == 0)
        return;
    const ReadingsPtr kept = session.GetGas(0)->GetReadings();
    const std::uint32_t keptRows = kept ? std::uint32_t(kept->size()) : 0;
    // The product is taken in 64 bits so that rows times interval cannot overflow.
    const std::uint64_t lostSeconds =
        std::uint64_t(LostRows(stamp.rows, keptRows)) * std::uint64_t(stamp.logInterval);
    if (lostSeconds == 0)
        return;
    const auto keptSeconds = [&](std::uint32_t seconds) {
        // With 600 s lost, a peak at 900 s moves to 300 s and a peak at 400 s to 0, the first
        // reading kept.
        return seconds > lostSeconds ? std::uint32_t(seconds - lostSeconds) : 0u;
    };
    for (int g = 0; g < session.GetGasCount(); ++g) {
        const GasPtr gas = session.GetGas(g);
        gas->SetPeakHigh(gas->GetPeakHighValue(), keptSeconds(gas->GetPeakHighSeconds()));
        gas->SetPeakLow(gas->GetPeakLowValue(), keptSeconds(gas->GetPeakLowSeconds()));
    }
}

int ChannelEventGasIndex(const std::vector<ChannelTraces>& channels, int kind, int code)
{
    if (kind < 0 || std::size_t(kind) >= channels.size())
        return -1;
    const ChannelTraces& c = channels[std::size_t(kind)];
    if (c.firstGas < 0)
        return -1;
    // Codes 4 and 5 are redirected only on a channel that has three traces.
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
    // answer starts as No, so anything but a Yes answer counts as No.
    Prompt::Answer answer = Prompt::Answer::No;
    const QString text = EventBlockErrorText(kind, code);
    const auto ask = [&] {
        answer = Prompt::current().yesNo(text, QStringLiteral("Event Block Error"), Prompt::Icon::Question);
    };
    // On the parse worker the box goes through the user-thread runner; without one it is shown on
    // the calling thread.
    if (runOnUserThread)
        runOnUserThread(ask);
    else
        ask();
    return answer == Prompt::Answer::Yes;
}

} // namespace

bool AddFlashEvents(Session& session, const FileMan& sessionContainer,
                    const std::vector<ChannelTraces>& channels, int family,
                    const Session::UserThreadRunner& runOnUserThread, const OleDateTime& countedStart)
{
    const QByteArray* block = sessionContainer.FindBlockData(QStringLiteral("EVENTS"));
    // Read in place: the same checks and refusals as a FileMan parse, without a copy and a code-page
    // conversion of the name per event (the names are compared as the ASCII bytes they are).
    ContainerView events;
    // A missing or unparsable EVENTS block is not a failure; the session just gets no events.
    if (!block || !events.Parse(*block))
        return true;
    const int gasCount = session.GetGasCount();
    const QByteArrayView eventName("EVENT");
    for (const ContainerView::Entry& entry : events.Entries()) {
        FlashEvent e;
        if (entry.name != eventName || !DecodeEvent(ContainerView::Borrow(entry.data), family, e))
            continue;
        // Kinds 0-5 are the six channels; any other kind is a session event.
        const bool channelEvent = e.kind < 6;
        if (channelEvent && ChannelEventAsks(channels, gasCount, e.kind, family)) {
            // No stops the parse at this event, and the events already added stay where they were
            // put.
            if (!AskIgnoreEvent(runOnUserThread, e.kind, e.code))
                return false;
            if (family != 6)
                continue; // K7/Tlm/NX: Yes skips the event
            // 5400: Yes keeps the event; its channel has no trace, so it stays with the session below.
        }
        const EventPtr event = boost::make_shared<Event>(
            e.code, e.kind, countedStart + OleDateTimeSpan::fromSeconds(double(e.seconds)), family);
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
    // The inner blocks are parsed only once both were found.
    return paramsBytes && sessionBytes && params.Parse(*paramsBytes) && session.Parse(*sessionBytes);
}

bool ParseContainerSession(Session& session, const boost::shared_ptr<QByteArray>& container, int index,
                           const Session::UserThreadRunner& runOnUserThread, FlashSessionParser parse)
{
    FileMan params;
    FileMan sessionContainer;
    if (!container || !OpenSessionContainer(*container, index, params, sessionContainer))
        return false;
    // The cache is local to this call, so blocks decoded here are not reused by a later call.
    FlashUnitCache units;
    const QByteArray* data = sessionContainer.FindBlockData(QStringLiteral("DATA"));
    const FlashReadings readings = data ? FlashReadings::Whole(*data) : FlashReadings();
    return parse(session, params, sessionContainer, readings, units, runOnUserThread);
}

void ResetParsedSession(Session& session)
{
    // Gases are removed from the end of the list until none remain.
    while (session.GetGasCount() > 0)
        session.RemoveGas(session.GetGas(session.GetGasCount() - 1));
    session.ClearSampleBuffers();
}
