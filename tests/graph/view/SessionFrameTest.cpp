#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

#include "graph/SessionFrame.h"
#include "platform/LargeBlocks.h"
#include "platform/ScriptedPrompt.h"
#include "tables/Translation.h"
#include "tests/docview/RecordingMenuHost.h"
#include "tests/graph/view/GraphViewFixture.h"
#include "tests/graph/view/SessionWindowKit.h"

namespace {

// A main window with an MDI area and three session windows, each on a changed session.
struct ThreeWindows
{
    FakeGraphHost host;
    ScriptedPrompt prompt;
    RecordingMenuHost main;
    QMdiArea* area = new QMdiArea;
    std::vector<QPointer<CSessionFrame>> frames;
    std::vector<QPointer<CSessionDoc>> docs;

    ThreeWindows()
    {
        main.setCentralWidget(area);
        for (const char* name :
             {"&File", "&Edit", "&View", "&Quorel", "Graph &Options", "Zoom", "&Windows", "&Help"})
            main.menuBar()->addMenu(QString::fromLatin1(name))->addAction(QStringLiteral("item"));
        main.resize(1000, 700);
        main.show();
        for (int i = 0; i < 3; ++i) {
            auto* doc = new CSessionDoc;
            doc->SetSession(BuildGraphSession(Gases({0, 0})));
            doc->SetModifiedFlag(true);
            auto* frame = new CSessionFrame;
            frame->setProperty("testDocument", QVariant::fromValue<QObject*>(doc));
            ShowSessionWindow(*area, doc, frame);
            frames.push_back(frame);
            docs.push_back(doc);
            host.frames.push_back(frame);
        }
        QCoreApplication::processEvents();
    }
};

} // namespace

