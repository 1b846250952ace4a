// The files of the 5300 production sequence: the patch file (text lines of seven fields), the
// configuration file's image and the serial list's number.
#include "fuzz/FuzzSupport.h"
#include "service/production/ProductionRules.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray file = fuzz::Bytes(data, size);

    const production::PatchParse patch = production::ParsePatch(file);
    if (patch.errorLine != 0) {
        FUZZ_CHECK(patch.entries.empty()); // a file with a bad line applies nothing
        FUZZ_CHECK(!patch.error.isEmpty());
    }
    for (const production::PatchEntry& e : patch.entries) {
        FUZZ_CHECK(e.size >= 1 && e.size <= 4);
        FUZZ_CHECK(e.address >= 0 && e.address + e.size <= production::kImageSize);
        const auto writes = production::PatchWrites(e);
        FUZZ_CHECK(int(writes.size()) == e.size);
        for (const auto& [address, byte] : writes)
            FUZZ_CHECK(address >= 0 && address < production::kImageSize && byte >= 0 && byte <= 255);
    }

    if (const auto image = production::ConfigImageFromFile(file))
        FUZZ_CHECK(image->size() == production::kImageSize);
    if (const auto number = production::SerialListNumber(file)) {
        FUZZ_CHECK(*number >= 0 && *number <= 65535);
        FUZZ_CHECK(production::SerialListBytes(*number) == file.left(2));
    }
    return 0;
}
