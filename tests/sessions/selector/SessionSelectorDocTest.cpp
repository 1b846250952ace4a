// The selector document: opening ".qel" containers and older raw dumps (names, session paths, logger
// mark, parser by device code, trailers), broken files failing cleanly, the round trip through
// Log::SaveAsContainer, and the raw save of a download (names, counters, prompting, failed writes).
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "comms/serial/QuorelRules.h"
#include "data/core/FileMan.h"
#include "data/logs/RawDownloadFile.h"
#include "platform/ScriptedPrompt.h"
#include "sessions/SessionSelectorDoc.h"
#include "tests/data/logs/Memory5300Builder.h"
#include "tests/data/logs/MessageRecorder.h"
#include "tests/data/logs/TypeAImageBuilder.h"
#include "tests/data/logs/TypeBCDImageBuilder.h"
#include "tests/sessions/SelectorTestKit.h"

namespace {

QByteArray TypeBImage(int runs = 1)
{
    TypeBCDImageBuilder b;
    for (int k = 0; k < runs; ++k) {
        BcdRunSpec r;
        r.data = {std::uint16_t(1 + k), 2, 3};
        b.runs.push_back(r);
    }
    return b.Build();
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
    return TypeBImage() + SessionDataTrailer(QStringLiteral("E:\\Store"), QByteArray(12, 's'));
}

QByteArray File5300(bool withTrailer)
{
    Memory5300Builder b;
    Run5300Spec r;
    for (int k = 0; k < 6; ++k)
        r.data.push_back(std::uint16_t(200 + k));
    r.sampleCount = 6;
    r.channels = {Channel5300{}};
    b.runs = {r};
    const QByteArray m = b.Build();
    return withTrailer ? m + SessionDataTrailer(QStringLiteral("F:\\Gas"), QByteArray(8, 'q')) : m;
}

// A quick-info record naming `path` (as Session::WriteQuickInfo writes it).
QByteArray QuickInfo(const QString& path)
{
    Session s(1, QStringLiteral("log"), 0);
    s.SetFilePath(path);
    QByteArray r;
    s.WriteQuickInfo(r);
    return r;
}

QByteArray Container(int device, const QByteArray& dump, const QStringList& paths = {})
{
    FileMan f{std::uint8_t(device)};
    f.AddBlock(QStringLiteral("RawDataDumpBlock"), dump);
    for (const QString& p : paths)
        f.AddBlock(QStringLiteral("SessionQuickInfoBlock"), QuickInfo(p));
    QByteArray out;
    f.Serialize(out);
    return out;
}

// Per session: the readings of its first gas and its note.
QStringList Contents(const LogPtr& log)
{
    QStringList out;
    for (int i = 1; log && i <= log->GetSessionCount(); ++i) {
        const SessionPtr s = log->GetSession(i);
        QStringList words;
        if (s->GetGasCount() > 0)
            for (std::uint16_t w : *s->GetGas(0)->GetReadings())
                words << QString::number(w);
        out << words.join(QLatin1Char(' ')) + QStringLiteral(" | ") + s->GetUserMessage();
    }
    return out;
}

class SelectorDoc : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    FakeSelectorHost host;
    MessageRecorder view;
    ScriptedPrompt prompt;
    ScriptedChooser chooser;
    CSessionSelectorDoc doc{&host};

    void SetUp() override
    {
        doc.SetView(&view);
        doc.SetClock([] { return QDate(2024, 1, 1); });
        UseFolders(dir.filePath(QStringLiteral("qel")), dir.filePath(QStringLiteral("qrg")));
    }
    QString Put(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(WriteFileBytes(path, bytes));
        return path;
    }
    // Opens `path` and answers the log the parse finished with (null when none).
    LogPtr Open(const QString& path, bool expectOpened = true)
    {
        view.messages.clear();
        view.finishedLog.reset();
        EXPECT_EQ(doc.OnOpenDocument(path), expectOpened);
        view.Drain();
        if (view.finishedLog)
            doc.TakeOverStartedLog(view.finishedLog);
        return view.finishedLog;
    }
    QString QelFolder() const { return dir.filePath(QStringLiteral("qel")) + QLatin1Char('/'); }
};

} // namespace

