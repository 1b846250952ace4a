// The low-range linearisation over outside input: the record saved with a session (read by the
// graph state's reader) analysed against a gas's readings from any start time, and the completion's
// window averages from the same record; and the values a user types into the preparation, which
// may only reach the unit's words when the entry checks accept them.
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include <QDir>

#include "fuzz/FuzzSupport.h"
#include "graph/LinearAnalysis.h"
#include "graph/records/GraphState.h"
#include "platform/Profile.h"
#include "service/production/LinearRules.h"

namespace {

namespace la = linearanalysis;

template <typename T> T Take(const std::uint8_t*& data, std::size_t& size)
{
    T value{};
    if (size >= sizeof(T)) {
        std::memcpy(&value, data, sizeof(T));
        data += sizeof(T);
        size -= sizeof(T);
    }
    return value;
}

// A gas of 1,000 one-second readings rising from 0 to 99.9.
const std::vector<float>& Readings()
{
    static const std::vector<float> readings = [] {
        std::vector<float> r(1000);
        for (std::size_t k = 0; k < r.size(); ++k)
            r[k] = float(k) / 10.0f;
        return r;
    }();
    return readings;
}

void Record(const std::uint8_t* data, std::size_t size)
{
    // Two gas start times (OLE dates, any bits), then the record block.
    const double start0 = Take<double>(data, size);
    const double start1 = Take<double>(data, size);
    GraphState state;
    if (!graphstate::ReadLinearParamsBlock(state, fuzz::Bytes(data, size)))
        return;
    const SSNLinearParamsBlock& record = state.linear;
    const std::vector<float>& readings = Readings();
    const la::ReadingAt at = [&readings](int k) {
        return k >= 0 && std::size_t(k) < readings.size() ? readings[std::size_t(k)] : 0.0f;
    };
    for (int gases = 1; gases <= la::kGases; ++gases) {
        (void)la::RecordReadable(record, gases);
        const la::Analysis a = la::Analyse(record, gases, {at, at}, {start0, start1});
        for (int slot = 0; slot < la::kSteps * gases; ++slot) {
            // A step without a finite average is never reported within tolerance.
            if (!std::isfinite(a.averages[std::size_t(slot)]))
                FUZZ_CHECK(a.toleranceFlags[std::size_t(slot)] == 1);
        }
    }
    // The completion's windows over the same readings.
    for (int s = 0; s < la::kSteps; ++s) {
        const auto position = linear::SecondsBetween(start0, record.windowStarts[std::size_t(s)]);
        if (position)
            (void)linear::WindowAverage(readings, *position);
    }
}

void TypedValues(const std::uint8_t* data, std::size_t size)
{
    const float calGas = Take<float>(data, size);
    std::array<float, 5> points{};
    for (float& p : points)
        p = Take<float>(data, size);
    const float overflow = Take<float>(data, size);
    const int decimals = Take<std::uint8_t>(data, size) % 4;
    std::array<int, 5> intervals{};
    for (int& i : intervals)
        i = Take<std::uint16_t>(data, size);
    (void)linear::ToCounts(calGas, decimals);
    if (!linear::PrepareInputError(calGas, points, overflow, decimals).isEmpty())
        return;
    // Accepted values go out as two byte writes each, every byte 0..255.
    FUZZ_CHECK(linear::CountsFit(calGas, decimals));
    for (float p : points)
        FUZZ_CHECK(linear::CountsFit(p, decimals));
    const QByteArray writes = linear::ValuesWrite(calGas, points, intervals, decimals);
    for (const QByteArray& line : writes.split('\n')) {
        const qsizetype hash = line.lastIndexOf('#');
        if (hash < 0)
            continue;
        const int value = line.mid(hash + 1, line.indexOf('$') - hash - 1).toInt();
        FUZZ_CHECK(value >= 0 && value <= 255);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Profile::UseFile(QDir::tempPath() + QStringLiteral("/trelvix-fuzz-linearisation.ini"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The first byte chooses: even, a saved record; odd, typed values.
    if (size < 1)
        return 0;
    if (data[0] % 2 == 0)
        Record(data + 1, size - 1);
    else
        TypedValues(data + 1, size - 1);
    return 0;
}
