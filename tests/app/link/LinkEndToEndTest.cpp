// The infrared link end to end through the main frame in relay mode: the frame builds and starts the
// link object, which finds a simulated unit behind the fake relay. A K7 unit's wrapped log is
// downloaded to a stand-in for the session selector view, which keeps the raw download and parses it
// with the K7 parser as the selector does; a Tlm unit's parameters, clock and log are worked on.
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/MainFrame.h"
#include "comms/CommsBase.h"
#include "comms/LinkNames.h"
#include "comms/link/CommsThread.h"
#include "comms/link/LinkRules.h"
#include "comms/serial/RawDownloadSink.h"
#include "controls/ControlId.h"
#include "controls/SCDlg.h"
#include "data/core/FileMan.h"
#include "data/logs/Log.h"
#include "data/model/Gas.h"
#include "data/model/Session.h"
#include "platform/Profile.h"
#include "platform/ScriptedPrompt.h"
#include "tables/AppMessages.h"
#include "tests/comms/link/LinkTestKit.h"
#include "tests/data/logs5400k7/FlashLogRun.h"
#include "tests/data/logs5400k7/FlashSessionLayout.h"
#include "tests/sim/LinkUnitImages.h"
#include "tests/sim/SimUnits.h"

using namespace linktest;

namespace {

struct SessionK7 : FlashSessionLayout
{
    void WriteTo(FlashImageBuilder& b) const
    {
        b.BeginSession(tag).Stamp253(stamp);
        WriteRowsAndEvents(b);
        b.PeakLevels(std::vector<FlashImageBuilder::Peak>(stamp.channels)).Stamp254(stamp);
    }
};

// The session selector's part: keep the raw download, then parse it (device code 140).
class SelectorStandIn : public QObject, public MessageReceiver, public RawDownloadSink
{
public:
    CMainFrame* frame = nullptr;
    boost::shared_ptr<QByteArray> saved;
    std::uint8_t savedCode = 0;
    LogPtr log;
    int finished = 0, failed = 0;

    void SaveRawDownload(const boost::shared_ptr<QByteArray>& data, int, std::uint8_t deviceCode) override
    {
        saved = data;
        savedCode = deviceCode;
    }
    QString GetLogName() override { return QStringLiteral("unit"); }
    QString GetLogPath() override { return QStringLiteral("/tmp/unit.qel"); }

    LPARAM_T onRegisteredMessage(const RegisteredMessage& m) override
    {
        if (m.id == msg::CommsFinished) {
            ++finished;
            SaveRawDownload(frame->m_downloadBuffer, 0, frame->m_comms->GetDeviceType() == 7 ? 140 : 136);
            log.reset(new Log(GetLogName(), GetLogPath(), 0));
            log->ProcessImageK7(this, frame->m_downloadBuffer);
        } else if (m.id == msg::CommsFailed) {
            ++failed;
        }
        return 0;
    }

protected:
    void customEvent(QEvent* e) override { dispatchRegistered(e); }
};

class Answers : public QObject, public MessageReceiver
{
public:
    QStringList heard;
    LPARAM_T onRegisteredMessage(const RegisteredMessage& m) override
    {
        heard << QStringLiteral("%1 %2").arg(RegisteredMessageName(m.id)).arg(m.wParam);
        return 0;
    }

protected:
    void customEvent(QEvent* e) override { dispatchRegistered(e); }
};

// The session selector's part in a download over the link: it hands the comms bar a Log that parses
// the download and reports to the bar, as the real selector does.
class BarLogStarter : public QObject, public MessageReceiver
{
public:
    CMainFrame* frame = nullptr;
    QString folder;
    int failed = 0;

