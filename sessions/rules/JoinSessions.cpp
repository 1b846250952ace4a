#include "sessions/rules/JoinSessions.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "tables/LocaleText.h"
#include "tables/Translation.h"

namespace JoinSessions {

namespace {

std::int16_t Signed(std::uint16_t word)
{
    return std::int16_t(word);
}

std::uint16_t Word(long long value)
{
    return std::uint16_t(std::int16_t(value));
}

struct Part
{
    SessionPtr session;
    GasPtr gas;       // gas 0
    int places = 0;   // gas-0 decimal places
    int interval = 0; // gas-0 logging interval, seconds
};

// Where a part lands in the joined readings.
struct Placement
{
    long long words = 0; // its readings after resampling
    GapFill fill;        // what comes in front of it
    int markers = 0;     // gap markers in front of it (one per 2^32 - 1 jump units)
    double first = 0.0;  // when its first kept reading was logged (OLE date)
    double last = 0.0;   // when its last kept reading was logged
    double shift = 0.0;  // placed time less logged time, days
    int from = 0;        // at its own interval: the words taken, from its first reading
    int to = -1;         // to its last
    Readings recoded;    // an earlier join's words from..to with its gaps as clock jumps (else empty)
    bool isRecoded = false;
};

constexpr double kDaySeconds = 86400.0;
constexpr long long kMaxJumpTens = 0xFFFFFFFFLL;

QString Text(const char* text)
{
    return QString::fromLatin1(text);
}

// The readings a part keeps when brought from interval a to interval t.
long long ResampledCount(long long p, int a, int t)
{
    if (p <= 0)
        return 0;
    if (a > t)
        return p + (p - 1) * (a / t - 1);
    if (a < t)
        return p / (t / a);
    return p;
}

// The decimal places a gas's words are read at: a Type A gas (family 1) logs tenths whatever places
// it stores.
int ReadingPlaces(const Gas& gas)
{
    return gas.GetFamily() == 1 ? 1 : gas.GetDecimalPlaces();
}

QString PartLine(const Part& p)
{
    return QStringLiteral("%1 (%2 - %3)")
        .arg(p.session->GetDisplayName(), LocaleText::DateTimeText(p.session->GetStartTime()),
             LocaleText::DateTimeText(p.session->GetEndTime()));
}

QString PartLines(const std::vector<Part>& parts)
{
    QString lines;
    const int n = int(parts.size());
    for (int k = 0; k < n && k < kMaxNamedParts; ++k)
        lines += QStringLiteral("\n") + PartLine(parts[std::size_t(k)]);
    if (n > kMaxNamedParts)
        lines += QStringLiteral("\n") + TranslateText(QStringLiteral("and %1 more")).arg(n - kMaxNamedParts);
    return lines;
}

} // namespace

GapFill FillGap(double seconds, int interval)
{
    GapFill f;
    const double t = double(std::max(interval, 1));
    const double half = t / 2.0;
    const double d = std::round(seconds * 1000.0) / 1000.0; // dates hold milliseconds at best
    if (d < -half - 0.5) {
        f.overlap = true;
        return f;
    }
    if (d <= half)
        return f; // follows on: appended directly
    // The nearest whole jump of 10 s, when it places the part within half an interval.
    const double tens = std::round(d / 10.0);
    if (tens >= 1.0 && std::fabs(d - tens * 10.0) <= half) {
        f.marker = true;
        f.jumpTens = (long long)tens;
        f.placedSeconds = tens * 10.0;
        return f;
    }
    // Intervals under 10 s: the whole 10 s units by the marker, the rest by zero readings.
    const double whole = std::floor(d / 10.0);
    f.marker = whole >= 1.0;
    f.jumpTens = (long long)whole;
    f.zeros = std::llround((d - whole * 10.0) / t);
    f.placedSeconds = whole * 10.0 + double(f.zeros) * t;
    return f;
}

int CommonInterval(const std::vector<int>& intervals)
{
    if (intervals.empty())
        return 0;
    if (intervals.size() == 1)
        return intervals.front();
    for (const int i : intervals)
        if (i <= 0)
            return 0;
    for (std::size_t k = 0; k + 1 < intervals.size(); ++k) {
        const int a = intervals[k];
        const int b = intervals[k + 1];
        if ((a > b && a % b != 0) || (a < b && b % a != 0))
            return 0;
    }
    const int last = intervals.back();
    bool whole = true;
    int divisor = 0;
    for (const int i : intervals) {
        whole = whole && (i % last == 0 || last % i == 0);
        divisor = std::gcd(divisor, i);
    }
    return whole ? last : divisor;
}

bool IsLoggerSession(int family, int deviceCode)
{
    return family != 4 && (deviceCode < 129 || deviceCode == 133 || deviceCode == 140);
}

bool HasGapMarker(const Readings& words)
{
    return std::find(words.begin(), words.end(), Gas::kMarkerWord) != words.end();
}

Readings Interpolate(const Readings& words, int ratio)
{
    if (ratio <= 1 || words.size() < 2)
        return words;
    Readings out;
    out.reserve(words.size() + (words.size() - 1) * std::size_t(ratio - 1));
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
        const int v = Signed(words[i]);
        const int w = Signed(words[i + 1]);
        out.push_back(words[i]);
        if (w == v) {
            out.insert(out.end(), std::size_t(ratio - 1), words[i]);
            continue;
        }
        const double step = double(w - v) / double(ratio);
        int previous = v;
        for (int k = 1; k < ratio; ++k) {
            previous = int(std::trunc(double(previous) + step));
            out.push_back(Word(previous));
        }
    }
    out.push_back(words.back());
    return out;
}

