#pragma once
// The application started as a user starts it (real session template, graph views and page frames)
// with session files on disk, and what the user sees of its client area: which window is active,
// which one a click at a point would hit, whether a page covers the whole area.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>

#include "app/MainFrame.h"
#include "app/TrelvixApp.h"
#include "data/logs/Log.h"
#include "docview/PageFrame.h"
#include "graph/SessionDoc.h"
#include "graph/SessionFrame.h"
#include "platform/Profile.h"
#include "platform/ScriptedPrompt.h"
#include "tests/app/InstalledFiles.h"
#include "tests/graph/GraphSessionBuilder.h"

// Texts in failure messages as text.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

class ShellWindowsTest : public ::testing::Test
{
protected:
    static QString TestRoot() { return qEnvironmentVariable("TRELVIX_TEST_ROOT"); }

    void SetUp() override
    {
        static int run = 0;
        Profile::UseFile(TestRoot() + QStringLiteral("/shell-windows-%1.ini").arg(++run));
        InstallShippedFiles(TestRoot() + QStringLiteral("/install"));
        Profile::WriteInt(QStringLiteral("Miscellaneous"), QStringLiteral("Message Display Time"), 0);
        app = CTrelvixApp::theApp();
        app->SetRestart(false);
        app->SetPortEnumerator([] { return QList<SerialPortEntry>{}; });
    }

    void TearDown() override
    {
        if (running)
            app->ExitInstance();
        running = false;
        app->SetArguments({});
    }

    // Starts the application (with `arguments` as its command line when given).
    void Start(const QStringList& arguments = {})
    {
        if (!arguments.isEmpty())
            app->SetArguments(QStringList{QStringLiteral("trelvix")} + arguments);
        running = app->InitInstance();
        ASSERT_TRUE(running);
        frame = app->GetMainFrame();
        ASSERT_NE(frame, nullptr);
        Settle();
    }

public:
    // Runs the event loop until queued work (page refills, posted messages) is done.
    static void Settle()
    {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // closed windows go
        }
    }

public:
    // A download of `count` logger sessions of two gases, ten hours apart, named `prefix` and their number,
    // as the parser hands it to the selector (OnLogProcessFinished).
    static LogPtr DownloadedLog(int count, const QString& logName = QStringLiteral("20240312_QR1234_01.qel"),
                                const QString& prefix = QStringLiteral("Run"))
    {
        LogPtr log(new Log(logName, QStringLiteral("/data"), 0));
        for (int i = 0; i < count; ++i) {
            std::vector<GasPlan> gases(2);
            for (GasPlan& g : gases) {
                g.readings = 400;
                g.startMinutes = 600 * i;
            }
            SessionPtr session = BuildGraphSession(gases);
            session->SetName(QStringLiteral("%1 %2").arg(prefix).arg(i + 1)); // each in a file of its own
            log->AddSession(session);
        }
        return log;
    }

