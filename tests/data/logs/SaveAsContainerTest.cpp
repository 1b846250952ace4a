// Log::SaveAsContainer: an older raw download file rewritten as a ".qel" container that reopens to the
// same sessions, notes and store folder, and a save that fails half-way leaving the old file alone.
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "data/core/FileMan.h"
#include "data/logs/Log.h"
#include "data/logs/RawDownloadFile.h"
#include "tests/data/logs/Memory5300Builder.h"
#include "tests/data/logs/MessageRecorder.h"
#include "tests/data/logs/TypeAImageBuilder.h"
#include "tests/data/logs/TypeBCDImageBuilder.h"

namespace {

// A file that cannot be opened reads as an empty array, so comparing it with the old bytes fails
// instead of passing.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed ASSERT here returns from this helper only; the calling test carries on and fails at its
// later comparisons.
void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// What the session selector makes of an older raw file: the store folder of its "#SESSIONDATA#"
// trailer (T in the last two bytes; marker at length - T; N from bytes 27 and 28; text from 30), and
// the image it parses (a 5300 image without its trailer).
struct Opened
{
    // Empty when the trailer is absent, rejected, or its marker does not match.
    QString storeFolder;
    QStringList sessions; // per session: its readings of the first gas and its note
};

// T is the little-endian word in the last two bytes. For the Type B file built below (folder
// "E:\\Store", 12 record bytes), T = 26 marker + 4 header + 16 text + 12 + 2 = 60, so the marker
// starts 60 bytes from the end.
QString TrailerStoreFolder(const QByteArray& file, bool& found)
{
    found = false;
    const qsizetype length = file.size();
    const int t = std::uint8_t(file[length - 2]) | std::uint8_t(file[length - 1]) << 8;
    const int device = std::uint8_t(file[0]);
    if (device == 136 && t >= 0x4000)
        return {};
    // A non-5300 file of exactly 16, 32 or 64 KB is taken as bare memory with no trailer.
    if (device != 136 && (length == 16384 || length == 32768 || length == 65536))
        return {};
    if (t > length)
        return {};
    const qsizetype at = length - t;
    QString marker;
    // Each marker character is the sum of its two bytes. This gives the character for the 16-bit
    // little-endian ASCII that SessionDataTrailer writes.
    for (int k = 0; k < 13; ++k)
        marker += QChar(std::uint8_t(file[at + 2 * k]) + std::uint8_t(file[at + 2 * k + 1]));
    if (marker != QLatin1String("#SESSIONDATA#"))
        return {};
    // The text is returned for any device, but found is set only for a 5300 (first byte 136). The
    // caller uses it to decide whether to cut the trailer off before parsing.
    found = device == 136;
    const int n = std::uint8_t(file[at + 27]) * 256 + std::uint8_t(file[at + 28]);
    QString text;
    // k + 1 < n reads whole byte pairs only. For "E:\\Store", n = 16 gives 8 characters.
    for (int k = 0; k + 1 < n; k += 2)
        text += QChar(std::uint8_t(file[at + 30 + k]) + std::uint8_t(file[at + 31 + k]));
    return text;
}

// The first byte picks the parser: below 128 Type A, 136 the 5300, anything else Type B-D. Each
// session becomes "readings of gas 0 | note", so two results compare equal only when their
// readings and notes match.
Opened OpenAsRawFile(const QByteArray& file, const QString& path)
{
    Opened o;
    bool found = false;
    o.storeFolder = TrailerStoreFolder(file, found);
    ImagePtr image(new QByteArray(file));
    const int device = std::uint8_t(file[0]);
    LogPtr log(new Log(QStringLiteral("raw"), path, 0));
    MessageRecorder rec;
    if (device < 128)
        log->ProcessImageTypeA(&rec, image, 0);
    else if (device == 136) {
        if (found) {
            const int t = std::uint8_t(file[file.size() - 2]) | std::uint8_t(file[file.size() - 1]) << 8;
            // Only the 5300 image is cut to its memory. The other parsers receive the whole file,
            // trailer and notes included.
            image->truncate(file.size() - t);
        }
        log->ProcessImage5300(&rec, image, 0);
    } else
        log->ProcessImageTypeBCD(&rec, image, 0);
    rec.Drain();
    // Sessions are numbered from 1.
    for (int i = 1; i <= log->GetSessionCount(); ++i) {
        const SessionPtr s = log->GetSession(i);
        QStringList words;
        if (s->GetGasCount() > 0)
            for (std::uint16_t w : *s->GetGas(0)->GetReadings())
                words << QString::number(w);
        o.sessions << words.join(QLatin1Char(' ')) + QStringLiteral(" | ") + s->GetUserMessage();
    }
    return o;
}

// A log of the file's sessions, as the selector keeps it before the rewrite.
LogPtr LogOf(const QByteArray& file, const QString& path)
{
    // Unlike OpenAsRawFile, there is no 5300 branch here: every first byte of 128 or more goes to
    // the Type B-D parser.
    LogPtr log(new Log(QStringLiteral("raw"), path, 0));
    MessageRecorder rec;
    const int device = std::uint8_t(file[0]);
    ImagePtr image(new QByteArray(file));
    if (device < 128)
        log->ProcessImageTypeA(&rec, image, 0);
    else
        log->ProcessImageTypeBCD(&rec, image, 0);
    rec.Drain();
    return log;
}

QByteArray TypeAFileWithNotesAndTrailer()
{
    TypeAImageBuilder b;
    std::vector<std::uint16_t> readings;
    for (int k = 0; k < 10; ++k)
        readings.push_back(std::uint16_t(k + 1));
    b.runs = {TypeARunSpec{readings, {}}, TypeARunSpec{readings, {}}};
    return b.Build() + SessionDataTrailer(QStringLiteral("D:\\Sites\\North"), QByteArray(40, 'r')) +
           TypeANoteRecord(QStringLiteral("bump test"), 1) +
           TypeANoteRecord(QStringLiteral("after service"), 2);
}

QByteArray TypeBFileWithTrailer()
{
    TypeBCDImageBuilder b;
    BcdRunSpec r;
    r.data = {1, 2, 3};
    b.runs = {r};
    // One run of three data words on the default single gas channel. The trailer is 60 bytes long.
    return b.Build() + SessionDataTrailer(QStringLiteral("E:\\Store"), QByteArray(12, 's'));
}

QByteArray File5300WithTrailer()
{
    Memory5300Builder b;
    Run5300Spec r;
    for (int k = 0; k < 6; ++k)
        r.data.push_back(std::uint16_t(200 + k));
    r.sampleCount = 6;
    Channel5300 ch;
    r.channels = {ch};
    b.runs = {r};
    // One run of six samples on one channel. The trailer is 52 bytes: 26 + 4 + 12 folder bytes + 8
    // + 2.
    return b.Build() + SessionDataTrailer(QStringLiteral("F:\\Gas"), QByteArray(8, 'q'));
}

} // namespace

