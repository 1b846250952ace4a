// Session files and the inner session container written in one pass: the same bytes as the writers
// they replace, read back in place, and saved atomically.
#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include "data/core/BlockCopier.h"
#include "data/core/ContainerView.h"
#include "data/core/FileMan.h"
#include "data/model/SessionFile.h"
#include "tests/data/model/SessionBuilder.h"

namespace {

QByteArray Sha256(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// `gases` gases of `readings` readings each, every word value in use.
SessionPtr LargeSession(int gases, int readings)
{
    SessionPtr s(new Session(1, QStringLiteral("Bench"), 0));
    s->SetFamily(7);
    s->SetTypeByte(140);
    for (int g = 0; g < gases; ++g) {
        GasPtr gas(new Gas(3, 0, 10, 1000, 0, 0, 0));
        ReadingsPtr words(new Readings(std::size_t(readings)));
        for (std::size_t i = 0; i < words->size(); ++i)
            (*words)[i] = std::uint16_t((i * 31 + std::size_t(g)) & 0xFFFF);
        gas->SetData(OleDateTime(2024, 1, 1, 0, 0, 0), OleDateTime(2024, 4, 26, 17, 46, 40), words, 1, 7);
        s->AddGas(gas, 1000);
    }
    return s;
}

QByteArray Container(const SessionPtr& s)
{
    QByteArray bytes;
    EXPECT_TRUE(s->WriteContainer(bytes));
    return bytes;
}

} // namespace

TEST(SessionFile, ContainersAreByteForByteThoseOfTheEarlierWriter)
{
    // SHA-256 of what the writer that built every block in its own buffer gave for the same sessions.
    const struct
    {
        const char* what;
        QByteArray bytes;
        qsizetype size;
        const char* sha256;
    } cases[] = {
        {"2 gases, 3 events", Container(BuildSession()), 3799,
         "e13452d9a725d8d3bda60ff70c8118a6f545789af36a397b91c9353aa35bff33"},
        {"no gas", Container(BuildSession(0, 0, 0)), 2103,
         "b13541fb8b638175d43097bd124e0a1797cd607c66f0f0b15bd4917c75416580"},
        {"one gas without readings", Container(BuildSession(1, 0, 0)), 2913,
         "b2aa8077cbf473a187e739238e89157a5e781fb41f0a2fd32f61d4f67acad144"},
        {"5 gases of 1001 readings", Container(BuildSession(5, 7, 1001)), 16247,
         "aaa4e77dab48c5a9f98fd3b1531100e5b439be94a93d3acf4808155c6b1fee35"},
        {"3 gases of 100,000 readings", Container(LargeSession(3, 100000)), 604357,
         "f48973a7f998e4f87e9e593929daa2a7a63dbbb2b3910fc9c950dce6f7f083ab"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.bytes.size(), c.size) << c.what;
        EXPECT_EQ(Sha256(c.bytes), QByteArray(c.sha256)) << c.what;
    }
    QByteArray gas;
    ASSERT_TRUE(BuildSession()->GetGas(1)->SaveToBlock(gas));
    EXPECT_EQ(Sha256(gas), QByteArray("04b8a60270f1a49dd1f223fdd301dc15d36e3db14d776d0a0a705306de405aaa"));
}

TEST(SessionFile, LargeSessionReadsBackWordForWord)
{
    const SessionPtr s = LargeSession(3, 100001); // an odd count: the blocks lie at odd offsets
    const QByteArray bytes = Container(s);
    Session back(0, QString(), 0);
    ASSERT_TRUE(back.ReadContainer(bytes, 2));
    ASSERT_EQ(back.GetGasCount(), 3);
    for (int g = 0; g < 3; ++g)
        EXPECT_EQ(*back.GetGas(g)->GetReadings(), *s->GetGas(g)->GetReadings()) << g;
}

TEST(SessionFile, FileHoldsTheSessionGraphAndQuickInfoBlocks)
{
    const SessionPtr s = BuildSession(3, 2, 500);
    const QByteArray graph("graph state");
    QByteArray quick;
    s->WriteQuickInfo(quick);
    for (const QByteArray* graphData : {&graph, static_cast<const QByteArray*>(nullptr)}) {
        FileMan expected(129);
        expected.SetKind(2);
        expected.AddBlock(QStringLiteral("SessionDataBlock"), Container(s));
        if (graphData)
            expected.AddBlock(QStringLiteral("GraphDataBlock"), *graphData);
        expected.AddBlock(QStringLiteral("SessionQuickInfoBlock"), quick);
        QByteArray expectedBytes;
        ASSERT_TRUE(expected.Serialize(expectedBytes));

        QTemporaryDir dir;
        const QString path = dir.filePath("morning.qrg");
        ASSERT_TRUE(SaveSessionFile(*s, 129, path, graphData));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray written = file.readAll();
        EXPECT_EQ(written, expectedBytes);

        FileMan loaded;
        ASSERT_TRUE(loaded.Parse(written));
        Session back(0, QString(), 0);
        ASSERT_TRUE(
            back.ReadContainer(*loaded.FindBlockData(QStringLiteral("SessionDataBlock")), loaded.GetKind()));
        EXPECT_EQ(back.GetGasCount(), 3);
        EXPECT_EQ(*back.GetGas(2)->GetReadings(), *s->GetGas(2)->GetReadings());
    }
}

namespace {

// Where the readings of gas `gas` lie in a session file's bytes (offset from the file's start).
qsizetype ReadingsOffset(const QByteArray& file, int gas)
{
    FileMan outer, inner, gasBlock;
    if (!outer.Parse(file) || !inner.Parse(*outer.FindBlockData(QStringLiteral("SessionDataBlock"))) ||
        !gasBlock.Parse(*inner.FindBlockData(QStringLiteral("GasBlock"), gas)))
        return -1;
    const QByteArray readings = *gasBlock.FindBlockData(QStringLiteral("GasReadingsBlock"));
    return file.indexOf(readings.left(64));
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

} // namespace

TEST(SessionFile, ReadsTheFileBackWordForWordWhereverItsReadingsLie)
{
    // Readings at even offsets in the file (as the writer places them) and at odd ones (a file whose
    // graph block of odd length comes first), arrays of more words than one step of the copy through
    // a buffer holds (16384), a gas without readings, files with and without graph data.
    QTemporaryDir dir;
    const QByteArray graph("graph state"); // 11 bytes
    const struct
    {
        SessionPtr session;
        const QByteArray* graphData;
        bool graphFirst;
    } cases[] = {
        {LargeSession(3, 10001), &graph, false},          {LargeSession(3, 10001), &graph, true},
        {LargeSession(2, 4096 * 2 + 3), nullptr, false},  {LargeSession(2, 4096 * 2 + 3), &graph, true},
        {BuildSession(3, 2, 500), &graph, false},         {BuildSession(1, 0, 0), nullptr, false},
        {LargeSession(2, 16384 * 2 + 3), nullptr, false}, {LargeSession(2, 16384 * 2 + 3), &graph, true},
    };
    bool sawEven = false, sawOdd = false;
    for (const auto& c : cases) {
        const QString path = dir.filePath("s.qrg");
        if (c.graphFirst) {
            FileMan file(129);
            file.SetKind(2);
            file.AddBlock(QStringLiteral("GraphDataBlock"), *c.graphData);
            file.AddBlock(QStringLiteral("SessionDataBlock"), Container(c.session));
            ASSERT_TRUE(file.SaveFile(path));
        } else {
            ASSERT_TRUE(SaveSessionFile(*c.session, 129, path, c.graphData));
        }
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        for (int g = 0; g < c.session->GetGasCount(); ++g) {
            if (c.session->GetGas(g)->GetReadingCount() == 0)
                continue;
            const qsizetype at = ReadingsOffset(bytes, g);
            ASSERT_GT(at, 0);
            (at % 2 ? sawOdd : sawEven) = true;
        }

        Session back(0, QString(), 0);
        const SessionFileRead read = ReadSessionFile(path, back);
        ASSERT_EQ(read.result, SessionFileRead::Result::Read);
        EXPECT_EQ(read.graphData.has_value(), c.graphData != nullptr);
        if (c.graphData && read.graphData) {
            EXPECT_EQ(*read.graphData, *c.graphData);
        }
        ASSERT_EQ(back.GetGasCount(), c.session->GetGasCount());
        for (int g = 0; g < back.GetGasCount(); ++g)
            EXPECT_EQ(*back.GetGas(g)->GetReadings(), *c.session->GetGas(g)->GetReadings()) << g;
        QByteArray again;
        ASSERT_TRUE(back.WriteContainer(again));
        EXPECT_EQ(again, Container(c.session)); // everything else read back as well
    }
    EXPECT_TRUE(sawEven);
    EXPECT_TRUE(sawOdd);
}

TEST(SessionFile, ReadRefusesWhatIsNoSessionFileAndChangesNothing)
{
    QTemporaryDir dir;
    const SessionPtr s = BuildSession(2, 1, 20);
    const QString good = dir.filePath("good.qrg");
    ASSERT_TRUE(SaveSessionFile(*s, 129, good));
    QFile goodFile(good);
    ASSERT_TRUE(goodFile.open(QIODevice::ReadOnly));
    const QByteArray bytes = goodFile.readAll();

    FileMan noSession(129);
    noSession.SetKind(2);
    noSession.AddBlock(QStringLiteral("GraphDataBlock"), QByteArray("graph"));
    QByteArray noSessionBytes;
    ASSERT_TRUE(noSession.Serialize(noSessionBytes));
    FileMan damaged(129);
    damaged.SetKind(2);
    damaged.AddBlock(QStringLiteral("SessionDataBlock"), Container(s).left(3000));
    QByteArray damagedBytes;
    ASSERT_TRUE(damaged.Serialize(damagedBytes));

    using R = SessionFileRead::Result;
    const struct
    {
        const char* what;
        std::optional<QByteArray> bytes; // none: no file
        R result;
    } cases[] = {
        {"no file", std::nullopt, R::Unreadable},
        {"empty", QByteArray(), R::NoContainer},
        {"one byte", QByteArray("\x10"), R::NoContainer},
        {"marker only", QByteArray("\xFF"), R::Damaged},
        {"two bytes", QByteArray("\xFF\x81"), R::Damaged},
        {"header cut", bytes.left(7), R::Damaged},
        {"no container", QByteArray(5000, 'x'), R::NoContainer},
        {"directory past the end", bytes.left(40), R::Damaged},
        {"block past the end", bytes.left(bytes.size() - 1), R::Damaged},
        {"no SessionDataBlock", noSessionBytes, R::NoSessionData},
        {"session container cut short", damagedBytes, R::Refused},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath(QStringLiteral("case.qrg"));
        QFile::remove(path);
        if (c.bytes)
            WriteFile(path, *c.bytes);
        Session kept(5, QStringLiteral("kept"), 0);
        const SessionFileRead read = ReadSessionFile(path, kept);
        EXPECT_EQ(read.result, c.result) << c.what;
        EXPECT_FALSE(read.graphData) << c.what;
        EXPECT_EQ(kept.GetGasCount(), 0) << c.what;
        EXPECT_EQ(kept.GetDisplayName(), QStringLiteral("kept: Session 5")) << c.what;
    }
}

// A session file named on the command line or in the recent list may be a pipe: it is no session
// file, and reading it must not wait for a writer with the program's window frozen.
TEST(SessionFile, PipeIsNoSessionFileAndIsNotWaitedFor)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pipe.qrg"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    auto read = std::async(std::launch::async, [&] {
        Session kept(5, QStringLiteral("kept"), 0);
        return ReadSessionFile(fifo, kept).result;
    });
    const bool finished = read.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    if (!finished) {
        const int w = ::open(QFile::encodeName(fifo).constData(), O_WRONLY);
        if (w >= 0)
            ::close(w);
    }
    EXPECT_TRUE(finished) << "reading a pipe waited for a writer";
    EXPECT_EQ(read.get(), SessionFileRead::Result::Unreadable);
}

