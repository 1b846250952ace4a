// The XMODEM block check of the serial loggers' downloads (CheckXmodemBlock): whatever arrives, the
// answer is one of the four results, and a good or repeated block's data lies inside what arrived.
#include "comms/serial/XmodemBlock.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The first byte is the block number expected; the rest is what the port gathered.
    if (size < 1)
        return 0;
    const QByteArray received = fuzz::Bytes(data + 1, size - 1);
    const quorel::XmodemCheck check = quorel::CheckXmodemBlock(received, data[0]);
    FUZZ_CHECK(check.result >= quorel::XMODEM_GOOD && check.result <= quorel::XMODEM_OUT_OF_SEQUENCE);
    if (check.result == quorel::XMODEM_GOOD || check.result == quorel::XMODEM_REPEAT) {
        FUZZ_CHECK(check.dataOffset >= 3);
        FUZZ_CHECK(check.dataOffset + quorel::kXmodemDataSize < received.size());
    }
    if (check.result == quorel::XMODEM_GOOD) {
        // A good block is what MakeXmodemBlock makes of its data.
        const QByteArray data128 = received.mid(check.dataOffset, quorel::kXmodemDataSize);
        FUZZ_CHECK(quorel::MakeXmodemBlock(data[0], data128) ==
                   received.mid(check.dataOffset - 3, quorel::kXmodemBlockSize));
    }
    return 0;
}