TEST_F(SelectorDoc, ContainerGivesLogNamePathsAndLoggerMark)
{
    const QStringList paths = {QStringLiteral("/s/a.qrg"), QStringLiteral("/s/b.qrg"),
                               QStringLiteral("/s/c.qrg")};
    const QString path = Put(QStringLiteral("x.y.qel"), Container(128, TypeBImage(), paths));
    const LogPtr log = Open(path);
    ASSERT_TRUE(log);
    EXPECT_EQ(log->GetSourceName(), QStringLiteral("x"));
    EXPECT_EQ(log->GetFilePath(), path);
    EXPECT_EQ(log->GetTexts(), paths);
    EXPECT_TRUE(log->IsLoggerLog());
    EXPECT_EQ(log->GetSessionCount(), 1);
    EXPECT_EQ(*doc.GetRawData(), TypeBImage());
    EXPECT_EQ(doc.GetStartedLogCount(), 0);

    const LogPtr named = Open(Put(QStringLiteral("20240101_123_01.qel"), Container(129, TypeBImage())));
    ASSERT_TRUE(named);
    EXPECT_EQ(named->GetSourceName(), QStringLiteral("20240101_123_01"));
    EXPECT_FALSE(named->IsLoggerLog()); // 129 is not a logger
}

TEST_F(SelectorDoc, ContainerStartsTheParserOfItsDeviceCode)
{
    // 5400 and K7 images too short to parse reach their own starter, which reports a refusal; codes
    // without a starter open silently.
    const struct
    {
        int device;
        QStringList messages;
    } cases[] = {
        {128, {QStringLiteral("Added 1"), QStringLiteral("Processed 1"), QStringLiteral("Finished")}},
        {138, {}},
        {141, {}},
        {139, {QStringLiteral("Failed 0")}},
        {140, {QStringLiteral("Failed 0")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        const QByteArray dump = c.device == 128 ? TypeBImage() : QByteArray(16, char(c.device));
        Open(Put(QStringLiteral("d.qel"), Container(c.device, dump)));
        EXPECT_EQ(view.messages, c.messages);
    }
    EXPECT_TRUE(prompt.calls().empty());
}

TEST_F(SelectorDoc, ABlockFlowDownloadOfAWrappedLogReopensWithItsNewestReadings)
{
    // Three sessions written from 600 bytes before the memory's end: the newest go round to the
    // ring's start. The block flow (tray mode) keeps them as received: the unit's first four blocks,
    // zeros up to the log's first block, then the log's blocks, numbered past 512 where it wraps.
    TypeBCDImageBuilder b;
    b.startOffset = 65536 - 600;
    for (int k = 0; k < 3; ++k) {
        BcdRunSpec r;
        for (int i = 0; i < 100; ++i)
            r.data.push_back(std::uint16_t(100 * k + i));
        b.runs.push_back(r);
    }
    const QByteArray memory = b.Build();
    const auto u16 = [&](int at) {
        return int(std::uint8_t(memory.at(at))) | int(std::uint8_t(memory.at(at + 1))) << 8;
    };
    const quorel::BlockFlowPlan plan = quorel::PlanBlockFlow(u16(22), u16(20));
    ASSERT_FALSE(plan.wholeMemory);
    // What the download parsed: each block received in its place in the memory, zeros elsewhere.
    QByteArray received = memory.left(512);
    received.resize(qsizetype(plan.startBlock - 1) * 128, '\0');
    QByteArray placed = memory.left(512);
    placed.resize(65536, '\0');
    for (int n = plan.startBlock; n < plan.startBlock + plan.blockCount; ++n) {
        const int inMemory = n <= 512 ? n : 33 + (n - 513) % 480;
        const QByteArray block = memory.mid(qsizetype(inMemory - 1) * 128, 128);
        received += block;
        placed.replace(qsizetype(inMemory - 1) * 128, 128, block);
    }
    ASSERT_GT(received.size(), 65536);

    const LogPtr downloaded = Open(Put(QStringLiteral("placed.qel"), Container(128, placed)));
    ASSERT_TRUE(downloaded);
    ASSERT_EQ(downloaded->GetSessionCount(), 3);
    const LogPtr reopened = Open(Put(QStringLiteral("blocks.qel"), Container(128, received)));
    ASSERT_TRUE(reopened);
    EXPECT_EQ(Contents(reopened), Contents(downloaded));
    EXPECT_EQ(*doc.GetRawData(), received); // the file's bytes stay as they are
}

TEST_F(SelectorDoc, OlderDumpsReadTheirTrailerByTheirRule)
{
    const struct
    {
        const char* what;
        QByteArray file;
        QString storeFolder;
        qsizetype parsedBytes;
    } cases[] = {
        {"Type B keeps its trailer in the image", TypeBFileWithTrailer(), QStringLiteral("E:\\Store"),
         TypeBFileWithTrailer().size()},
        {"5300 is parsed without its trailer", File5300(true), QStringLiteral("F:\\Gas"),
         File5300(false).size()},
        {"exactly 32 KB: no trailer looked for",
         [] {
             TypeBCDImageBuilder b;
             b.memoryBytes = 32768;
             BcdRunSpec r;
             r.data = {1, 2, 3};
             b.runs = {r};
             QByteArray m = b.Build();
             const QByteArray t = SessionDataTrailer(QStringLiteral("Z:\\"), {});
             m.replace(m.size() - t.size(), t.size(), t);
             return m;
         }(),
         QString(), 32768},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = Put(QStringLiteral("old.dump.qel"), c.file);
        const LogPtr log = Open(path);
        ASSERT_TRUE(log);
        EXPECT_EQ(log->GetName(), c.storeFolder);
        EXPECT_EQ(log->GetSourceName(), QStringLiteral("old"));
        EXPECT_EQ(doc.GetLogPath(), path);
        EXPECT_EQ(doc.GetLogName(), QStringLiteral("old"));
        EXPECT_EQ(doc.GetRawData()->size(), c.parsedBytes);
        EXPECT_EQ(log->IsLoggerLog(), std::uint8_t(c.file[0]) == 128);
        EXPECT_GE(log->GetSessionCount(), 1);
    }
    EXPECT_GE(host.selectorShown, 3);
}

TEST_F(SelectorDoc, BrokenFilesFailCleanlyAndStayUntouched)
{
    // A short dump of a device without a Type A-D parser: "Corrupted Log", no parse, and the open
    // fails (the caller brings nothing forward for it).
    QByteArray small(100, '\0');
    small[0] = char(138);
    Open(Put(QStringLiteral("small.qel"), small), false);
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_EQ(prompt.calls()[0].caption, QStringLiteral("Corrupted Log"));
    EXPECT_TRUE(view.messages.isEmpty());
    prompt.clear();

    // A trailer length pointing before the start of the file.
    QByteArray outside = QByteArray(20000, '\0') + SessionDataTrailer(QStringLiteral("E:\\Store"), {});
    outside[0] = char(128);
    outside[outside.size() - 2] = char(0xFF);
    outside[outside.size() - 1] = char(0xFF);
    // Every cut of a container (one dump block and quick-info records), and a 0xFF file that is no
    // container.
    const QByteArray container = Container(128, QByteArray(300, 'm'), {QStringLiteral("/a.qrg")});
    std::vector<QByteArray> files = {outside, QByteArray(9000, char(0xFF)), QByteArray()};
    for (qsizetype n = 1; n < container.size(); ++n)
        files.push_back(container.left(n));
    for (const QByteArray& file : files) {
        SCOPED_TRACE(file.size());
        const QString path = Put(QStringLiteral("broken.qel"), file);
        Open(path, false);
        EXPECT_TRUE(view.messages.isEmpty());
        EXPECT_EQ(ReadFileBytes(path), file);
    }
    EXPECT_EQ(doc.GetLogCount(), 0);
    EXPECT_EQ(doc.GetStartedLogCount(), 0);
    EXPECT_EQ(prompt.calls().size(), files.size()); // one "Could not open file" each
}

TEST_F(SelectorDoc, OlderDumpsReopenAlikeAfterTheRewriteWithTheirNewPaths)
{
    const struct
    {
        const char* what;
        QByteArray file;
    } cases[] = {
        {"Type A with a trailer and notes", TypeAFileWithNotesAndTrailer()},
        {"Type B with a trailer", TypeBFileWithTrailer()},
        {"5300 with a trailer", File5300(true)},
        {"5300 without a trailer", File5300(false)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = Put(QStringLiteral("20240101_1_01.qel"), c.file);
        const LogPtr before = Open(path);
        ASSERT_TRUE(before);
        const QStringList contents = Contents(before);
        ASSERT_FALSE(contents.isEmpty());
        QStringList paths;
        for (int i = 1; i <= before->GetSessionCount(); ++i) {
            paths << QStringLiteral("/store/s%1.qrg").arg(i);
            before->GetSession(i)->SetFilePath(paths.last());
        }
        ASSERT_TRUE(before->SaveAsContainer());
        FileMan rewritten;
        ASSERT_TRUE(rewritten.LoadFile(path));

        const LogPtr after = Open(path);
        ASSERT_TRUE(after);
        EXPECT_EQ(Contents(after), contents);
        EXPECT_EQ(after->GetName(), before->GetName());
        EXPECT_EQ(after->GetTexts(), paths);
        EXPECT_EQ(RawDownloadFile::JoinRawImage(rewritten), c.file);
    }
}

// ---- Raw save of a download

TEST_F(SelectorDoc, DownloadIsSavedUnderTheDaysNextNameWithoutReplacingAFile)
{
    const auto data = boost::make_shared<QByteArray>(TypeBImage());
    doc.SaveRawDownload(data, 1, 128); // the folder is made with its missing parents
    const QString first = QelFolder() + QStringLiteral("20240101_123_01.qel");
    EXPECT_EQ(doc.GetLogPath(), first);
    EXPECT_EQ(doc.GetLogName(), QStringLiteral("20240101_123_01"));
    EXPECT_EQ(doc.GetRawData(), data); // the same array
    FileMan saved;
    ASSERT_TRUE(saved.LoadFile(first));
    EXPECT_EQ(saved.GetVersion(), 128);
    EXPECT_EQ(saved.GetKind(), 0);
    ASSERT_EQ(saved.GetBlockCount(), 1);
    EXPECT_EQ(*saved.FindBlockData(QStringLiteral("RawDataDumpBlock")), *data);

    ASSERT_TRUE(WriteFileBytes(QelFolder() + QStringLiteral("20240101_123_07.qel"), "x"));
    ASSERT_TRUE(WriteFileBytes(QelFolder() + QStringLiteral("20240101_123_99x.qel"), "x"));
    doc.SaveRawDownload(data, 1, 128);
    EXPECT_EQ(doc.GetLogName(), QStringLiteral("20240101_123_08"));
    ASSERT_TRUE(WriteFileBytes(QelFolder() + QStringLiteral("20240101_123_99.qel"), "x"));
    doc.SaveRawDownload(data, 1, 128);
    EXPECT_EQ(doc.GetLogName(), QStringLiteral("20240101_123_100"));
    EXPECT_EQ(ReadFileBytes(QelFolder() + QStringLiteral("20240101_123_07.qel")), QByteArray("x"));
    EXPECT_TRUE(chooser.saveQuestions.empty());
    EXPECT_TRUE(prompt.calls().empty());

    // A serial-number text with a folder in it stays one file name.
    host.serial = QStringLiteral("../up");
    doc.SaveRawDownload(data, 1, 128);
    EXPECT_EQ(doc.GetLogPath(), QelFolder() + QStringLiteral("20240101__._up_01.qel"));
    // Nothing downloaded: no file.
    const int files = QDir(QelFolder()).entryList(QDir::Files).size();
    doc.SaveRawDownload(boost::make_shared<QByteArray>(), 1, 128);
    EXPECT_EQ(QDir(QelFolder()).entryList(QDir::Files).size(), files);
}

TEST_F(SelectorDoc, PromptedSaveGoesWhereTheUserSaysOrToTheDefaultOnCancel)
{
    UseFolders(QelFolder(), dir.filePath(QStringLiteral("qrg")), 1, 0);
    const auto data = boost::make_shared<QByteArray>(QByteArray(500, 'd'));
    const QString chosen = dir.filePath(QStringLiteral("mine/my download.qel"));
    QDir().mkpath(dir.filePath(QStringLiteral("mine")));
    chooser.saveAnswers = {chosen};
    doc.SaveRawDownload(data, 1, 9);
    ASSERT_EQ(chooser.saveQuestions.size(), 1u);
    EXPECT_EQ(chooser.saveQuestions[0].fileName, QStringLiteral("20240101_123_01.qel"));
    EXPECT_EQ(chooser.saveQuestions[0].initialFolder, QelFolder());
    EXPECT_EQ(chooser.saveQuestions[0].defaultExtension, QStringLiteral("qel"));
    EXPECT_EQ(doc.GetLogPath(), chosen);
    EXPECT_EQ(doc.GetLogName(), QStringLiteral("my download"));
    EXPECT_TRUE(QFileInfo::exists(chosen));

    chooser.saveAnswers = {std::nullopt}; // Cancel before any failed write: the default place
    doc.SaveRawDownload(data, 1, 9);
    EXPECT_EQ(doc.GetLogPath(), QelFolder() + QStringLiteral("20240101_123_01.qel"));
    EXPECT_TRUE(prompt.calls().empty());
}

TEST_F(SelectorDoc, UnwritableFolderAsksForAnotherPlaceAndCancelEndsWithAMessage)
{
    // A folder below a plain file can never be made.
    ASSERT_TRUE(WriteFileBytes(dir.filePath(QStringLiteral("blocker")), "f"));
    UseFolders(dir.filePath(QStringLiteral("blocker/qel")), dir.filePath(QStringLiteral("qrg")));
    const auto data = boost::make_shared<QByteArray>(QByteArray(500, 'd'));

    // Before each question the user is told where the download could not be saved, and why.
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere.qel"));
    chooser.saveAnswers = {elsewhere};
    doc.SaveRawDownload(data, 1, 128);
    EXPECT_EQ(chooser.saveQuestions.size(), 1u);
    EXPECT_EQ(doc.GetLogPath(), elsewhere);
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_EQ(prompt.calls()[0].kind, QStringLiteral("warning"));
    const QString notDirectory = QString::fromLocal8Bit(std::strerror(ENOTDIR));
    EXPECT_TRUE(
        prompt.calls()[0].text.contains(dir.filePath(QStringLiteral("blocker/qel/20240101_123_01.qel"))))
        << prompt.calls()[0].text.toStdString();
    EXPECT_TRUE(prompt.calls()[0].text.contains(notDirectory)) << prompt.calls()[0].text.toStdString();

    prompt.clear();
    chooser.saveQuestions.clear();
    chooser.saveAnswers = {dir.filePath(QStringLiteral("blocker/again.qel")), std::nullopt};
    doc.SaveRawDownload(data, 1, 128);
    EXPECT_EQ(chooser.saveQuestions.size(), 2u);
    ASSERT_EQ(prompt.calls().size(), 3u);
    EXPECT_EQ(prompt.calls()[0].kind, QStringLiteral("warning"));
    EXPECT_EQ(prompt.calls()[1].kind, QStringLiteral("warning"));
    EXPECT_TRUE(prompt.calls()[1].text.contains(dir.filePath(QStringLiteral("blocker/again.qel"))));
    EXPECT_TRUE(prompt.calls()[1].text.contains(notDirectory));
    EXPECT_EQ(prompt.calls()[2].kind, QStringLiteral("stop"));
    EXPECT_EQ(doc.GetRawData(), data); // the image is still there to parse
    // No file holds it: the log built from it names no file (the folder that failed is not one).
    EXPECT_TRUE(doc.GetLogPath().isEmpty()) << doc.GetLogPath().toStdString();
}

TEST_F(SelectorDoc, FailedWriteLeavesTheOldFileIntact)
{
    // The save runs in a child process whose file-size limit makes the write fail half-way; the
    // user picked an existing file (the dialog asked before replacing), then cancels.
    UseFolders(QelFolder(), dir.filePath(QStringLiteral("qrg")), 1, 0);
    const QString old = Put(QStringLiteral("old.qel"), QByteArray("the old download"));
    chooser.saveAnswers = {old, std::nullopt};
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        doc.SaveRawDownload(boost::make_shared<QByteArray>(QByteArray(100000, 'n')), 1, 128);
        // Told where and why, asked again, then told that the download was not saved.
        const bool told = prompt.calls().size() == 2 && prompt.calls()[0].kind == QStringLiteral("warning") &&
                          prompt.calls()[0].text.contains(old) &&
                          prompt.calls()[1].kind == QStringLiteral("stop");
        _exit(told && chooser.saveQuestions.size() == 2 ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadFileBytes(old), QByteArray("the old download"));
}
