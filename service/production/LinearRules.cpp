#include "service/production/LinearRules.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace linear {

namespace {
const QByteArray kCrLf = QByteArrayLiteral("\r\n");

bool isDigits(const QByteArray& text, bool signAllowed)
{
    int i = 0;
    if (signAllowed && !text.isEmpty() && text.at(0) == '-')
        i = 1;
    if (i >= text.size())
        return false;
    for (; i < text.size(); ++i)
        if (text.at(i) < '0' || text.at(i) > '9')
            return false;
    return true;
}

int byteAt(const QByteArray& bytes, int index)
{
    return std::uint8_t(bytes.at(index));
}
} // namespace

QByteArray QueryText(const std::vector<int>& parameters, bool crLfAfterLast)
{
    QByteArray text;
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        text += '#' + QByteArray::number(parameters[i]) + '?';
        if (crLfAfterLast || i + 1 < parameters.size())
            text += kCrLf;
    }
    return text;
}

QByteArray WriteText(int parameter, int value)
{
    return '#' + QByteArray::number(parameter) + '#' + QByteArray::number(value) + '$' + kCrLf;
}

QByteArray WordWrite(int lowParameter, int value)
{
    return WriteText(lowParameter, value % 256) + WriteText(lowParameter + 1, value / 256);
}

QByteArray ModeText(const QString& text, bool modeBytes)
{
    QByteArray out;
    int i = 0;
    for (const QChar c : text)
        out += WriteText(42 + i++, int(std::int8_t(c.unicode() & 0xFF)));
    out += WriteText(42 + i, 0);
    if (modeBytes)
        out += WriteText(157, 8) + WriteText(158, 7);
    return out;
}

std::optional<QByteArray> FlatLinearCommand(const QString& entry, const QString& key)
{
    if (key.isEmpty() || !entry.startsWith(key))
        return std::nullopt;
    QByteArray bytes;
    for (const QChar c : entry.mid(key.size()))
        bytes += char(c.unicode() & 0xFF); // one byte per character, the low byte
    // The label may be followed by its own line end.
    while (bytes.startsWith(kCrLf))
        bytes.remove(0, 2);
    const QList<QByteArray> lines = bytes.split('\n');
    int writes = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        const bool last = i + 1 == lines.size();
        if (!last) {
            if (!line.endsWith('\r'))
                return std::nullopt; // a bare LF
            line.chop(1);
        }
        if (line.isEmpty() && last)
            break; // the text's final CR LF
        if (line.size() < 5 || line.at(0) != '#' || !line.endsWith('$'))
            return std::nullopt;
        const QList<QByteArray> fields = line.mid(1, line.size() - 2).split('#');
        if (fields.size() != 2 || !isDigits(fields[0], false) || !isDigits(fields[1], true))
            return std::nullopt;
        ++writes;
    }
    if (writes == 0)
        return std::nullopt;
    return bytes;
}

float FromCounts(int counts, int decimals)
{
    float v = float(counts);
    for (int i = 0; i < decimals; ++i)
        v /= 10.0f;
    return v;
}

int ToCounts(float value, int decimals)
{
    for (int i = 0; i < decimals; ++i)
        value *= 10.0f;
    const double rounded = value < 0 ? double(value - 0.5f) : double(value + 0.5f);
    if (!std::isfinite(rounded))
        return 0;
    // Truncated toward zero as before; values beyond int are held at its ends.
    return int(std::clamp(std::trunc(rounded), double(std::numeric_limits<int>::min()),
                          double(std::numeric_limits<int>::max())));
}

bool CountsFit(float value, int decimals)
{
    if (!std::isfinite(value) || value < 0.0f)
        return false;
    double scaled = value;
    for (int i = 0; i < decimals; ++i)
        scaled *= 10.0;
    // The same rounding as ToCounts, in float, checked against the unit's 16-bit word.
    return scaled <= double(kMaxCounts) + 1.0 && ToCounts(value, decimals) <= kMaxCounts;
}

int DecimalPlaces(int byte302, int typeByte)
{
    if (typeByte == 0x35 || typeByte == 0x36)
        return 0;
    return (byte302 & 0xFF) >> 6;
}

std::optional<OverflowReply> ReadOverflowReply(const QByteArray& reply)
{
    if (reply.size() < 4)
        return std::nullopt;
    OverflowReply r;
    r.decimals = DecimalPlaces(byteAt(reply, 2), byteAt(reply, 3));
    r.overflow = FromCounts(byteAt(reply, 1) * 256 + byteAt(reply, 0), r.decimals);
    return r;
}

QByteArray ValuesWrite(float calGas, const std::array<float, 5>& points, const std::array<int, 5>& intervals,
                       int decimals)
{
    QByteArray out = WordWrite(317, ToCounts(calGas, decimals));
    for (int k = 0; k < 5; ++k)
        out += WordWrite(377 + 2 * k, ToCounts(points[std::size_t(k)], decimals));
    for (int k = 0; k < 5; ++k)
        out += WordWrite(147 + 2 * k, intervals[std::size_t(k)]);
    return out;
}

