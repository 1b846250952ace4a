// The session selector's older raw download files: the "#SESSIONDATA#" trailer it reads before a
// parse (and the 5300's cut), the "too small" check, and the split into memory and trailer blocks
// when such a file is kept as a container, which must join back to the same bytes and the same
// trailer. File-name parts taken from the file are made safe.
#include "data/core/FileMan.h"
#include "data/logs/RawDownloadFile.h"
#include "fuzz/FuzzSupport.h"
#include "sessions/rules/SelectorRules.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray file = fuzz::Bytes(data, size);
    const int device = std::uint8_t(file.at(0));

    const SelectorRules::DumpTrailer trailer = SelectorRules::ReadDumpTrailer(file);
    if (trailer.present)
        FUZZ_CHECK(trailer.readable);
    if (trailer.cutForParse) {
        FUZZ_CHECK(device == 136 && trailer.present);
        FUZZ_CHECK(trailer.length > 0 && trailer.length <= file.size());
    }
    (void)SelectorRules::IsDumpTooSmall(device, file.size());
    // The store folder names a folder of the user's: a part made safe keeps it there.
    const QString part = SelectorRules::SafeNamePart(trailer.storeFolder);
    FUZZ_CHECK(!part.contains(QLatin1Char('/')) && !part.contains(QLatin1Char('\\')));
    FUZZ_CHECK(!part.startsWith(QLatin1Char('.')));

    // Kept as a container and read back: nothing lost, nothing added.
    const RawDownloadFile::Parts parts = RawDownloadFile::Split(file);
    FUZZ_CHECK(parts.memory + parts.trailer == file);
    FileMan container{std::uint8_t(device)};
    container.AddBlock(QString::fromLatin1(RawDownloadFile::kDumpBlock), parts.memory);
    if (!parts.trailer.isEmpty())
        container.AddBlock(QString::fromLatin1(RawDownloadFile::kTrailerBlock), parts.trailer);
    QByteArray saved;
    container.Serialize(saved);
    FileMan reread;
    FUZZ_CHECK(reread.Parse(saved));
    const QByteArray joined = RawDownloadFile::JoinRawImage(reread);
    FUZZ_CHECK(joined == file);
    return 0;
}
