#pragma once
// When each reading of a gas was logged, gaps included: the one rule by which the graph, the tabulated
// view, the CSV export, the statistics and the copies of a trace turn a reading index into a time and
// a time into a reading index.
//
// The readings are one word per step from the start time, except where the gap marker (0x8000)
// stands: the marker and the words that give the gap's length are no readings. Two codings:
//   clock jump (a logged gas; a joined gas whose joined flag has Gas::kJoinedClockGaps)
//       marker, hi, lo: the marker takes the slot of the next reading and the clock then jumps by
//       (hi x 65536 + lo) x 10 s; the next reading was logged at the marker's slot time + the jump.
//   step count (a joined gas without that flag, as earlier joins stored it)
//       marker, b1, b2, b3, b4: n = b1 + 256 b2 + 65536 b3 + 16777216 b4 readings are missing; the
//       next reading was logged n + 1 steps after the reading before the marker. Each b is its word
//       read in tenths (bit 15 set: negative) times the count scale (the gas's divisor, 10 for
//       family 1), truncated toward zero.
// A marker without all its length words ends the readings: the words from it on are no readings. So
// does a step-count gap whose n is no count of 0 to 2^32 - 1 (a damaged gap: a negative term, or a
// length past what the four count bytes can say); CutAt() then names its marker, for the reader of
// the file to say that the readings end there.
//
// Building walks the words once (a search for the marker word); afterwards every question is answered
// from the runs (stretches of readings between gaps) by binary search or arithmetic, so a question per
// row or per pixel costs no walk. Times are OLE dates (days). Plain values; any thread.

#include <cstdint>
#include <vector>

#include "data/model/Readings.h"

class ReadingTimeline
{
public:
    enum class GapCoding
    {
        ClockJump, // marker, hi, lo
        StepCount  // marker and four count words
    };

    // A stretch of readings without a gap: word indexes [first, first + count), the first logged at
    // `start`, the others one step apart.
    struct Run
    {
        int first = 0;
        int count = 0;
        double start = 0.0;
    };

    ReadingTimeline() = default;
    // `countScale` is what a step-count word read in tenths is multiplied by (the gas's divisor).
    ReadingTimeline(const std::uint16_t* words, std::size_t size, double startDays, double stepDays,
                    GapCoding coding, double countScale = 1.0);

    int WordCount() const { return m_words; }
    int ReadingCount() const { return m_readings; }
    double Start() const { return m_start; }
    double Step() const { return m_step; }
    const std::vector<Run>& Runs() const { return m_runs; }
    bool HasGaps() const { return m_runs.size() != 1 || m_readings != m_words; }
    // The marker of a step-count gap whose length is no count, where the readings end; -1 when none.
    int CutAt() const { return m_cutAt; }

    // True when word k is a reading (not a marker or one of its length words, and inside the words).
    bool IsReading(int k) const;
    // The time of word k: a reading's logged time; for a gap word the slot the marker took (one step
    // after the reading before it); words before 0 or past the end clamp.
    double TimeOf(int k) const;
    // The first reading at or after word k, or -1; the last reading at or before word k, or -1.
    int ReadingAtOrAfter(int k) const;
    int ReadingAtOrBefore(int k) const;
    // The time of the last reading (the start when there is none).
    double LastTime() const;

    // The reading nearest to t (of two equally near the later one), clamped to the first and last
    // reading; -1 when there is no reading. `snapped` receives its time.
    int Nearest(double t, double* snapped = nullptr) const;
    // The reading shown at t: the nearest one when t lies within half a step of it (a time exactly half
    // way goes to the later), else -1 (t inside a gap, before the first or after the last reading).
    int ShownAt(double t) const;

    // How many readings lie in the words [from, to).
    int ReadingsBetween(int from, int to) const;
    // The readings among words[from..to] (both included) with every gap between two of them coded as
    // a clock jump (marker, hi, lo; the jump rounded to 10 s from where the copy stands, so that each
    // reading is placed within 5 s of its time): the words a logged gas would hold.
    Readings ClockJumpWords(const Readings& words, int from, int to) const;

private:
    int RunIndexOfWord(int k) const; // the last run starting at or before word k, or -1
    int RunIndexAtTime(double t) const;

    std::vector<Run> m_runs;
    int m_words = 0;
    int m_readings = 0;
    int m_cutAt = -1;
    double m_start = 0.0;
    double m_step = 0.0;
};
