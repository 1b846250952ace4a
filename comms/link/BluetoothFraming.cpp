/*
 * Builds the host's framed packets, byte-stuffs and unstuffs them, and reads the unit names and
 * version texts that an inquiry reports. DataFrame and HeaderFrame both lay out their frame
 * through frameOf. Stuffed, or StuffBytes into a fixed buffer, then escapes that frame, and
 * Unstuffed reverses the escaping. The name and version helpers stand apart from the framing and
 * work only on QString.
 */
#include "comms/link/BluetoothFraming.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace btframe {

namespace {

// The start byte, the two line-end bytes and the escape byte itself are escaped, so after stuffing
// none of them appears except as the leading start byte.
bool needsEscape(std::uint8_t b)
{
    return b == 0x02 || b == 0x0A || b == 0x0D || b == kEscape;
}

// The check starts from the length byte and XORs in each body byte. For example, length 2 with
// body 01 03 gives 02^01^03 = 00, so the frame is 02 02 01 03 00.
QByteArray frameOf(std::uint8_t lengthByte, QByteArrayView body)
{
    QByteArray f;
    f.reserve(body.size() + 3);
    f += char(kStart);
    f += char(lengthByte);
    std::uint8_t check = lengthByte;
    for (char c : body) {
        f += c;
        check ^= std::uint8_t(c);
    }
    f += char(check);
    return f;
}

} // namespace

QByteArray DataFrame(QByteArrayView payload)
{
    // Only the low seven bits of the size are kept, so a 128-byte payload carries length byte
    // 0x00; the body is cut to at most kMaxDataPayload bytes.
    return frameOf(std::uint8_t(payload.size() & 0x7F),
                   payload.first(std::min<qsizetype>(payload.size(), kMaxDataPayload)));
}

QByteArray HeaderFrame(QByteArrayView header10)
{
    // The length byte is always 0x8A; a shorter input gives a shorter body, and a longer one is
    // cut to its first 10 bytes.
    return frameOf(kHeaderLength, header10.first(std::min<qsizetype>(header10.size(), 10)));
}

// Byte 0 is copied as is, so the start byte stays unescaped. Room is checked before each write, so
// on -1 `out` may already hold part of the result. Example: 02 02 01 03 00 becomes 02 1B 12 01 03
// 00, six bytes.
int StuffBytes(const std::uint8_t* frame, int length, std::uint8_t* out, int outSize)
{
    int n = 0;
    for (int i = 0; i < length; ++i) {
        const std::uint8_t b = frame[i];
        if (i > 0 && needsEscape(b)) {
            if (n + 2 > outSize)
                return -1;
            out[n++] = kEscape;
            out[n++] = std::uint8_t(b + 0x10);
        } else {
            if (n + 1 > outSize)
                return -1;
            out[n++] = b;
        }
    }
    return n;
}

QByteArray Stuffed(QByteArrayView frame)
{
    // At most 1 + 2(n-1) bytes are written for n input bytes, so twice the size plus one always
    // has room and StuffBytes does not return -1 here.
    std::vector<std::uint8_t> out(std::size_t(frame.size()) * 2 + 1);
    const int n = StuffBytes(reinterpret_cast<const std::uint8_t*>(frame.data()), int(frame.size()),
                             out.data(), int(out.size()));
    return QByteArray(reinterpret_cast<const char*>(out.data()), n);
}

QByteArray Unstuffed(QByteArrayView stuffed)
{
    QByteArray f;
    for (qsizetype i = 0; i < stuffed.size(); ++i) {
        const std::uint8_t b = std::uint8_t(stuffed[i]);
        // Byte 0 is taken without looking at it; any later kEscape consumes the next byte and
        // subtracts 0x10, and an escape as the last byte makes the whole result empty.
        if (i > 0 && b == kEscape) {
            if (++i >= stuffed.size())
                return {};
            f += char(std::uint8_t(stuffed[i]) - 0x10);
        } else {
            f += char(b);
        }
    }
    return f;
}

bool IsRejectedHeader(QByteArrayView h)
{
    // Input shorter than 10 bytes is never treated as rejected.
    if (h.size() < 10 || std::uint8_t(h[0]) != 0x02 || std::uint8_t(h[1]) < 0x80)
        return false;
    for (int i = 2; i < 10; ++i)
        if (std::uint8_t(h[i]) != 0x02)
            return false;
    return true;
}

bool HasPrefix(const QString& name, const QString& prefix)
{
    // Either string shorter than 6 characters gives false, even when both strings are equal.
    if (name.size() < 6 || prefix.size() < 6)
        return false;
    return name.left(6).compare(prefix.left(6), Qt::CaseInsensitive) == 0;
}

UnitName ParseUnitName(const QString& name)
{
    UnitName u;
    const qsizetype lastSpace = name.lastIndexOf(QLatin1Char(' '));
    // With no space in the name, the tail is empty, so versionText stays empty.
    const QString tail = lastSpace < 0 ? QString() : name.mid(lastSpace + 1);
    if (HasPrefix(name, kK7Prefix)) {
        u.recognised = true;
        u.serialText = name.mid(6, 8);
        u.versionText = tail.left(20);
    } else if (HasPrefix(name, kTlmPrefix)) {
        u.recognised = true;
        u.serialText = name.mid(7, 8);
        u.versionText = tail.left(21);
    }
    return u;
}

QString LinkNameOf(const QString& name)
{
    // For example, "QR K7 1234" gives "QR K7", while "QR Tlm 5" gives "QR Tlm".
    return name.size() >= 6 && name.at(5) == QLatin1Char(' ') ? name.left(5) : name.left(6);
}

int VersionTimes100(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    long long whole = 0;
    int fraction = 0;
    bool any = false;
    // The extra check below 128 keeps only ASCII digits, since isDigit also accepts digits of
    // other scripts.
    for (; i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 128; ++i) {
        // Held where whole x 100 + 99 still fits an int: a longer number reads as the largest version,
        // never as a negative one.
        whole = std::min<long long>(whole * 10 + (text.at(i).unicode() - '0'), (INT_MAX - 99) / 100);
        any = true;
    }
    if (i < text.size() && text.at(i) == QLatin1Char('.')) {
        ++i;
        int digits = 0;
        for (; i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 128; ++i, ++digits) {
            any = true;
            // Digits past the second are read through but not kept, so "1.234" gives 123.
            if (digits < 2)
                fraction = fraction * 10 + (text.at(i).unicode() - '0');
        }
        if (digits == 1)
            fraction *= 10;
    }
    // A text such as "v1" or "." reads no digit and gives 0.
    if (!any)
        return 0;
    return int(whole * 100 + fraction);
}

} // namespace btframe
