// Every parameter block of the 5400 and K7/Tlm/NX families: FromBytes on any input, and for an accepted
// input the read-then-write round trip: the written image is read again and written to the same bytes
// (only the decoded members and the checksum are rewritten; every other byte passes through). A
// refused input leaves the block as it was.
#include <memory>

#include "data/params/CorvelleChCalBlock.h"
#include "data/params/CorvelleChConfigBlock.h"
#include "data/params/CorvelleHWConfigBlock.h"
#include "data/params/CorvelleOpInfoBlock.h"
#include "data/params/CorvelleUserBlock.h"
#include "data/params/QR5400ChCalBlock.h"
#include "data/params/QR5400ChCfgBlock.h"
#include "data/params/QR5400ErrorBlock.h"
#include "data/params/QR5400HWCfgBlock.h"
#include "data/params/QR5400OpInfoBlock.h"
#include "data/params/QR5400SourceLinkBlock.h"
#include "data/params/QR5400UnitIDBlock.h"
#include "data/params/QR5400UserChSettingsBlock.h"
#include "data/params/QR5400UserSettingsBlock.h"
#include "data/params/TlmCommsBlock.h"
#include "fuzz/FuzzSupport.h"

namespace {

constexpr int kBlockKinds = 15;

template <class B> std::unique_ptr<B> Make()
{
    return std::make_unique<B>();
}

// The block kind `kind` (0-14) as a fresh block; `run` gets it.
template <class F> void WithBlock(int kind, F&& run)
{
    switch (kind) {
    case 0:
        return run(*Make<CorvelleChCalBlock>());
    case 1:
        return run(*Make<CorvelleChConfigBlock>());
    case 2:
        return run(*Make<CorvelleHWConfigBlock>());
    case 3:
        return run(*Make<CorvelleOpInfoBlock>());
    case 4:
        return run(*Make<CorvelleUserBlock>());
    case 5:
        return run(*Make<QR5400ChCalBlock>());
    case 6:
        return run(*Make<QR5400ChCfgBlock>());
    case 7:
        return run(*Make<QR5400ErrorBlock>());
    case 8:
        return run(*Make<QR5400HWCfgBlock>());
    case 9:
        return run(*Make<QR5400OpInfoBlock>());
    case 10:
        return run(*Make<QR5400SourceLinkBlock>());
    case 11:
        return run(*Make<QR5400UnitIDBlock>());
    case 12:
        return run(*Make<QR5400UserChSettingsBlock>());
    case 13:
        return run(*Make<QR5400UserSettingsBlock>());
    default:
        return run(*Make<TlmCommsBlock>());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The first byte chooses the block; the rest is its image.
    if (size < 1)
        return 0;
    const QByteArray image = fuzz::Bytes(data + 1, size - 1);
    WithBlock(data[0] % kBlockKinds, [&](auto& block) {
        QByteArray fresh;
        const bool freshWrites = block.ToBytes(fresh);
        if (!block.FromBytes(image)) {
            QByteArray after;
            FUZZ_CHECK(block.ToBytes(after) == freshWrites);
            FUZZ_CHECK(after == fresh); // refused: the block is as it was
            return;
        }
        QByteArray written;
        if (!block.ToBytes(written))
            return;
        FUZZ_CHECK(block.FromBytes(written));
        QByteArray again;
        FUZZ_CHECK(block.ToBytes(again));
        FUZZ_CHECK(again == written);
    });
    return 0;
}