TEST(SessionFrame, CancelKeepsThreeWindowsInOrder)
{
    ThreeWindows w;
    w.prompt.queueAnswer(Prompt::Answer::Cancel);
    EXPECT_EQ(w.frames[1]->CloseFrame(), 1);
    QCoreApplication::processEvents();
    ASSERT_FALSE(w.frames[1].isNull());
    EXPECT_TRUE(w.host.removed.isEmpty());
    ASSERT_EQ(w.host.GraphFrames().size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(w.host.GraphFrames()[i], w.frames[std::size_t(i)].data());
    ASSERT_EQ(w.prompt.calls().size(), 1u);
    EXPECT_EQ(w.prompt.calls().front().kind, QStringLiteral("yesNoCancel"));
    EXPECT_TRUE(w.prompt.calls().front().text.contains(QStringLiteral("Site survey: Tank entry")));
    EXPECT_EQ(w.host.selectorShown, 0);
}

TEST(SessionFrame, ClosingTheLastWindowShowsTheSelector)
{
    ThreeWindows w;
    w.prompt.defaultAnswer = Prompt::Answer::No; // close without saving
    w.frames[0]->CloseFrame();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(w.host.current.data(), w.frames[1].data()); // the first remaining window becomes current
    EXPECT_EQ(w.host.removed.size(), 1);
    w.frames[2]->CloseFrame();
    EXPECT_EQ(w.host.current.data(), w.frames[1].data());
    EXPECT_EQ(w.host.selectorShown, 0);
    w.frames[1]->CloseFrame();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(w.host.selectorShown, 1);
    EXPECT_EQ(w.host.removed.size(), 3);
    EXPECT_TRUE(w.frames[0].isNull());
    EXPECT_TRUE(w.docs[0].isNull()); // the document goes with its frame
}

TEST(SessionFrame, UnchangedSessionClosesWithoutAQuestion)
{
    ThreeWindows w;
    w.docs[0]->SetModifiedFlag(false);
    w.frames[0]->CloseFrame();
    EXPECT_TRUE(w.prompt.calls().empty());
    EXPECT_EQ(w.host.removed.size(), 1);
}

// Activation asks the main window for the session menu set with the session captions; the frame
// never relabels the bar that happens to be in place.
TEST(SessionFrame, ActivationAsksTheMainWindowForTheSessionMenuSet)
{
    ThreeWindows w;
    const QStringList before = w.main.BarTexts();
    w.main.asked.clear();
    w.area->setActiveSubWindow(w.frames[0]);
    w.area->setActiveSubWindow(w.frames[1]);
    ASSERT_EQ(w.main.asked.size(), 2u);
    for (const auto& [menu, captions] : w.main.asked) {
        EXPECT_EQ(menu, CSessionFrame::kSessionMenu);
        EXPECT_EQ(captions, CSessionFrame::MenuCaptions());
    }
    EXPECT_EQ(CSessionFrame::MenuCaptions()[4], QStringLiteral("&Graph"));
    EXPECT_EQ(w.main.BarTexts(), before);

    // A frame in a window that keeps no menu sets asks nothing and changes nothing.
    QMainWindow plain;
    auto* area = new QMdiArea;
    plain.setCentralWidget(area);
    plain.menuBar()->addMenu(QStringLiteral("Other"));
    auto* frame = new CSessionFrame;
    frame->setWidget(new QWidget);
    area->addSubWindow(frame);
    plain.show();
    frame->ActivateFrame();
    EXPECT_EQ(plain.menuBar()->actions().front()->text(), QStringLiteral("Other"));
}

TEST(SessionFrame, YesSavesTheGraphStateIntoTheSessionFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("site.qrg"));
    {
        CSessionDoc doc;
        doc.SetSession(BuildGraphSession(Gases({0, 0})));
        ASSERT_TRUE(doc.OnSaveDocument(path));
    }
    FakeGraphHost host;
    ScriptedPrompt prompt;
    QMdiArea area;
    area.resize(900, 700);
    area.show();
    auto* doc = new CSessionDoc;
    ASSERT_TRUE(doc->OnOpenDocument(path));
    auto* frame = new CSessionFrame;
    CGraphView* view = ShowSessionWindow(area, doc, frame);
    view->State().traces[1]->colourCode = 12;
    view->SetModified(true);
    prompt.queueAnswer(Prompt::Answer::Yes);
    frame->CloseFrame();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_EQ(host.removed.size(), 1);

    // Reopened, the saved colour is there.
    CSessionDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(path));
    CGraphView again(&reopened);
    again.resize(800, 600);
    again.OnInitialUpdate();
    EXPECT_EQ(again.State().traces[1]->colourCode, 12);
}

// A closed window keeps no memory: the cells of its charts (blocks of their own, kept for a window
// opened soon after) are given back to the system once their keep time has passed, although no chart
// is made after it (they stayed with the process until some later chart was made).
TEST(SessionFrame, AClosedWindowKeepsNoChartCellsAfterTheirKeepTime)
{
    FakeGraphHost host;
    ScriptedPrompt prompt;
    prompt.defaultAnswer = Prompt::Answer::No;
    QMainWindow main;
    auto* area = new QMdiArea;
    main.setCentralWidget(area);
    main.resize(1000, 700);
    main.show();
    QPointer<CSessionFrame> frame = new CSessionFrame;
    auto* doc = new CSessionDoc;
    GasPlan plan;
    plan.readings = 600000; // cells of 4.8 MB: blocks of their own
    doc->SetSession(BuildGraphSession({plan, plan}));
    CGraphView* view = ShowSessionWindow(*area, doc, frame);
    view->Chart(0)->ResetImage();
    QCoreApplication::processEvents();

    frame->CloseFrame();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(frame.isNull());
    EXPECT_GT(largeblocks::KeptBytes(), 0u); // waiting for a window opened soon after
    QElapsedTimer waited;
    waited.start();
    const auto limit = std::chrono::milliseconds(largeblocks::kKeepTime + std::chrono::seconds(5)).count();
    while (largeblocks::KeptBytes() > 0 && waited.elapsed() < limit)
        QTest::qWait(100);
    EXPECT_EQ(largeblocks::KeptBytes(), 0u);
}