TEST(SessionFile, ReadingsReadFromTheFileFailTheReadWhenTheFileEndsEarly)
{
    // The session container viewed through a map of the whole file, its readings read from a file:
    // the same file reads every word back; one cut short inside the readings of a gas
    // (as when the file shrinks while it is read) refuses the container and changes nothing, where a
    // copy out of the map would fault.
    QTemporaryDir dir;
    const SessionPtr s = LargeSession(3, 40000);
    const QString path = dir.filePath("whole.qrg");
    ASSERT_TRUE(SaveSessionFile(*s, 129, path));
    QFile mappedFile(path);
    ASSERT_TRUE(mappedFile.open(QIODevice::ReadOnly));
    const uchar* mapped = mappedFile.map(0, mappedFile.size());
    ASSERT_NE(mapped, nullptr);
    const QByteArrayView whole(mapped, mappedFile.size());
    ContainerView outer;
    QByteArrayView sessionData;
    ASSERT_TRUE(outer.Parse(whole));
    ASSERT_TRUE(outer.FindBlockData(QLatin1String("SessionDataBlock"), sessionData));
    const qsizetype lastReadings = ReadingsOffset(whole.toByteArray(), 2);
    ASSERT_GT(lastReadings, 0);

    const struct
    {
        const char* what;
        qsizetype size; // of the file the readings are read from
        bool read;
    } cases[] = {
        {"the whole file", whole.size(), true},
        {"cut inside the last gas's readings", lastReadings + 1001, false},
        {"cut where the last gas's readings start", lastReadings, false},
        {"cut before the first gas", 100, false},
    };
    for (const auto& c : cases) {
        const QString cutPath = dir.filePath("cut.qrg");
        WriteFile(cutPath, whole.first(c.size).toByteArray());
        QFile cut(cutPath);
        ASSERT_TRUE(cut.open(QIODevice::ReadOnly));
        const FileBlockCopier fromFile(cut, mapped, std::size_t(whole.size()));
        Session back(5, QStringLiteral("kept"), 0);
        EXPECT_EQ(back.ReadContainer(sessionData, 2, &fromFile), c.read) << c.what;
        if (c.read) {
            ASSERT_EQ(back.GetGasCount(), 3);
            for (int g = 0; g < 3; ++g)
                EXPECT_EQ(*back.GetGas(g)->GetReadings(), *s->GetGas(g)->GetReadings()) << g;
        } else {
            EXPECT_EQ(back.GetGasCount(), 0) << c.what;
            EXPECT_EQ(back.GetDisplayName(), QStringLiteral("kept: Session 5")) << c.what;
        }
    }

    // A block that does not lie inside the mapped bytes is not read.
    const FileBlockCopier fromFile(mappedFile, mapped, std::size_t(whole.size()));
    char out[16];
    const QByteArray elsewhere(16, 'x');
    EXPECT_TRUE(fromFile.Copy(whole.sliced(whole.size() - 16), out));
    EXPECT_FALSE(fromFile.Copy(elsewhere, out));
    EXPECT_FALSE(fromFile.Copy(QByteArrayView(mapped + whole.size() - 8, 16), out));
}

