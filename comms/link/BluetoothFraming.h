#pragma once
// The host-to-device framing of the Bluetooth link and the unit names its inquiry recognises, as
// pure functions.
//
// Frame before stuffing:
//   0      1  0x02 start
//   1      1  length byte: data frame n AND 0x7F (128 gives 0x00); header frame 0x8A
//   2      n  up to 128 payload bytes, or the 10 packet header bytes
//   2 + n  1  check byte: XOR of the length byte and every payload byte
// Stuffing: after the start byte, 0x02, 0x0A, 0x0D and 0x1B go as 0x1B and the byte plus 0x10.
// The unit answers with raw packets, unframed.

#include <cstdint>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace btframe {

inline constexpr int kMaxDataPayload = 128; // bytes per data frame
inline constexpr std::uint8_t kStart = 0x02;
inline constexpr std::uint8_t kHeaderLength = 0x8A;
inline constexpr std::uint8_t kEscape = 0x1B;
inline constexpr int kFrameBufferSize = 640; // data frames at 0, the header frame at 512
inline constexpr int kDataStuffBuffer = 512;
inline constexpr int kHeaderStuffBuffer = 128;

// A data frame (n at most 128) or the header frame, before stuffing.
QByteArray DataFrame(QByteArrayView payload);
QByteArray HeaderFrame(QByteArrayView header10);

// Stuffs `length` bytes of `frame` from byte 1 on into `out` (room for `outSize` bytes); answers the
// stuffed length, or -1 when it would not fit.
int StuffBytes(const std::uint8_t* frame, int length, std::uint8_t* out, int outSize);
QByteArray Stuffed(QByteArrayView frame);
// The reverse, for simulated units: the frame of `stuffed`, or empty when it is malformed.
QByteArray Unstuffed(QByteArrayView stuffed);

// A received packet header that is the host's own header frame coming back (0x02, 0x80 or more,
// then eight 0x02 bytes): the receive fails.
bool IsRejectedHeader(QByteArrayView header10);

// The first 6 characters of `name` equal `prefix`'s, case-insensitively.
bool HasPrefix(const QString& name, const QString& prefix);

inline const QString kK7Prefix = QStringLiteral("QR K7 ");
inline const QString kTlmPrefix = QStringLiteral("QR Tlm");

struct UnitName
{
    bool recognised = false;
    QString serialText;  // K7: 8 characters from the 7th; Tlm: 8 from the 8th
    QString versionText; // after the last space; at most 20 (K7) or 21 (Tlm) characters
};
UnitName ParseUnitName(const QString& name);

// The link name of a recognised unit: its first 5 characters when the sixth is a space, else 6.
QString LinkNameOf(const QString& name);

// A version text read as an exact decimal times 100, truncated ("1.05" gives 105, "2.3" 230);
// leading digits and one point are read, the rest is ignored; 0 when nothing reads.
int VersionTimes100(const QString& text);

} // namespace btframe
