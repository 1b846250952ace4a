// Page switches, back and forward through pages and graph windows, opening files by type, the
// kept-session ring and the open graph documents.
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTimer>

#include "app/GuiPrompt.h"
#include "app/MdiClient.h"
#include "data/model/Session.h"
#include "docview/CommandIds.h"
#include "params/Config.h"
#include "params/ConfigFrame.h"
#include "platform/Paths.h"
#include "tests/app/mainframe/FrameFixture.h"

namespace {
// A blank session built from zero and empty arguments, enough to open a graph window or fill a
// kept-ring slot.
boost::shared_ptr<Session> newSession()
{
    return boost::shared_ptr<Session>(new Session(0, QString(), 0));
}
} // namespace

TEST_F(FrameTest, PageSwitchesShowOnePageAndTellTheFrame)
{
    start();
    // Status pane 2 is given text first so the assertion below shows that the page switch clears
    // it.
    frame->SetStatusText(2, QStringLiteral("old"));
    app->OnSessionSelector();
    EXPECT_EQ(frame->GetCurrentPage(), 2);
    EXPECT_TRUE(app->SessionSelectorFrame()->isVisible());
    EXPECT_FALSE(app->StartFrame()->isVisible());
    EXPECT_TRUE(frame->StatusText(2).isEmpty());
    // Showing the selector does not mark page 1 visited; only the service tool call below does,
    // which Back and Forward rely on.
    EXPECT_FALSE(frame->IsPageVisited(1));

    app->OnServiceTool();
    EXPECT_EQ(frame->GetCurrentPage(), 1);
    EXPECT_TRUE(app->ServiceFrame()->isVisible());
    EXPECT_FALSE(app->SessionSelectorFrame()->isVisible());
    EXPECT_TRUE(frame->IsPageVisited(1));

    app->ShowConfigPage(false);
    EXPECT_TRUE(app->ConfigFrame()->isVisible());
    EXPECT_TRUE(app->IsConfigShown());

    app->OnStartPage();
    EXPECT_EQ(frame->GetCurrentPage(), 0);
    EXPECT_TRUE(app->StartFrame()->isVisible());
    EXPECT_FALSE(app->ServiceFrame()->isVisible());
    EXPECT_FALSE(app->ConfigFrame()->isVisible());

    app->OnGraphPage();
    EXPECT_EQ(frame->GetCurrentPage(), 3);
    // 215 is the id given to the fake session template in start(), so the graph page takes its
    // toolbar from that template.
    EXPECT_EQ(frame->GetToolBarId(), 215);
    EXPECT_EQ(frame->MenuResource(), 128); // no graph window is active: the frame's own menu set
    EXPECT_TRUE(app->GraphPageCheck());
    EXPECT_TRUE(app->IsGraphPageShown());
    EXPECT_FALSE(app->StartFrame()->isVisible());
}

TEST_F(FrameTest, TheParameterEditorIsItsTemplatesViewAndClosesToTheStartPage)
{
    start();
    app->ShowConfigPage(false);
    ASSERT_NE(qobject_cast<CConfigFrame*>(app->ConfigFrame()), nullptr);
    auto* view = qobject_cast<CConfig*>(app->ConfigFrame()->widget());
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->IsForConnectedUnit());
    EXPECT_EQ(app->ConfigFrame()->windowTitle(), "Edit Parameters");
    view->OnClose();
    EXPECT_FALSE(app->ConfigFrame()->isVisible());
    EXPECT_TRUE(app->StartFrame()->isVisible());
    EXPECT_FALSE(app->IsConfigShown());
    EXPECT_EQ(frame->GetCurrentPage(), 0);

    const QList<QAction*> tops = frame->menuBar()->actions();
    // Top menus before index 8 are disabled and those from 8 on keep their state, as the loop
    // checks item by item.
    frame->EnableTopMenus(8, false);
    for (int i = 0; i < tops.size(); ++i)
        EXPECT_EQ(tops[i]->isEnabled(), i >= 8) << i;
    frame->EnableTopMenus(8, true);
    for (QAction* top : tops)
        EXPECT_TRUE(top->isEnabled());
}

