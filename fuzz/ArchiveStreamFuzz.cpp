// The archive reader of the older session files (ArchiveStream): a script of reads taken from the
// input runs over the rest of it; every read either gives a value or throws the archive exception,
// never reads outside the bytes, and the position never passes the end.
#include "fuzz/FuzzSupport.h"
#include "platform/ArchiveStream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Bytes 0-7: the reads to make (3 bits each, read in turn); byte 8: the code page; the rest: the
    // archive.
    if (size < 9)
        return 0;
    static constexpr int kCodePages[] = {CodePage::kAnsi, CodePage::kShiftJis, CodePage::kGbk,
                                         CodePage::kKorean, CodePage::kUtf8};
    const int codePage = kCodePages[data[8] % 5];
    const QByteArray bytes = fuzz::Bytes(data + 9, size - 9);
    ArchiveStream in(bytes, codePage);
    std::uint64_t script = 0;
    for (int i = 0; i < 8; ++i)
        script |= std::uint64_t(data[i]) << (8 * i);
    try {
        for (int step = 0; step < 64 && !in.atEnd(); ++step) {
            const std::size_t before = in.pos();
            switch ((script >> (3 * (step % 21))) & 7) {
            case 0:
                in.u32();
                break;
            case 1:
                in.count();
                break;
            case 2:
                in.string();
                break;
            case 3:
                in.zeroTerminatedText();
                break;
            case 4:
                in.countedText();
                break;
            case 5:
                in.dateFields();
                break;
            case 6:
                in.date();
                break;
            default:
                in.f64();
                break;
            }
            FUZZ_CHECK(in.pos() > before && in.pos() <= std::size_t(bytes.size()));
        }
    } catch (const ArchiveStream::Exception&) {
    }
    FUZZ_CHECK(in.pos() <= std::size_t(bytes.size()));
    return 0;
}
