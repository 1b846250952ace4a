// Log: sessions and copies, the entry points' checks and the launch of a worker.
#include <vector>

#include <QThread>
#include <gtest/gtest.h>

#include "data/logs/Log.h"
#include "data/logs/Ring5300.h"
#include "platform/ScriptedPrompt.h"
#include "tests/data/logs/MessageRecorder.h"

namespace {

ImagePtr Bytes(qsizetype size, char fill = '\0')
{
    return ImagePtr(new QByteArray(size, fill));
}

LogPtr MakeLog()
{
    return LogPtr(new Log(QStringLiteral("Unit"), QStringLiteral("/tmp/x.qel"), 7));
}

} // namespace

TEST(Log, GetSessionOutsideTheListGivesTheDefaultSession)
{
    Log log(QStringLiteral("Unit"), QStringLiteral("path"), 3);
    log.AddSession(SessionPtr(new Session(1, QStringLiteral("Unit"), 0)));
    EXPECT_EQ(log.GetSessionCount(), 1);
    EXPECT_EQ(log.GetSession(0)->GetName(), log.GetSession(2)->GetName());
    EXPECT_EQ(log.GetSession(0).get(), log.GetSession(2).get());
    EXPECT_TRUE(log.GetSession(0)->GetName().endsWith(QLatin1String("1000")));
    EXPECT_NE(log.GetSession(1).get(), log.GetSession(0).get());
    EXPECT_EQ(log.GetFlagByte(), 3);
}

TEST(Log, SourceNameAndCopy)
{
    Log unnamed(QString(), QStringLiteral("p"), 0);
    EXPECT_FALSE(unnamed.HasSourceName());
    EXPECT_EQ(unnamed.GetSourceName(), QString());

    Log log(QStringLiteral("Unit"), QStringLiteral("p.qel"), 9);
    log.SetName(QStringLiteral("store"));
    log.OrErrorFlags(16);
    log.SetLoggerLog(1);
    log.AddSession(SessionPtr(new Session(1, QStringLiteral("Unit"), 0)));
    Log copy(log);
    EXPECT_EQ(copy.GetName(), QString()); // the name is not copied
    EXPECT_EQ(copy.GetSourceName(), QStringLiteral("Unit"));
    EXPECT_EQ(copy.GetFilePath(), QStringLiteral("p.qel"));
    EXPECT_EQ(copy.GetErrorFlags(), 16);
    EXPECT_TRUE(copy.IsLoggerLog());
    EXPECT_EQ(copy.GetFlagByte(), 9);
    EXPECT_EQ(copy.GetSession(1).get(), log.GetSession(1).get());
    EXPECT_EQ(copy.GetSession(5).get(), log.GetSession(5).get()); // default session shared
}