TEST_F(FrameTest, BackAndForwardStepPagesSkippingUnvisitedOnes)
{
    start();
    app->OnSessionSelector();
    // Back from page 2 passes over page 1, never visited, and lands on page 0.
    frame->OnCommand(cmd::ID_BACK); // the service page was never visited
    EXPECT_EQ(frame->GetCurrentPage(), 0);
    frame->OnCommand(cmd::ID_FORWARD);
    EXPECT_EQ(frame->GetCurrentPage(), 2);
    // Forward from the selector with no graph page visited runs nothing and keeps the page.
    frame->OnCommand(cmd::ID_FORWARD);
    EXPECT_EQ(frame->GetCurrentPage(), 2);

    app->OnServiceTool();
    app->OnStartPage();
    // Once the service page has been visited, Forward from page 0 stops at it instead of passing
    // over it.
    frame->OnCommand(cmd::ID_FORWARD);
    EXPECT_EQ(frame->GetCurrentPage(), 1);
}

TEST_F(FrameTest, BackAndForwardStepThroughGraphWindows)
{
    start();
    // Each opened window adds a graph document; together they make page 3 the highest visited
    // page.
    for (int i = 0; i < 3; ++i)
        app->OpenSessionWindow(newSession());
    ASSERT_EQ(app->GraphDocumentCount(), 3);
    EXPECT_EQ(frame->GetHighestPage(), 3);
    EXPECT_TRUE(frame->IsPageVisited(3));
    app->OnGraphPage();
    ASSERT_TRUE(app->IsGraphFrame(frame->MdiArea()->activeSubWindow()));
    // The last window opened is current, index 2; on the graph page Back and Forward move this
    // index instead of changing page.
    EXPECT_EQ(frame->GetWindowList().GetCurrentIndex(), 2);

    frame->OnCommand(cmd::ID_BACK);
    EXPECT_EQ(frame->GetWindowList().GetCurrentIndex(), 1);
    frame->OnCommand(cmd::ID_BACK);
    EXPECT_EQ(frame->GetWindowList().GetCurrentIndex(), 0);
    frame->OnCommand(cmd::ID_FORWARD);
    EXPECT_EQ(frame->GetWindowList().GetCurrentIndex(), 1);
    EXPECT_EQ(frame->GetCurrentPage(), 3);

    // A window item shows the graph page and that window.
    app->OnStartPage();
    // ID_WINDOW_FIRST + 2 names the third window, so it is shown from the start page with index 2
    // current.
    frame->OnCommand(cmd::ID_WINDOW_FIRST + 2);
    EXPECT_EQ(frame->GetCurrentPage(), 3);
    EXPECT_EQ(frame->GetWindowList().GetCurrentIndex(), 2);
}

TEST_F(FrameTest, OpenByTypeForEveryFileKind)
{
    start();
    struct Case
    {
        const char* path;
        bool result;
        const char* message; // the one message shown, or null
        int graphDocuments;  // open afterwards
        int page;
    };
    // Matched exactly, including the \r\n and the space after it.
    const char* unsupported = "Unsupported file type!!\r\n Supported Types = *.qrg, *.qel, *.mlg, *.log";
    // bad.qrg is refused by FakeSessionDoc, which opens only paths containing "good", yet the call
    // returns true with no message and no new document; SESSION.QRG is rejected as unsupported, so
    // the suffix check as tested is case-sensitive.
    const std::vector<Case> cases = {
        {"/data/good1.qrg", true, nullptr, 1, 3},
        {"/data/good2.mlg", true, nullptr, 2, 3},
        {"/data/bad.qrg", true, nullptr, 2, 2}, // the document reports its own failure
        {"/data/SESSION.QRG", false, unsupported, 2, 2},
        {"/Embedding", false, unsupported, 2, 2},
        {"/data/notes.txt", false, unsupported, 2, 2},
        // A file that cannot be opened leaves the graph window the user was in in front.
        {"/data/missing.log", true, "Could not open file", 2, 3},
        {"/data/download.qel", true, "Could not open file download.qel", 2, 3}, // the selector reports it
    };
    for (const Case& c : cases) {
        prompt.clear();
        EXPECT_EQ(app->OpenFileByType(QString::fromLatin1(c.path)), c.result) << c.path;
        if (c.message) {
            ASSERT_EQ(prompt.calls().size(), 1u) << c.path;
            EXPECT_EQ(prompt.calls()[0].text, QString::fromLatin1(c.message)) << c.path;
        } else {
            EXPECT_TRUE(prompt.calls().empty()) << c.path;
        }
        EXPECT_EQ(app->GraphDocumentCount(), c.graphDocuments) << c.path;
        // Pages are checked only where the call returned true, and never after bad.qrg.
        if (c.result && c.path != std::string("/data/bad.qrg")) {
            EXPECT_EQ(frame->GetCurrentPage(), c.page) << c.path;
        }
    }
    // The opened session got its window and a slot in the kept ring.
    auto* doc = dynamic_cast<FakeSessionDoc*>(app->GraphDocuments().front());
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(doc->session);
    EXPECT_NE(doc->session->GetView(), nullptr);
    EXPECT_EQ(doc->session->GetOpenState(), Session::ShownAndSaved);
    EXPECT_EQ(app->KeptSession(0), doc->session);
    EXPECT_EQ(app->LastGraphFrame()->windowTitle(), QStringLiteral("Loading"));
}