    LPARAM_T onRegisteredMessage(const RegisteredMessage& m) override
    {
        if (m.id == msg::CommsFinished) {
            // The selector saves the raw download first: the log names that file.
            QFile raw(folder + QStringLiteral("/unit.qel"));
            if (raw.open(QIODevice::WriteOnly))
                raw.write(*frame->m_downloadBuffer);
            raw.close();
            const LogPtr log(new Log(QStringLiteral("unit"), folder + QStringLiteral("/unit.qel"), 0));
            frame->m_comms->SetLog(log);
            log->ProcessImageK7(frame->m_comms.get(), frame->m_downloadBuffer);
        } else if (m.id == msg::CommsFailed) {
            ++failed;
        }
        return 0;
    }

protected:
    void customEvent(QEvent* e) override { dispatchRegistered(e); }
};

struct RelayScene
{
    QTemporaryDir dir;
    SimRelay relay;
    ScriptedPrompt prompt;

    RelayScene()
    {
        const QString file = dir.filePath(QStringLiteral("relay.ini"));
        {
            QSettings s(file, QSettings::IniFormat);
            s.setValue(QStringLiteral("hostName"), QStringLiteral("127.0.0.1"));
            s.setValue(QStringLiteral("port"), relay.Port());
        }
        qputenv("TRELVIX_RELAY_SETTINGS", file.toUtf8());
        LinkNames::Reset();
    }
    ~RelayScene() { qunsetenv("TRELVIX_RELAY_SETTINGS"); }
};

} // namespace

TEST(LinkEndToEnd, K7WrappedLogIsDownloadedSavedParsedAndCleared)
{
    RelayScene scene;
    SimLinkUnit unit(SimLinkUnit::Family::K7);
    fixture::UnitK7 k7;
    linkfixture::PutBlocks(unit, k7);
    SessionK7 first = SimpleFlashSession<SessionK7>(1, 10);
    SessionK7 second = SimpleFlashSession<SessionK7>(2, 40);
    second.stamp.day = 18;
    const QByteArray log = FlashMemory({first, second});
    // The log wraps: its newest 0x100 bytes lie at the area's start, the rest below its end.
    const std::uint32_t areaStart = 0x20000, areaEnd = 0x20000 + 0x2000;
    unit.SetFlashLog(log, areaStart, areaEnd, areaStart + 0x100);
    scene.relay.SetUnit(&unit, QStringLiteral("Corvelle"));

    CMainFrame frame;
    auto* link = dynamic_cast<CCommsThread*>(frame.m_comms.get());
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(link->IsStarted());
    frame.m_comms->EnableComms(true);
    ASSERT_TRUE(WaitUntil([&] { return frame.m_comms->IsUnitConnected(); }));
    EXPECT_EQ(frame.m_comms->GetLogSize(), log.size());

    SelectorStandIn selector;
    selector.frame = &frame;
    frame.m_downloadBuffer = boost::make_shared<QByteArray>();
    ASSERT_TRUE(frame.m_comms->DownloadLog(&selector, frame.m_downloadBuffer, 0));
    ASSERT_TRUE(WaitUntil([&] { return selector.finished + selector.failed > 0 && selector.log; }, 20000));
    EXPECT_EQ(selector.failed, 0);
    EXPECT_EQ(selector.savedCode, 140);
    ASSERT_TRUE(selector.saved);
    FileMan download;
    ASSERT_TRUE(download.Parse(*selector.saved));
    EXPECT_EQ(*download.FindBlockData(QStringLiteral("FLASH")), log);
    EXPECT_GE(unit.FlashReads().size(), 2u); // the wrapped part, then the part below the write address

    // The same sessions as the fixture's own download gives.
    FlashLogRun expected(fixture::DownloadK7(log, k7), true);
    ASSERT_EQ(selector.log->GetSessionCount(), expected.log->GetSessionCount());
    ASSERT_GE(selector.log->GetSessionCount(), 2);
    for (int i = 0; i < selector.log->GetSessionCount(); ++i) {
        const SessionPtr got = selector.log->GetSession(i);
        const SessionPtr want = expected.log->GetSession(i);
        ASSERT_EQ(got->GetGasCount(), want->GetGasCount()) << i;
        EXPECT_EQ(*got->GetGas(0)->GetReadings(), *want->GetGas(0)->GetReadings()) << i;
        EXPECT_EQ(got->GetStoredStartTime(), want->GetStoredStartTime()) << i;
    }

    Answers answers;
    ASSERT_TRUE(frame.m_comms->ClearLog(&answers));
    ASSERT_TRUE(WaitUntil([&] { return !answers.heard.isEmpty(); }));
    EXPECT_EQ(answers.heard, QStringList{QStringLiteral("Comms Finished 0")});
    EXPECT_EQ(frame.m_comms->GetLogSize(), 0);
    EXPECT_EQ(linkproto::U32At(unit.Block(4), 8), 0u);
}

