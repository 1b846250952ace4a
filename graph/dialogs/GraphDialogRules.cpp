#include "graph/dialogs/GraphDialogRules.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include <QByteArray>

#include "graph/records/GraphProfileKeys.h"
#include "graph/records/GraphState.h"
#include "graph/records/GraphTrace.h"
#include "platform/Profile.h"

namespace graphdialogs {

namespace {

namespace k = graphkeys;

QString S(const char* text)
{
    return QString::fromLatin1(text);
}

constexpr double kOffsetLimitDays = 3615897.0;

template <typename T> void PutLittleEndian(QByteArray& out, T value)
{
    const auto* p = reinterpret_cast<const unsigned char*>(&value);
    for (std::size_t i = 0; i < sizeof(T); ++i)
        out.append(char(p[i])); // this machine is little-endian, as the stored arrays are
}

template <typename T> bool GetLittleEndian(const QByteArray& in, int index, T& value)
{
    const qsizetype at = qsizetype(index) * qsizetype(sizeof(T));
    if (at + qsizetype(sizeof(T)) > in.size())
        return false;
    std::memcpy(&value, in.constData() + at, sizeof(T));
    return true;
}

} // namespace

int ZoomRadioFromEntry(int entry)
{
    return (entry & 1) ? 0 : 1; // the view's defaults read the lowest bit
}

int ZoomEntryFromRadio(int radio)
{
    return radio == 0 ? 1 : 0;
}

OffsetCells SplitOffset(double days)
{
    const long long total = std::llround(days * 86400.0);
    OffsetCells c;
    c.days = int(total / 86400);
    const long long rest = total % 86400;
    c.hours = int(rest / 3600);
    c.minutes = int(rest % 3600 / 60);
    c.seconds = int(rest % 60);
    return c;
}

bool JoinOffset(const std::array<QString, 4>& cells, double& days)
{
    long long v[4] = {};
    for (int i = 0; i < 4; ++i) {
        const QString t = cells[std::size_t(i)].trimmed();
        v[i] = t.isEmpty() ? 0 : t.toLongLong();
    }
    days = double(v[0]) + double(v[1]) / 24.0 + double(v[2]) / 1440.0 + double(v[3]) / 86400.0;
    return std::abs(days) <= kOffsetLimitDays;
}

RangeDefaults ReadRangeDefaults(int deviceCode)
{
    const QString suffix = graphstate::RangeKeySuffix(deviceCode);
    RangeDefaults d;
    d.type.fill(1);
    d.maximum.fill(110.0);
    d.minimum.fill(10.0);
    QByteArray types, maxima, minima;
    if (Profile::GetBinary(S(k::kStyle), S(k::kUserRangeType) + suffix, types))
        for (int i = 0; i < kRangeEntries; ++i) {
            std::int32_t v = 0;
            if (GetLittleEndian(types, i, v))
                d.type[std::size_t(i)] = v & 0xFF; // only the low byte is read back
        }
    if (Profile::GetBinary(S(k::kStyle), S(k::kUserMaxRange) + suffix, maxima))
        for (int i = 0; i < kRangeEntries; ++i)
            GetLittleEndian(maxima, i, d.maximum[std::size_t(i)]);
    if (Profile::GetBinary(S(k::kStyle), S(k::kUserMinRange) + suffix, minima))
        for (int i = 0; i < kRangeEntries; ++i)
            GetLittleEndian(minima, i, d.minimum[std::size_t(i)]);
    return d;
}

void SaveRangeDefaults(int deviceCode, const std::vector<const GraphTrace*>& traces)
{
    RangeDefaults d = ReadRangeDefaults(deviceCode);
    for (const GraphTrace* t : traces) {
        if (!t || t->gasIndex < 0 || t->gasIndex >= kRangeEntries)
            continue;
        const auto n = std::size_t(t->gasIndex);
        d.type[n] = t->userRangeType;
        d.maximum[n] = t->userMaximum;
        d.minimum[n] = t->userMinimum;
    }
    QByteArray types, maxima, minima;
    for (int i = 0; i < kRangeEntries; ++i) {
        PutLittleEndian(types, std::int32_t(d.type[std::size_t(i)]));
        PutLittleEndian(maxima, d.maximum[std::size_t(i)]);
        PutLittleEndian(minima, d.minimum[std::size_t(i)]);
    }
    const QString suffix = graphstate::RangeKeySuffix(deviceCode);
    Profile::WriteBinary(S(k::kStyle), S(k::kUserRangeType) + suffix, types);
    Profile::WriteBinary(S(k::kStyle), S(k::kUserMaxRange) + suffix, maxima);
    Profile::WriteBinary(S(k::kStyle), S(k::kUserMinRange) + suffix, minima);
}

void RestoreRangeDefaults(int deviceCode, const std::vector<GraphTrace*>& traces)
{
    const RangeDefaults d = ReadRangeDefaults(deviceCode);
    for (GraphTrace* t : traces) {
        if (!t)
            continue;
        const bool stored = t->gasIndex >= 0 && t->gasIndex < kRangeEntries;
        const auto n = std::size_t(stored ? t->gasIndex : 0);
        t->userRangeType = std::uint8_t(stored ? d.type[n] : 1);
        t->userMaximum = stored ? d.maximum[n] : 110.0;
        t->userMinimum = stored ? d.minimum[n] : 10.0;
    }
}

bool CloneGoesBack(int gasIndex, int traceCount)
{
    return gasIndex >= 0 && gasIndex < traceCount;
}

bool RowsStandForAxes(bool mixed, int traceCount)
{
    return mixed || traceCount > 6;
}

int ColourRowTrace(int row, bool rowsAreAxes, const std::vector<int>& traceAxes)
{
    if (row < 0)
        return -1;
    if (!rowsAreAxes)
        return row < int(traceAxes.size()) ? row : -1;
    for (std::size_t i = 0; i < traceAxes.size(); ++i)
        if (traceAxes[i] == row)
            return int(i);
    return -1;
}

} // namespace graphdialogs
