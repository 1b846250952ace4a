// The telemetry FTP browser against a real server: listing, Open, LOG.TXT, multi-delete, errors.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "comms/CommsMsgDlg.h"
#include "controls/ControlId.h"
#include "platform/Paths.h"
#include "platform/ScriptedPrompt.h"
#include "sessions/LogViewer.h"
#include "sessions/MultiDelete.h"
#include "sessions/SelectFileDlg.h"
#include "tests/sessions/ftp/TlmFtpTestKit.h"

using namespace TlmFtpTestKit;

namespace {

// Members are destroyed in reverse order, so the dialog goes before the scripted prompt and the
// server it talks to.
class SelectFileDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The time zone is pinned before any listing, so the times in the list texts do not depend
        // on the machine running the test.
        PinTimeZone();
        BuildUnits(server);
        ASSERT_TRUE(server.Start()) << server.Error().toStdString();
        dlg.SetAccount(server.Server(), FtpTestServer::kUser, FtpTestServer::kPassword);
        // Downloads from earlier tests are removed, so readTemp sees only what this test fetched.
        QDir(Paths::TempFolder()).removeRecursively();
    }

    QStringList texts() const
    {
        QStringList out;
        auto* list = FindControlAs<QListWidget>(&dlg, CSelectFileDlg::kList);
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
    // A prefix is used because file rows carry a date and time after the name; the first match
    // wins, and nullptr means no match.
    QListWidgetItem* item(const QString& prefix) const
    {
        auto* list = FindControlAs<QListWidget>(&dlg, CSelectFileDlg::kList);
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text().startsWith(prefix))
                return list->item(i);
        return nullptr;
    }
    // A failed ASSERT inside this helper returns only from the helper, not from the test that
    // called it.
    void select(const QString& prefix)
    {
        QListWidgetItem* it = item(prefix);
        ASSERT_NE(it, nullptr) << prefix.toStdString();
        it->listWidget()->setCurrentItem(it);
    }
    // Calls the double-click handler directly instead of simulating a mouse double click.
    void enter(const QString& prefix)
    {
        QListWidgetItem* it = item(prefix);
        ASSERT_NE(it, nullptr) << prefix.toStdString();
        dlg.OnListDoubleClick(it);
    }
    bool enabled(int id) const { return FindControl(&dlg, id)->isEnabled(); }
    QString temp(const QString& name) const { return Paths::TempFolder() + "/" + name; }
    // "<missing>" makes a failed comparison print a readable value when the file could not be
    // opened.
    QByteArray readTemp(const QString& name) const
    {
        QFile f(temp(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    FtpTestServer server;
    ScriptedPrompt prompt;
    CSelectFileDlg dlg;
};

TEST_F(SelectFileDlgTest, ListsUnitFoldersThenDataFilesWithLocalTimes)
{
    ASSERT_TRUE(dlg.OnInitDialog());
    EXPECT_EQ(texts(), QStringList({"[UNIT7]", "[UNIT8]"})); // the root's plain file is not listed
    EXPECT_EQ(FindControl(&dlg, CSelectFileDlg::kPattern)->property("text").toString(), "/*");
    EXPECT_EQ(dlg.StatusText(), "Select folder by double clicking");
    // With nothing selected, every action button starts disabled; selecting a unit folder then
    // enables only the log and locate actions.
    for (int id : {CSelectFileDlg::kOpen, CSelectFileDlg::kDeleteFiles, CSelectFileDlg::kViewLog,
                   CSelectFileDlg::kOnlineParameters, CSelectFileDlg::kLocate})
        EXPECT_FALSE(enabled(id)) << id;
    select("[UNIT7]");
    EXPECT_TRUE(enabled(CSelectFileDlg::kViewLog));
    EXPECT_TRUE(enabled(CSelectFileDlg::kLocate));

    enter("[UNIT7]");
    EXPECT_EQ(dlg.CurrentFolder(), "/UNIT7");
    EXPECT_EQ(FindControl(&dlg, CSelectFileDlg::kPattern)->property("text").toString(), "/UNIT7/*");
    // Sorted; ".LOG" in capitals listed; ".txt", ".cfg", other files and deeper folders not.
    EXPECT_EQ(texts(), QStringList({"[..]", "UNIT7_0305.log    05/03/2024  14:07",
                                    "UNIT7_0306.LOG    06/03/2024  14:07"}));
    EXPECT_EQ(dlg.DataFiles().size(), 2);
    EXPECT_TRUE(enabled(CSelectFileDlg::kOpen));
    EXPECT_TRUE(enabled(CSelectFileDlg::kDeleteFiles));
    // Inside a unit folder the log action is disabled and Open and delete are enabled.
    EXPECT_FALSE(enabled(CSelectFileDlg::kViewLog));
    EXPECT_EQ(dlg.StatusText(), "Select file and click OPEN or return to folders by clicking [..]");

    enter("[..]");
    EXPECT_EQ(dlg.CurrentFolder(), "");
    EXPECT_EQ(texts(), QStringList({"[UNIT7]", "[UNIT8]"}));
}

TEST_F(SelectFileDlgTest, OpenFetchesTheWholeDataFileAndTheUnitsConfiguration)
{
    // A stale configuration of another unit must not survive into the hand-off.
    QDir().mkpath(Paths::TempFolder());
    // An empty configuration file of another unit, which must be gone after Open.
    QFile stale(temp("UNIT3.fcf"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();

    ASSERT_TRUE(dlg.OnInitDialog());
    enter("[UNIT7]");
    select("UNIT7_0305.log");
    std::vector<int> seen;
    // OnOpen waits inside the progress box, so this handler runs while the transfer is still under
    // way.
    OnWindow<CCommsMsgDlg> box([&](CCommsMsgDlg* b) {
        seen.push_back(b->Progress()->maximum());
        EXPECT_EQ(b->MessageText(), "Transferring Files - Please Wait...");
    });
    dlg.OnOpen();
    EXPECT_EQ(dlg.result(), CSelectFileDlg::kIdOk);
    EXPECT_EQ(dlg.ChosenFileName(), "UNIT7_0305.log");
    EXPECT_EQ(readTemp("UNIT7_0305.log"), Pattern(1000)); // all 1000 bytes, not 3 blocks of 256
    EXPECT_EQ(readTemp("UNIT7.cfg"), "current configuration");
    // Both the current configuration and the dated copy are fetched along with the data file.
    EXPECT_EQ(readTemp("2024_03_01_10_15_00_UNIT7.cfg"), "dated copy");
    EXPECT_FALSE(QFile::exists(temp("UNIT3.fcf")));
    EXPECT_TRUE(prompt.calls().empty());
}

TEST_F(SelectFileDlgTest, OpenWithoutConfigurationFilesSaysSoAndKeepsTheDataFile)
{
    ASSERT_TRUE(dlg.OnInitDialog());
    enter("[UNIT8]");
    select("UNIT8_0101.log");
    dlg.OnOpen();
    EXPECT_EQ(dlg.result(), CSelectFileDlg::kIdOk);
    EXPECT_EQ(readTemp("UNIT8_0101.log"), Pattern(300));
    // UNIT8 has no configuration file, so Open still succeeds but shows exactly one notice.
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_EQ(prompt.calls()[0].text, "No CFG File was located on the FTP server");
}

TEST_F(SelectFileDlgTest, OpenNeedsADataFileSelection)
{
    ASSERT_TRUE(dlg.OnInitDialog());
    dlg.OnOpen();
    enter("[UNIT7]");
    select("[..]");
    dlg.OnOpen();
    ASSERT_EQ(prompt.calls().size(), 2u);
    EXPECT_EQ(prompt.calls()[0].text, "Make a selection");
    EXPECT_EQ(prompt.calls()[1].text, "Please, selecte a valid log file to proceed");
    // A result of 0 means neither failed Open closed the browser.
    EXPECT_EQ(dlg.result(), 0);
}

TEST_F(SelectFileDlgTest, AFileGoneFromTheServerIsErrorOneAndCancels)
{
    ASSERT_TRUE(dlg.OnInitDialog());
    enter("[UNIT7]");
    select("UNIT7_0305.log");
    // The file is deleted after it was listed, so the list still offers it but the fetch fails.
    QFile::remove(server.Root() + "/UNIT7/UNIT7_0305.log");
    dlg.OnOpen();
    EXPECT_EQ(dlg.result(), CSelectFileDlg::kIdCancel);
    ASSERT_FALSE(prompt.calls().empty());
    EXPECT_EQ(prompt.calls().back().text, "Data file was not transferred: Error Number = 1\n"
                                          "The file is no longer on the FTP server: /UNIT7/UNIT7_0305.log");
    EXPECT_FALSE(QFile::exists(temp("UNIT7_0305.log")));
}

TEST_F(SelectFileDlgTest, ALocalFileThatCannotBeCreatedIsErrorTwoWithTheSystemsReason)
{
    ASSERT_TRUE(dlg.OnInitDialog());
    enter("[UNIT7]");
    select("UNIT7_0305.log");
    // A folder at the target path makes creating the local file fail, and the operating system's
    // reason ends the message.
    ASSERT_TRUE(QDir().mkpath(temp("UNIT7_0305.log"))); // a folder where the copy would go
    dlg.OnOpen();
    EXPECT_EQ(dlg.result(), CSelectFileDlg::kIdCancel);
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_EQ(prompt.calls()[0].kind, "stop");
    EXPECT_EQ(prompt.calls()[0].text, "Data file was not transferred: Error Number = 2\n"
                                      "The file could not be saved on this computer.\n" +
                                          temp("UNIT7_0305.log") + " could not be created: Is a directory");
    EXPECT_TRUE(dlg.ChosenFileName().isEmpty());
}

TEST_F(SelectFileDlgTest, CancelInTheProgressBoxStopsTheTransferAndRemovesThePartialFile)
{
    server.Stop();
    server.Put("UNIT7/big.log", Pattern(1 << 20));
    // About 1 MiB at 64 KiB a second takes roughly 16 seconds, so the cancel lands well before the
    // transfer ends.
    ASSERT_TRUE(server.Start({.throttle = 64 * 1024}));
    // The dialog is pointed at the restarted server again, because its address is read only when
    // the account is set.
    dlg.SetAccount(server.Server(), FtpTestServer::kUser, FtpTestServer::kPassword);
    ASSERT_TRUE(dlg.OnInitDialog());
    enter("[UNIT7]");
    select("big.log");
    // The timer is a child of the box and goes with it; every 5 ms it presses the button with id
    // 1562 once progress has moved past zero.
    OnWindow<CCommsMsgDlg> box([](CCommsMsgDlg* b) {
        // Cancel once the first blocks have arrived.
        auto* t = new QTimer(b);
        QObject::connect(t, &QTimer::timeout, b, [b] {
            if (b->Progress()->value() > 0)
                FindControlAs<QPushButton>(b, 1562)->click();
        });
        t->start(5);
    });
    dlg.OnOpen();
    EXPECT_EQ(dlg.result(), CSelectFileDlg::kIdCancel);
    ASSERT_FALSE(prompt.calls().empty());
    EXPECT_EQ(prompt.calls().back().text, "Data file was not transferred: Error Number = 4\n"
                                          "The transfer was cancelled.");
    // Cancelling also removes the partly written local copy.
    EXPECT_FALSE(QFile::exists(temp("big.log")));
    EXPECT_TRUE(dlg.ChosenFileName().isEmpty());
}

TEST_F(SelectFileDlgTest, ViewLogShowsEveryTextLogOfTheUnitInTurn)
{
    ASSERT_TRUE(dlg.OnInitDialog());
    select("[UNIT7]");
    QStringList shown;
    // The handler runs for every viewer that opens, and rejecting each one closes it so the next
    // log can show.
    OnWindow<CLogViewer> viewers(
        [&](CLogViewer* v) {
            shown << v->Text();
            v->reject();
        },
        true);
    dlg.OnViewLog();
    ASSERT_EQ(shown.size(), 2);
    // The log's NUL byte is shown as "?".
    EXPECT_TRUE(shown.contains("first line\nsecond?line\n"));
    EXPECT_TRUE(shown.contains("modem log\n"));

    select("[UNIT8]");
    dlg.OnViewLog();
    ASSERT_FALSE(prompt.calls().empty());
    EXPECT_EQ(prompt.calls().back().text, "No Log.txt file located on the FTP server");
}

TEST_F(SelectFileDlgTest, DeleteRemovesTheChosenFilesFromServerListAndTable)
{
    ASSERT_TRUE(dlg.OnInitDialog());
    enter("[UNIT7]");
    QStringList offered;
    // Only the 0305 entry is selected before Delete is pressed in the chooser.
    OnWindow<CMultiDelete> chooser([&](CMultiDelete* d) {
        auto* list = FindControlAs<QListWidget>(d, CMultiDelete::kList);
        for (int i = 0; i < list->count(); ++i) {
            offered << list->item(i)->text();
            list->item(i)->setSelected(list->item(i)->text().startsWith("UNIT7_0305"));
        }
        d->OnDelete();
    });
    // The queued Yes answers the confirmation that follows the chooser.
    prompt.queueAnswer(Prompt::Answer::Yes);
    dlg.OnDeleteFiles();
    // Only the two data files are offered for deletion, not the configuration or text files.
    EXPECT_EQ(offered.size(), 2);
    EXPECT_FALSE(server.Exists("UNIT7/UNIT7_0305.log"));
    EXPECT_TRUE(server.Exists("UNIT7/UNIT7_0306.LOG"));
    EXPECT_EQ(texts(), QStringList({"[..]", "UNIT7_0306.LOG    06/03/2024  14:07"}));
    EXPECT_EQ(dlg.DataFiles(), QStringList({"UNIT7_0306.LOG    06/03/2024  14:07"}));
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_EQ(prompt.calls()[0].kind, "yesNo");

    // Nothing chosen: a warning, nothing asked, nothing deleted.
    OnWindow<CMultiDelete> none([](CMultiDelete* d) { d->OnDelete(); });
    dlg.OnDeleteFiles();
    EXPECT_EQ(prompt.calls().back().text, "No files selected");
    EXPECT_TRUE(server.Exists("UNIT7/UNIT7_0306.LOG"));
}

TEST_F(SelectFileDlgTest, AnFtpErrorDropsTheConnectionAndTheNextActionReconnects)
{
    ASSERT_TRUE(dlg.OnInitDialog());
    const int port = server.Port();
    // The server is stopped after the root listing, so entering a folder fails with a stop message
    // and the connection is dropped.
    server.Stop();
    enter("[UNIT7]");
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_EQ(prompt.calls()[0].kind, "stop");
    EXPECT_EQ(dlg.Connection(), nullptr);

    // The server is restarted on the same port so that the address the dialog holds is valid
    // again.
    ASSERT_TRUE(server.Start({.port = port}));
    enter("[..]");
    EXPECT_EQ(texts(), QStringList({"[UNIT7]", "[UNIT8]"}));
    // The reconnect adds no message to the one from the failure.
    EXPECT_EQ(prompt.calls().size(), 1u);
}

TEST_F(SelectFileDlgTest, AFailedFirstListingEndsWithZero)
{
    dlg.SetAccount(server.Server(), FtpTestServer::kUser, "wrong");
    EXPECT_EQ(dlg.DoModal(), 0);
    ASSERT_EQ(prompt.calls().size(), 1u);
    // The error text must not echo the password that was sent.
    EXPECT_FALSE(prompt.calls()[0].text.contains("wrong"));
}

TEST_F(SelectFileDlgTest, AStalledServerNeverFreezesTheBrowserAndCancelEndsTheWait)
{
    // A server that sends its listings at 16 bytes a second: the unit folders' listing would take
    // minutes. The program's windows keep their events flowing meanwhile (a timer ticks), and the
    // box's Cancel ends the wait at once: no error, the connection dropped.
    server.Stop();
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(server.MakeFolder(QStringLiteral("UNIT%1_OF_THE_NORTH_SHAFT").arg(i)));
    ASSERT_TRUE(server.Start({.throttle = 16}));
    dlg.SetAccount(server.Server(), FtpTestServer::kUser, FtpTestServer::kPassword);
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    // A 10 ms timer left running for the 500 ms before the cancel would tick about 50 times, so
    // more than 20 ticks shows the event loop kept running during the stalled listing.
    tick.start(10);
    QElapsedTimer sinceCancel;
    OnWindow<CCommsMsgDlg> box([&](CCommsMsgDlg* b) {
        QTimer::singleShot(500, b, [b, &sinceCancel] {
            sinceCancel.start();
            FindControlAs<QPushButton>(b, 1562)->click();
        });
    });
    // Cancelling during the first listing ends DoModal with kIdCancel; this differs from a failed
    // login, which ends with 0.
    EXPECT_EQ(dlg.DoModal(), CSelectFileDlg::kIdCancel); // the user's Cancel: the hand-off stops
    // Only one progress box was shown, and the cancel closed it.
    EXPECT_EQ(box.Count(), 1);
    ASSERT_TRUE(sinceCancel.isValid());
    EXPECT_LT(sinceCancel.elapsed(), 3000);
    EXPECT_GT(ticks, 20);
    EXPECT_TRUE(prompt.calls().empty());
    EXPECT_EQ(dlg.Connection(), nullptr);
}

TEST_F(SelectFileDlgTest, ServerNamesThatAreNoPlainLocalNameAreSkippedWithAMessage)
{
    // Server names with backslashes, one of which would point outside the temp folder if used as a
    // local path.
    server.Put("UNIT8/..\\UNIT8.cfg", "hostile");
    server.Put("UNIT8/a\\b.log", "x");
    ASSERT_TRUE(dlg.OnInitDialog());
    enter("[UNIT8]");
    select("a\\b.log");
    dlg.OnOpen();
    ASSERT_EQ(prompt.calls().size(), 1u);
    // A rejected data-file name shows one message and leaves the browser open.
    EXPECT_EQ(dlg.result(), 0); // the browser stays open
    select("UNIT8_0101.log");
    dlg.OnOpen();
    EXPECT_EQ(dlg.result(), CSelectFileDlg::kIdOk);
    ASSERT_GE(prompt.calls().size(), 2u);
    // The unusable configuration name is reported by name rather than written.
    EXPECT_TRUE(prompt.calls()[1].text.contains("..\\UNIT8.cfg"));
    // No configuration file of any name reaches the temp folder.
    EXPECT_TRUE(QDir(Paths::TempFolder()).entryList({"*.cfg"}).isEmpty());
}

} // namespace