TEST_F(FrameTest, OpeningAPathAlreadyShownBringsItsWindowForward)
{
    start();
    ASSERT_TRUE(app->OpenFileByType(QStringLiteral("/data/good1.qrg")));
    ASSERT_TRUE(app->OpenFileByType(QStringLiteral("/data/good2.qrg")));
    const QList<CDocument*> docs = app->GraphDocuments();
    ASSERT_EQ(docs.size(), 2);
    // The graph view titles its window with the path; here the test does.
    QWidget* firstFrame = qobject_cast<QWidget*>(docs[0]->parent());
    ASSERT_NE(firstFrame, nullptr);
    firstFrame->setWindowTitle(QStringLiteral("/data/good1.qrg"));
    // A path already shown returns false without adding a document and brings the matching window
    // forward: index 0, on the graph page.
    EXPECT_FALSE(app->OpenSessionFile(newSession(), QStringLiteral("/data/good1.qrg"), true));
    EXPECT_EQ(app->GraphDocumentCount(), 2);
    EXPECT_EQ(frame->GetWindowList().GetCurrentIndex(), 0);
    EXPECT_EQ(frame->GetCurrentPage(), 3);
}

TEST_F(FrameTest, HandOverAndDropsOpenByType)
{
    start();
    // A hand-over string opens by type like a file path, adding one graph document.
    frame->OnCopyData(QStringLiteral("/data/good.qrg"));
    EXPECT_EQ(app->GraphDocumentCount(), 1);
    // Of the two dropped files the .qrg opens and the .doc gives the one unsupported-type message.
    frame->OnDropFiles({QStringLiteral("/data/good3.qrg"), QStringLiteral("/data/x.doc")});
    EXPECT_EQ(app->GraphDocumentCount(), 2);
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_TRUE(prompt.calls()[0].text.startsWith(QStringLiteral("Unsupported file type!!")));
}

TEST_F(FrameTest, KeptSessionRingHolds200)
{
    start();
    std::vector<boost::shared_ptr<Session>> sessions;
    // 201 sessions into a 200-slot ring: the last wraps to slot 0, replacing sessions[0], while
    // slot 1 still holds sessions[1] and slot 1 is the next to fill.
    for (int i = 0; i < 201; ++i) {
        sessions.push_back(newSession());
        app->KeepSession(sessions.back());
    }
    EXPECT_EQ(app->KeptSession(0), sessions[200]);
    EXPECT_EQ(app->KeptSession(1), sessions[1]);
    EXPECT_EQ(app->NextKeepSlot(), 1);
    // A use count of 1 means only the local vector still holds sessions[0], so the ring let go of
    // it when the slot was overwritten.
    EXPECT_EQ(sessions[0].use_count(), 1); // released by the ring
}

TEST_F(FrameTest, RemovingAnUnlistedDocumentChangesNothing)
{
    start();
    app->OpenSessionWindow(newSession());
    // A document never listed; removing it leaves the count at 1, while removing the listed one
    // empties the list.
    CDocument stranger;
    app->RemoveGraphDocument(&stranger);
    EXPECT_EQ(app->GraphDocumentCount(), 1);
    app->RemoveGraphDocument(app->GraphDocuments().front());
    EXPECT_EQ(app->GraphDocumentCount(), 0);
}

TEST_F(FrameTest, EveryOpenGraphDocumentIsListedBeyondFiveHundred)
{
    // Every listed document is asked to save at close, so none may be left out of the list.
    start();
    // 501 windows, one past 500, so a list that stopped at 500 documents would fail the count.
    for (int i = 0; i < 501; ++i)
        app->OpenSessionWindow(newSession());
    EXPECT_EQ(app->GraphDocumentCount(), 501);
}

