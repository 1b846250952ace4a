// The serial comms end to end: QSerialPort on a real pseudo-terminal, a simulated logger on the
// other end. Units are found by the listening poll, identified, downloaded, read, written, their
// clocks set and their logs cleared; wire faults give resends and, when they last, the time-out; the
// user's Disconnect keeps the unit disconnected until the user connects or the unit is taken away.
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSerialPort>
#include <QSysInfo>

#include "comms/serial/SerialPortLock.h"
#include "tests/comms/serial/SerialOverPtyFixture.h"

using namespace comms;
using Family = SimQuorelLogger::Family;
using Clock = std::chrono::steady_clock;

namespace {

// A lock file for the pseudo-terminal where QSerialPort looks for one (the first lock folder it can
// use), taken away again at the end with the file Qt makes beside it while it removes a stale lock.
class PtyLockFile
{
public:
    explicit PtyLockFile(const QString& device)
    {
        for (const QString& folder : SerialLockFolders()) {
            const QFileInfo info(folder);
            if (info.isDir() && info.isReadable() && info.isWritable()) {
                m_path = folder + QLatin1Char('/') + SerialLockNames(device).constFirst();
                break;
            }
        }
    }
    ~PtyLockFile()
    {
        // Only the file written here: once the port has opened, the lock is the port's own.
        QFile f(m_path);
        if (!m_written.isEmpty() && f.open(QIODevice::ReadOnly) && f.readAll() == m_written) {
            f.close();
            QFile::remove(m_path);
        }
        if (!m_path.isEmpty())
            QFile::remove(m_path + QStringLiteral(".rmlock"));
    }
    PtyLockFile(const PtyLockFile&) = delete;
    PtyLockFile& operator=(const PtyLockFile&) = delete;

    // Empty when this account can use no lock folder.
    QString Path() const { return m_path; }
    bool Write(const QByteArray& contents)
    {
        QFile f(m_path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly) || f.write(contents) != contents.size())
            return false;
        m_written = contents;
        return true;
    }

private:
    QString m_path;
    QByteArray m_written;
};

} // namespace

TEST_F(SerialOverPty, TypeAUnitFoundIdentifiedDownloadedReadWrittenSetAndCleared)
{
    Start(Family::TypeA);
    FindAndConnect();
    EXPECT_EQ(comms->GetDeviceType(), DEVICE_TYPE_A);
    EXPECT_EQ(comms->UnitNumber(), 2 + 3 * 256);
    EXPECT_EQ(comms->GetSerialNumberText(), QStringLiteral("JVL00328450"));

    auto image = boost::make_shared<QByteArray>();
    ASSERT_TRUE(comms->DownloadLog(&requester, image, 0));
    ASSERT_TRUE(RunUntil([&] { return !starter.starts.empty(); }, 60));
    EXPECT_EQ(*image, unit->Memory());
    ASSERT_EQ(sink.saved.size(), 1u);
    EXPECT_EQ(sink.saved[0], unit->Memory());
    EXPECT_EQ(sink.deviceCodes[0], 9);
    EXPECT_TRUE(starter.starts[0].typeA);
    EXPECT_TRUE(Idle());

    auto params = boost::make_shared<QByteArray>();
    ASSERT_TRUE(comms->ReadParameters(&requester, params, 0));
    ASSERT_TRUE(RunUntil([&] { return Idle(); }));
    ASSERT_EQ(params->size(), 84);
    EXPECT_EQ(std::uint8_t(params->at(1)), unit->Register(7));
    EXPECT_EQ(std::uint8_t(params->at(83)), unit->Register(128));

    auto write = boost::make_shared<QByteArray>(params->mid(5)); // 79 bytes
    (*write)[78] = char(0x5A);
    ASSERT_TRUE(comms->WriteParameters(&requester, write, 0));
    ASSERT_TRUE(RunUntil([&] { return Idle(); }));
    EXPECT_EQ(unit->Register(128), 0x5A);

    ASSERT_TRUE(comms->SetClock(&requester, OleDateTime(2025, 7, 14, 9, 30, 0)));
    ASSERT_TRUE(RunUntil([&] { return Idle(); }));
    EXPECT_EQ(unit->Clock(), (std::array<int, 6>{2025, 7, 14, 9, 30, 0}));

    ASSERT_TRUE(comms->ClearLog(&requester));
    ASSERT_TRUE(RunUntil([&] { return Idle(); }));
    EXPECT_EQ(unit->Register(7), 0);
    EXPECT_EQ(unit->Register(8), 0);
    EXPECT_EQ(AnswersToRequester(), std::vector<Heard>(4, H("req", "Comms Finished")));
}