protected:
    // A session of two gases saved as a session file; its path. `hour` moves its start.
    static QString SaveSessionFile(const QString& name, int startMinutes = 0)
    {
        std::vector<GasPlan> gases(2);
        for (std::size_t i = 0; i < gases.size(); ++i) {
            gases[i].readings = 600;
            gases[i].startMinutes = startMinutes;
            gases[i].name = QStringLiteral("Channel %1").arg(i + 1);
        }
        CSessionDoc doc;
        doc.SetSession(BuildGraphSession(gases));
        const QString path = TestRoot() + QLatin1Char('/') + name;
        EXPECT_TRUE(doc.OnSaveDocument(path));
        return path;
    }

    // Opens two session files (`name`-a and `name`-b) by type, as a file handed to the program is;
    // their frames, in opening order.
    std::pair<QMdiSubWindow*, QMdiSubWindow*> OpenTwoFiles(const QString& name)
    {
        QMdiSubWindow* frames[2] = {};
        for (int i = 0; i < 2; ++i) {
            const QString path =
                SaveSessionFile(QStringLiteral("%1-%2.qrg").arg(name).arg(QChar('a' + i)), 90 * i);
            EXPECT_TRUE(app->OpenFileByType(path));
            Settle();
            frames[i] = NewestGraphFrame();
        }
        EXPECT_EQ(app->GraphDocumentCount(), 2);
        return {frames[0], frames[1]};
    }

    QMdiArea* Area() const { return frame->MdiArea(); }

    // The window a click at `point` of the client area would reach (what lies in front there).
    QMdiSubWindow* WindowAt(const QPoint& point) const
    {
        for (QWidget* w = Area()->viewport()->childAt(point); w; w = w->parentWidget()) {
            if (auto* sub = qobject_cast<QMdiSubWindow*>(w))
                return sub;
            if (w == Area()->viewport())
                break;
        }
        return nullptr;
    }
    // The window in front: the top visible one, when a click at its middle reaches it; else null.
    QMdiSubWindow* WindowInFront() const
    {
        const QList<QMdiSubWindow*> order = Area()->subWindowList(QMdiArea::StackingOrder);
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            if ((*it)->isVisible())
                return WindowAt((*it)->geometry().center()) == *it ? *it : nullptr;
        }
        return nullptr;
    }

    // The frame of the newest open graph document.
    QMdiSubWindow* NewestGraphFrame() const
    {
        const QList<QWidget*> views = app->GraphViews();
        for (QWidget* w = views.isEmpty() ? nullptr : views.back(); w; w = w->parentWidget()) {
            if (auto* sub = qobject_cast<QMdiSubWindow*>(w))
                return sub;
        }
        return nullptr;
    }

    // The session just opened is the active window and the one in front; no visible window is an
    // empty session window the user cannot account for.
    void ExpectSessionInFront(const char* route)
    {
        SCOPED_TRACE(route);
        QMdiSubWindow* session = NewestGraphFrame();
        ASSERT_NE(session, nullptr);
        EXPECT_TRUE(qobject_cast<CSessionFrame*>(session));
        EXPECT_EQ(Area()->activeSubWindow(), session);
        EXPECT_EQ(WindowInFront(), session);
        // Big enough to be seen: at least half the client area each way.
        EXPECT_GE(session->width(), Area()->viewport()->width() / 2);
        EXPECT_GE(session->height(), Area()->viewport()->height() / 2);
        EXPECT_EQ(frame->GetWindowList().GetCurrent(), session);
        ExpectOnlyAccountedWindows();
        ExpectSessionMenuBar();
    }

    // The bar shows the session window's menus, each caption over its own menu (the menu's name).
    void ExpectSessionMenuBar()
    {
        const QStringList captions = {"&File",  "&Edit", "&View",   "&Quorel",
                                      "&Graph", "&Zoom", "&Window", "&Help"};
        const QStringList menus = {"&File",          "&Edit", "&View",    "&Quorel",
                                   "Graph &Options", "Zoom",  "&Windows", "&Help"};
        QStringList shownCaptions, shownMenus;
        for (QAction* top : frame->menuBar()->actions()) {
            shownCaptions << top->text();
            shownMenus << (top->menu() ? top->menu()->objectName() : QString());
        }
        EXPECT_EQ(shownCaptions, captions);
        EXPECT_EQ(shownMenus, menus);
    }

    // Every visible window is a page or a listed graph window, and the start-up document has no window.
    void ExpectOnlyAccountedWindows()
    {
        EXPECT_EQ(app->StartupDocument(), nullptr) << "the untouched start-up document went";
        for (QMdiSubWindow* sub : Area()->subWindowList()) {
            if (!sub->isVisible())
                continue;
            EXPECT_TRUE(qobject_cast<CPageFrame*>(sub) || app->IsGraphFrame(sub))
                << "a visible window nobody lists: " << sub->windowTitle().toStdString();
        }
        // The Windows list names the graph windows, one item each, and nothing else.
        EXPECT_EQ(frame->WindowTitleList().size(), app->GraphDocumentCount());
    }

    // The page covers the whole client area, maximised, and is what a click anywhere in it reaches.
    void ExpectPageWhole(QMdiSubWindow* page, const std::string& when)
    {
        SCOPED_TRACE(when);
        ASSERT_NE(page, nullptr);
        auto* pageFrame = qobject_cast<CPageFrame*>(page);
        ASSERT_NE(pageFrame, nullptr);
        EXPECT_TRUE(page->isVisible());
        EXPECT_TRUE(page->windowState() & Qt::WindowMaximized);
        EXPECT_EQ(page->geometry(), Area()->viewport()->rect());
        const QRect r = Area()->viewport()->rect();
        for (const QPoint& p : {r.topLeft() + QPoint(2, 2), r.bottomRight() - QPoint(2, 2), r.center(),
                                QPoint(r.left() + 2, r.bottom() - 2), QPoint(r.right() - 2, r.top() + 2)})
            EXPECT_EQ(WindowAt(p), page) << "at " << p.x() << "," << p.y();
    }

    CTrelvixApp* app = nullptr;
    CMainFrame* frame = nullptr;
    bool running = false;
    ScriptedPrompt prompt;
};
