#include "sessions/rules/JoinSessions.h"

#include <algorithm>
#include <cmath>
#include <limits>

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

QString Text(const char* text)
{
    return QString::fromLatin1(text);
}

} // namespace

bool IsLoggerSession(int family, int deviceCode)
{
    return family != 4 && (deviceCode < 129 || deviceCode == 133 || deviceCode == 140);
}

bool HasGapMarker(const std::vector<std::uint16_t>& words)
{
    return std::find(words.begin(), words.end(), Gas::kMarkerWord) != words.end();
}

std::vector<std::uint16_t> Interpolate(const std::vector<std::uint16_t>& words, int ratio)
{
    if (ratio <= 1 || words.size() < 2)
        return words;
    std::vector<std::uint16_t> out;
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

std::vector<std::uint16_t> KeepEvery(const std::vector<std::uint16_t>& words, int q)
{
    if (q <= 1)
        return words;
    std::vector<std::uint16_t> out;
    out.reserve(words.size() / std::size_t(q));
    for (std::size_t i = std::size_t(q) - 1; i < words.size(); i += std::size_t(q))
        out.push_back(words[i]);
    return out;
}

std::vector<std::uint16_t> Scale(const std::vector<std::uint16_t>& words, int places)
{
    if (places <= 0)
        return words;
    long long factor = 1;
    for (int p = 0; p < places && factor <= 32767; ++p)
        factor *= 10;
    std::vector<std::uint16_t> out(words);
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
            part.places = part.gas->GetDecimalPlaces();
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

    // 7. Readings: resample to the next part's interval, pad the gap before each part, chain.
    const OleDateTime joinedStart = parts.front().session->GetStartTime();
    std::vector<std::uint16_t> joined;
    long long counter = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const Part& part = parts[k];
        const ReadingsPtr own = part.gas->GetReadings();
        std::vector<std::uint16_t> r = Scale(own ? *own : Readings(), largestPlaces - part.places);
        int interval = part.interval;
        if (k + 1 < n) {
            const int a = part.interval;
            const int b = parts[k + 1].interval;
            if (a <= 0 || b <= 0 || (a > b && a % b != 0) || (a < b && b % a != 0)) {
                result.messages << Text(kInvalidIntervals);
                return result;
            }
            if (a != b && HasGapMarker(r)) {
                result.messages << TranslateText(Text(kGapNotResampled));
                return result;
            }
            if (a > b)
                r = Interpolate(r, a / b);
            else if (a < b)
                r = KeepEvery(r, b / a);
            intervals[k] = std::uint16_t(b);
            interval = b;
        }
        // Where the part would follow on: the joined count less the part's own count as taken, at the
        // part's interval (with two parts, or equal intervals, the readings joined before it).
        const long long taken = own ? static_cast<long long>(own->size()) : 0;
        counter += static_cast<long long>(r.size());
        const double elapsed = double(counter - taken) * double(interval);
        const OleDateTime start = part.session->GetStartTime();
        const OleDateTime followOn = joinedStart + OleDateTimeSpan::fromSeconds(elapsed);
        if (k > 0 && interval > 0 && start > followOn) {
            const double gap = std::round((start - followOn).totalDays() * 86400.0);
            const long long m = static_cast<long long>(gap) / interval;
            joined.insert(joined.end(), std::size_t(m), std::uint16_t(0));
            counter += m;
        }
        joined.insert(joined.end(), r.begin(), r.end());
    }

    // 5. and 9. The joined session: a clone of the earliest part with one new gas.
    const Part& earliest = parts.front();
    const SessionPtr session = earliest.session->Clone();
    while (session->GetGasCount() > 0)
        session->RemoveGas(session->GetGas(session->GetGasCount() - 1));
    const GasPtr gas = earliest.gas->Clone();
    session->SetEndTime(parts.back().session->GetEndTime());
    gas->SetReadings(joined);
    gas->SetTimes(joinedStart, session->GetStoredEndTime());
    gas->SetJoined(1);
    const int total = int(std::min<long long>(counter, std::numeric_limits<int>::max()));
    gas->SetJoinedSampleTotal(total);
    gas->SetJoinedSampleCount(total);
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
