// What a user looks at. Always: every icon and bitmap id of the program and every button of the four
// main tool bars has a picture, and every window carries the program's icon. With
// TRELVIX_SCREENSHOT_DIR naming a folder: a tour of the program's windows with a simulated Type B unit
// on a pseudo-terminal (the start page, the session selector after a download, a two-gas graph window
// in both layouts, the tabulated view, the session details, the browser, the About box, the
// preferences, the parameter editor's pages, the set-time, graph options and graph styles dialogs)
// saves a PNG of each window and fails on a text that its widget cuts (TextFit.h) or on a tool-bar
// button without a picture. Run it under a real display (QT_QPA_PLATFORM=xcb) for pictures at the
// user's screen size.
#include <chrono>
#include <functional>
#include <thread>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/AboutDlg.h"
#include "app/AppComPortMap.h"
#include "app/ComPortTable.h"
#include "app/MainFrame.h"
#include "app/MainFrameRules.h"
#include "app/MainToolBar.h"
#include "app/PasswordDlg.h"
#include "app/ToolBarIcons.h"
#include "app/TrelvixApp.h"
#include "comms/serial/QuorelComms.h"
#include "controls/ControlId.h"
#include "controls/ResourceIcon.h"
#include "docview/CommandIds.h"
#include "graph/GraphView.h"
#include "graph/SessionDoc.h"
#include "platform/Profile.h"
#include "platform/ScriptedPrompt.h"
#include "sessions/GuiFileChooser.h"
#include "sessions/SessionList.h"
#include "sessions/SessionSelector.h"
#include "tables/ProfileDefaults.h"
#include "tests/app/InstalledFiles.h"
#include "tests/app/PtySerialComms.h"
#include "tests/app/look/TextFit.h"
#include "tests/data/logs/TypeBCDImageBuilder.h"
#include "tests/graph/GraphSessionBuilder.h"
#include "tests/sim/PtyPair.h"
#include "tests/sim/SimInstrument.h"
#include "tests/sim/SimQuorelLogger.h"

namespace {

constexpr int kCom = 3;

QString testRoot()
{
    return qEnvironmentVariable("TRELVIX_TEST_ROOT");
}

QString shotFolder()
{
    return qEnvironmentVariable("TRELVIX_SCREENSHOT_DIR");
}

bool RunUntil(const std::function<bool()>& done, int seconds = 60)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (done())
            return true;
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

void Settle(int ms = 150)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// A run of one gas channel logged every 60 s, with readings above the gas range's full scale.
BcdRunSpec GasRun(std::uint16_t first, int samples, int day)
{
    BcdRunSpec r;
    for (int i = 0; i < samples; ++i) {
        r.data.push_back(std::uint16_t(215 + i % 3));
        r.data.push_back(std::uint16_t(first + (i * 7) % 60));
    }
    r.end = BcdTime{2020, 6, day, 12, 30, 20};
    r.lastSample = BcdTime{2020, 6, day, 12, 30, 0};
    return r;
}

class LookTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        static int run = 0;
        root = testRoot() + QStringLiteral("/look-%1").arg(++run);
        QDir().mkpath(root);
        Profile::UseFile(root + QStringLiteral("/profile.ini"));
        InstallShippedFiles(testRoot() + QStringLiteral("/install"));
        const QString comms = QStringLiteral("Communications"), file = QStringLiteral("File");
        Profile::WriteInt(QStringLiteral("Miscellaneous"), QStringLiteral("Message Display Time"), 0);
        Profile::WriteInt(comms, QStringLiteral("Quorel Type"), 1);
        Profile::WriteInt(comms, QStringLiteral("TypeA COM: Port"), kCom);
        Profile::WriteInt(comms, QStringLiteral("Auto Connect"), 1);
        Profile::WriteString(QString::fromLatin1(kComPortSection), QStringLiteral("COM%1").arg(kCom),
                             pty.slavePath());
        for (const char* kind : {".qel", ".qrg"}) {
            Profile::WriteInt(file, QStringLiteral("%1 Default Directory chosen").arg(QLatin1String(kind)),
                              0);
            Profile::WriteString(file, QStringLiteral("%1 Default Directory 0").arg(QLatin1String(kind)),
                                 root + QLatin1Char('/') + QLatin1String(kind + 1));
        }
        Profile::WriteInt(file, QStringLiteral("Prompt User to Save .qel"), 0);
        Profile::WriteInt(file, QStringLiteral("Prompt User to Save .qrg files"), 0);
        Profile::WriteInt(file, QStringLiteral("Open QEL Options"), 0);