TEST(LinkEndToEnd, TlmParametersClockClearLogAndDisconnect)
{
    RelayScene scene;
    SimLinkUnit unit(SimLinkUnit::Family::Tlm);
    linkfixture::PutBlocks(unit);
    scene.relay.SetUnit(&unit, QStringLiteral("Tlm"));

    CMainFrame frame;
    frame.m_comms->EnableComms(true);
    ASSERT_TRUE(WaitUntil([&] { return frame.m_comms->IsUnitConnected(); }));
    Answers answers;
    auto params = boost::make_shared<QByteArray>();
    ASSERT_TRUE(frame.m_comms->ReadParameters(&answers, params, 0));
    ASSERT_TRUE(WaitUntil([&] { return !answers.heard.isEmpty(); }));
    FileMan read;
    ASSERT_TRUE(read.Parse(*params));
    ASSERT_TRUE(read.FindBlockData(QStringLiteral("COMMU")));
    EXPECT_EQ(*read.FindBlockData(QStringLiteral("COMMU")), unit.Block(5));

    // Written back with a new "USER": "USER", "OP_INFO" and "COMMU" reach the unit.
    QByteArray user = *read.FindBlockData(QStringLiteral("USER"));
    user[60] = 'Z';
    read.RemoveBlock(QStringLiteral("USER"));
    read.AddBlock(QStringLiteral("USER"), user);
    QByteArray bytes;
    read.Serialize(bytes);
    ASSERT_TRUE(frame.m_comms->WriteParametersRaw(&answers, bytes, 0));
    ASSERT_TRUE(WaitUntil([&] { return answers.heard.size() == 2; }));
    EXPECT_EQ(unit.CommittedBlocks(), (std::vector<int>{1, 4, 5}));
    EXPECT_EQ(unit.Block(1).at(60), 'Z');

    auto date = boost::make_shared<OleDateTime>();
    ASSERT_TRUE(frame.m_comms->SetClock(&answers, OleDateTime(2026, 12, 12, 8, 0, 0)));
    ASSERT_TRUE(frame.m_comms->ReadClock(&answers, date));
    EXPECT_EQ(*date, OleDateTime(2026, 12, 12, 8, 0, 0));
    ASSERT_TRUE(frame.m_comms->ClearLog(&answers));
    ASSERT_TRUE(WaitUntil([&] { return answers.heard.size() == 5; }));
    EXPECT_EQ(answers.heard.count(QStringLiteral("Comms Finished 0")), 5);

    ASSERT_TRUE(frame.m_comms->Disconnect());
    EXPECT_TRUE(WaitUntil([&] { return unit.ClosedByHost() && !frame.m_comms->IsUnitConnected(); }));
}

TEST(LinkEndToEnd, WithoutARelayTheBarSaysWhereToSetIt)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("relay.ini"));
    {
        QSettings s(file, QSettings::IniFormat);
        s.setValue(QStringLiteral("hostName"), QString());
    }
    qputenv("TRELVIX_RELAY_SETTINGS", file.toUtf8());
    ScriptedPrompt prompt;
    {
        CMainFrame frame;
        frame.m_comms->EnableComms(true);
        ASSERT_TRUE(
            WaitUntil([&] { return frame.m_comms->StatusText()->text().contains(QStringLiteral("relay")); }));
        Spin(300);
        EXPECT_TRUE(prompt.calls().empty()); // no box at start-up or at the listening retries
        EXPECT_FALSE(frame.m_comms->IsWorkerStopped());
        const QString shots = qEnvironmentVariable("TRELVIX_SCREENSHOT_DIR");
        if (!shots.isEmpty()) {
            frame.resize(1280, 300);
            frame.show();
            Spin(200);
            frame.grab().save(shots + QStringLiteral("/link-relay-notice.png"));
        }
    }
    qunsetenv("TRELVIX_RELAY_SETTINGS");
}

