#pragma once
// The XMODEM checksum block of the Type A-D loggers: 132 bytes.
//   offset 0    SOH (0x01)
//   offset 1    block number n
//   offset 2    255 - n
//   offset 3    128 data bytes
//   offset 131  checksum: the sum of the data bytes modulo 256

#include <cstdint>

#include <QByteArray>

namespace quorel {

inline constexpr int kXmodemBlockSize = 132;
inline constexpr int kXmodemDataSize = 128;

enum XmodemResult : int
{
    XMODEM_GOOD = 0,
    XMODEM_BAD = 1,
    XMODEM_REPEAT = 2, // the sender repeated the previous block
    XMODEM_OUT_OF_SEQUENCE = 3
};

struct XmodemCheck
{
    XmodemResult result = XMODEM_BAD;
    int dataOffset = 3; // where the 128 data bytes start in the received bytes (4 after a leading EOT)
};

// CQuorelComms::CheckXmodemBlock. `received` holds the bytes gathered since the last command; a
// leading EOT is skipped. In order: first byte not SOH -> bad; n == expected - 1 (mod 256) ->
// repeat; n != expected -> out of sequence; complement wrong -> bad; checksum wrong -> bad. Fewer
// than 132 bytes after the skip -> bad.
XmodemCheck CheckXmodemBlock(const QByteArray& received, std::uint8_t expected);

// Builds a block (for simulated units and tests).
QByteArray MakeXmodemBlock(std::uint8_t number, const QByteArray& data128);

} // namespace quorel