TEST(SaveAsContainer, RefusedPathsLeaveTheFileUntouched)
{
    QTemporaryDir dir;
    struct Case
    {
        const char* what;
        QString name;
        QString source;
    } cases[] = {
        {"upper-case extension", QStringLiteral("log.QEL"), QStringLiteral("Unit")},
        {"a QR3 copy", QStringLiteral("QR3log.qel"), QStringLiteral("Unit")},
        {"no source name", QStringLiteral("log.qel"), QString()},
        {"another extension", QStringLiteral("log.qrg"), QStringLiteral("Unit")},
    };
    const QByteArray old = TypeBFileWithTrailer();
    // The old bytes are written before each attempt, so an unchanged read-back shows the refused
    // save wrote nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(c.name);
        WriteAll(path, old);
        Log log(c.source, path, 0);
        EXPECT_FALSE(log.SaveAsContainer());
        EXPECT_EQ(ReadAll(path), old);
    }
    // "a.qel".left(4) is "a.qe". No file exists there, so only the return value is checked.
    Log shortPath(QStringLiteral("Unit"), QStringLiteral("a.qel").left(4), 0);
    EXPECT_FALSE(shortPath.SaveAsContainer());
}

TEST(SaveAsContainer, OlderRawFilesReopenToTheSameContent)
{
    struct Case
    {
        const char* what;
        QByteArray file;
        qsizetype memoryBytes;
        QString storeFolder;
    } cases[] = {
        // The notes follow the trailer, so the selector finds no store folder in this one, before or after.
        {"Type A with a trailer and notes", TypeAFileWithNotesAndTrailer(), 65536, QString()},
        {"Type B with a trailer", TypeBFileWithTrailer(), 65536, QStringLiteral("E:\\Store")},
        {"5300 with a trailer", File5300WithTrailer(), -1, QStringLiteral("F:\\Gas")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh directory per case keeps one case's container from being found by the next.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("20240101_1_01.qel"));
        WriteAll(path, c.file);
        const Opened before = OpenAsRawFile(c.file, path);
        ASSERT_FALSE(before.sessions.isEmpty());
        EXPECT_EQ(before.storeFolder, c.storeFolder);

        // The log gets one empty session per parsed session, so the container should hold that
        // many quick-info blocks.
        LogPtr log(new Log(QStringLiteral("raw"), path, 0));
        {
            const Opened parsed = OpenAsRawFile(c.file, path);
            for (int i = 0; i < parsed.sessions.size(); ++i)
                log->AddSession(SessionPtr(new Session(i + 1, QStringLiteral("raw"), 0)));
        }
        ASSERT_TRUE(log->SaveAsContainer());

        FileMan container;
        ASSERT_TRUE(container.LoadFile(path));
        // The container's version byte is taken from the raw file's first byte.
        EXPECT_EQ(container.GetVersion(), std::uint8_t(c.file[0]));
        EXPECT_EQ(container.GetKind(), 0);
        EXPECT_EQ(container.CountBlocks(QStringLiteral("SessionQuickInfoBlock")), before.sessions.size());
        const QByteArray* memory = container.FindBlockData(QStringLiteral("RawDataDumpBlock"));
        ASSERT_NE(memory, nullptr);
        // A memoryBytes of -1 (the 5300) skips the size check. The memory must still be a prefix
        // of the file.
        if (c.memoryBytes > 0) {
            EXPECT_EQ(memory->size(), c.memoryBytes);
        }
        EXPECT_EQ(*memory, c.file.left(memory->size()));
        const QByteArray* trailer = container.FindBlockData(QStringLiteral("RawDataTrailerBlock"));
        ASSERT_NE(trailer, nullptr);
        // "#\0S\0E\0" is the start of the marker in 16-bit little-endian characters. For Type A,
        // the notes follow it in the same block.
        EXPECT_TRUE(trailer->startsWith(QByteArray("#\0S\0E\0", 6))); // the trailer, then any notes

        const QByteArray joined = RawDownloadFile::JoinRawImage(container);
        // Joining memory and trailer must give back the file byte for byte. That is what lets the
        // reparse below match.
        EXPECT_EQ(joined, c.file); // no byte lost
        const Opened after = OpenAsRawFile(joined, path);
        EXPECT_EQ(after.sessions, before.sessions);
        EXPECT_EQ(after.storeFolder, before.storeFolder);
    }
}

TEST(SaveAsContainer, TheTypeANotesSurviveTheRewrite)
{
    const QByteArray file = TypeAFileWithNotesAndTrailer();
    // The notes still reach runs 1 and 2 even though the trailer sits between the memory and the
    // notes.
    const Opened opened = OpenAsRawFile(file, QStringLiteral("x.qel"));
    ASSERT_EQ(opened.sessions.size(), 2);
    EXPECT_TRUE(opened.sessions[0].endsWith(QLatin1String("| bump test")));
    EXPECT_TRUE(opened.sessions[1].endsWith(QLatin1String("| after service")));
}

TEST(SaveAsContainer, NoteWalkStopsAtBrokenLengths)
{
    // Length 0 and a length reaching into the memory end the walk; the memory is cut at 64 KB anyway.
    QByteArray memory(65536, char(5));
    for (const QByteArray& tail :
         {TypeANoteRecord(QStringLiteral("x"), 1).left(18) + QByteArray::fromHex("0000"),
          TypeANoteRecord(QStringLiteral("x"), 1).left(22) + QByteArray::fromHex("FFFF")}) {
        const RawDownloadFile::Parts parts = RawDownloadFile::Split(memory + tail);
        EXPECT_EQ(parts.memory, memory);
        EXPECT_EQ(parts.trailer, tail);
    }
    // Files of exactly 32 or 64 KB, and short ones, keep everything in the memory block.
    for (int size : {32768, 65536, 20000}) {
        const RawDownloadFile::Parts parts = RawDownloadFile::Split(QByteArray(size, char(5)));
        EXPECT_EQ(parts.memory.size(), size);
        EXPECT_TRUE(parts.trailer.isEmpty());
    }
    // A 5300 memory whose last two bytes only look like a length keeps all its ring.
    QByteArray ring5300(9000, char(1));
    ring5300[0] = char(0x88);
    EXPECT_EQ(RawDownloadFile::Split(ring5300).memory, ring5300);
}

TEST(SaveAsContainer, AContainerKeepsItsBlocksAndGetsNewQuickInfo)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("d.qel"));
    // A file that is already a container, with version 0x80 and two old quick-info blocks.
    FileMan old(0x80);
    old.AddBlock(QStringLiteral("RawDataDumpBlock"), QByteArray(100, 'm'));
    old.AddBlock(QStringLiteral("SessionQuickInfoBlock"), QByteArray(1066, 'a'));
    old.AddBlock(QStringLiteral("Other"), QByteArray("kept"));
    old.AddBlock(QStringLiteral("SessionQuickInfoBlock"), QByteArray(1066, 'b'));
    ASSERT_TRUE(old.SaveFile(path));

    Log log(QStringLiteral("Unit"), path, 0);
    for (int i = 1; i <= 3; ++i)
        log.AddSession(SessionPtr(new Session(i, QStringLiteral("Unit"), 0)));
    ASSERT_TRUE(log.SaveAsContainer());
    FileMan now;
    ASSERT_TRUE(now.LoadFile(path));
    EXPECT_EQ(now.GetVersion(), 0x80);
    EXPECT_EQ(*now.FindBlockData(QStringLiteral("RawDataDumpBlock")), QByteArray(100, 'm'));
    EXPECT_EQ(*now.FindBlockData(QStringLiteral("Other")), QByteArray("kept"));
    // Three sessions give three quick-info blocks, replacing the two old ones. The memory and
    // "Other" blocks come through unchanged.
    ASSERT_EQ(now.CountBlocks(QStringLiteral("SessionQuickInfoBlock")), 3);
    EXPECT_NE(*now.FindBlockData(QStringLiteral("SessionQuickInfoBlock")), QByteArray(1066, 'a'));
}

