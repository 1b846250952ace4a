#pragma once
// Rules that the 5400 and K7/Tlm/NX log-image parsers share: version texts, the readings rows of a
// "DATA" block, where a channel event goes, and the events of a session container. Pure functions
// except the ones that fill a session (AddExtraTrace, SetFlashReadings, AddFlashEvents; AddFlashEvents
// may ask the user) and ParseContainerSession, which runs one family's parser.

#include <cstdint>
#include <vector>

#include <QByteArray>
#include <QString>

#include "data/core/FileMan.h"
#include "data/logs/FlashReadings.h"
#include "data/logs/FlashUnitCache.h"
#include "data/logs/QR5400SystemEntries.h"
#include "data/model/Gas.h"
#include "data/model/Session.h"

// 5400 firmware: the decimal value of the leading digits of the text (after leading blanks); 0 when
// there are none; 65535 at most.
std::uint16_t LeadingDigitsValue(const QString& text);

// K7/Tlm/NX firmware: the text read exactly as a decimal number times 100, truncated: the integer part
// x 100 plus the first two fraction digits ("1.05" -> 105, "1.13" -> 113, "2.5" -> 250, "3" -> 300).
// Leading blanks are passed over; anything that is not a number gives 0; 65535 at most.
std::uint16_t VersionTextToNumber(const QString& text);

// The rows of a session's readings: one 16-bit little-endian word per gas, in gas-list order. At most
// `stampRows` rows are read and a final partial row never is. rowCount (G) is the number of rows read
// minus one when the data ran out (exactly at a row's end, or before a partial row), and `stampRows`
// when that limit ended the reading; never below 0. With no gases there are no rows.
// A row may run across records; the readings are split straight from the log memory when every
// record holds one row.
struct ReadingRows
{
    std::uint32_t rowCount = 0;
    std::vector<ReadingsPtr> perGas;
};
ReadingRows SplitReadingRows(const FlashReadings& readings, int gasCount, std::uint32_t stampRows);
// The same for one block of readings (a "DATA" block).
ReadingRows SplitReadingRows(const QByteArray& data, int gasCount, std::uint32_t stampRows);

// Appends a trace that is no channel's (temperature, volts, signal strength) to `session`: a gas of
// `sensor`, data type 0, logged every `interval` seconds, with `range` and `unitsCode`, named `name`;
// its readings have `places` decimal places, appended to `placesPerGas` (one entry per gas, in gas-list
// order, for SetFlashReadings). The gas is made with `readings` as its readings array when given (the
// parser's split for that gas, SetFlashTimes), with an empty one otherwise.
void AddExtraTrace(Session& session, std::vector<int>& placesPerGas, int sensor, int interval,
                   std::uint16_t range, int unitsCode, const QString& name, int places,
                   ReadingsPtr readings = {});

// Gives every gas of `session` its readings from `readings`, split by SplitReadingRows with the stamp's row
// count, with `placesPerGas[g]` decimal places for gas g, for `family` (6 or 7). The stored end is the
// stamp's start plus interval x rows (seconds); the last row read lies at the working end, the stamp's start
// plus its seconds to the end, and the session's start is that many rows before it. Returns the time the
// session's event and peak seconds count from (FlashCountedStart).
OleDateTime SetFlashReadings(Session& session, const FlashReadings& readings, const FlashSessionStamp& stamp,
                             const std::vector<int>& placesPerGas, int family);
// The same with the rows already split (SplitReadingRows for the session's gas count): a parser that
// knows its gas count before it makes the gases splits first and makes each gas with its array, so the
// gases hold their readings from the start and SetData adopts the same arrays.
OleDateTime SetFlashTimes(Session& session, const ReadingRows& rows, const FlashSessionStamp& stamp,
                          const std::vector<int>& placesPerGas, int family);
// The time a session's event and peak seconds count from: the session's start (the time of its first
// reading) as long as the readings kept are the stamp's `stampRows` rows. When the oldest rows were lost
// (the readings limit), only the newest `keptRows` are kept and the session starts that much later; the
// count then starts the rows lost before the session's start, so that each event and 5400 peak stays on
// the reading it was logged at. (A peak in the rows lost is put on the first reading kept.)
OleDateTime FlashCountedStart(const OleDateTime& readingsStart, std::uint32_t stampRows,
                              std::uint32_t keptRows, int interval);