Readings KeepEvery(const Readings& words, int q)
{
    if (q <= 1)
        return words;
    Readings out;
    out.reserve(words.size() / std::size_t(q));
    for (std::size_t i = std::size_t(q) - 1; i < words.size(); i += std::size_t(q))
        out.push_back(words[i]);
    return out;
}

Readings Scale(const Readings& words, int places)
{
    if (places <= 0)
        return words;
    long long factor = 1;
    for (int p = 0; p < places && factor <= 32767; ++p)
        factor *= 10;
    Readings out(words);
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i] == Gas::kMarkerWord) {
            i += 2; // the two jump words of the marker
            continue;
        }
        const long long v = std::clamp<long long>(Signed(out[i]) * factor, -32767, 32767);
        out[i] = Word(v);
    }
    return out;
}

Result Join(const std::vector<LogPtr>& logs)
{
    Result result;

    // 1. Selection, in document order; the gate code is the last open session of a download's log.
    std::vector<Part> selection;
    bool discarded = false;
    int gate = 0;
    for (const LogPtr& log : logs) {
        if (!log)
            continue;
        for (int i = 1; i <= log->GetSessionCount(); ++i) {
            const SessionPtr s = log->GetSession(i);
            if (!s || !s->IsOpen())
                continue;
            if (log->GetFlagByte() == 0)
                gate = s->GetTypeByte();
            if (!IsLoggerSession(s->GetFamily(), s->GetTypeByte()) || s->GetGasCount() == 0) {
                discarded = true;
                continue;
            }
            Part part;
            part.session = s;
            part.gas = s->GetGas(0);
            part.places = ReadingPlaces(*part.gas);
            part.interval = part.gas->GetLogInterval();
            selection.push_back(part);
        }
    }

    // 2. Checks.
    if (selection.empty()) {
        result.messages << Text(kNoLoggerSessions);
        return result;
    }
    if (discarded)
        result.messages << Text(kNonLoggerDiscarded);
    if (gate > 129 && gate != 133 && gate != 140) {
        result.messages << Text(kOnlyLoggerSupported);
        return result;
    }

    // 3. Largest decimal places; divisors in selection order; the stable time order.
    int largestPlaces = 0;
    std::vector<std::uint16_t> divisors;
    for (const Part& p : selection) {
        largestPlaces = std::max(largestPlaces, p.places);
        if (p.places == 1)
            divisors.push_back(10);
        else if (p.places == 0)
            divisors.push_back(1);
    }
    std::vector<Part> parts(selection);
    std::stable_sort(parts.begin(), parts.end(), [](const Part& a, const Part& b) {
        return a.session->GetStartTime() < b.session->GetStartTime();
    });
    const std::size_t n = parts.size();
    // One gas only: the joined trace is named, scaled and judged as the earliest part's gas 0.
    for (const Part& p : parts)
        if (p.gas->GetSensorCode() != parts.front().gas->GetSensorCode()) {
            result.messages << TranslateText(Text(kDifferentGases)) + PartLines(parts);
            return result;
        }
    // The joined gas is read by the earliest part's rule: a Type A gas's is tenths, which cannot carry
    // a later part's finer readings.
    if (parts.front().gas->GetFamily() == 1 && largestPlaces > 1) {
        result.messages << TranslateText(Text(kFinerThanTenths)) + PartLines(parts);
        return result;
    }
    const OleDateTime joinedStartOfSession = parts.front().session->GetStartTime();

    // 4. The per-part lists, one entry per part in time order.
    std::vector<std::uint32_t> serials;
    QStringList deviceCodes;
    std::vector<std::uint16_t> sampleCounts;
    QStringList origins;
    std::vector<std::uint16_t> intervals;
    for (const Part& p : parts) {
        serials.push_back(std::uint32_t(p.session->GetSerialNumber()));
        deviceCodes << QString::asprintf("%d", p.session->GetTypeByte());
        sampleCounts.push_back(std::uint16_t(std::clamp(p.session->GetMaxSampleCount(), 0, 65535)));
        origins << p.session->GetParentLogFile();
        intervals.push_back(std::uint16_t(p.interval));
    }

    // 7. One interval for every part; a part with a gap of its own is not resampled.
    std::vector<int> partIntervals;
    for (const Part& p : parts)
        partIntervals.push_back(p.interval);
    const int step = CommonInterval(partIntervals);
    if (n > 1 && step <= 0) {
        result.messages << Text(kInvalidIntervals);
        return result;
    }
    for (const Part& p : parts) {
        const ReadingsPtr own = p.gas->GetReadings();
        if (p.interval != step && own && HasGapMarker(*own)) {
            result.messages << TranslateText(Text(kGapNotResampled));
            return result;
        }
    }

    // Where every part lands, before any reading is copied: overlaps and the size are refused here.
    const double stepDays = double(step) / kDaySeconds;
    std::vector<Placement> placed(n);
    long long total = 0;
    double nextSlot = 0.0; // the time of the slot after the joined readings so far (placed)
    int previous = -1;     // the last part with readings
    for (std::size_t k = 0; k < n; ++k) {
        const Part& part = parts[k];
        Placement& at = placed[k];
        const ReadingsPtr own = part.gas->GetReadings();
        const long long p = own ? static_cast<long long>(own->size()) : 0;
        at.words = ResampledCount(p, part.interval, step);
        if (at.words == 0)
            continue;
        const double start = part.gas->GetStartTime().value();
        const double ownStep = double(part.interval) / kDaySeconds;
        if (part.interval < step) {
            const long long q = step / part.interval;
            at.first = start + double(q - 1) * ownStep;
            at.last = start + double(at.words * q - 1) * ownStep;
        } else if (part.interval > step) {
            at.first = start;
            at.last = start + double(p - 1) * ownStep;
        } else {
            // Its own timeline: its gaps, if any, pass with it; gap words before its first reading or
            // after its last are left out (the join's own gap takes their place). An earlier join's
            // gaps (marker and four count words) are recoded as the clock jumps the joined gas reads.
            const std::shared_ptr<const ReadingTimeline> line = part.gas->Timeline();
            at.from = line->ReadingAtOrAfter(0);
            at.to = line->ReadingAtOrBefore(int(p) - 1);
            if (at.from < 0) {
                at.words = 0;
                continue;
            }
            at.words = at.to - at.from + 1;
            if (part.gas->GapCoding() == ReadingTimeline::GapCoding::StepCount && line->HasGaps()) {
                at.recoded = line->ClockJumpWords(*own, at.from, at.to);
                at.isRecoded = true;
                at.words = static_cast<long long>(at.recoded.size());
            }
            at.first = line->TimeOf(at.from);
            at.last = line->LastTime();
        }
        if (previous < 0) {
            at.shift = 0.0;
        } else {
            at.fill = FillGap((at.first - nextSlot) * kDaySeconds, step);
            if (at.fill.overlap) {
                result.messages << TranslateText(Text(kPartsOverlap)) + QStringLiteral("\n") +
                                       PartLine(parts[std::size_t(previous)]) + QStringLiteral("\n") +
                                       PartLine(part);
                return result;
            }
            at.markers = at.fill.marker ? int((at.fill.jumpTens + kMaxJumpTens - 1) / kMaxJumpTens) : 0;
            at.shift = nextSlot + at.fill.placedSeconds / kDaySeconds - at.first;
            total += 3LL * at.markers + at.fill.zeros;
        }
        total += at.words;
        nextSlot = at.last + at.shift + stepDays;
        previous = int(k);
    }
    if (total > kMaxJoinedReadings) {
        result.messages << TranslateText(Text(kTooManyReadings))
                                   .arg(QLocale().toString(total), QLocale().toString(kMaxJoinedReadings)) +
                               PartLines(parts);
        return result;
    }

    // 8. The readings: each part's gap words, then its readings scaled and resampled.
    Readings joined;
    joined.reserve(std::size_t(total));
    long long gapWords = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const Part& part = parts[k];
        const Placement& at = placed[k];
        const std::size_t before = joined.size();
        long long tens = at.fill.jumpTens;
        for (int m = 0; m < at.markers; ++m) {
            const long long jump = std::min(tens, kMaxJumpTens);
            tens -= jump;
            joined.push_back(Gas::kMarkerWord);
            joined.push_back(std::uint16_t(jump >> 16));
            joined.push_back(std::uint16_t(jump & 0xFFFF));
            gapWords += 3;
        }
        joined.insert(joined.end(), std::size_t(at.fill.zeros), std::uint16_t(0));
        if (at.words > 0) {
            const ReadingsPtr own = part.gas->GetReadings();
            Readings r = at.isRecoded            ? at.recoded
                         : part.interval == step ? Readings(own->begin() + at.from, own->begin() + at.to + 1)
                                                 : *own;
            r = Scale(r, largestPlaces - part.places);
            if (part.interval > step)
                r = Interpolate(r, part.interval / step);
            else if (part.interval < step)
                r = KeepEvery(r, step / part.interval);
            joined.insert(joined.end(), r.begin(), r.end());
            if (HasGapMarker(r))
                gapWords += static_cast<long long>(r.size()) - part.gas->Timeline()->ReadingCount();
        }
        sampleCounts[k] = std::uint16_t(std::min<std::size_t>(joined.size() - before, 65535));
        intervals[k] = std::uint16_t(step);
    }

    // 5. and 9. The joined session: a clone of the earliest part with one new gas.
    const Part& earliest = parts.front();
    const SessionPtr session = earliest.session->Clone();
    while (session->GetGasCount() > 0)
        session->RemoveGas(session->GetGas(session->GetGasCount() - 1));
    const GasPtr gas = earliest.gas->Clone();
    // The first reading kept is the joined start (a part thinned out starts at the first it keeps).
    OleDateTime joinedStart = joinedStartOfSession;
    for (std::size_t k = 0; k < n; ++k)
        if (placed[k].words > 0) {
            joinedStart = OleDateTime(placed[k].first);
            break;
        }
    session->SetStartTime(joinedStart);
    session->SetEndTime(parts.back().session->GetEndTime());
    const long long readings = static_cast<long long>(joined.size()) - gapWords;
    gas->SetLogInterval(step);
    gas->SetReadings(std::move(joined));
    gas->SetTimes(joinedStart, session->GetStoredEndTime());
    gas->SetJoined(Gas::kJoined | Gas::kJoinedClockGaps);
    const int count = int(std::min<long long>(readings, std::numeric_limits<int>::max()));
    gas->SetJoinedSampleTotal(count);
    gas->SetJoinedSampleCount(count);
    gas->SetDecimalPlaces(largestPlaces);
    session->AddGas(gas, 0);
    session->SetJoinedPartSerials(serials);
    session->SetJoinedPartDivisors(divisors);
    session->SetJoinedPartOrigins(origins);
    session->SetJoinedPartSampleCounts(sampleCounts);
    session->SetJoinedPartDeviceCodes(deviceCodes);
    session->SetJoinedPartIntervals(intervals);
    session->SetFlagByte(1);
    session->SetName(Text(kJoinedName));
    result.joined = session;
    return result;
}

} // namespace JoinSessions
