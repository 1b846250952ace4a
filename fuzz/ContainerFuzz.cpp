// The named-block container readers: FileMan::Parse, FileMan::ParseBorrowing and ContainerView agree on
// every input; a refused input leaves the container as it was; an accepted one with ASCII names is
// written back to a byte form that reads and writes again to the same bytes.
#include <algorithm>

#include "data/core/ContainerView.h"
#include "data/core/FileMan.h"
#include "fuzz/FuzzSupport.h"

namespace {

QByteArray Form(const FileMan& f)
{
    QByteArray out;
    FUZZ_CHECK(f.Serialize(out));
    return out;
}

bool AsciiNames(const ContainerView& view)
{
    return std::all_of(view.Entries().begin(), view.Entries().end(), [](const ContainerView::Entry& e) {
        return std::all_of(e.name.begin(), e.name.end(), [](char c) { return (unsigned char)c < 0x80; });
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray in = fuzz::Bytes(data, size);
    FileMan copied(139);
    copied.SetKind(7);
    copied.AddBlock(QStringLiteral("USER"), QByteArray("witness"));
    const QByteArray before = Form(copied);

    const bool accepted = copied.Parse(in);
    FileMan borrowed;
    ContainerView view;
    FUZZ_CHECK(borrowed.ParseBorrowing(in) == accepted);
    FUZZ_CHECK(view.Parse(in) == accepted);
    if (!accepted) {
        FUZZ_CHECK(Form(copied) == before);
        return 0;
    }
    FUZZ_CHECK(copied.GetBlockCount() == view.GetBlockCount());
    const QByteArray once = Form(copied);
    FUZZ_CHECK(Form(borrowed) == once);
    if (AsciiNames(view)) {
        FileMan again;
        FUZZ_CHECK(again.Parse(once));
        FUZZ_CHECK(Form(again) == once);
    }
    return 0;
}
