#include "data/model/ReadingTimeline.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::uint16_t kMarker = 0x8000;
constexpr double kSecondDays = 1.0 / 86400.0;
// A time this much of a step short of a reading's slot counts as reaching it (rounding of OLE dates).
constexpr double kSlotTolerance = 1e-6;

long long Signed(std::uint16_t w)
{
    return (w & 0x8000) ? (long long)w - 65536 : (long long)w;
}

// The readings missing at a step-count gap: b1 + 256 b2 + 65536 b3 + 16777216 b4 from its four count
// words; -1 when that is no count of 0 to 2^32 - 1 (a word, a term or the sum outside it, or a scale
// that is no number). Each term is checked before it is formed, so no conversion leaves its range.
long long StepCount(const std::uint16_t* countWords, double countScale)
{
    constexpr long long kMost = 0xFFFFFFFFLL;
    if (!std::isfinite(countScale))
        return -1;
    long long missing = 0;
    long long weight = 1;
    for (int b = 0; b < 4; ++b, weight *= 256) {
        // The word in tenths times the scale, truncated toward zero (exact: no float tenths).
        const double x = double(Signed(countWords[b])) * countScale / 10.0;
        const double part = std::trunc(x + (x >= 0.0 ? 1e-9 : -1e-9));
        if (!(part >= 0.0 && part <= double(kMost / weight)))
            return -1;
        missing += (long long)part * weight;
        if (missing > kMost)
            return -1;
    }
    return missing;
}

} // namespace

ReadingTimeline::ReadingTimeline(const std::uint16_t* words, std::size_t size, double startDays,
                                 double stepDays, GapCoding coding, double countScale)
    : m_words(int(size)), m_start(startDays), m_step(stepDays)
{
    const int n = int(size);
    const int lengthWords = coding == GapCoding::ClockJump ? 2 : 4;
    double t = startDays; // the time of the next slot
    int k = 0;
    while (k < n) {
        const std::uint16_t* found = std::find(words + k, words + n, kMarker);
        const int m = int(found - words);
        if (m > k) {
            m_runs.push_back({k, m - k, t});
            m_readings += m - k;
            t += double(m - k) * stepDays;
        }
        if (m >= n || m + lengthWords >= n)
            break; // no marker, or one without all its length words: the rest are no readings
        if (coding == GapCoding::ClockJump) {
            const double seconds = (double(words[m + 1]) * 65536.0 + double(words[m + 2])) * 10.0;
            t += seconds * kSecondDays;
        } else {
            const long long missing = StepCount(words + m + 1, countScale);
            if (missing < 0) {
                m_cutAt = m; // a length no count can hold: the rest are no readings
                break;
            }
            t += double(missing) * stepDays;
        }
        k = m + 1 + lengthWords;
    }
    if (m_runs.empty())
        m_runs.push_back({0, 0, startDays});
}

int ReadingTimeline::RunIndexOfWord(int k) const
{
    const auto it =
        std::upper_bound(m_runs.begin(), m_runs.end(), k, [](int v, const Run& r) { return v < r.first; });
    return int(it - m_runs.begin()) - 1;
}

int ReadingTimeline::RunIndexAtTime(double t) const
{
    // The last run whose first reading is at or before t (within the slot tolerance).
    const double slack = m_step * kSlotTolerance;
    const auto it = std::upper_bound(m_runs.begin(), m_runs.end(), t + slack,
                                     [](double v, const Run& r) { return v < r.start; });
    return int(it - m_runs.begin()) - 1;
}

bool ReadingTimeline::IsReading(int k) const
{
    const int r = RunIndexOfWord(k);
    return r >= 0 && k < m_runs[std::size_t(r)].first + m_runs[std::size_t(r)].count;
}

double ReadingTimeline::TimeOf(int k) const
{
    const int r = RunIndexOfWord(std::clamp(k, 0, std::max(0, m_words - 1)));
    if (r < 0)
        return m_start; // gap words before the first reading take the start's slot
    const Run& run = m_runs[std::size_t(r)];
    const int i = std::min(std::max(k, run.first) - run.first, run.count); // past the run: its next slot
    return run.start + double(i) * m_step;
}