// 5400: a peak's seconds count from the first row the stamp counts, its time from the gas's first
// reading kept; when the oldest rows were lost, each gas's peaks are moved back by the rows lost (a
// peak in them goes to the first reading kept). Called once the gases hold their readings.
void KeepFlashPeaksOnTheirReadings(Session& session, const FlashSessionStamp& stamp);

// The gases of one logged channel: the index of its first gas (-1 when the channel has none) and how
// many traces it has (1, or 3 with STEL and TWA).
struct ChannelTraces
{
    int firstGas = -1;
    int traces = 0;
};
// The gas of a channel event of channel `kind` with `code`: a STEL alarm (code 4) goes to the channel's
// STEL trace and a TWA alarm (code 5) to its TWA trace when the channel has three traces; everything
// else, and those alarms on a channel with one trace, to the channel's first trace. -1 when the channel
// has no gas (the event then belongs to the session).
int ChannelEventGasIndex(const std::vector<ChannelTraces>& channels, int kind, int code);

// Whether a channel event of channel `kind` asks "Event Block Error" (EventBlockErrorText). The 5400
// (family 6) asks only when the channel has no trace (ChannelEventGasIndex gives none): its traces are
// counted over the channels that have them, so a channel number is no gas index and an event of a
// channel with a trace never asks. The K7/Tlm/NX (family 7), whose channels all have one trace each,
// asks when the channel number is not below `gasCount`.
bool ChannelEventAsks(const std::vector<ChannelTraces>& channels, int gasCount, int kind, int family);

// The text of the box shown for a channel event that ChannelEventAsks picks out.
QString EventBlockErrorText(int kind, int code);

// Adds the events of the session container's "EVENTS" block (none when it is missing or unreadable) to
// `session`, timed from `countedStart` (FlashCountedStart), for `family` (6 or 7). A channel event goes to
// its channel's trace (ChannelEventGasIndex), any other event to the session. A channel event that
// ChannelEventAsks picks out asks "Event Block Error": No fails the session (false); Yes keeps the
// event as a session event for the 5400 and skips it for the K7/Tlm/NX.
bool AddFlashEvents(Session& session, const FileMan& sessionContainer,
                    const std::vector<ChannelTraces>& channels, int family,
                    const Session::UserThreadRunner& runOnUserThread, const OleDateTime& countedStart);

// The "PARAMS" container and the index-th "SESSION" container of a session container's byte form;
// false when any of them is missing or does not parse.
bool OpenSessionContainer(const QByteArray& container, int index, FileMan& params, FileMan& session);

// A family's session parser: fills `session` from the "PARAMS" and one "SESSION" container and the
// session's readings; the parameter blocks it decodes are kept in `units` for the next session of the
// same run.
using FlashSessionParser = bool (*)(Session& session, const FileMan& params, const FileMan& sessionContainer,
                                    const FlashReadings& readings, FlashUnitCache& units,
                                    const Session::UserThreadRunner& runOnUserThread);
// Opens the index-th session of a session container's byte form (OpenSessionContainer) and runs `parse`
// on it with its "DATA" block as its readings (none when it has none); false when the container is
// missing or does not open, else what `parse` returns.
bool ParseContainerSession(Session& session, const boost::shared_ptr<QByteArray>& container, int index,
                           const Session::UserThreadRunner& runOnUserThread, FlashSessionParser parse);

// Empties the gas list and the parser sample buffers.
void ResetParsedSession(Session& session);

// Fills `block` from occurrence `occurrence` of `name` in `container`; a missing block or one of the
// wrong size leaves it as constructed (false).
template <class BlockT>
bool ReadParameterBlock(const FileMan& container, const QString& name, int occurrence, BlockT& block)
{
    const QByteArray* bytes = container.FindBlockData(name, occurrence);
    return bytes && block.FromBytes(*bytes);
}
