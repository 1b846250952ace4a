// The loaders of the shipped name and translation tables ("strings.txt", "translation.txt"): the file's
// bytes split into UTF-16 lines and read as the strings tables or as one language's translations.
#include "fuzz/FuzzSupport.h"
#include "tables/NameTableData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The first byte chooses the table (bit 0) and the language (bits 1-3); the rest is the file.
    if (size < 1)
        return 0;
    const QStringList lines = SplitUtf16Lines(fuzz::Bytes(data + 1, size - 1));
    if (data[0] & 1) {
        ParseTranslation(lines, (data[0] >> 1) & 7);
    } else {
        const StringsTables tables = ParseStrings(lines);
        (void)tables;
    }
    for (const QString& line : lines) {
        SectionHeaderNumber(line);
        SensorFlagWord(line);
        LeadingNumber(line);
    }
    return 0;
}
