#pragma once
// Rules that the 5400 and K7/Tlm/NX log-image parsers share: version texts, the readings rows of a
// "DATA" block, where a channel event goes, and the events of a session container. Pure functions
// except AddFlashEvents, which fills a session and may ask the user.

#include <cstdint>
#include <vector>

#include <QByteArray>
#include <QString>

#include "FileMan.h"
#include "Gas.h"
#include "Session.h"

// 5400 firmware: the decimal value of the leading digits of the text (after leading blanks); 0 when
// there are none; 65535 at most.
std::uint16_t LeadingDigitsValue(const QString& text);

// K7/Tlm/NX firmware: the text read exactly as a decimal number times 100, truncated: the integer part
// x 100 plus the first two fraction digits ("1.05" -> 105, "1.13" -> 113, "2.5" -> 250, "3" -> 300).
// Leading blanks are passed over; anything that is not a number gives 0; 65535 at most.
std::uint16_t VersionTextToNumber(const QString& text);

// The rows of a "DATA" block: one 16-bit little-endian word per gas, in gas-list order. At most
// `stampRows` rows are read and a final partial row never is. rowCount (G) is the number of rows read
// minus one when the data ran out (exactly at a row's end, or before a partial row), and `stampRows`
// when that limit ended the reading; never below 0. With no gases there are no rows.
struct ReadingRows
{
    std::uint32_t rowCount = 0;
    std::vector<ReadingsPtr> perGas;
};
ReadingRows SplitReadingRows(const QByteArray& data, int gasCount, std::uint32_t stampRows);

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

// The text of the box shown for a channel event whose channel number is not below the number of gases.
QString EventBlockErrorText(int kind, int code);

// Adds the events of the session container's "EVENTS" block (none when it is missing or unreadable) to
// `session`, timed from the session's stored start, for `family` (6 or 7). A channel event whose kind is
// not below the number of gases asks "Event Block Error" (Yes skips it, No fails the session: false).
bool AddFlashEvents(Session& session, const FileMan& sessionContainer,
                    const std::vector<ChannelTraces>& channels, int family,
                    const Session::UserThreadRunner& runOnUserThread);

// The "PARAMS" container and the index-th "SESSION" container of a session container's byte form;
// false when any of them is missing or does not parse.
bool OpenSessionContainer(const QByteArray& container, int index, FileMan& params, FileMan& session);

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
