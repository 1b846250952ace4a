// Writes the seed corpus of every fuzz target from the test fixture builders:
//   MakeSeeds <folder>   ->   <folder>/<target>/<seed>
#include <cstdio>

#include <QDir>
#include <QFile>

#include "comms/serial/XmodemBlock.h"
#include "data/logs/LogWorker5400SortRecord.h"
#include "platform/ArchiveStream.h"
#include "tests/data/core/ContainerImage.h"
#include "tests/data/import/DumpBuilder.h"
#include "tests/data/logs/Memory5300Builder.h"
#include "tests/data/logs/TypeAImageBuilder.h"
#include "tests/data/logs/TypeBCDImageBuilder.h"
#include "tests/data/logs5400k7/DownloadFixture.h"
#include "tests/data/model/SessionBuilder.h"

namespace {

// `first` in front of `bytes`: the byte with which some targets choose a variant of their reader.
QByteArray With(char first, const QByteArray& bytes)
{
    return QByteArray(1, first) + bytes;
}

bool Write(const QString& folder, const QString& target, const QString& name, const QByteArray& bytes)
{
    QDir().mkpath(folder + QLatin1Char('/') + target);
    QFile file(folder + QLatin1Char('/') + target + QLatin1Char('/') + name);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray Container(const SessionPtr& s)
{
    QByteArray out;
    s->WriteContainer(out);
    return out;
}

// The session container the 5400 or K7 worker cuts from a log memory of two short sessions.
QByteArray FlashSessions(bool k7)
{
    FlashImageBuilder b;
    for (std::uint16_t tag = 1; tag <= 2; ++tag) {
        FlashImageBuilder::Stamp stamp;
        stamp.rows = 3;
        stamp.secondsToEnd = 30;
        stamp.flags = 0x08;
        b.BeginSession(tag).Stamp253(stamp);
        if (!k7)
            b.ChannelSetup({{500, 400, 30, 40, 200, 100, 0x8000}}).UserInfo("Gas tester");
        for (std::uint16_t r = 0; r < 3; ++r)
            b.Data({std::uint16_t(10 * tag + r), std::uint16_t(220 + r)});
        b.Event(10, 4, 0).Event(20, 1, 7);
        b.PeakLevels({{}}).Stamp254(stamp);
    }
    const QByteArray flash = b.Build();
    const QByteArray download = k7 ? fixture::DownloadK7(flash) : fixture::Download5400(flash);
    const FileMan outer =
        LogWorker5400CutSessions(download, flash, k7 ? kK7ReadingsLimit : k5400ReadingsLimit, {});
    QByteArray out;
    outer.Serialize(out);
    return out;
}

// The serial loggers' images: a Type A and a Type B memory of two runs, and a 5300 memory of one run.
QByteArray TypeAImage()
{
    TypeAImageBuilder b;
    b.runs = {{{10, 11, 12, 0x3F01, 13}, {}}, {{20, 21}, {}}};
    return b.Build();
}

QByteArray TypeBImage()
{
    TypeBCDImageBuilder b;
    BcdRunSpec run;
    run.data = {215, 10, 216, 11, 217, 12};
    b.runs = {run, run};
    return b.Build();
}

QByteArray Image5300()
{
    Memory5300Builder b;
    Run5300Spec run;
    run.data = {5, 6, 7};
    run.sampleCount = 3;
    run.channels = {Channel5300{}};
    b.runs = {run};
    return b.Build();
}

QByteArray RawDump()
{
    DumpBuilder b;
    b.rows = {DumpRow{21.0f, 3.0f}, DumpRow{21.5f, 4.0f}};
    b.events = {DumpEvent{60, 1, 2}};
    return b.Build();
}

// The blocks of the fixture downloads, each under the first byte that chooses its kind in
// fuzz_parameter_blocks.
bool WriteParameterBlocks(const QString& folder)
{
    const struct
    {
        const char* name;
        char k7Kind, kind5400;
    } kinds[] = {{"CH_CAL", 0, 5},    {"CH_CONFIG", 1, 6}, {"HW_INFO", 2, 8}, {"OP_INFO", 3, 9},
                 {"USER", 4, 13},     {"ERROR", -1, 7},    {"LINK", -1, 10},  {"INST_INFO", -1, 11},
                 {"CH_USER", -1, 12}, {"COMMU", 14, -1}};
    bool ok = true;
    for (const bool k7 : {true, false}) {
        FileMan download;
        if (!download.Parse(k7 ? fixture::DownloadK7(QByteArray(256, char(0xFF)))
                               : fixture::Download5400(QByteArray(256, char(0xFF)))))
            return false;
        for (int i = 0; i < download.GetBlockCount(); ++i) {
            const Block* b = download.GetBlockAt(i);
            for (const auto& k : kinds) {
                const char kind = k7 ? k.k7Kind : k.kind5400;
                if (kind >= 0 && b->GetName() == QLatin1String(k.name))
                    ok &= Write(folder, "fuzz_parameter_blocks",
                                QStringLiteral("%1-%2-%3").arg(k7 ? "k7" : "5400").arg(k.name).arg(i),
                                With(kind, b->GetData()));
            }
        }
    }
    return ok;
}

// The start of the shipped tables (UTF-16 files), a few lines each.
QByteArray TableStart(const char* name, int bytes)
{
    QFile file(QStringLiteral(TRELVIX_SOURCE_DIR "/res/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.read(bytes) : QByteArray();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: MakeSeeds <folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    bool ok = true;
    ok &= Write(folder, "fuzz_container", "empty", ContainerImage().bytes());
    ok &=
        Write(folder, "fuzz_container", "blocks",
              ContainerImage().block("FLASH", "abc").block("CH_CONFIG", "x").block("CH_CONFIG", "").bytes());
    ok &= Write(folder, "fuzz_container", "session", Container(BuildSession(1, 1, 4)));
    ok &= Write(folder, "fuzz_session_container", "two-gases", With(2, Container(BuildSession())));
    ok &= Write(folder, "fuzz_session_container", "no-gas", With(2, Container(BuildSession(0, 0, 0))));
    ok &= Write(folder, "fuzz_session_container", "odd-readings", With(2, Container(BuildSession(3, 2, 7))));
    ArchiveWriter archive; // the start of a version-16 archive; the fuzzer grows the rest
    archive.u16(16);
    archive.u16(6002);
    archive.u16(0);
    ok &= Write(folder, "fuzz_session_archive", "version-16", archive.data());
    ok &= Write(folder, "fuzz_flash_session", "5400", With(0, FlashSessions(false)));
    ok &= Write(folder, "fuzz_flash_session", "k7", With(1, FlashSessions(true)));
    ok &= Write(folder, "fuzz_serial_log", "type-a", With(0, TypeAImage()));
    ok &= Write(folder, "fuzz_serial_log", "type-b", With(1, TypeBImage()));
    ok &= Write(folder, "fuzz_serial_log", "5300", With(2, Image5300()));
    ok &= Write(folder, "fuzz_log_file_import", "dump", With(0, RawDump()));
    ok &= Write(folder, "fuzz_log_file_import", "csv", With(1, "CO,O2\n0,1\n1,1\n10,209\n12,208\n"));
    ok &= WriteParameterBlocks(folder);
    ok &= Write(folder, "fuzz_name_tables", "strings", With(0, TableStart("strings.txt", 4096)));
    ok &= Write(folder, "fuzz_name_tables", "translation", With(1, TableStart("translation.txt", 4096)));
    ArchiveWriter texts(CodePage::kAnsi);
    texts.string(QStringLiteral("Gas tester"), false);
    texts.string(QStringLiteral("Unicode \u00e9"), true);
    texts.count(70000);
    texts.zeroTerminatedText(QStringLiteral("note"));
    texts.countedText(QStringLiteral("counted"));
    texts.dateFields(OleDateTime(2024, 1, 2, 3, 4, 5));
    texts.date(OleDateTime(2024, 1, 2, 3, 4, 5));
    ok &= Write(folder, "fuzz_archive_stream", "texts",
                QByteArray::fromHex("8a2c6a1a0c00000000") + texts.data());
    ok &= Write(folder, "fuzz_code_page", "ansi", With(char(16 * 8 + 0), "Gas tester \xe9"));
    ok &= Write(folder, "fuzz_code_page", "shift-jis", With(char(10 * 8 + 1), "\x83\x65\x83\x58\x83\x67"));
    ok &= Write(folder, "fuzz_code_page", "utf-8", With(char(31 * 8 + 4), "caf\xc3\xa9 \xf0\x9f\x98\x80"));
    ok &= Write(folder, "fuzz_xmodem", "block", With(7, quorel::MakeXmodemBlock(7, QByteArray(128, 'a'))));
    ok &= Write(folder, "fuzz_xmodem", "eot-block",
                With(8, QByteArray(1, char(0x04)) + quorel::MakeXmodemBlock(8, QByteArray(128, 'b'))));
    return ok ? 0 : 1;
}
