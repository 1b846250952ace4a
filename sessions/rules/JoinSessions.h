#pragma once
// Join Sessions: the logger sessions open in the session selector chained into one session named
// "Joined Session", in order of their start times. Only gas 0 of each part is joined.
//
// Every reading of the joined session keeps the time it was logged at, within one logging interval:
// - All parts are brought to one interval: the last part's, when every part's interval is a whole
//   multiple or divisor of it (with two parts the Part-to-next-part rule); else the greatest common
//   divisor of the intervals. A part logged at a longer interval is interpolated (each inserted
//   reading the one before plus (w - v) / ratio, truncated toward zero), one logged at a shorter
//   interval keeps every q-th reading (positions q, 2q, ...) and is placed by the first it keeps.
//   Two neighbouring intervals that are not whole multiples of each other refuse the join.
// - Between two parts the joined gas codes the time the unit did not log with the gap marker and its
//   two jump words (the clock-jump form of a logged gas, 10 s units; the gas's joined flag carries
//   Gas::kJoinedClockGaps to say so). Where 10 s units cannot place the next part within half an
//   interval (intervals under 10 s), the remainder, under 10 s, is padded with zero readings; a gap
//   of less than 10 s at such an interval is padded with zeros alone. A part that follows on within
//   half an interval is appended directly.
// - Parts whose gas 0 is not the same gas (sensor code) are refused, naming them: the joined trace
//   carries the earliest part's gas name, units and levels.
// - A part that starts more than half an interval before the previous one's next reading would be
//   due overlaps it: the join is refused, naming both.
// - A joined session of more than kMaxJoinedReadings words is refused before anything is built,
//   naming the parts.
//
// Readings are taken as signed 16-bit values (bit 15 set is negative). A part's own gap markers pass
// through unchanged, except an earlier joined session's (marker and four count words), whose gaps are
// recoded as clock jumps (rounded to 10 s) so that its readings keep their times; a part holding a
// marker that would have to be resampled is not joined. Each part's readings are scaled to the largest
// decimal places among the parts (times 10 per place missing; a Type A part's words are tenths),
// held within +-32767 so that no reading becomes the marker word. The joined gas therefore reads every
// part by its own rule (JoinedParts.h): no reading depends on where a part ends. A join whose earliest
// part is a Type A part (read in tenths) and another part logs finer steps is refused, naming them.
//
// The per-part sample counts hold the words each part takes in the joined gas (its gap words in
// front of it included), at most 65535 each: the list is 16-bit, and no reader of this join's session
// takes a part's bounds from it.
//
// The function reads the sessions and changes none of them; the joined session is new (a clone of
// the earliest part holding one new gas). No widgets; user-interface thread (the sessions' rule).

#include <cstdint>
#include <vector>

#include <QStringList>

#include "data/logs/Log.h"

namespace JoinSessions {

// The four texts of the selector's own boxes, shown untranslated.
inline constexpr const char* kNoLoggerSessions = "No logger type sessions selected";
inline constexpr const char* kNonLoggerDiscarded = "Non logger type sessions were discarded";
inline constexpr const char* kOnlyLoggerSupported = "Only Logger Type sessions are supported!";
inline constexpr const char* kInvalidIntervals = "Invalid interval combinations!";
// Shown through TranslateText: a part with a gap in its log that would need resampling.
inline constexpr const char* kGapNotResampled =
    "A session with a gap in its log cannot be joined to a session logged at another interval.";
// Shown through TranslateText, each followed by one line per session named.
inline constexpr const char* kPartsOverlap = "These sessions overlap in time and cannot be joined:";
inline constexpr const char* kDifferentGases = "These sessions log different gases and cannot be joined:";
inline constexpr const char* kFinerThanTenths =
    "These sessions cannot be joined: the first logs its readings in tenths, which cannot hold the finer "
    "readings of a later one:";
inline constexpr const char* kTooManyReadings =
    "Joining these sessions would make %1 readings, more than the %2 one session can hold:";

// The most words a joined gas may hold.
inline constexpr long long kMaxJoinedReadings = 50'000'000;
// The most sessions named in one message (the rest are counted).
inline constexpr int kMaxNamedParts = 12;

inline constexpr const char* kJoinedName = "Joined Session";

struct Result
{
    // The boxes to show, in order (texts as they are shown).
    QStringList messages;
    // The joined session, or null when the join stopped.
    SessionPtr joined;
};

// A logger session: not model 5300 (family 4), device code below 129, or exactly 133 or 140.
bool IsLoggerSession(int family, int deviceCode);

// The join of the open sessions of `logs` (the selector document's logs in their order).
Result Join(const std::vector<LogPtr>& logs);

// ---- The steps, for tests and the benchmark.

// Readings as signed values interpolated to `ratio` times as many steps: between each two readings
// v, w, ratio - 1 readings, each the one before plus (w - v) / ratio, truncated toward zero.
Readings Interpolate(const Readings& words, int ratio);
// Every q-th reading (1-based positions q, 2q, ...).
Readings KeepEvery(const Readings& words, int q);
// Readings times 10 to the power `places` (0..n) as signed values, held within +-32767; a gap marker
// and its two jump words stay as they are.
Readings Scale(const Readings& words, int places);
// True when the readings hold a gap marker.
bool HasGapMarker(const Readings& words);

// How the time between the next slot of the joined readings and a part's first reading is filled.
struct GapFill
{
    bool overlap = false;       // the part starts too early: refuse
    bool marker = false;        // a gap marker with its jump words
    long long jumpTens = 0;     // the jump in 10 s units
    long long zeros = 0;        // zero readings after the marker (or alone)
    double placedSeconds = 0.0; // where the part's first reading lands, after the next slot
};
// The fill for a part whose first reading was logged `seconds` after the next slot, at `interval`
// seconds.
GapFill FillGap(double seconds, int interval);
// The interval every part is brought to (0 when the intervals cannot be joined).
int CommonInterval(const std::vector<int>& intervals);

} // namespace JoinSessions