TEST_F(FrameTest, NewGraphOpensAModifiedSessionTiled)
{
    start();
    // New Graph opens one modified session named "Modified Session" on the graph page, with
    // arrangement 0, which this test calls tiled.
    frame->OnCommand(cmd::ID_NEW_GRAPH);
    ASSERT_EQ(app->GraphDocumentCount(), 1);
    auto* doc = dynamic_cast<FakeSessionDoc*>(app->GraphDocuments().front());
    ASSERT_TRUE(doc && doc->session);
    EXPECT_TRUE(doc->session->IsModified());
    EXPECT_EQ(doc->session->GetName(), QStringLiteral("Modified Session"));
    EXPECT_EQ(frame->GetCurrentPage(), 3);
    EXPECT_EQ(frame->GetGraphArrange(), 0);
}

TEST_F(FrameTest, DownloadLogGivesAFreshBufferAndAsksForTheSelector)
{
    start();
    comms()->SetUnit(1, true);
    // A stale buffer holding "old"; DownloadLog must put an empty one in its place and pass the
    // selector view to the comms object as requester.
    frame->m_downloadBuffer.reset(new QByteArray("old"));
    EXPECT_TRUE(app->DownloadLog(0));
    ASSERT_TRUE(frame->m_downloadBuffer);
    EXPECT_TRUE(frame->m_downloadBuffer->isEmpty());
    EXPECT_EQ(comms()->lastRequester, app->GetSessionSelectorView());
}

namespace {

// Cancels the next modal file dialog after noting the folder it opened in and its proposed name.
void LookAtNextFileDialog(QString& folder, QString& name, bool& seen)
{
    // The timer polls every 10 ms and ignores anything but a file dialog; it holds the caller's
    // variables by reference, so they must outlive the dialog, and it deletes itself once it has
    // rejected one.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, &folder, &name, &seen] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        seen = true;
        folder = dialog->directory().absolutePath();
        // Qt's own dialog names its file-name field fileNameEdit; when the field is not found the
        // name is left as it was.
        if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            name = edit->text();
        timer->stop();
        timer->deleteLater();
        dialog->reject();
    });
    timer->start(10);
}

} // namespace

TEST_F(FrameTest, FileDialogsOpenInTheirFoldersWithPlainNames)
{
    // The graph window's Open starts where session files are kept (the data folder's "qrgFiles",
    // made when missing), not in the working folder.
    start();
    // With no stored default folder, the Open dialog falls back to qrgFiles under the data folder.
    Profile::DeleteEntry(QStringLiteral("File"), QStringLiteral(".qrg Default Directory 0"));
    QString folder, name;
    bool seen = false;
    LookAtNextFileDialog(folder, name, seen);
    app->OnFileOpen();
    ASSERT_TRUE(seen);
    EXPECT_EQ(folder, Paths::DataFolder() + QStringLiteral("/qrgFiles"));

    // The parameter editor's questions (the program's own prompt): the folder, and a plain name.
    GuiPrompt prompt;
    Prompt::FileQuestion save;
    // The folder is given with a trailing slash; the dialog reports it without one, as compared
    // below.
    save.folder = Paths::DataFolder() + QStringLiteral("/cfgFiles/");
    save.defaultName = QStringLiteral("QuorelD_CO_H2S");
    save.defaultSuffix = QStringLiteral("cfg");
    save.filter = QStringLiteral("User or FTP Config Files (*.cfg *.fcf)");
    seen = false;
    LookAtNextFileDialog(folder, name, seen);
    QString path;
    // The dialog is rejected, so saveFile returns false.
    EXPECT_FALSE(prompt.saveFile(save, path));
    ASSERT_TRUE(seen);
    EXPECT_EQ(folder, Paths::DataFolder() + QStringLiteral("/cfgFiles"));
    EXPECT_EQ(name, QStringLiteral("QuorelD_CO_H2S"));
    seen = false;
    LookAtNextFileDialog(folder, name, seen);
    // The same question asked as an open shows the same folder; the proposed name is not checked
    // here.
    EXPECT_FALSE(prompt.openFile(save, path));
    ASSERT_TRUE(seen);
    EXPECT_EQ(folder, Paths::DataFolder() + QStringLiteral("/cfgFiles"));
}