TEST(Log, TooShortImagesAreRefusedBeforeAnyWorker)
{
    struct Case
    {
        const char* what;
        int family;
        qsizetype size;
    } cases[] = {
        {"Type A 4109", 1, 4109},
        {"Type B-D 4109", 2, 4109},
        {"5300 header only", 4, 8224},
        {"5300 with 31 ring bytes", 4, 8224 + 31},
        {"5300 with 10 ring bytes (the unroll example's size)", 4, 8224 + 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MessageRecorder rec;
        LogPtr log = MakeLog();
        const ImagePtr image = Bytes(c.size);
        const bool started = c.family == 1   ? log->ProcessImageTypeA(&rec, image, 1)
                             : c.family == 2 ? log->ProcessImageTypeBCD(&rec, image, 1)
                                             : log->ProcessImage5300(&rec, image, 1);
        EXPECT_FALSE(started);
        EXPECT_EQ(rec.Drain(), QStringList{"Failed 0"});
    }
}

TEST(Log, HeaderChecksOfTheSerialLoggers)
{
    // 4110 bytes pass the size check; the count and end fields then decide.
    struct Case
    {
        const char* what;
        bool typeA;
        int countAt, count, endAt, end;
        bool started;
    } cases[] = {
        {"Type A count 0", true, 7, 0, 5, 0x2000, false},
        {"Type A end 255", true, 7, 20, 5, 255, false},
        {"Type A passes", true, 7, 20, 5, 0x2000, true},
        {"Type B-D count 0", false, 22, 0, 20, 0x2000, false},
        {"Type B-D end 4095", false, 22, 20, 20, 4095, false},
        {"Type B-D passes", false, 22, 20, 20, 0x2000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImagePtr image = Bytes(4110, char(0xFF));
        (*image)[0] = c.typeA ? 5 : char(128);
        (*image)[c.countAt] = char(c.count & 0xFF);
        (*image)[c.countAt + 1] = char(c.count >> 8);
        (*image)[c.endAt] = char(c.end & 0xFF);
        (*image)[c.endAt + 1] = char(c.end >> 8);
        MessageRecorder rec;
        LogPtr log = MakeLog();
        const bool started =
            c.typeA ? log->ProcessImageTypeA(&rec, image, 1) : log->ProcessImageTypeBCD(&rec, image, 1);
        EXPECT_EQ(started, c.started);
        if (!c.started)
            EXPECT_EQ(rec.Drain(), QStringList{"Failed 0"});
        else
            EXPECT_EQ(rec.Drain().last(), QStringLiteral("Finished"));
    }
}

TEST(Log, TheCallersImageIsNeverChanged)
{
    // Type A pads, Type B-D cuts, the 5300 removes its header and rolls its ring: all on the log's own
    // byte array, which copies the shared bytes before it changes them.
    ImagePtr typeA = Bytes(5000, char(0xFF));
    (*typeA)[0] = 5;
    (*typeA)[7] = 20;
    (*typeA)[5] = 0;
    (*typeA)[6] = 0x20;
    ImagePtr typeB = Bytes(70000, '\0');
    (*typeB)[0] = char(0x82);
    (*typeB)[22] = 20;
    (*typeB)[21] = 0x20;
    const QByteArray beforeA = *typeA, beforeB = *typeB;
    MessageRecorder rec;
    MakeLog()->ProcessImageTypeA(&rec, typeA, 0);
    MakeLog()->ProcessImageTypeBCD(&rec, typeB, 0);
    EXPECT_EQ(*typeA, beforeA);
    EXPECT_EQ(*typeB, beforeB);
}

TEST(Log, TheLinkWorkersReadTheCallersBytesWithoutACopy)
{
    // The K7 and 5400 workers only read the image: the log shares the caller's bytes. Bytes the
    // caller only borrows are copied, since nothing would keep them alive for the worker.
    MessageRecorder rec;
    const ImagePtr owned = Bytes(100);
    const LogPtr shared = MakeLog();
    shared->ProcessImageK7(&rec, owned);
    EXPECT_EQ(shared->GetImage()->constData(), owned->constData());

    std::vector<char> buffer(100, '\0');
    const ImagePtr borrowed(new QByteArray(QByteArray::fromRawData(buffer.data(), qsizetype(buffer.size()))));
    const LogPtr copied = MakeLog();
    copied->ProcessImage5400(&rec, borrowed);
    EXPECT_NE(copied->GetImage()->constData(), buffer.data());
    EXPECT_EQ(*copied->GetImage(), *borrowed);
    buffer.assign(buffer.size(), 'x'); // the caller's buffer changes (or goes): the log's bytes do not
    EXPECT_EQ(*copied->GetImage(), QByteArray(100, '\0'));
    EXPECT_EQ(rec.Drain(), (QStringList{"Failed 0", "Failed 0"}));
}

TEST(Log, TypeBCDImageIsSizedByItsDeviceCode)
{
    // 0x82 gives a 16 KB memory, any other code 64 KB; the end position is clamped to the ring.
    for (const auto& [code, size] : std::vector<std::pair<int, int>>{{0x82, 16384}, {0x80, 65536}}) {
        ImagePtr image = Bytes(20000, '\0');
        (*image)[0] = char(code);
        (*image)[22] = 20;
        (*image)[21] = char(0xFF);
        (*image)[20] = char(0xF0); // end 0xFFF0
        LogPtr log = MakeLog();
        MessageRecorder rec;
        EXPECT_TRUE(log->ProcessImageTypeBCD(&rec, image, 0));
        EXPECT_EQ(log->GetImage()->size(), size);
        EXPECT_EQ(log->GetWorkBuffer()->size(), 4096);
    }
}

TEST(Log, The5300RingIsUnrolledAsTheUnitWritesIt)
{
    // The unit's own example: 10 ring bytes, write position 3, 3 logged words (t = 6 > w).
    QByteArray ring;
    for (int k = 0; k < 10; ++k)
        ring.append(char(k));
    const QByteArray unrolled = Ring5300::Unroll(ring, 6, 3);
    EXPECT_EQ(unrolled, QByteArray::fromHex("08090001020304050607"));
    // t <= w: only cut after the write position.
    EXPECT_EQ(Ring5300::Unroll(ring, 4, 5), ring.left(7));

    const Ring5300::Prepared p = Ring5300::Prepare(ring, 3, 10, 3);
    EXPECT_EQ(p.image, unrolled);
    EXPECT_EQ(p.errorFlags, 0);
    // A count beyond the memory size is limited to half of it: 2^3 / 2 = 4 words.
    EXPECT_EQ(Ring5300::Prepare(ring, 100, 3, 3).loggedWords, 4u);
}

TEST(Log, The5300RingErrorsAreReported)
{
    struct Case
    {
        const char* what;
        std::uint32_t count, write;
        int flags;
    } cases[] = {
        {"count beyond the ring", 100, 4, 16},
        {"write position beyond the ring", 4, 40, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImagePtr memory = Bytes(8224 + 40, '\0');
        (*memory)[9] = 20;
        for (int k = 0; k < 4; ++k) {
            (*memory)[32 + k] = char(c.write >> (8 * k));
            (*memory)[36 + k] = char(c.count >> (8 * k));
        }
        LogPtr log = MakeLog();
        MessageRecorder rec;
        EXPECT_FALSE(log->ProcessImage5300(&rec, memory, 0));
        EXPECT_EQ(log->GetErrorFlags(), c.flags);
        EXPECT_EQ(rec.Drain(), QStringList{"Failed 0"}); // the receiver is told, not left waiting
    }
}

TEST(Log, LinkFamilyWorkersReportADownloadWithoutLogMemory)
{
    MessageRecorder rec;
    EXPECT_TRUE(MakeLog()->ProcessImage5400(&rec, Bytes(100)));
    EXPECT_TRUE(MakeLog()->ProcessImageK7(&rec, Bytes(100)));
    EXPECT_EQ(rec.Drain(), (QStringList{"Failed 0", "Failed 0"}));
}

TEST(Log, AnUnsharedLogRefusesToStartAWorker)
{
    MessageRecorder rec;
    Log log(QStringLiteral("Unit"), QStringLiteral("p"), 0);
    ImagePtr image = Bytes(5000, char(0xFF));
    (*image)[7] = 20;
    (*image)[6] = 0x20;
    EXPECT_FALSE(log.ProcessImageTypeA(&rec, image, 0));
    EXPECT_EQ(rec.Drain(), QStringList{"Failed 0"});
}

namespace {

int ThrowingWorker(const LogPtr& log)
{
    log->PostMessage(msg::LogSessionAdded, 1);
    throw std::runtime_error("broken image");
}

Prompt::Answer g_answer = Prompt::Answer::Cancel;
bool g_askedOnUserThread = false;

int AskingWorker(const LogPtr& log)
{
    log->RunOnUserThread([] {
        g_askedOnUserThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        g_answer = Prompt::current().yesNo(QStringLiteral("Keep the faulty sessions?"));
    });
    log->PostFinished();
    return 0;
}

} // namespace

TEST(Log, AnExceptionInAWorkerBecomesProcessFailed)
{
    MessageRecorder rec;
    LogPtr log = MakeLog();
    EXPECT_TRUE(log->StartWorker(&rec, Bytes(10), &ThrowingWorker));
    EXPECT_EQ(rec.Drain(), (QStringList{"Added 1", "Failed 2"}));
}

TEST(Log, AWorkersQuestionIsAnsweredDuringTheWait)
{
    ScriptedPrompt prompt;
    prompt.queueAnswer(Prompt::Answer::Yes);
    MessageRecorder rec;
    LogPtr log = MakeLog();
    EXPECT_TRUE(log->StartWorker(&rec, Bytes(10), &AskingWorker)); // returns: no deadlock
    EXPECT_TRUE(g_askedOnUserThread);
    EXPECT_EQ(g_answer, Prompt::Answer::Yes);
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_EQ(rec.Drain(), QStringList{"Finished"});
    EXPECT_EQ(rec.finishedLog.get(), log.get());
}
