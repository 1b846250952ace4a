// A new user loads a Tlm unit's log from the telemetry FTP server: the account dialog, the browser,
// then the link joins the fetched runs into one container that the K7 parser reads as one session.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "comms/link/MeridaneTrelvixLink.h"
#include "controls/ControlId.h"
#include "data/core/FileMan.h"
#include "data/model/Gas.h"
#include "data/model/Session.h"
#include "platform/Paths.h"
#include "platform/Profile.h"
#include "platform/ScriptedPrompt.h"
#include "sessions/FTPConnectDlg.h"
#include "sessions/SelectFileDlg.h"
#include "sessions/TelemetryFilesService.h"
#include "tests/data/logs5400k7/DownloadFixture.h"
#include "tests/data/logs5400k7/FlashLogRun.h"
#include "tests/data/logs5400k7/FlashSessionLayout.h"
#include "tests/sessions/ftp/TlmFtpTestKit.h"

using namespace TlmFtpTestKit;

namespace {

class NoUnitLink final : public MeridaneTrelvixLink
{
};

// The session selector's place: what it hears from the link.
class Selector : public QObject, public MessageReceiver
{
public:
    QStringList heard;
    LPARAM_T onRegisteredMessage(const RegisteredMessage& m) override
    {
        heard << QStringLiteral("%1(%2,%3)").arg(RegisteredMessageName(m.id)).arg(m.wParam).arg(m.lParam);
        return 0;
    }

protected:
    void customEvent(QEvent* e) override { dispatchRegistered(e); }
};

struct JoinRun : FlashSessionLayout
{
    void WriteTo(FlashImageBuilder& b) const
    {
        b.BeginSession(tag).Stamp253(stamp);
        WriteRowsAndEvents(b);
        b.Stamp254(stamp);
    }
};

JoinRun MakeRun(std::uint16_t tag, std::uint16_t first, int hour)
{
    JoinRun r = SimpleFlashSession<JoinRun>(tag, first);
    r.stamp.hour = hour;
    return r;
}

// The unit's parameter file: the download's parameter blocks without the log.
QByteArray ConfigFile()
{
    FileMan file;
    EXPECT_TRUE(file.Parse(fixture::DownloadK7(QByteArray(256, char(0xFF)))));
    file.RemoveBlock("FLASH");
    QByteArray out;
    file.Serialize(out);
    return out;
}

TEST(TelemetryHandOffFtp, ThreeJoinedRunsReachTheParserAsOneSession)
{
    FtpTestServer server;
    // Three runs of the unit, each begun with a page mark of its own, sent one after the other.
    FlashImageBuilder memory;
    for (const JoinRun& r : {MakeRun(0x0101, 10, 9), MakeRun(0x0202, 20, 11), MakeRun(0x0303, 30, 13)})
        r.WriteTo(memory);
    server.Put("UNIT7/UNIT7_0305.log", memory.Build());
    server.Put("UNIT7/UNIT7.cfg", ConfigFile());
    server.Put("UNIT7/2024_03_01_10_15_00_UNIT7.cfg", "an older copy");
    ASSERT_TRUE(server.Start()) << server.Error().toStdString();
    QDir(Paths::TempFolder()).removeRecursively();

    ScriptedPrompt prompt; // the keyring's absence is said at OK
    TelemetryFilesService service;
    TelemetryFilesHost::Install(&service);

    OnWindow<CFTPConnectDlg> account([&](CFTPConnectDlg* d) {
        auto* useDefault = FindControlAs<QCheckBox>(d, CFTPConnectDlg::kUseDefault);
        if (useDefault->isChecked())
            useDefault->click();
        FindControlAs<QLineEdit>(d, CFTPConnectDlg::kServerEdit)->setText(server.Server());
        FindControlAs<QLineEdit>(d, CFTPConnectDlg::kUserEdit)->setText(FtpTestServer::kUser);
        FindControlAs<QLineEdit>(d, CFTPConnectDlg::kPasswordEdit)->setText(FtpTestServer::kPassword);
        FindControlAs<QPushButton>(d, 1)->click();
    });
    OnWindow<CSelectFileDlg> browser([&](CSelectFileDlg* d) {
        auto* list = FindControlAs<QListWidget>(d, CSelectFileDlg::kList);
        d->OnListDoubleClick(list->findItems("[UNIT7]", Qt::MatchExactly).value(0));
        const auto logs = list->findItems("UNIT7_0305.log", Qt::MatchStartsWith);
        ASSERT_EQ(logs.size(), 1);
        list->setCurrentItem(logs.front());
        FindControlAs<QPushButton>(d, CSelectFileDlg::kOpen)->click();
    });

    NoUnitLink link;
    Selector selector;
    auto target = boost::make_shared<QByteArray>();
    ASSERT_TRUE(link.LoadRemoteFiles(&selector, target, 0));
    TelemetryFilesHost::Install(nullptr);
    EXPECT_EQ(account.Count(), 1);
    EXPECT_EQ(browser.Count(), 1);
    QCoreApplication::sendPostedEvents(&selector);
    EXPECT_EQ(selector.heard, QStringList({"Comms Finished(0,0)"}));
    for (const auto& call : prompt.calls())
        EXPECT_FALSE(call.text.contains("Error")) << call.text.toStdString();

    FlashLogRun run(*target, true);
    ASSERT_TRUE(run.started);
    EXPECT_EQ(run.messages, (QStringList{"Processed 1", "Finished"})) << run.messages.join("|").toStdString();
    const SessionPtr session = run.Session(1);
    ASSERT_TRUE(session);
    // It starts where the first run alone starts.
    FlashImageBuilder first;
    MakeRun(0x0101, 10, 9).WriteTo(first);
    FlashLogRun alone(fixture::DownloadK7(first.Build()), true);
    ASSERT_TRUE(alone.Session(1));
    EXPECT_EQ((session->GetStartTime() - alone.Session(1)->GetStartTime()).totalSeconds(), 0);
    EXPECT_LT(session->GetStartTime(), OleDateTime(2024, 5, 17, 9, 31, 0));
    const std::vector<std::int32_t> readings(session->GetGas(0)->GetReadings()->begin(),
                                             session->GetGas(0)->GetReadings()->end());
    EXPECT_EQ(readings, (std::vector<std::int32_t>{10, 11, 12, 20, 21, 22, 30, 31, 32}));
}

} // namespace
