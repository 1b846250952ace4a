// Patch programs: a patch container (its "PATCH" program blocks and the data blocks they change) run
// by the patch machine with its caps in force (instruction budget, block and container size, block
// count, accumulator). Whatever the program does, the run ends, and the container stays inside the
// caps (a container that came in larger is never grown).
#include <algorithm>
#include <sstream>

#include "data/core/FileMan.h"
#include "fuzz/FuzzSupport.h"
#include "params/core/PatchVM.h"

namespace {

struct Size
{
    std::uint64_t total = 0;
    std::uint64_t largest = 0;
    int blocks = 0;
};

Size SizeOf(const FileMan& c)
{
    Size s;
    s.blocks = c.GetBlockCount();
    for (int i = 0; i < s.blocks; ++i) {
        const std::uint64_t n = std::uint64_t(c.GetBlockAt(i)->GetData().size());
        s.total += n;
        s.largest = std::max(s.largest, n);
    }
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FileMan container;
    if (!container.Parse(fuzz::Bytes(data, size)))
        return 0;
    const Size before = SizeOf(container);
    std::ostringstream out;
    // The editor runs every program of the file in turn, on the same container. A smaller budget
    // than the editor's keeps a run short; every other cap is the machine's own.
    for (int i = 0; i < 3; ++i) {
        std::unique_ptr<PatchVM> machine = CreatePatchVM(container, QStringLiteral("PATCH"), i, out, 20000);
        if (!machine)
            break;
        const bool ok = machine->Run();
        FUZZ_CHECK(machine->Run() == ok); // a finished machine answers with the same result
        (void)machine->GetDescription();
        (void)machine->GetMessage();
        const Size after = SizeOf(container);
        FUZZ_CHECK(after.blocks <= std::max(before.blocks, PatchVM::kBlockCountLimit));
        FUZZ_CHECK(after.largest <= std::max<std::uint64_t>(before.largest, PatchVM::kBlockSizeLimit));
        FUZZ_CHECK(after.total <= std::max<std::uint64_t>(before.total, PatchVM::kContainerSizeLimit));
    }
    return 0;
}
