// Writes the seed corpus of every fuzz target from the test fixture builders:
//   MakeSeeds <folder>   ->   <folder>/<target>/<seed>
#include <cstdio>

#include <QDir>
#include <QFile>

#include "data/logs/LogWorker5400SortRecord.h"
#include "platform/ArchiveStream.h"
#include "tests/data/core/ContainerImage.h"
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
    return ok ? 0 : 1;
}
