#pragma once
// Join Sessions: the logger sessions open in the session selector chained into one session named
// "Joined Session", in order of their start times. Only gas 0 of each part is joined. Where the
// logging intervals differ each part is brought to the interval of the part after it (interpolated
// or thinned out); the time between one part and the next is padded with zero readings.
//
// Readings are taken as signed 16-bit values (bit 15 set is negative). A gap marker (0x8000) and its
// two jump words pass through unchanged; a part holding one that would have to be resampled is not
// joined. Each part's readings are scaled to the largest decimal places among the parts (times 10 per
// place missing), held within +-32767 so that no reading becomes the marker word.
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
std::vector<std::uint16_t> Interpolate(const std::vector<std::uint16_t>& words, int ratio);
// Every q-th reading (1-based positions q, 2q, ...).
std::vector<std::uint16_t> KeepEvery(const std::vector<std::uint16_t>& words, int q);
// Readings times 10 to the power `places` (0..n) as signed values, held within +-32767; a gap marker
// and its two jump words stay as they are.
std::vector<std::uint16_t> Scale(const std::vector<std::uint16_t>& words, int places);
// True when the readings hold a gap marker.
bool HasGapMarker(const std::vector<std::uint16_t>& words);

} // namespace JoinSessions
