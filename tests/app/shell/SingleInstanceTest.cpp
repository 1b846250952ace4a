// The single-instance hand-over: the frame rules, and a second start of the built program against a
// running copy played by this test.
#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTimer>

#include "app/SingleInstance.h"
#include "platform/ByteWriter.h"
#include "platform/Profile.h"
#include "tables/AppMessages.h"

namespace {

struct Received
{
    QStringList files;
    int forwardRequests = 0;
};

class HandOverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        msg::RegisterAll();
        m_instance = std::make_unique<SingleInstance>();
        ASSERT_TRUE(m_instance->Claim());
        QObject::connect(m_instance.get(), &SingleInstance::fileHandedOver,
                         [this](const QString& f) { m_received.files.push_back(f); });
        QObject::connect(m_instance.get(), &SingleInstance::bringForwardRequested,
                         [this] { ++m_received.forwardRequests; });
    }

    // Runs the built program as a second start with `args`, keeping this process's event loop going
    // so the running copy (this test) can answer. Returns the exit code, -1 when it did not end.
    int runSecondStart(const QStringList& args)
    {
        QProcess proc;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TRELVIX_PROFILE"), Profile::StorePath());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        proc.setProcessEnvironment(env);
        QEventLoop loop;
        QObject::connect(&proc, &QProcess::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(30000, &loop, &QEventLoop::quit); // a hung child fails the test, not the run
        m_elapsed.start();
        proc.start(QStringLiteral(TRELVIX_EXE), args);
        if (!proc.waitForStarted(10000))
            return -1;
        loop.exec();
        m_elapsedMs = m_elapsed.elapsed();
        QCoreApplication::processEvents(); // the running copy's queued handling of the frame
        if (proc.state() != QProcess::NotRunning) {
            proc.kill();
            proc.waitForFinished();
            return -1;
        }
        return proc.exitStatus() == QProcess::NormalExit ? proc.exitCode() : -1;
    }

    std::unique_ptr<SingleInstance> m_instance;
    Received m_received;
    QElapsedTimer m_elapsed;
    qint64 m_elapsedMs = 0;
};

} // namespace

TEST_F(HandOverTest, SecondStartHandsOverOnlyItsFirstFileAndEnds)
{
    ASSERT_TRUE(m_instance->Listen());
    EXPECT_EQ(runSecondStart({"-flag", "first.qrg", "/tmp/second.qrg"}), 0);
    ASSERT_EQ(m_received.files.size(), 1);
    // Made absolute against the second start's folder: the running copy has a folder of its own.
    EXPECT_EQ(m_received.files[0], QFileInfo(QStringLiteral("first.qrg")).absoluteFilePath());
    EXPECT_EQ(m_received.forwardRequests, 1);
}

TEST_F(HandOverTest, SecondStartWithoutFileOnlyBringsTheRunningCopyForward)
{
    ASSERT_TRUE(m_instance->Listen());
    EXPECT_EQ(runSecondStart({}), 0);
    EXPECT_TRUE(m_received.files.isEmpty());
    EXPECT_EQ(m_received.forwardRequests, 1);
}

TEST_F(HandOverTest, WithNobodyAnsweringTheSecondStartEndsAfterItsTries)
{
    // The lock is held but no window listens yet (a first copy still starting).
    EXPECT_EQ(runSecondStart({"a.qrg"}), 0);
    EXPECT_TRUE(m_received.files.isEmpty());
    EXPECT_EQ(m_received.forwardRequests, 0);
    EXPECT_GE(m_elapsedMs, SingleInstance::kConnectTries * SingleInstance::kTryPauseMs);
}