QString PrepareInputError(float calGas, const std::array<float, 5>& points, float overflow, int decimals)
{
    if (calGas == 0.0f || calGas > overflow || !std::isfinite(calGas) || !CountsFit(calGas, decimals))
        return QStringLiteral("Incorrect Cal Gas Level -- Must be between 0 and Sensor Overflow limit");
    for (float p : points)
        if (p < 0.0f || !std::isfinite(p))
            return QStringLiteral("Linearisation Points must be positive");
    for (float p : points)
        if (!CountsFit(p, decimals))
            return QStringLiteral("Linearisation Points must be within the range the instrument can store");
    for (std::size_t k = 0; k + 1 < points.size(); ++k)
        if (points[k] >= points[k + 1])
            return QStringLiteral("Linearisation Points cannot be equal and must be ascending");
    bool match = false;
    for (float p : points)
        match = match || p == calGas;
    if (!match)
        return QStringLiteral("One Linearisation Point must equal cal gas level");
    return {};
}

int IntervalSeconds(int minutes, int seconds)
{
    return minutes * 60 + seconds;
}

std::vector<int> PointsQueryParameters()
{
    return {317, 318, 377, 378, 379, 380, 381, 382, 383, 384, 385, 386, 302, 127, 2};
}

std::optional<PointsReply> ReadPointsReply(const QByteArray& reply)
{
    if (reply.size() < 15)
        return std::nullopt;
    PointsReply r;
    r.typeByte = byteAt(reply, 14);
    r.preparedFlag = byteAt(reply, 13);
    r.decimals = DecimalPlaces(byteAt(reply, 12), r.typeByte);
    r.calGas = FromCounts(byteAt(reply, 0) + byteAt(reply, 1) * 256, r.decimals);
    for (int k = 0; k < 5; ++k)
        r.levels[std::size_t(k)] =
            FromCounts(byteAt(reply, 2 + 2 * k) + byteAt(reply, 3 + 2 * k) * 256, r.decimals);
    return r;
}

bool PointsValid(const PointsReply& p)
{
    if (p.preparedFlag == 0)
        return false;
    bool match = false;
    for (std::size_t k = 0; k < 5; ++k) {
        if (p.levels[k] < 0.0f)
            return false;
        if (k + 1 < 5 && p.levels[k] >= p.levels[k + 1])
            return false;
        match = match || p.levels[k] == p.calGas;
    }
    return match;
}

std::optional<std::array<int, 5>> ReadFactorsReply(const QByteArray& reply)
{
    if (reply.size() < 10)
        return std::nullopt;
    std::array<int, 5> f{};
    for (int k = 0; k < 5; ++k)
        f[std::size_t(k)] = byteAt(reply, 2 * k) + byteAt(reply, 2 * k + 1) * 256;
    return f;
}

int PhaseOf(const std::array<int, 5>& factors)
{
    for (int f : factors)
        if (f != kFlatFactor)
            return 1;
    return 0;
}

QString PhaseName(int phase)
{
    return phase == 0 ? QStringLiteral("Second Phase") : QStringLiteral("Final Phase");
}

QByteArray FinalFlagsWrite()
{
    return WriteText(127, 0) + WriteText(157, 88) + WriteText(158, 2);
}

QByteArray FactorsWrite(const std::array<float, 5>& factors)
{
    QByteArray out;
    for (int k = 0; k < 5; ++k)
        out += WordWrite(387 + 2 * k, int(factors[std::size_t(k)]));
    return out;
}

QByteArray DateWrite(const QDate& date)
{
    const bool ok = date.isValid();
    return WriteText(397, ok ? date.day() : -1) + WriteText(398, ok ? date.month() : -1) +
           WriteText(399, ok ? date.year() - 1999 : -1);
}

QString IncompleteName(const QString& folder, std::uint32_t serial)
{
    return folder + QStringLiteral("Incomplete/Incomplete_%1.mlg").arg(std::int32_t(serial));
}

QString CompleteName(const QString& folder, const QDate& date, std::uint32_t serial)
{
    return folder + QStringLiteral("Complete/%1_%2.mlg")
                        .arg(date.toString(QStringLiteral("yyyyMMdd")))
                        .arg(std::int32_t(serial));
}

QString SerialPartOf(const QString& fileName)
{
    const qsizetype under = fileName.indexOf(QLatin1Char('_'));
    if (under < 0)
        return {};
    const qsizetype dot = fileName.indexOf(QLatin1Char('.'), under + 1);
    return dot < 0 ? fileName.mid(under + 1) : fileName.mid(under + 1, dot - under - 1);
}

float WindowAverage(const std::vector<float>& readings, int position)
{
    float sum = 0.0f;
    for (std::int64_t i = position; i < std::int64_t(position) + 20; ++i)
        if (i >= 0 && std::uint64_t(i) < readings.size())
            sum += readings[std::size_t(i)];
    return sum / 20.0f;
}

std::optional<int> SecondsBetween(double from, double to)
{
    // std::round rounds halves away from zero.
    const double seconds = std::round((to - from) * 86400.0);
    if (!std::isfinite(seconds))
        return std::nullopt;
    return int(std::clamp(seconds, -kSecondsLimit, kSecondsLimit));
}

bool AverageInTolerance(float average, float level)
{
    const double l = level;
    return !(average < l - l * 0.2 || average > l + l * 0.2);
}

double FactorOf(float average, float level)
{
    if (level == 0.0f)
        return kFlatFactor;
    return double(average / level * 32768.0f);
}

bool FactorInLimits(double factor)
{
    return std::isfinite(factor) && factor <= kFactorHigh && factor >= kFactorLow;
}

} // namespace linear
