#include "comms/link/RelayLines.h"

#include <algorithm>

#include <QRegularExpression>

#include "platform/CodePage.h"

namespace relay {

LineStep TakeLineByte(QByteArray& line, char byte)
{
    switch (byte) {
    case '\n':
        return LineStep::Complete;
    case '\b':
        if (!line.isEmpty())
            line.chop(1);
        return LineStep::More;
    case '\r':
        return LineStep::More;
    default:
        if (line.size() >= kMaxLineBytes)
            return LineStep::TooLong;
        line += byte;
        return LineStep::More;
    }
}

int ReplyCode(const QByteArray& line)
{
    qsizetype i = 0;
    // Leading white space as "%d" skips it (space, tab, line feed, vertical tab, form feed, carriage
    // return): the same set the value and address readers skip, so a line's code and its value agree.
    while (i < line.size() && (line[i] == ' ' || (line[i] >= '\t' && line[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < line.size() && (line[i] == '-' || line[i] == '+'))
        negative = line[i++] == '-';
    long long v = 0;
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i)
        v = std::min<long long>(v * 10 + (line[i] - '0'), 1LL << 31);
    return int(negative ? -v : std::min<long long>(v, 0x7FFFFFFF));
}

QByteArray CommandLine(const QString& text)
{
    return CodePage::fromUnicode(text, CodePage::kAnsi) + "\r\n";
}

QString DeviceNameOf(const QByteArray& line)
{
    return CodePage::toUnicode(line.mid(10), CodePage::kAnsi);
}

std::optional<std::array<std::uint8_t, 4>> DeviceIdOf(const QByteArray& line)
{
    static const QRegularExpression address(
        QStringLiteral("^\\s*211\\s+Address:\\s*(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})\\s*$"));
    const auto m = address.match(QString::fromLatin1(line));
    if (!m.hasMatch())
        return std::nullopt;
    std::array<std::uint8_t, 4> id{};
    for (int i = 0; i < 4; ++i) {
        const int v = m.captured(i + 1).toInt();
        if (v > 255)
            return std::nullopt;
        id[std::size_t(i)] = std::uint8_t(v);
    }
    return id;
}

std::optional<int> IntValueOf(const QByteArray& line)
{
    static const QRegularExpression value(QStringLiteral("^\\s*220\\s+Value:\\s*([-+]?\\d{1,10})"));
    const auto m = value.match(QString::fromLatin1(line));
    if (!m.hasMatch())
        return std::nullopt;
    bool ok = false;
    const long long v = m.captured(1).toLongLong(&ok);
    if (!ok || v > 0x7FFFFFFFLL || v < -0x80000000LL)
        return std::nullopt;
    return int(v);
}

QString StringValueOf(const QByteArray& line)
{
    return CodePage::toUnicode(line.mid(11), CodePage::kAnsi);
}

} // namespace relay