// Another program may shorten a session file while it is being opened (a copy still running, a sync
// tool replacing it): the read then finds the file shorter than the size it had when opened, wherever
// the cut falls, and refuses it as damaged with the session unchanged. Nothing is read through a map of
// the file, where a page past the new end would end the program with a bus error. (A file cut after
// its records were read, inside the readings, is refused by the gas: see the test above.)
TEST(SessionFile, AFileShortenedWhileItIsReadIsRefusedNotAFault)
{
    QTemporaryDir dir;
    const SessionPtr s = LargeSession(3, 40000);
    const QByteArray graph(5000, 'g');
    const QString original = dir.filePath("original.qrg");
    ASSERT_TRUE(SaveSessionFile(*s, 5, original, &graph));
    QFile originalFile(original);
    ASSERT_TRUE(originalFile.open(QIODevice::ReadOnly));
    const QByteArray whole = originalFile.readAll();
    const qsizetype firstReadings = ReadingsOffset(whole, 0);
    const qsizetype lastReadings = ReadingsOffset(whole, 2);
    const qsizetype graphAt = whole.indexOf(graph);
    ASSERT_GT(firstReadings, 0);
    ASSERT_GT(lastReadings, firstReadings);
    ASSERT_GT(graphAt, lastReadings);

    using R = SessionFileRead::Result;
    const struct
    {
        const char* what;
        qsizetype length; // what is left of the file when it is read
        R result;
    } cases[] = {
        {"emptied", 0, R::Damaged},
        {"inside the header", 5, R::Damaged},
        {"inside the directory", 20, R::Damaged},
        {"inside the session's records", 300, R::Damaged},
        {"before the first gas's readings", firstReadings - 1, R::Damaged},
        {"inside the first gas's readings", firstReadings + 999, R::Damaged},
        {"inside the last gas's readings", lastReadings + 40000, R::Damaged},
        {"inside the graph block", graphAt + 10, R::Damaged},
        {"the last byte", whole.size() - 1, R::Damaged},
        {"not cut", whole.size(), R::Read},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath("cut.qrg");
        WriteFile(path, whole);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const auto size = std::uint64_t(file.size()); // as it was when opened
        ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), off_t(c.length)), 0);
        Session back(5, QStringLiteral("kept"), 0);
        const SessionFileRead read = ReadSessionFile(file, size, back);
        EXPECT_EQ(read.result, c.result);
        if (c.result == R::Read) {
            ASSERT_EQ(back.GetGasCount(), 3);
            EXPECT_EQ(*back.GetGas(2)->GetReadings(), *s->GetGas(2)->GetReadings());
            EXPECT_EQ(read.graphData, graph);
        } else {
            EXPECT_EQ(back.GetGasCount(), 0);
            EXPECT_EQ(back.GetDisplayName(), QStringLiteral("kept: Session 5"));
            EXPECT_FALSE(read.graphData);
        }
    }
}