TEST_F(SerialOverPty, TypeBUnitFoundIdentifiedDownloadedReadWrittenSetAndCleared)
{
    Start(Family::TypeBCD);
    host.trayMode = true; // the block flow
    FindAndConnect();
    EXPECT_EQ(comms->GetDeviceType(), DEVICE_TYPE_B);
    EXPECT_EQ(comms->GetDeviceTypeName(), QStringLiteral("Type B"));
    EXPECT_EQ(comms->UnitNumber(), 0x0102);

    auto image = boost::make_shared<QByteArray>();
    ASSERT_TRUE(comms->DownloadLog(&requester, image, 0));
    ASSERT_TRUE(RunUntil([&] { return !starter.starts.empty(); }, 60));
    // The header's 32 blocks, zeros, then the log's blocks: 1000 words whose newest is at 10000,
    // from 8000 (block 63) to 10001 (block 79).
    const QByteArray memory = unit->Memory();
    QByteArray want = memory.left(4096); // the header, then the log's blocks 63-79
    want.resize(62 * 128, '\0');
    want += memory.mid(62 * 128, 17 * 128);
    ASSERT_EQ(sink.saved.size(), 1u);
    EXPECT_EQ(sink.saved[0], want);
    EXPECT_FALSE(starter.starts[0].typeA);
    EXPECT_EQ(*image, want);                          // the requester's buffer is the raw download, as saved
    EXPECT_EQ(starter.starts[0].image.size(), 65536); // the parser's copy has the memory's size

    host.trayMode = false; // the plain flow: the whole memory
    sink.saved.clear();
    ASSERT_TRUE(comms->DownloadLog(&requester, image, 0));
    ASSERT_TRUE(RunUntil([&] { return starter.starts.size() == 2; }, 60));
    EXPECT_EQ(*image, memory);

    auto params = boost::make_shared<QByteArray>();
    ASSERT_TRUE(comms->ReadParameters(&requester, params, 0));
    ASSERT_TRUE(RunUntil([&] { return Idle(); }));
    EXPECT_EQ(*params, memory.left(4096));

    auto write = boost::make_shared<QByteArray>(params->left(512));
    (*write)[318] = char(0xA5);
    (*write)[33] = char(0xEE); // not in the write list
    ASSERT_TRUE(comms->WriteParameters(&requester, write, 0));
    ASSERT_TRUE(RunUntil([&] { return Idle(); }, 60));
    EXPECT_EQ(unit->Register(318), 0xA5);
    EXPECT_EQ(unit->Register(33), std::uint8_t(memory.at(33)));

    ASSERT_TRUE(comms->SetClock(&requester, OleDateTime(2003, 4, 5, 6, 7, 8)));
    ASSERT_TRUE(RunUntil([&] { return Idle(); }));
    EXPECT_EQ(unit->Clock(), (std::array<int, 6>{2003, 4, 5, 6, 7, 8}));

    ASSERT_TRUE(comms->ClearLog(&requester));
    ASSERT_TRUE(RunUntil([&] { return Idle(); }));
    EXPECT_EQ(unit->Register(22), 0);
    EXPECT_EQ(unit->Register(23), 0);
    EXPECT_EQ(AnswersToRequester(), std::vector<Heard>(4, H("req", "Comms Finished")));
}

TEST_F(SerialOverPty, CorruptedAndShortBlocksAreAskedForAgain)
{
    Start(Family::TypeA);
    unit->InjectBlockFault(7, SimQuorelLogger::BlockFault::CorruptData);
    unit->InjectBlockFault(300, SimQuorelLogger::BlockFault::DropByte);
    FindAndConnect();
    auto image = boost::make_shared<QByteArray>();
    ASSERT_TRUE(comms->DownloadLog(&requester, image, 0));
    ASSERT_TRUE(RunUntil([&] { return !starter.starts.empty() || !comms->IsRequestRunning(); }, 60));
    ASSERT_EQ(starter.starts.size(), 1u);
    EXPECT_EQ(*image, unit->Memory());
    EXPECT_EQ(unit->BlockTransmissions(), 514); // each spoilt block sent twice
    const QByteArray sent = sim->Received();
    EXPECT_EQ(sent.count(char(0x15)), 3); // the start, the corrupted block, the short block's time-out
}