int ReadingTimeline::ReadingAtOrAfter(int k) const
{
    k = std::max(k, 0);
    int r = RunIndexOfWord(k);
    if (r >= 0 && k < m_runs[std::size_t(r)].first + m_runs[std::size_t(r)].count)
        return k;
    for (++r; r < int(m_runs.size()); ++r)
        if (m_runs[std::size_t(r)].count > 0)
            return m_runs[std::size_t(r)].first;
    return -1;
}

int ReadingTimeline::ReadingAtOrBefore(int k) const
{
    for (int r = RunIndexOfWord(k); r >= 0; --r) {
        const Run& run = m_runs[std::size_t(r)];
        if (run.count > 0)
            return std::min(k, run.first + run.count - 1);
    }
    return -1;
}

double ReadingTimeline::LastTime() const
{
    const Run& last = m_runs.back();
    return last.count > 0 ? last.start + double(last.count - 1) * m_step : m_start;
}

int ReadingTimeline::Nearest(double t, double* snapped) const
{
    if (m_readings == 0) {
        if (snapped)
            *snapped = m_start;
        return -1;
    }
    int r = RunIndexAtTime(t);
    int index;
    if (r < 0) {
        index = m_runs.front().first; // before the first reading
    } else {
        const Run& run = m_runs[std::size_t(r)];
        const double x = m_step > 0.0 ? (t - run.start) / m_step : 0.0;
        const double i = std::floor(x + 0.5 + kSlotTolerance);
        if (i <= double(run.count - 1)) {
            index = run.first + int(std::max(i, 0.0));
        } else if (r + 1 < int(m_runs.size())) {
            // Inside the gap after this run: its last reading or the next run's first.
            const Run& next = m_runs[std::size_t(r) + 1];
            const double last = run.start + double(run.count - 1) * m_step;
            index = (t - last) < (next.start - t) ? run.first + run.count - 1 : next.first;
        } else {
            index = run.first + run.count - 1;
        }
    }
    if (snapped)
        *snapped = TimeOf(index);
    return index;
}

int ReadingTimeline::ShownAt(double t) const
{
    double at = 0.0;
    const int index = Nearest(t, &at);
    if (index < 0)
        return -1;
    const double half = m_step / 2.0;
    const double d = t - at;
    // Before its reading by at most half a step, or after it by less than half a step.
    if (d >= -half - m_step * kSlotTolerance && d < half - m_step * kSlotTolerance)
        return index;
    return -1;
}

int ReadingTimeline::ReadingsBetween(int from, int to) const
{
    from = std::max(from, 0);
    to = std::min(to, m_words);
    int n = 0;
    for (int r = std::max(RunIndexOfWord(from), 0); r < int(m_runs.size()); ++r) {
        const Run& run = m_runs[std::size_t(r)];
        if (run.first >= to)
            break;
        const int a = std::max(from, run.first);
        const int b = std::min(to, run.first + run.count);
        if (b > a)
            n += b - a;
    }
    return n;
}

Readings ReadingTimeline::ClockJumpWords(const Readings& words, int from, int to) const
{
    Readings out;
    from = std::max(from, 0);
    to = std::min(to, int(words.size()) - 1);
    bool any = false;
    double slot = 0.0; // where the copy's next reading would fall after the last one copied
    for (const Run& run : m_runs) {
        const int a = std::max(from, run.first);
        const int b = std::min(to, run.first + run.count - 1);
        if (b < a)
            continue;
        const double logged = run.start + double(a - run.first) * m_step;
        double placed = logged; // where the copy places reading a
        if (any) {
            // The jump from where the copy stands, not from where the original stood, so that the
            // rounding of one gap is not carried into the next: each reading within 5 s of its time.
            long long tens = std::max(0LL, std::llround((logged - slot) / kSecondDays / 10.0));
            placed = slot + double(tens) * 10.0 * kSecondDays;
            do {
                const long long jump = std::min(tens, 0xFFFFFFFFLL);
                tens -= jump;
                out.push_back(kMarker);
                out.push_back(std::uint16_t(jump >> 16));
                out.push_back(std::uint16_t(jump & 0xFFFF));
            } while (tens > 0);
        }
        out.insert(out.end(), words.begin() + a, words.begin() + b + 1);
        slot = placed + double(b - a + 1) * m_step;
        any = true;
    }
    return out;
}
