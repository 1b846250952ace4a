/*
 * Checks a received XMODEM block against the expected number, and builds blocks of the same
 * layout. The check fixes dataOffset before any test, so a caller sees 4 after an EOT even when
 * the block is bad.
 */
#include "comms/serial/XmodemBlock.h"

#include "comms/serial/QuorelRules.h"
#include "platform/ByteReader.h"

namespace quorel {

XmodemCheck CheckXmodemBlock(const QByteArray& received, std::uint8_t expected)
{
    const ByteReader r(received);
    XmodemCheck check;
    std::size_t at = 0;
    if (r.has(0, 1) && r.u8At(0) == EOT)
        at = 1; // the EOT is dropped and the block read from the next byte
    check.dataOffset = int(at) + 3;
    // Fewer than 132 bytes after the skip, or no SOH first, leaves the result at bad.
    if (!r.has(at, kXmodemBlockSize) || r.u8At(at) != SOH)
        return check; // bad
    const std::uint8_t n = r.u8At(at + 1);
    // Compared as 8-bit values: with expected 0, a block number of 255 counts as a repeat.
    if (n == std::uint8_t(expected - 1)) {
        check.result = XMODEM_REPEAT;
        return check;
    }
    if (n != expected) {
        check.result = XMODEM_OUT_OF_SEQUENCE;
        return check;
    }
    // Block 5 must carry 250.
    if (r.u8At(at + 2) != std::uint8_t(255 - n))
        return check;
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i < kXmodemDataSize; ++i)
        sum = std::uint8_t(sum + r.u8At(at + 3 + i));
    // Offset 131 from the block start follows the 3 header bytes and 128 data bytes.
    if (r.u8At(at + 131) != sum)
        return check;
    check.result = XMODEM_GOOD;
    return check;
}

QByteArray MakeXmodemBlock(std::uint8_t number, const QByteArray& data128)
{
    QByteArray block;
    block.reserve(kXmodemBlockSize);
    block.append(char(SOH));
    block.append(char(number));
    block.append(char(255 - number));
    // Shorter data is padded with zero bytes, which add nothing to the checksum; longer data is
    // cut at 128 bytes.
    QByteArray data = data128.left(kXmodemDataSize);
    data.resize(kXmodemDataSize, '\0');
    block.append(data);
    std::uint8_t sum = 0;
    for (char c : data)
        sum = std::uint8_t(sum + std::uint8_t(c));
    block.append(char(sum));
    return block;
}

} // namespace quorel