TEST_F(SerialOverPty, SilenceTimesOutAndKeepsEveryBlockThatArrived)
{
    Start(Family::TypeA);
    unit->InjectBlockFault(40, SimQuorelLogger::BlockFault::Silence);
    FindAndConnect();
    auto image = boost::make_shared<QByteArray>();
    ASSERT_TRUE(comms->DownloadLog(&requester, image, 0));
    ASSERT_TRUE(RunUntil([&] { return !comms->IsRequestRunning(); }, 60));
    EXPECT_EQ(AnswersToRequester(), std::vector<Heard>({H("req", "Comms Failed", 4)}));
    ASSERT_FALSE(prompt.calls().empty());
    EXPECT_EQ(prompt.calls().back().text, QStringLiteral("Communications Time Out"));
    ASSERT_EQ(sink.saved.size(), 1u);
    EXPECT_EQ(sink.saved[0], unit->Memory().left(40 * 128));
    EXPECT_TRUE(starter.starts.empty());
    // The block's request and its six resends. The simulator's thread may still be reading the last
    // of them when the request has ended, so it is given time to take in what was written.
    const auto naksAfterLastAck = [this] {
        const QByteArray sent = sim->Received();
        return sent.mid(sent.lastIndexOf(char(0x06)) + 1).count(char(0x15));
    };
    RunUntil([&] { return naksAfterLastAck() >= 6; }, 5);
    EXPECT_EQ(naksAfterLastAck(), 6);
}

TEST_F(SerialOverPty, OwnOpenerResolvesPortsThroughTheMapGivenLater)
{
    // The application gives its COM table after construction; the comms object's own opener must
    // then open the device that table names, not the one the profile map would.
    auto own = std::make_unique<CQuorelComms>();
    own->SetComPortMap(&map);
    own->OpenPort(kPtyCom);
    EXPECT_TRUE(own->IsPortOpen());
    own.reset();

    PtyMap empty; // names no device for any number
    auto unmapped = std::make_unique<CQuorelComms>();
    unmapped->SetComPortMap(&empty);
    unmapped->OpenPort(kPtyCom);
    EXPECT_FALSE(unmapped->IsPortOpen());
}

// A port whose device is there but will not open (another program holds it) leaves the user told
// why, once however often it is retried, and the unit is found as soon as the port is free.
TEST_F(SerialOverPty, APortHeldElsewhereIsToldOnceAndTheUnitFoundOnceItIsFree)
{
    UseThePtyAsTheProfilePort();
    auto holder = std::make_unique<QSerialPort>(pty.slavePath());
    ASSERT_TRUE(holder->open(QIODevice::ReadWrite)) << holder->errorString().toStdString();

    Start(Family::TypeBCD, 128, false);
    comms->InitControls(); // as the bar is made in the program: a port opened later starts listening
    const auto until = Clock::now() + std::chrono::seconds(2); // many retries of the port
    RunUntil([&] { return Clock::now() > until; });
    EXPECT_EQ(comms->GetMode(), COMMSMODE_PORT_ERROR);
    ASSERT_EQ(prompt.calls().size(), 1u);
    const ScriptedPrompt::Call told = prompt.calls()[0];
    EXPECT_EQ(told.kind, QStringLiteral("warning"));
    // The holder's lock file names it (this test program).
    const QString opening = QStringLiteral("COM%1 (%2) is in use: its lock file ").arg(kPtyCom).arg(pty.slavePath());
    EXPECT_TRUE(told.text.startsWith(opening)) << told.text.toStdString();
    EXPECT_TRUE(told.text.contains(QStringLiteral(" names process %1 (").arg(::getpid()))) << told.text.toStdString();

    holder.reset(); // the other program lets the port go
    EXPECT_TRUE(RunUntil([&] { return comms->GetMode() == COMMSMODE_CONNECTED; }));
    EXPECT_EQ(prompt.calls().size(), 1u);

    // An adapter that is not plugged in (a COM number with no device) is waited for silently. (The
    // bar's own timer may open the profile's port again while the messages are delivered.)
    comms->OpenPort(kPtyCom + 1);
    EXPECT_FALSE(comms->IsPortOpen());
    Deliver();
    EXPECT_EQ(prompt.calls().size(), 1u);
}