TEST(LinkEndToEnd, TheClearOfferedAfterAK7DownloadIsAnsweredAsAClear)
{
    // The user has set the clock before the download (the main frame's last request), then answers
    // Yes to the bar's clear question; the unit stays, or goes while the question is open, or is taken
    // away and another K7 put in front of the relay in its place.
    enum class WhileAsking
    {
        Nothing,
        UnitGoes,
        AnotherUnitComes
    };
    struct Case
    {
        const char* name;
        int operationBefore;
        WhileAsking whileAsking;
        const char* boxInFront;  // the self-closing box's text; null: no such box, a stop box instead
        const char* toldInstead; // the stop box's text, with the downloaded unit's serial number
        bool cleared;
    };
    const char* failed = "Clear Log Failed due to a communications error";
    const char* another = "The Quorel's memory was not cleared: the Quorel connected now (K7-099999) is not "
                          "the one whose log was downloaded (K7-000123).";
    const Case cases[] = {
        {"after a clock set", CMainFrame::OP_SET_CLOCK, WhileAsking::Nothing, "Clear Log Successful", nullptr,
         true},
        {"after a clock read", CMainFrame::OP_READ_CLOCK, WhileAsking::Nothing, "Clear Log Successful",
         nullptr, true},
        {"unit gone", CMainFrame::OP_SET_CLOCK, WhileAsking::UnitGoes, nullptr, failed, false},
        {"another unit in its place", CMainFrame::OP_SET_CLOCK, WhileAsking::AnotherUnitComes, nullptr,
         another, false},
    };
    // Long enough that only the test closes the box.
    Profile::WriteInt(QStringLiteral("Miscellaneous"), QStringLiteral("Message Display Time"), 60);
    for (const Case& c : cases) {
        RelayScene scene;
        SimLinkUnit unit(SimLinkUnit::Family::K7);
        fixture::UnitK7 k7;
        linkfixture::PutBlocks(unit, k7);
        const QByteArray log = FlashMemory({SimpleFlashSession<SessionK7>(1, 10)});
        unit.SetFlashLog(log, 0x20000, 0x22000, 0x20000 + 0x100);
        scene.relay.SetUnit(&unit, QStringLiteral("Corvelle"));

        CMainFrame frame;
        frame.m_comms->EnableComms(true);
        ASSERT_TRUE(WaitUntil([&] { return frame.m_comms->IsUnitConnected(); })) << c.name;
        frame.SetCommsOperation(c.operationBefore);

        // The box in front while it is up, closed with Escape once read.
        QString boxText;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            auto* box = qobject_cast<SCDlg*>(QApplication::activeModalWidget());
            if (!box)
                return;
            if (auto* label = FindControlAs<QLabel>(box, SCDlg::kTextId))
                boxText = label->text();
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(box, &escape);
        });
        look.start(10);

        // The unit put in its place holds a log of its own, never downloaded.
        SimLinkUnit other(SimLinkUnit::Family::K7);
        linkfixture::PutBlocks(other, k7);
        other.SetSerialText(QStringLiteral("K7-099999"));
        other.SetFlashLog(log, 0x20000, 0x22000, 0x20000 + 0x100);

        scene.prompt.queueAnswer(Prompt::Answer::Yes);
        if (c.whileAsking == WhileAsking::UnitGoes)
            scene.prompt.whileAsking = [&] {
                scene.relay.Stop();
                WaitUntil([&] { return !frame.m_comms->IsUnitConnected(); });
            };
        if (c.whileAsking == WhileAsking::AnotherUnitComes)
            scene.prompt.whileAsking = [&] {
                scene.relay.SetUnit(nullptr);
                ASSERT_TRUE(WaitUntil([&] { return !frame.m_comms->IsUnitConnected(); }, 20000));
                scene.relay.SetUnit(&other, QStringLiteral("Corvelle"));
                ASSERT_TRUE(WaitUntil(
                    [&] {
                        return frame.m_comms->IsUnitConnected() &&
                               frame.m_comms->GetSerialNumberText() == other.SerialText();
                    },
                    20000));
            };
        BarLogStarter selector;
        selector.frame = &frame;
        selector.folder = scene.dir.path();
        frame.m_downloadBuffer = boost::make_shared<QByteArray>();
        ASSERT_TRUE(frame.m_comms->DownloadLog(&selector, frame.m_downloadBuffer, 0)) << c.name;
        const auto asked = [&] {
            for (const auto& call : scene.prompt.calls())
                if (call.text == QStringLiteral("Do you wish to clear the Quorel's memory?"))
                    return true;
            return false;
        };
        ASSERT_TRUE(WaitUntil(asked, 20000)) << c.name;
        // (A unit that goes also brings the link's own box about the lost unit.)
        const auto told = [&](const char* text) {
            for (const auto& call : scene.prompt.calls())
                if (call.kind == QStringLiteral("stop") && call.text == QString::fromLatin1(text) &&
                    call.caption == QStringLiteral("Trelvix"))
                    return true;
            return false;
        };
        if (c.boxInFront) {
            ASSERT_TRUE(WaitUntil([&] { return !boxText.isEmpty(); })) << c.name;
            EXPECT_EQ(boxText, QString::fromLatin1(c.boxInFront)) << c.name;
            EXPECT_FALSE(told(failed)) << c.name;
        } else {
            EXPECT_TRUE(WaitUntil([&] { return told(c.toldInstead); })) << c.name;
            EXPECT_TRUE(boxText.isEmpty()) << c.name;
        }
        EXPECT_EQ(selector.failed, 0) << c.name;
        EXPECT_EQ(linkproto::U32At(unit.Block(4), 8) == 0u, c.cleared) << c.name;
        EXPECT_NE(linkproto::U32At(other.Block(4), 8), 0u)
            << c.name << ": a log never downloaded was cleared";
        scene.relay.SetUnit(nullptr);
    }
}