        app = CTrelvixApp::theApp();
        app->SetRestart(false);
        UsePtySerialComms(*app, pty.slavePath());
        FileChooser::install(&chooser);
    }
    void TearDown() override
    {
        if (running)
            app->ExitInstance();
        if (sim)
            sim->Stop();
        FileChooser::install(nullptr);
    }

    void StartUnit()
    {
        TypeBCDImageBuilder image;
        image.runs = {GasRun(10, 60, 10), GasRun(100, 45, 11), GasRun(20, 50, 12)};
        unit = std::make_unique<SimQuorelLogger>(SimQuorelLogger::Family::TypeBCD);
        unit->SetMemory(image.Build());
        sim = std::make_unique<SimInstrument>(pty.masterFd());
        sim->SetResponder(unit->Responder());
        sim->Start();
    }

    // Checks a window as it is shown now: its texts fit, and (with the folder named) its picture.
    void Look(QWidget* window, const QString& name,
              const std::map<const QAbstractItemView*, std::set<int>>& dateColumns = {})
    {
        ASSERT_NE(window, nullptr) << name.toStdString();
        Settle();
        const std::vector<CutText> cuts = CutTexts(window, dateColumns);
        EXPECT_TRUE(cuts.empty()) << name.toStdString() << ":\n" << Describe(cuts).toStdString();
        EXPECT_FALSE(window->window()->windowIcon().isNull()) << name.toStdString();
        const QString folder = shotFolder();
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            EXPECT_TRUE(window->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
        }
    }

    // Every page of the tab widgets of `window`, in turn.
    void LookAtPages(QWidget* window, const QString& name)
    {
        const QList<QTabWidget*> tabs = window->findChildren<QTabWidget*>();
        if (tabs.isEmpty()) {
            Look(window, name);
            return;
        }
        QTabWidget* tab = tabs.front();
        for (int i = 0; i < tab->count(); ++i) {
            tab->setCurrentIndex(i);
            Look(window, QStringLiteral("%1-%2").arg(name).arg(i + 1));
        }
    }

    // Runs `open`, which shows a modal dialog; `look` sees the dialog, which is then closed.
    void OnModal(const QString& name, const std::function<void()>& open,
                 const std::function<void(QWidget*)>& look = {})
    {
        bool seen = false;
        QTimer timer;
        timer.setInterval(100);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || seen)
                return;
            seen = true;
            timer.stop();
            if (look)
                look(modal);
            else
                LookAtPages(modal, name);
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
        });
        timer.start();
        open();
        timer.stop();
        EXPECT_TRUE(seen) << name.toStdString() << " showed no dialog";
    }

    QString root;
    PtyPair pty;
    std::unique_ptr<SimQuorelLogger> unit;
    std::unique_ptr<SimInstrument> sim;
    ScriptedPrompt prompt;
    GuiFileChooser chooser;
    CTrelvixApp* app = nullptr;
    bool running = false;
};

} // namespace

TEST(LookPictures, EveryIconIdAndToolBarButtonHasAPicture)
{
    SetUpIconTheme();
    for (int id : ResourceIconIds()) {
        EXPECT_FALSE(ResourceIcon(id).isNull()) << "icon " << id;
        const QImage image = LoadIconResource(id, QSize(16, 16)).toImage();
        ASSERT_FALSE(image.isNull()) << "icon " << id;
        // Drawn, not blank: some pixel is not transparent.
        bool drawn = false;
        for (int y = 0; y < image.height() && !drawn; ++y)
            for (int x = 0; x < image.width() && !drawn; ++x)
                drawn = qAlpha(image.pixel(x, y)) != 0;
        EXPECT_TRUE(drawn) << "icon " << id << " is blank";
    }
    for (int toolBar : {128, 215, 280, 281}) {
        for (int button : frame::ToolBarButtons(toolBar)) {
            if (button != 0) {
                EXPECT_FALSE(ToolBarIcon(button).isNull()) << "tool bar " << toolBar << " button " << button;
            }
        }
    }
    // The logo keeps its own size (the start page draws it as it is).
    EXPECT_EQ(LoadIconResource(423).size(), QSize(612, 231));
}

TEST_F(LookTest, TheProgramsIconIsOnEveryWindow)
{
    running = app->InitInstance();
    ASSERT_TRUE(running);
    CMainFrame* frame = app->GetMainFrame();
    const QImage expected = ResourceIcon(128).pixmap(32, 32).toImage();
    EXPECT_EQ(frame->windowIcon().pixmap(32, 32).toImage(), expected);
    for (QMdiSubWindow* child : frame->findChildren<QMdiSubWindow*>())
        EXPECT_EQ(child->windowIcon().pixmap(32, 32).toImage(), expected)
            << child->windowTitle().toStdString();
    // Every button of the tool bar shown has a picture.
    for (QAction* a : frame->MainToolBar()->actions()) {
        if (!a->isSeparator() && a->isVisible()) {
            EXPECT_FALSE(a->icon().isNull()) << a->toolTip().toStdString();
        }
    }
}