TEST(SaveAsContainer, ACrashHalfWayLeavesTheOldFileUntouched)
{
    // The save runs in a child process whose file-size limit stops the write half-way: once by the
    // signal that kills the process (a crash), once as a failed write the save reports.
    for (const bool crash : {true, false}) {
        SCOPED_TRACE(crash ? "killed while writing" : "write refused");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("old.qel"));
        const QByteArray old = TypeBFileWithTrailer();
        WriteAll(path, old);
        // The log is parsed in the parent, and the forked child inherits it.
        const LogPtr log = LogOf(old, path);
        ASSERT_EQ(log->GetSessionCount(), 1);

        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // With SIGXFSZ at its default, writing past the limit kills the child. With it
            // ignored, the write fails instead and SaveAsContainer must return false.
            std::signal(SIGXFSZ, crash ? SIG_DFL : SIG_IGN);
            // 4096 bytes is far below the 64 KB memory block, so the save cannot finish.
            rlimit limit{4096, 4096};
            setrlimit(RLIMIT_FSIZE, &limit);
            const bool saved = log->SaveAsContainer();
            // _exit leaves the child without running the parent's test teardown. Exit code 3 marks
            // a save that reported failure.
            _exit(saved ? 0 : 3);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        if (crash) {
            EXPECT_TRUE(WIFSIGNALED(status));
            EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
        } else {
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 3);
        }
        // In both cases the original file must read back unchanged.
        EXPECT_EQ(ReadAll(path), old);
    }
}