// A technician's box of units in front of one relay: the K7 is taken away and an NX put in its place.
// The NX's serial number is never read at discovery: it connects with the handshake an NX expects, and
// the bar and the files of its downloads carry the serial its own parameters give, never the K7's.
TEST(LinkEndToEnd, AnNxAfterAK7IsNeitherRefusedNorNamedAsTheK7)
{
    using simunits::LinkModel;
    RelayScene scene;
    const QDateTime now = QDateTime::currentDateTime();
    SimLinkUnit k7(SimLinkUnit::Family::K7), nx(SimLinkUnit::Family::NX);
    simunits::Load(k7, LinkModel::K7, 1, now);
    simunits::Load(nx, LinkModel::NX, 1, now);
    scene.relay.SetUnit(&k7, simunits::RelayName(LinkModel::K7));

    CMainFrame frame;
    frame.m_comms->EnableComms(true);
    ASSERT_TRUE(WaitUntil([&] { return frame.m_comms->IsUnitConnected(); }));
    EXPECT_EQ(frame.m_comms->GetSerialNumberText(), k7.SerialText());

    scene.relay.SetUnit(nullptr);
    ASSERT_TRUE(WaitUntil([&] { return !frame.m_comms->IsUnitConnected(); }, 20000));
    scene.relay.SetUnit(&nx, simunits::RelayName(LinkModel::NX));
    EXPECT_TRUE(WaitUntil([&] { return frame.m_comms->IsUnitConnected(); }, 20000));
    EXPECT_EQ(frame.m_comms->GetSerialNumberText(), QStringLiteral("09300777"));
    EXPECT_NE(frame.m_comms->GetSerialNumberText(), k7.SerialText());
    scene.relay.SetUnit(nullptr);
}
