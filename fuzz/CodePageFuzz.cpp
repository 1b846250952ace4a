// The code-page conversions (CodePage.h) of the texts in files and parameter blocks: bytes to text
// and back for every code page the program uses (no crash, no read outside the bytes), and the
// fixed-size field forms, which never write outside their field.
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/CodePage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Byte 0: the code page and the field size; the rest: the bytes.
    if (size < 1)
        return 0;
    static constexpr int kCodePages[] = {CodePage::kAnsi, CodePage::kShiftJis, CodePage::kGbk,
                                         CodePage::kKorean, CodePage::kUtf8};
    const int codePage = kCodePages[data[0] % 5];
    const std::size_t fieldSize = std::size_t(data[0] >> 3); // 0-31
    const QByteArrayView bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    const QString text = CodePage::toUnicode(bytes, codePage);
    const QByteArray back = CodePage::fromUnicode(text, codePage);
    CodePage::toUnicode(back, codePage);
    const QByteArray fitting = CodePage::fromUnicodeFitting(text, fieldSize, codePage);
    FUZZ_CHECK(std::size_t(fitting.size()) <= fieldSize);

    // A field with a guard byte on each side.
    std::vector<std::uint8_t> field(fieldSize + 2, 0xA5);
    CodePage::stringToField(text, std::span<std::uint8_t>(field.data() + 1, fieldSize), codePage);
    FUZZ_CHECK(field.front() == 0xA5 && field.back() == 0xA5);
    const QString read =
        CodePage::fieldToString(std::span<const std::uint8_t>(field.data() + 1, fieldSize), codePage);
    FUZZ_CHECK(std::size_t(read.size()) <= fieldSize);
    return 0;
}