TEST_F(LookTest, TourOfTheWindows)
{
    if (shotFolder().isEmpty())
        GTEST_SKIP() << "TRELVIX_SCREENSHOT_DIR not set";
    ASSERT_TRUE(pty.IsOpen()) << pty.ErrorText().toStdString();
    StartUnit();
    running = app->InitInstance();
    ASSERT_TRUE(running);
    CMainFrame* frame = app->GetMainFrame();
    frame->showMaximized();
    ASSERT_TRUE(RunUntil([&] { return frame->m_comms->IsUnitConnected(); }));
    Settle(500);
    Look(frame, QStringLiteral("01-start-page"));

    // The session selector after a download.
    ASSERT_TRUE(RunUntil([&] { return app->DownloadLog(0); }));
    auto* selector = qobject_cast<CSessionSelector*>(app->GetSessionSelectorView());
    ASSERT_NE(selector, nullptr);
    ASSERT_TRUE(RunUntil([&] { return selector->List()->GetItemCount() >= 4; }));
    app->OnSessionSelector();
    Settle(500);
    // The page fills the main window: the list ends 20 pixels inside its right edge.
    EXPECT_EQ(selector->width(), app->GetSessionSelectorFrame()->width());
    EXPECT_GT(selector->List()->geometry().right(), frame->MdiArea()->viewport()->width() - 40);
    Look(frame, QStringLiteral("02-selector"), {{selector->List(), {1, 2}}});

    // The browser, from the selector's Open.....
    OnModal(
        QStringLiteral("03-browser"), [&] { selector->OnFileOpen(); },
        [&](QWidget* browser) {
            auto* list = browser->findChild<CSessionList*>();
            Look(browser, QStringLiteral("03-browser"), {{list, {1, 2}}});
        });

    // A two-gas graph window in both layouts.
    std::vector<GasPlan> gases(2);
    gases[0].name = QStringLiteral("CO");
    gases[0].readings = 600;
    gases[1].name = QStringLiteral("H2S");
    gases[1].readings = 600;
    gases[1].range = 50;
    CSessionDoc doc;
    doc.SetSession(BuildGraphSession(gases, 6, 140));
    const QString path = root + QStringLiteral("/two-gas.qrg");
    ASSERT_TRUE(doc.OnSaveDocument(path));
    ASSERT_TRUE(app->OpenFileByType(path));
    Settle(500);
    QMdiSubWindow* graphFrame = app->LastGraphFrame();
    ASSERT_NE(graphFrame, nullptr);
    graphFrame->showMaximized();
    Settle(500);
    for (QAction* a : frame->MainToolBar()->actions()) {
        if (!a->isSeparator() && a->isVisible()) {
            EXPECT_FALSE(a->icon().isNull()) << a->toolTip().toStdString();
        }
    }
    Look(frame, QStringLiteral("04-graph-overlay"));
    frame->OnCommand(cmd::ID_VIEW_SEPARATE);
    Settle(800);
    Look(frame, QStringLiteral("05-graph-separate"));
    frame->OnCommand(cmd::ID_VIEW_OVERLAY);
    Settle(500);

    OnModal(
        QStringLiteral("06-tabulated"), [&] { frame->OnCommand(cmd::ID_VIEW_TABULATED); },
        [&](QWidget* sheet) {
            auto* readings = qobject_cast<QTableView*>(FindControl(sheet, 1454));
            Look(sheet, QStringLiteral("06-tabulated"), {{readings, {0, 1}}});
        });
    OnModal(QStringLiteral("07-session-details"), [&] { frame->OnCommand(cmd::ID_SESSION_INFO); });
    OnModal(QStringLiteral("08-graph-options"), [&] { frame->OnCommand(32838); });
    OnModal(QStringLiteral("09-graph-styles"), [&] { frame->OnCommand(32837); });
    OnModal(QStringLiteral("10-about"), [&] { app->OnAppAbout(); });
    OnModal(QStringLiteral("11-preferences"), [&] { app->OnPreferences(); });
    {
        CPasswordDlg password(frame);
        password.show();
        Look(&password, QStringLiteral("12-service-password"));
    }
    OnModal(QStringLiteral("13-set-time"), [&] { frame->OnCommand(1261); });

    // The parameter editor's pages, read from the unit.
    app->ShowConfigPage(true);
    QMdiSubWindow* config = app->GetConfigFrame();
    ASSERT_NE(config, nullptr);
    ASSERT_TRUE(RunUntil([&] {
        const QList<QTabWidget*> tabs = config->findChildren<QTabWidget*>();
        return !tabs.isEmpty() && tabs.front()->count() > 1 && !frame->m_comms->IsBusy();
    }));
    Settle(500);
    QTabWidget* pages = config->findChildren<QTabWidget*>().front();
    for (int i = 0; i < pages->count(); ++i) {
        pages->setCurrentIndex(i);
        Look(frame, QStringLiteral("14-parameters-%1").arg(i + 1));
    }
}
