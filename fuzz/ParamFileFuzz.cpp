// The parameter files the editor opens: the user parameter file of the serial families (".cfg",
// ".fcf": tag and raw image) and the 5400 and K7/Tlm/NX parameter containers, through the editor's
// document logic (ConfigDocCore). A refused file leaves the document as it was; an accepted user
// parameter file is written back to the same bytes, and a 5400 or K7 container built from what was
// read reads back to the same container.
#include <array>

#include "fuzz/FuzzSupport.h"
#include "params/core/ConfigDocCore.h"
#include "params/core/UserParamFile.h"

namespace {

struct Snapshot
{
    int type = 0;
    QByteArray image, loaded;
    std::array<int, ConfigDocCore::kChannels> sensors{};

    explicit Snapshot(const ConfigDocCore& doc)
        : type(doc.GetInstrumentType()), image(doc.GetImage()), loaded(doc.GetLoadedImage())
    {
        for (int ch = 0; ch < ConfigDocCore::kChannels; ++ch)
            sensors[std::size_t(ch)] = doc.GetChannelSensorCode(ch) | doc.GetChannelDecimals(ch) << 8;
    }
    bool operator==(const Snapshot&) const = default;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The first byte: bits 0-2 the document's device type (1..7), bit 3 a user parameter file (else the
    // bytes as an image or container of that type).
    if (size < 1)
        return 0;
    const int type = 1 + (data[0] & 7) % 7;
    const bool userFile = data[0] & 8;
    const QByteArray file = fuzz::Bytes(data + 1, size - 1);

    ConfigDocCore doc;
    doc.SetInstrumentType(type);
    // What the document held before: an image of its type read earlier.
    FUZZ_CHECK(doc.LoadImage(type == 6 || type == 7 ? QByteArray() : QByteArray(4096, char(1)), true) ==
                   ImageLoad::Loaded ||
               type >= 6);
    const Snapshot before(doc);

    if (userFile) {
        const ParamFileLoad load = doc.LoadUserParamFile(file);
        if (load != ParamFileLoad::Loaded) {
            FUZZ_CHECK(Snapshot(doc) == before);
            return 0;
        }
        const UserParamFile::ReadResult read = UserParamFile::Read(file);
        FUZZ_CHECK(read.status == UserParamFile::ReadStatus::Ok);
        QByteArray out;
        FUZZ_CHECK(doc.StoreUserParamFile(out));
        // Written back as read, apart from a Type B file read as Type D's tag (both write 5991).
        FUZZ_CHECK(out.mid(2) == file.mid(2, out.size() - 2));
        FUZZ_CHECK(UserParamFile::Read(out).image == read.image);
        return 0;
    }

    const ImageLoad load = doc.LoadImage(file, true);
    if (load != ImageLoad::Loaded) {
        FUZZ_CHECK(Snapshot(doc) == before);
        return 0;
    }
    FUZZ_CHECK(doc.GetImage() == file);
    // Block names are read in the language's code page and written one byte per character, so only
    // containers whose names are plain ASCII (as every unit's are) promise the same names back.
    FileMan names;
    bool asciiNames = names.Parse(file);
    for (int i = 0; asciiNames && i < names.GetBlockCount(); ++i)
        for (const QChar c : names.GetBlockAt(i)->GetName())
            asciiNames = asciiNames && c.unicode() < 0x80;
    if (asciiNames && (type == 6 || type == 7)) {
        QByteArray built;
        if (type == 6)
            doc.BuildQR5400Container(built);
        else
            doc.BuildCorvelleContainer(built, CorvelleTarget::File);
        ConfigDocCore again;
        again.SetInstrumentType(type);
        FUZZ_CHECK(again.LoadImage(built, true) == ImageLoad::Loaded);
        QByteArray rebuilt;
        if (type == 6)
            again.BuildQR5400Container(rebuilt);
        else
            again.BuildCorvelleContainer(rebuilt, CorvelleTarget::File);
        FUZZ_CHECK(rebuilt == built);
    }
    return 0;
}
