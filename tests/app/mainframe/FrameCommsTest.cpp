// The main frame's comms object: built by the stored link type, rebuilt by kind with its listeners,
// the answers of each comms operation, the frame's own requests and the connection-state messages.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>

#include "app/MainFrameRules.h"
#include "app/MainToolBar.h"
#include "app/ServiceIni.h"
#include "app/TrayMode.h"
#include "app/prefs/PrefsHost.h"
#include "controls/BalloonHelp.h"
#include "controls/ControlId.h"
#include "controls/SCDlg.h"
#include "data/model/Gas.h"
#include "docview/CommandIds.h"
#include "platform/Paths.h"
#include "tables/AppMessages.h"
#include "tables/NameTables.h"
#include "tests/app/mainframe/FrameFixture.h"
#include <QApplication>

namespace {
// Section name shared by every communications key these tests write to or read from the profile.
const QString kComms = QStringLiteral("Communications");

// Returns an empty array when the file cannot be opened, so a missing log compares equal to an
// empty expectation instead of failing inside the helper.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

// With no "Quorel Type" stored, the first link built is kind 2. It opens no port, and the frame
// still reports kind 3 as the kind in use.
TEST_F(FrameTest, AbsentLinkTypeBuildsTheInfraredLinkAndReadsKindThree)
{
    start();
    ASSERT_FALSE(kinds.empty());
    EXPECT_EQ(kinds.front(), 2);
    EXPECT_TRUE(comms()->reopened.empty());
    EXPECT_EQ(frame->GetCommsKindInUse(), 3);
    // Nothing is written on a desktop whose language is not Japanese.
    EXPECT_EQ(Profile::GetInt(kComms, QStringLiteral("Quorel Type"), 9999), 9999);
}

TEST_F(FrameTest, SerialLinkTypeOpensItsPortAndLogsTheSetUp)
{
    Profile::WriteInt(kComms, QStringLiteral("Quorel Type"), 1);
    Profile::WriteInt(kComms, QStringLiteral("TypeA COM: Port"), 5);
    Profile::WriteInt(kComms, QStringLiteral("Connection log"), 1);
    start();
    EXPECT_EQ(kinds.front(), 1);
    // reopened records each port number the link was opened on, so {5} means one open, on the
    // stored COM port.
    EXPECT_EQ(comms()->reopened, std::vector<int>{5});
    EXPECT_EQ(frame->GetCommsKindInUse(), 1);
    // The log holds two entries, each ending in LF then CR. The loop below turns each character
    // into its UTF-16 LE bytes, low byte first. For example, 'C' (0x0043) becomes 0x43 then 0x00.
    const QString text = QStringLiteral("Communications Setup as: CQuorelComms\n\rCom Port set at COM5\n\r");
    QByteArray expected;
    for (QChar c : text) {
        expected += char(c.unicode() & 0xFF);
        expected += char(c.unicode() >> 8);
    }
    // The file sits in the data folder. The expected bytes are exact, so nothing comes before the
    // first entry.
    EXPECT_EQ(readAll(Paths::DataFolder() + QStringLiteral("/communications.log")), expected);
}

TEST_F(FrameTest, BluetoothLinkTypeOpensItsPort)
{
    // Per the existing note, 5 falls in the Bluetooth band. It builds kind 3 and opens port 1,
    // because no port number was stored.
    Profile::WriteInt(kComms, QStringLiteral("Quorel Type"), 5); // 3 and 5 upwards: Bluetooth
    start();
    EXPECT_EQ(kinds.front(), 3);
    EXPECT_EQ(comms()->reopened, std::vector<int>{1});
}

TEST_F(FrameTest, Type4BuildsThe5300Link)
{
    // Type 4 builds kind 4 and also opens port 1 by default.
    Profile::WriteInt(kComms, QStringLiteral("Quorel Type"), 4);
    start();
    EXPECT_EQ(kinds.front(), 4);
    EXPECT_EQ(comms()->reopened, std::vector<int>{1});
}

// The listener count rises from 2 to 4 just by asking the application for the config and service
// frames. A rebuild must carry all four listeners over to the new object.
TEST_F(FrameTest, RebuildKeepsTheFrameAndPageViewsAsListeners)
{
    start();
    // The frame and the start page; the parameter editor and the service page join when first built.
    ASSERT_EQ(comms()->ListenerCount(), 2);
    ASSERT_NE(app->ConfigFrame(), nullptr);
    ASSERT_NE(app->ServiceFrame(), nullptr);
    ASSERT_EQ(comms()->ListenerCount(), 4); // the frame, start page, parameter editor, service page
    // The QPointer goes null when the old object is deleted, which is how the test sees that the
    // deferred rebuild really happened.
    QPointer<CCommsBase> old = frame->m_comms.get();
    Profile::WriteInt(kComms, QStringLiteral("Auto Connect"), 0);
    Profile::WriteInt(kComms, QStringLiteral("TypeA COM: Port"), 3);

    // Kind 1 reopens on the "TypeA COM: Port" value written just before (3). The rebuilt bar also
    // re-reads "Auto Connect" (0), which turns into the plain "Connect" caption.
    frame->CreateComms(1);
    EXPECT_FALSE(old.isNull()); // the rebuild waits for the event loop
    processEvents();
    EXPECT_TRUE(old.isNull()); // the old bar went with its object
    ASSERT_NE(comms(), nullptr);
    EXPECT_EQ(comms()->kind, 1);
    EXPECT_EQ(comms()->reopened, std::vector<int>{3});
    EXPECT_EQ(comms()->ListenerCount(), 4);
    EXPECT_TRUE(comms()->IsCommsEnabled());
    EXPECT_FALSE(comms()->IsAutoConnect());
    EXPECT_EQ(comms()->ConnectButton()->text(), QStringLiteral("Connect"));
    EXPECT_EQ(frame->GetCommsKindInUse(), 1);
    // The new bar must sit inside the same dock as the old one, not as a free window.
    EXPECT_TRUE(frame->CommsDock()->isAncestorOf(comms()));

    Profile::WriteInt(kComms, QStringLiteral("Auto Connect"), 1);
    frame->CreateComms(0);
    processEvents();
    EXPECT_EQ(comms()->kind, 2);
    EXPECT_TRUE(comms()->reopened.empty()); // kind 0 opens no port
    EXPECT_TRUE(comms()->IsAutoConnect());
    EXPECT_EQ(comms()->ConnectButton()->text(), QStringLiteral("Auto Connect"));
    EXPECT_EQ(frame->GetCommsKindInUse(), 0);

    // 7 is above the Bluetooth threshold, so it builds kind 3. The kind in use still reports the 7
    // that was asked for, not the built kind.
    frame->CreateComms(7);
    processEvents();
    EXPECT_EQ(comms()->kind, 3);
    EXPECT_EQ(frame->GetCommsKindInUse(), 7);

    frame->CreateComms(4); // the 5300's Modbus TCP link
    processEvents();
    EXPECT_EQ(comms()->kind, 4);
    EXPECT_EQ(frame->GetCommsKindInUse(), 4);
}

TEST_F(FrameTest, LinkPositionDocksTheBarInTheBottomRow)
{
    start();
    // Without a stored "Link Position" the bar starts in the top area. ID_REDOCK re-reads the
    // value and moves the dock.
    EXPECT_EQ(frame->toolBarArea(frame->CommsDock()), Qt::TopToolBarArea);
    Profile::WriteInt(kComms, QStringLiteral("Link Position"), 1);
    frame->OnCommand(cmd::ID_REDOCK);
    EXPECT_EQ(frame->toolBarArea(frame->CommsDock()), Qt::BottomToolBarArea);
    EXPECT_EQ(frame->CommsBarPosition(), 1);
}

TEST_F(FrameTest, CommsFailedAnswersByOperation)
{
    start();
    struct Case
    {
        int operation;
        const char* text;
    };
    // Only operations 0 and 1 produce a stop box on failure. Operations 2 and 5 pass silently,
    // which the empty prompt list checks.
    for (const Case& c : std::vector<Case>{{0, "Clear Log Failed due to a communications error"},
                                           {1, "***Error*** Time Not Set"},
                                           {2, nullptr},
                                           {5, nullptr}}) {
        // Each case starts from an empty prompt list, so the size check sees only this case's box.
        prompt.clear();
        frame->SetCommsOperation(c.operation);
        SendRegisteredMessage(frame, msg::CommsFailed, 4, 0);
        if (!c.text) {
            EXPECT_TRUE(prompt.calls().empty()) << c.operation;
            continue;
        }
        ASSERT_EQ(prompt.calls().size(), 1u) << c.operation;
        EXPECT_EQ(prompt.calls()[0].kind, QStringLiteral("stop"));
        EXPECT_EQ(prompt.calls()[0].text, QString::fromLatin1(c.text));
        EXPECT_EQ(prompt.calls()[0].caption, QStringLiteral("Trelvix"));
    }
}

TEST_F(FrameTest, DownloadLogOfA5300SaysItsLogIsOutOfReach)
{
    start();
    // The test checks that for unit 4 the download command sends no request and starts no
    // download, and shows only an information box.
    comms()->SetUnit(4, true);
    frame->OnCommand(cmd::ID_DOWNLOAD_LOG);
    EXPECT_TRUE(comms()->lastRequest.isEmpty()); // no log-size request: the log cannot be read after it
    EXPECT_EQ(comms()->downloads, 0);
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_EQ(prompt.calls()[0].kind, QStringLiteral("information"));
    EXPECT_TRUE(prompt.calls()[0].text.startsWith(
        QStringLiteral("The 5300 keeps its log and clock where this link cannot reach them.")));
}

TEST_F(FrameTest, LogSizeAnswerDecidesTheDownload)
{
    start();
    comms()->SetUnit(1, true);
    // A size reply of 17 bytes whose size bytes are all 0: "Log Too Small" and no download.
    frame->SetCommsOperation(CMainFrame::OP_LOG_SIZE_5300);
    frame->SizeReply() = QByteArray(17, '\0');
    // The 1 is the handler's return value for a handled finish message.
    EXPECT_EQ(SendRegisteredMessage(frame, msg::CommsFinished), 1);
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_EQ(prompt.calls()[0].text, QStringLiteral("Log Too Small"));
    EXPECT_EQ(comms()->downloads, 0);

    // A reply of 16 bytes starts the download without a check, into a fresh buffer for the selector.
    frame->SizeReply() = QByteArray(16, '\0');
    // The buffer's value is copied before the finish message, so the inequality below shows the
    // download was given a new buffer and not the old one.
    auto before = frame->m_downloadBuffer;
    SendRegisteredMessage(frame, msg::CommsFinished);
    EXPECT_EQ(comms()->downloads, 1);
    EXPECT_EQ(comms()->lastRequester, app->GetSessionSelectorView());
    EXPECT_NE(frame->m_downloadBuffer, before);

    // Refused by the link: said so.
    comms()->accept = false;
    prompt.clear();
    SendRegisteredMessage(frame, msg::CommsFinished);
    EXPECT_EQ(comms()->downloads, 2);
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_EQ(prompt.calls()[0].text, QStringLiteral("The command was not carried out."));
}

TEST_F(FrameTest, DownloadOfOtherUnitsGoesStraightToTheLog)
{
    start();
    // For unit 1 the download command skips the log-size query altogether: lastRequest stays empty
    // while downloads rises.
    comms()->SetUnit(1, true);
    frame->OnCommand(cmd::ID_DOWNLOAD_LOG);
    EXPECT_EQ(comms()->downloads, 1);
    EXPECT_TRUE(comms()->lastRequest.isEmpty());
}

TEST_F(FrameTest, RefusedCommandsAreReported)
{
    start();
    comms()->SetUnit(1, true);
    comms()->accept = false;
    // Each of these five commands, when refused by the link, gives exactly one warning with the
    // same text.
    for (int id : {cmd::ID_DOWNLOAD_LOG, cmd::ID_CONNECT, cmd::ID_DISCONNECT, cmd::ID_DISPATCH,
                   cmd::ID_SERVICE_RESET}) {
        prompt.clear();
        frame->OnCommand(id);
        ASSERT_EQ(prompt.calls().size(), 1u) << id;
        EXPECT_EQ(prompt.calls()[0].kind, QStringLiteral("warning")) << id;
        EXPECT_EQ(prompt.calls()[0].text, QStringLiteral("The command was not carried out.")) << id;
    }
}

TEST_F(FrameTest, ClearLogAsksFirstAndReportsSuccess)
{
    start();
    comms()->SetUnit(1, true);
    // Cancel on the okCancel question must stop the clear before anything reaches the link.
    prompt.queueAnswer(Prompt::Answer::Cancel);
    frame->OnCommand(cmd::ID_CLEAR_LOG);
    EXPECT_EQ(comms()->clears, 0);
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_EQ(prompt.calls()[0].kind, QStringLiteral("okCancel"));
    EXPECT_EQ(prompt.calls()[0].caption, QStringLiteral("Clearing Log"));

    // The operation is set to something else first, so the later check shows that the confirmed
    // clear itself sets OP_CLEAR_LOG.
    frame->SetCommsOperation(5);
    prompt.queueAnswer(Prompt::Answer::Ok);
    frame->OnCommand(cmd::ID_CLEAR_LOG);
    EXPECT_EQ(comms()->clears, 1);
    EXPECT_EQ(comms()->lastRequester, frame);
    EXPECT_EQ(frame->GetCommsOperation(), CMainFrame::OP_CLEAR_LOG);
    prompt.clear();
    // After a successful clear the frame shows a box that closes by itself, not a Prompt call, so
    // the prompt list stays empty.
    SendRegisteredMessage(frame, msg::CommsFinished); // the self-closing box, no question
    EXPECT_TRUE(prompt.calls().empty());
}

// A service reset after a log clear: its answer was taken for the clear's, and the user was told
// "Clear Log Successful" (or that the clear failed) though no log had been cleared. The reset's
// answers are now not reported at all.
TEST_F(FrameTest, ServiceResetAnswersAreNotReportedAsALogClear)
{
    start();
    comms()->SetUnit(1, true);
    Profile::WriteInt(QStringLiteral("Miscellaneous"), QStringLiteral("Message Display Time"), 30);
    // The box the frame shows while the answer is handled, if any; closed at once.
    const auto boxShownBy = [](const std::function<void()>& answer) {
        QString seen;
        QTimer::singleShot(0, [&seen] {
            if (auto* box = qobject_cast<SCDlg*>(QApplication::activeModalWidget())) {
                if (auto* label = FindControlAs<QLabel>(box, SCDlg::kTextId))
                    seen = label->text();
                box->accept();
            }
        });
        answer();
        QCoreApplication::processEvents();
        return seen;
    };
    prompt.queueAnswer(Prompt::Answer::Ok);
    frame->OnCommand(cmd::ID_CLEAR_LOG);
    ASSERT_EQ(comms()->clears, 1);
    // The clear's own finish must still show the success text, so the later empty results come
    // from the reset and not from a broken helper.
    EXPECT_EQ(boxShownBy([&] { SendRegisteredMessage(frame, msg::CommsFinished); }),
              QStringLiteral("Clear Log Successful"));

    // Both outcomes of the reset are checked: neither a finish nor a failure may show a box or
    // call Prompt.
    for (const bool finished : {true, false}) {
        prompt.clear();
        frame->OnCommand(cmd::ID_SERVICE_RESET);
        EXPECT_EQ(boxShownBy([&] {
                      SendRegisteredMessage(frame, finished ? msg::CommsFinished : msg::CommsFailed);
                  }),
                  QString())
            << finished;
        EXPECT_TRUE(prompt.calls().empty()) << finished;
    }
}

TEST_F(FrameTest, DispatchQueryWritesTheSettingsOfTheSensorRange)
{
    const QString install = qEnvironmentVariable("TRELVIX_TEST_ROOT") + QStringLiteral("/install");
    QFile ini(install + QLatin1Char('/') + QLatin1String(servicesettings::kFileName));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The settings file is written scrambled with the default key. Entries are split by '@', and
    // each begins with a label followed by the writes to send. D_50's writes span two lines, and
    // their line breaks are kept in what is sent.
    ini.write(servicesettings::Scramble(QStringLiteral("D_50#300#1$\r\n#301#0$\r\n@D_200\r\n#300#2$@"
                                                       "D_1000#300#3$@D_Other#300#4$@"),
                                        QByteArray(servicesettings::kDefaultKey)));
    ini.close();
    start();
    comms()->SetUnit(1, true);
    const std::uint8_t sensorCode = 2;
    // The link answers the next request with this single byte, which the frame reads as the unit's
    // sensor code.
    comms()->replyToGive = QByteArray(1, char(sensorCode));
    frame->OnCommand(cmd::ID_DISPATCH);
    // The dispatch first sends the query "#0?" and records OP_DISPATCH_QUERY. The writes go out
    // only when that query's finish message arrives.
    EXPECT_EQ(comms()->lastCommand, QByteArray("#0?"));
    EXPECT_EQ(frame->GetCommsOperation(), CMainFrame::OP_DISPATCH_QUERY);

    SendRegisteredMessage(frame, msg::CommsFinished);
    // The key is worked out the same way the frame does it, from sensor code 2 and family 1.
    // values.at throws if the key is none of the four labels, which fails the test.
    const QString key = frame::DispatchKey(GetFamilySensorRange(sensorCode, 1));
    // The entry's key name is its label: the unit is sent the writes after it.
    const std::map<QString, QByteArray> values = {{QStringLiteral("D_50"), "#300#1$\r\n#301#0$\r\n"},
                                                  {QStringLiteral("D_200"), "#300#2$"},
                                                  {QStringLiteral("D_1000"), "#300#3$"},
                                                  {QStringLiteral("D_Other"), "#300#4$"}};
    EXPECT_EQ(comms()->lastCommand, values.at(key)) << key.toStdString();
    EXPECT_EQ(frame->GetCommsOperation(), CMainFrame::OP_DISPATCH_WRITE);

    int reports = 0;
    bool automaticCsv = false;
    // Only the middle of the three dialog callbacks is given. It counts report calls and keeps the
    // flag that the frame passes in.
    frame->SetDialogs({{},
                       [&](bool autoCsv) {
                           ++reports;
                           automaticCsv = autoCsv;
                       },
                       {}});
    SendRegisteredMessage(frame, msg::CommsFinished);
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(automaticCsv); // the report after a dispatch write exports its CSV at once
}

TEST_F(FrameTest, DispatchSettingsThatAreNotWritesAreRefusedWithAMessage)
{
    const QString install = qEnvironmentVariable("TRELVIX_TEST_ROOT") + QStringLiteral("/install");
    QFile ini(install + QLatin1Char('/') + QLatin1String(servicesettings::kFileName));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // Each entry here is a label followed by text with no '#' write, so none of them counts as a
    // write to send.
    ini.write(servicesettings::Scramble(QStringLiteral("D_50 a@D_200 b@D_1000 c@D_Other d@"),
                                        QByteArray(servicesettings::kDefaultKey)));
    ini.close();
    start();
    comms()->SetUnit(1, true);
    comms()->replyToGive = QByteArray(1, char(2));
    frame->OnCommand(cmd::ID_DISPATCH);
    // The query's "#0?" is cleared, so an empty lastCommand after the finish shows that no write
    // went out.
    comms()->lastCommand.clear();
    prompt.clear();
    SendRegisteredMessage(frame, msg::CommsFinished);
    EXPECT_TRUE(comms()->lastCommand.isEmpty());
    // The refused dispatch stays in the query step, so it never reaches OP_DISPATCH_WRITE.
    EXPECT_EQ(frame->GetCommsOperation(), CMainFrame::OP_DISPATCH_QUERY);
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_TRUE(prompt.calls()[0].text.contains(frame::DispatchKey(GetFamilySensorRange(2, 1))));
    EXPECT_TRUE(prompt.calls()[0].text.contains(QStringLiteral("Nothing was sent")));
    // It says where the entry belongs.
    EXPECT_TRUE(prompt.calls()[0].text.contains(QDir::toNativeSeparators(ini.fileName())))
        << prompt.calls()[0].text.toStdString();
}

TEST_F(FrameTest, DispatchWithAnEmptyReplyWritesNothing)
{
    start();
    comms()->SetUnit(1, true);
    // No reply byte is queued, so the query comes back empty and the frame sends no write.
    frame->OnCommand(cmd::ID_DISPATCH);
    comms()->lastCommand.clear();
    SendRegisteredMessage(frame, msg::CommsFinished);
    EXPECT_TRUE(comms()->lastCommand.isEmpty());
    EXPECT_EQ(frame->GetCommsOperation(), CMainFrame::OP_DISPATCH_QUERY);
}

TEST_F(FrameTest, ConnectionStateMessages)
{
    start();
    // The state messages are traced in order. In-range sets its flag. Connected sets connected.
    // Disconnecting clears connected and sets disconnecting. Listening clears disconnecting.
    // NoComms then clears both in-range and connected.
    EXPECT_EQ(SendRegisteredMessage(frame, msg::QuorelInRange), 1);
    EXPECT_TRUE(frame->IsInRangeFlag());
    SendRegisteredMessage(frame, msg::QuorelConnected);
    EXPECT_TRUE(frame->IsUnitConnectedFlag());
    SendRegisteredMessage(frame, msg::QuorelDisconnecting);
    EXPECT_FALSE(frame->IsUnitConnectedFlag());
    EXPECT_TRUE(frame->IsDisconnecting());
    SendRegisteredMessage(frame, msg::QuorelListening);
    EXPECT_FALSE(frame->IsDisconnecting());
    SendRegisteredMessage(frame, msg::QuorelConnected);
    SendRegisteredMessage(frame, msg::QuorelNoComms);
    EXPECT_FALSE(frame->IsInRangeFlag());
    EXPECT_FALSE(frame->IsUnitConnectedFlag());

    // OpenFile is handled (1), while CheckNewDevice and TypeAFound return 0. The link is then
    // found rebuilt as kind 1, but only after the event loop has run.
    EXPECT_EQ(SendRegisteredMessage(frame, msg::OpenFile, 0, 0), 1);
    EXPECT_EQ(SendRegisteredMessage(frame, msg::CheckNewDevice), 0);
    EXPECT_EQ(SendRegisteredMessage(frame, msg::TypeAFound), 0);
    processEvents();
    EXPECT_EQ(comms()->kind, 1);
}

TEST_F(FrameTest, CopiedTraceSlot)
{
    start();
    boost::shared_ptr<Gas> out;
    // Reading (false) from an empty slot gives an empty pointer and leaves the slot empty. Storing
    // (true) keeps the same object, and reading it back gives that same pointer.
    frame->TransferComms(out, false);
    EXPECT_FALSE(out);
    EXPECT_FALSE(frame->GetComms());
    auto gas = boost::shared_ptr<Gas>(new Gas(1, 0, 1, 100, 0, 0, 0));
    frame->TransferComms(gas, true);
    EXPECT_EQ(frame->GetComms(), gas);
    frame->TransferComms(out, false);
    EXPECT_EQ(out, gas);
}

TEST_F(FrameTest, RestartAppClosesThroughTheNormalClose)
{
    start();
    // The restart is marked at once, both in the application and in the profile, but the close
    // goes through the event loop. That is why IsClosing only turns true after processEvents.
    EXPECT_EQ(SendRegisteredMessage(frame, msg::RestartApp), 1);
    EXPECT_TRUE(app->IsRestartSet());
    EXPECT_EQ(Profile::GetInt(QStringLiteral("Miscellaneous"), QStringLiteral("Miscellaneous Restart"), 0),
              1);
    EXPECT_FALSE(frame->IsClosing());
    processEvents();
    EXPECT_TRUE(frame->IsClosing());
    // The restart flag is cleared again so that the rest of the run does not restart the
    // application.
    app->SetRestart(false);
}

TEST_F(FrameTest, TrayModeRebuildsTheLinkAfterADisconnect)
{
    Profile::WriteInt(kComms, QStringLiteral("Quorel Type"), 1);
    startInTray();
    ASSERT_TRUE(frame->IsTrayMode());
    ASSERT_EQ(frame->GetCommsKindInUse(), 1);
    // A Listening message with no Disconnecting before it must leave the link alone, so kinds
    // still holds only the first build.
    SendRegisteredMessage(frame, msg::QuorelListening); // no disconnect before: no rebuild
    EXPECT_EQ(kinds.size(), 1u);
    SendRegisteredMessage(frame, msg::QuorelDisconnecting);
    SendRegisteredMessage(frame, msg::QuorelListening);
    processEvents();
    // After a disconnect, the next Listening rebuilds the link once, with the same kind, and the
    // rebuild shows only after processEvents.
    ASSERT_EQ(kinds.size(), 2u);
    EXPECT_EQ(kinds.back(), 1); // the serial link again, not another kind of link
    EXPECT_EQ(frame->GetCommsKindInUse(), 1);
    // Quitting on the last closed window is turned off before teardown closes the tray's windows,
    // so closing them does not end the application.
    QApplication::setQuitOnLastWindowClosed(false);
}

// A serial port that goes away in the middle of a tray download ends in "Quorel No Comms": the tray
// icon no longer shows a connected unit and the download's "Please Wait..." balloon goes (both stayed).
TEST_F(FrameTest, TrayModeLinkDownClearsTheConnectedIconAndTheProgressBalloon)
{
    Profile::WriteInt(kComms, QStringLiteral("Quorel Type"), 1);
    startInTray();
    ASSERT_TRUE(frame->IsTrayMode());
    CTrayMode* tray = frame->TrayMode();
    SendRegisteredMessage(frame, msg::QuorelConnected);
    ASSERT_EQ(tray->TrayIcon().IconResource(), CTrayIcon::kConnectedIcon);
    ASSERT_TRUE(tray->CurrentBalloon());
    // The connect balloon is hidden first, so the one shown next becomes the current balloon and
    // can be checked for progress mode.
    tray->CurrentBalloon()->HideBalloon(); // the choice line's click...
    tray->ShowTrayBalloon("Downloading...", "Downloading logged data.  Please Wait...",
                          CTrayMode::kTransferMs, true); // ...and the download's balloon
    QPointer<CBalloonHelp> progress = tray->CurrentBalloon();
    ASSERT_TRUE(progress && progress->IsProgressMode() && progress->isVisible());

    SendRegisteredMessage(frame, msg::QuorelNoComms);
    // NoComms must put the icon back to normal and hide the progress balloon. The QPointer shows
    // the balloon still exists but is hidden, not deleted.
    EXPECT_EQ(tray->TrayIcon().IconResource(), CTrayIcon::kNormalIcon);
    ASSERT_TRUE(progress);
    EXPECT_FALSE(progress->isVisible()) << "\"Please Wait...\" still shown with the link down";
    QApplication::setQuitOnLastWindowClosed(false);
}

// A tray download that fails while the unit stays connected: the selector's box says so, and the
// "Please Wait..." balloon goes with it (it stayed for its 1000-second limit, and a click on the icon
// then showed nothing); the click offers the unit's choices again.
TEST_F(FrameTest, TrayModeFailedDownloadClosesItsBalloonAndTheIconOffersTheChoicesAgain)
{
    Profile::WriteInt(kComms, QStringLiteral("Quorel Type"), 1);
    startInTray();
    ASSERT_TRUE(frame->IsTrayMode());
    CTrayMode* tray = frame->TrayMode();
    // This lets the link's first Listening message through before the unit is set and the frame is
    // told the unit is connected.
    processEvents(); // the link's first "Quorel Listening"
    comms()->SetUnit(comms::DEVICE_TYPE_B, true);
    SendRegisteredMessage(frame, msg::QuorelConnected);
    ASSERT_TRUE(tray->CurrentBalloon());
    tray->CurrentBalloon()->HideBalloon(); // "Download Log" on the choice balloon
    // Option 2 starts a download, which the downloads count then confirms.
    tray->OnTrayMenuOption(2);
    ASSERT_EQ(comms()->downloads, 1);
    QPointer<CBalloonHelp> progress = tray->CurrentBalloon();
    ASSERT_TRUE(progress && progress->IsProgressMode() && progress->isVisible());

    // The failure arrives as a comms failure while the unit stays connected. The frame's
    // download-failed text comes after processEvents, and the progress balloon must be hidden by
    // then.
    comms()->Fail(comms::kFailOther);
    processEvents();
    ASSERT_FALSE(prompt.calls().empty());
    EXPECT_EQ(prompt.calls()[0].text, QStringLiteral("Download Log Failed due to a communications error"));
    ASSERT_TRUE(progress);
    EXPECT_FALSE(progress->isVisible()) << "\"Please Wait...\" still shown after the failure";

    // A click on the icon must again show the found-instrument balloon with the unit's choices.
    tray->OnIconActivated(QSystemTrayIcon::Trigger);
    ASSERT_TRUE(tray->CurrentBalloon());
    EXPECT_EQ(tray->CurrentBalloon()->windowTitle(), QStringLiteral("Found new Quorel instrument..."));
    EXPECT_TRUE(tray->CurrentBalloon()->isVisible());
    QApplication::setQuitOnLastWindowClosed(false);
}

TEST_F(FrameTest, PreferencesReachTheFrameThroughTheirHost)
{
    start();
    // The runner stands in for the preferences sheet and calls the host as the sheet would. The
    // help topic is set at once, and the link rebuild follows after processEvents.
    app->SetPreferencesRunner([](PrefsHost& host) {
        host.CreateComms(1);
        host.SetHelpTopic(14);
    });
    frame->OnCommand(cmd::ID_PREFERENCES);
    // The runner is reset so that later tests do not run this lambda.
    app->SetPreferencesRunner({});
    EXPECT_EQ(frame->GetHelpTopic(), 14);
    processEvents(); // the rebuild
    EXPECT_EQ(comms()->kind, 1);
}

TEST_F(FrameTest, PreferencesFromTheBarsOwnMenuRebuildTheLinkOnceTheMenuHasReturned)
{
    start();
    // The preferences page changes the link type; the sheet was opened from the bar's popup menu.
    app->SetPreferencesRunner([](PrefsHost& host) { host.CreateComms(1); });
    QPointer<CCommsBase> bar = frame->m_comms.get();
    ASSERT_NE(comms()->kind, 1);
    QAction* preferences = bar->MenuAction(CCommsBase::ID_PREFERENCES);
    ASSERT_NE(preferences, nullptr);
    bool barThereAfterItsHandler = false;
    // This slot is connected after the bar's own handler, so it runs after that handler in the
    // same trigger. That lets it check whether the bar still exists then.
    QObject::connect(preferences, &QAction::triggered, frame,
                     [&] { barThereAfterItsHandler = !bar.isNull(); });
    preferences->trigger();
    app->SetPreferencesRunner({});
    EXPECT_TRUE(barThereAfterItsHandler); // the bar outlives its own menu's command
    EXPECT_FALSE(bar.isNull());
    processEvents();
    // Once the event loop runs, the deferred rebuild deletes the old bar, and the new kind-1 bar
    // sits in the same dock.
    EXPECT_TRUE(bar.isNull());
    ASSERT_NE(comms(), nullptr);
    EXPECT_EQ(comms()->kind, 1);
    EXPECT_TRUE(frame->CommsDock()->isAncestorOf(comms()));
}

TEST_F(FrameTest, ToolBarsAreListedByName)
{
    start();
    QStringList titles{frame->CommsDock()->windowTitle(), frame->MainToolBar()->windowTitle()};
    titles.sort();
    EXPECT_EQ(titles, QStringList({"Communications", "Toolbar"}));
    // The tool bar area's own menu lists one named item per tool bar.
    std::unique_ptr<QMenu> menu(frame->createPopupMenu());
    ASSERT_TRUE(menu);
    QStringList items;
    for (QAction* a : menu->actions())
        if (!a->isSeparator())
            items << a->text();
    items.sort();
    EXPECT_EQ(items, titles);
}

TEST_F(FrameTest, SpecialFolders)
{
    QString path = QStringLiteral("unchanged");
    // An unknown folder id returns false and leaves the path untouched. Id 5 returns true and a
    // non-empty path.
    EXPECT_FALSE(CTrelvixApp::GetSpecialFolderPath(path, 12345));
    EXPECT_EQ(path, QStringLiteral("unchanged"));
    EXPECT_TRUE(CTrelvixApp::GetSpecialFolderPath(path, 5));
    EXPECT_FALSE(path.isEmpty());
}