// Another program that is running holds the port by its lock file: the user is told which process
// it is, once however often the port is tried again, in a box and in place of "Communications
// Inactive" on the bar (the start page shows the bar's text); the unit is found once it has ended.
TEST_F(SerialOverPty, APortLockedByARunningProgramNamesItOnceAndTheUnitIsFoundWhenItEnds)
{
    PtyLockFile lock(pty.slavePath());
    if (lock.Path().isEmpty())
        GTEST_SKIP() << "this account may write in no serial lock folder";
    QProcess holder;
    holder.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(holder.waitForStarted());
    const qint64 pid = holder.processId();
    // Qt's own form, as another run of a Qt program leaves it: process, program, host.
    ASSERT_TRUE(lock.Write(QByteArray::number(pid) + "\nsleep\n" + QSysInfo::machineHostName().toLocal8Bit() +
                           "\n"));

    UseThePtyAsTheProfilePort();
    Start(Family::TypeBCD, 128, false);
    comms->InitControls();
    const auto until = Clock::now() + std::chrono::seconds(2); // many tries of the port
    RunUntil([&] { return Clock::now() > until; });
    EXPECT_EQ(comms->GetMode(), COMMSMODE_PORT_ERROR);
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_EQ(prompt.calls()[0].kind, QStringLiteral("warning"));
    const QString told = prompt.calls()[0].text;
    EXPECT_TRUE(told.startsWith(QStringLiteral("COM%1 (%2) is in use: its lock file %3 names process %4 (sleep), "
                                               "which is running and holds the port.")
                                    .arg(kPtyCom)
                                    .arg(pty.slavePath(), lock.Path())
                                    .arg(pid)))
        << told.toStdString();
    EXPECT_EQ(comms->StatusText()->text(), QStringLiteral("COM%1 in use by process %2 (sleep)").arg(kPtyCom).arg(pid));
    EXPECT_TRUE(comms->StatusTextStandsAlone());
    bool listenersTold = false;
    for (const Heard& h : Deliver())
        listenersTold = listenersTold || (h.who == QStringLiteral("lis") && h.message == QStringLiteral("Quorel No Comms"));
    EXPECT_TRUE(listenersTold);

    // The program ends; its lock is left behind, and the next try removes it.
    holder.kill();
    holder.waitForFinished();
    EXPECT_TRUE(RunUntil([&] { return comms->GetMode() == COMMSMODE_CONNECTED; }));
    EXPECT_EQ(prompt.calls().size(), 1u);
    EXPECT_FALSE(comms->StatusTextStandsAlone());
}

// A lock left behind by a run that was stopped, owned by another user, which this account cannot
// remove: the user is told that the port is locked, by whose file, and who can remove it. Run as
// root: the lock is made root's and the port opened by the probe under the "nobody" account.
TEST_F(SerialOverPty, ALockLeftByAnotherUsersStoppedRunSaysWhoCanRemoveIt)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to make a lock file of another user and open the port as a third";
    PtyLockFile lock(pty.slavePath());
    ASSERT_FALSE(lock.Path().isEmpty());
    QProcess ended;
    ended.start(QStringLiteral("true"), {});
    ASSERT_TRUE(ended.waitForStarted());
    const qint64 pid = ended.processId();
    ASSERT_TRUE(ended.waitForFinished());
    ASSERT_TRUE(lock.Write(QByteArray::number(pid).rightJustified(10) + "\n")); // the UUCP form
    // The probe's account may use the pseudo-terminal, not the lock.
    ASSERT_EQ(::chmod(pty.slavePath().toLocal8Bit().constData(), 0666), 0);

    QProcess probe;
    probe.setProgram(QStringLiteral(SERIAL_LOCK_PROBE));
    probe.setArguments({pty.slavePath()});
    probe.setChildProcessModifier([] {
        // nobody:nogroup; the child ends at once when it cannot change.
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(3);
    });
    probe.start();
    ASSERT_TRUE(probe.waitForFinished(60000));
    const QString out = QString::fromLocal8Bit(probe.readAllStandardOutput());
    ASSERT_EQ(probe.exitCode(), 0) << out.toStdString() << probe.readAllStandardError().toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("warning: COM3 (%1) is locked: its lock file %2 names process %3, "
                                            "which is no longer running.")
                                 .arg(pty.slavePath(), lock.Path())
                                 .arg(pid)))
        << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("it belongs to the user root, and this account could not remove it")))
        << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("status: COM3 locked by a left-over lock file"))) << out.toStdString();
    EXPECT_TRUE(QFile::exists(lock.Path()));
}