TEST_F(HandOverTest, StaleSocketIsReplaced)
{
    SingleInstance fresh(SingleInstance::DefaultBaseName() + QStringLiteral("-stale"));
    {
        // A socket left by a copy that ended without cleaning up: bound, never answered.
        const QByteArray path = QFile::encodeName(fresh.ServerName());
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        ASSERT_LT(std::size_t(path.size()), sizeof(addr.sun_path));
        std::memcpy(addr.sun_path, path.constData(), std::size_t(path.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
        ::close(fd);
        ASSERT_TRUE(QFileInfo::exists(fresh.ServerName()));
    }
    EXPECT_TRUE(fresh.Listen());
    EXPECT_TRUE(fresh.IsListening());
}

// The socket is reachable by its user alone, from the moment it has its name, and goes with its copy.
TEST_F(HandOverTest, TheSocketIsTheUsersAloneAndGoesWithItsCopy)
{
    ASSERT_TRUE(m_instance->Listen());
    struct stat st
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(m_instance->ServerName()).constData(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 0077, 0u) << std::oct << st.st_mode;
    EXPECT_EQ(st.st_uid, ::getuid());
    const QString name = m_instance->ServerName();
    m_instance.reset();
    EXPECT_FALSE(QFileInfo::exists(name));
}

TEST_F(HandOverTest, SecondListenerIsRefusedWhileTheFirstAnswers)
{
    ASSERT_TRUE(m_instance->Listen());
    SingleInstance other;
    EXPECT_FALSE(other.Listen());
}

TEST_F(HandOverTest, MalformedFramesAreIgnored)
{
    ASSERT_TRUE(m_instance->Listen());
    const auto send = [this](const QByteArray& bytes) {
        QLocalSocket s;
        s.connectToServer(m_instance->ServerName());
        ASSERT_TRUE(s.waitForConnected(2000));
        s.write(bytes);
        s.flush();
        QEventLoop loop;
        QObject::connect(&s, &QLocalSocket::disconnected, &loop, &QEventLoop::quit);
        QTimer::singleShot(3000, &loop, &QEventLoop::quit);
        loop.exec();
    };
    const QByteArray other =
        SingleInstance::EncodeFrame(QStringLiteral("Open Session"), QStringLiteral("x.qrg"));
    send(other);
    ByteWriter huge;
    huge.u32(18);
    huge.bytes(SingleInstance::EncodeFrame(QStringLiteral("Open File"), {}).mid(4, 18));
    huge.u32(0x7FFFFFFF);
    send(huge.data());
    ByteWriter odd;
    odd.u32(3);
    odd.bytes(QByteArray("abc"));
    send(odd.data());
    send(SingleInstance::EncodeFrame(QStringLiteral("Open File"), QStringLiteral("x.qrg")) +
         QByteArray("junk"));
    EXPECT_TRUE(m_received.files.isEmpty());
    EXPECT_EQ(m_received.forwardRequests, 0);
}

// One copy holds the lock while it lives, whatever was left at the lock's place before it: a file of a
// copy that ended without cleaning up, or a file held by another process (another copy).
TEST(SingleInstanceLock, OneCopyAtATime)
{
    const QString base = SingleInstance::DefaultBaseName() + QStringLiteral("-lock");
    {
        auto first = std::make_unique<SingleInstance>(base);
        ASSERT_TRUE(first->Claim());
        EXPECT_TRUE(first->Claim()); // held already
        SingleInstance second(base);
        EXPECT_FALSE(second.Claim());
        first.reset();
        EXPECT_FALSE(QFileInfo::exists(second.LockPath())) << "the lock file goes with its copy";
        EXPECT_TRUE(second.Claim());
    }
    // Left behind by a copy that was killed: its file, with its lines, taken over.
    SingleInstance later(base);
    {
        QFile left(later.LockPath());
        ASSERT_TRUE(left.open(QIODevice::WriteOnly));
        left.write("999999\ntrelvix\nelsewhere\n");
    }
    {
        ASSERT_TRUE(later.Claim());
        QFile held(later.LockPath());
        ASSERT_TRUE(held.open(QIODevice::ReadOnly));
        EXPECT_EQ(held.readLine().trimmed(), QByteArray::number(qint64(::getpid())));
    }
    // Held by another process: refused until that process lets go.
    SingleInstance other(base + QStringLiteral("-other"));
    const QByteArray path = QFile::encodeName(other.LockPath());
    int ready[2];
    int go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT, 0600);
        const bool locked = fd >= 0 && ::flock(fd, LOCK_EX) == 0;
        (void)!::write(ready[1], locked ? "1" : "0", 1);
        char c;
        (void)!::read(go[0], &c, 1); // until the test says go
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, '1');
    EXPECT_FALSE(other.Claim());
    (void)!::write(go[1], "x", 1);
    int status = 0;
    ::waitpid(child, &status, 0);
    for (int fd : {ready[0], ready[1], go[0], go[1]})
        ::close(fd);
    EXPECT_TRUE(other.Claim());
}

TEST(HandOverFrame, RoundTripAndBounds)
{
    QString file;
    const QByteArray frame =
        SingleInstance::EncodeFrame(QStringLiteral("Open File"), QStringLiteral("/a/b.qrg"));
    EXPECT_EQ(SingleInstance::DecodeFrame(frame, file), SingleInstance::FrameState::Complete);
    EXPECT_EQ(file, QStringLiteral("/a/b.qrg"));
    for (int cut = 0; cut < frame.size(); ++cut)
        EXPECT_EQ(SingleInstance::DecodeFrame(frame.left(cut), file), SingleInstance::FrameState::Incomplete)
            << cut;
    const QString tooLong(SingleInstance::kMaxFileNameBytes / 2 + 1, QLatin1Char('x'));
    EXPECT_EQ(
        SingleInstance::DecodeFrame(SingleInstance::EncodeFrame(QStringLiteral("Open File"), tooLong), file),
        SingleInstance::FrameState::Bad);
    const QString withNul = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    EXPECT_EQ(
        SingleInstance::DecodeFrame(SingleInstance::EncodeFrame(QStringLiteral("Open File"), withNul), file),
        SingleInstance::FrameState::Bad);
}