// The user's Disconnect: the unit stays in range and keeps answering, but the link is not made again
// until the user connects; a unit taken away (silent) ends the hold, and the next one in range
// connects by itself.
TEST_F(SerialOverPty, UserDisconnectStaysDisconnectedUntilTheUserConnects)
{
    Start(Family::TypeBCD);
    FindAndConnect();
    const auto connects = [&] {
        int n = 0;
        for (const QByteArray& c : unit->Commands())
            n += c == "#0?" ? 1 : 0; // the first query of every identification
        return n;
    };
    ASSERT_EQ(connects(), 1);

    ASSERT_TRUE(comms->UserDisconnect());
    // Well over the two seconds in which auto connect used to take the unit again.
    const auto until = Clock::now() + std::chrono::seconds(3);
    RunUntil([&] { return Clock::now() > until; });
    EXPECT_EQ(unit->Commands().back(), "X"); // released, and asked nothing since
    EXPECT_EQ(comms->GetMode(), COMMSMODE_LISTENING);
    EXPECT_EQ(connects(), 1);
    EXPECT_TRUE(comms->IsInRange());
    EXPECT_TRUE(comms->ConnectButton()->isEnabled());
    EXPECT_EQ(comms->ConnectButton()->text(), QStringLiteral("Connect"));

    // The user connects again.
    comms->OnConnectClicked();
    ASSERT_TRUE(RunUntil([&] { return comms->GetMode() == COMMSMODE_CONNECTED; }));
    EXPECT_EQ(connects(), 2);
    EXPECT_FALSE(comms->IsHeldDisconnected());

    // Held again, then the unit taken away and another put in its place: it connects by itself.
    ASSERT_TRUE(comms->UserDisconnect());
    sim->SetSilent(true);
    ASSERT_TRUE(RunUntil([&] { return !comms->IsHeldDisconnected(); }, 10));
    sim->SetSilent(false);
    ASSERT_TRUE(RunUntil([&] { return comms->GetMode() == COMMSMODE_CONNECTED; }));
    EXPECT_EQ(connects(), 3);
}

// The adapter taken out while a unit is connected (the port's other end gone): the bar tells of the
// error and offers nothing to press until a unit is there again: its button no longer reads
// "Disconnect", which had nothing left to disconnect.
TEST_F(SerialOverPty, APortLostWhileConnectedLeavesNoDisconnectButton)
{
    Start(Family::TypeBCD);
    FindAndConnect();
    ASSERT_EQ(comms->ConnectButton()->text(), QStringLiteral("Disconnect"));
    ASSERT_TRUE(comms->ConnectButton()->isEnabled());

    sim->Stop();
    pty.CloseMaster();
    ASSERT_TRUE(RunUntil([&] { return comms->GetMode() == COMMSMODE_PORT_ERROR; }));
    EXPECT_EQ(comms->StatusText()->text(), QStringLiteral("ERROR: Communications now Inactive"));
    EXPECT_NE(comms->ConnectButton()->text(), QStringLiteral("Disconnect"));
    EXPECT_FALSE(comms->ConnectButton()->isEnabled());
}

// In tray mode the frame replaces the comms object after a disconnect, and it does so in the loop of
// the time-out's own message boxes. The object it replaced returns from those boxes into the tick
// that timed out: it must let the port be. It opened it again there and held it, so that the object
// in its place could not open it ("could not be opened: Permission error while locking the
// device") or lost the unit to it.
TEST_F(SerialOverPty, AnObjectReplacedDuringItsTimeOutLetsThePortBe)
{
    UseThePtyAsTheProfilePort();
    Start(Family::TypeA);
    unit->InjectBlockFault(40, SimQuorelLogger::BlockFault::Silence);
    FindAndConnect();
    prompt.whileTelling = [this] { comms->Retire(); };
    ASSERT_TRUE(comms->DownloadLog(&requester, boost::make_shared<QByteArray>(), 0));
    ASSERT_TRUE(RunUntil([&] { return !comms->IsRequestRunning() && comms->IsRetired(); }, 60));
    Deliver();
    ASSERT_FALSE(prompt.calls().empty());
    EXPECT_EQ(prompt.calls().back().text, QStringLiteral("Communications Time Out"));
    EXPECT_FALSE(comms->IsPortOpen());

    CQuorelComms next;
    next.SetComPortMap(&map);
    next.OpenPort(kPtyCom);
    EXPECT_TRUE(next.IsPortOpen());
}
