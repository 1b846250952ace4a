// Start-up and exit of the application object: the profile switches, the version clean-up, the COM
// port table, the install folder check, the stored service level, the temp clean-up and the restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSettings>

#include "app/AboutDlg.h"
#include "app/MainFrame.h"
#include "app/MainToolBar.h"
#include "app/PasswordDlg.h"
#include "app/ServiceMode.h"
#include "app/TrelvixApp.h"
#include "app/VersionInfo.h"
#include "comms/serial/QuorelComms.h"
#include "comms/serial/RawDownloadSink.h"
#include "comms/transport/BluetoothModule.h"
#include "controls/AfterFirstPaint.h"
#include "controls/ControlId.h"
#include "docview/CommandIds.h"
#include "platform/Paths.h"
#include "platform/Profile.h"
#include "platform/ScriptedPrompt.h"
#include "sessions/OpenSession.h"
#include "sessions/SessionSelector.h"
#include "tests/app/InstalledFiles.h"

namespace {

QString testRoot()
{
    return qEnvironmentVariable("TRELVIX_TEST_ROOT");
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

struct StartedProcess
{
    QString program;
    QStringList arguments;
};

class StartupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        static int run = 0;
        // A fresh profile per test; the running-copy lock follows the profile.
        Profile::UseFile(testRoot() + QStringLiteral("/profile-%1.ini").arg(++run));
        // The installed data files, as the program ships them.
        const QString install = testRoot() + QStringLiteral("/install");
        InstallShippedFiles(install);
        qputenv("TRELVIX_INSTALL_DIR", (testRoot() + QStringLiteral("/install")).toUtf8());
        service::SetLevel(0);
        Profile::WriteInt(QStringLiteral("Miscellaneous"), QStringLiteral("Message Display Time"), 0);
        app = CTrelvixApp::theApp();
        app->SetRestart(false);
        app->SetPortEnumerator([] {
            return QList<SerialPortEntry>{{"Communications Port (COM1)", "/dev/ttyS0"},
                                          {"USB Serial Port (COM12)", "/dev/ttyUSB0"},
                                          {"Odd Port (COM0)", "/dev/ttyX"},
                                          {"Odd Port (COM255)", "/dev/ttyY"}};
        });
        app->SetProcessStarter([this](const QString& program, const QStringList& args) {
            started.push_back({program, args});
            return true;
        });
    }

    void TearDown() override
    {
        if (running)
            app->ExitInstance();
        service::SetLevel(0);
    }

    bool start()
    {
        running = app->InitInstance();
        return running;
    }
    int exit()
    {
        running = false;
        return app->ExitInstance();
    }

    CTrelvixApp* app = nullptr;
    bool running = false;
    std::vector<StartedProcess> started;
    ScriptedPrompt prompt;
};

} // namespace

TEST_F(StartupTest, OneShotSwitchesAndVersionCleanUp)
{
    Profile::WriteInt(QStringLiteral("Communications"), QStringLiteral("Connection log"), 1);
    Profile::WriteInt(QStringLiteral("Miscellaneous"), QStringLiteral("Miscellaneous Restart"), 1);
    for (const char* name : {"Trace User Max Range", "Trace User Min Range", "Trace Range Type"})
        Profile::WriteBinary(QStringLiteral("Graph Style"), QString::fromLatin1(name), QByteArray("old", 3));

    ASSERT_TRUE(start());
    EXPECT_TRUE(app->IsConnectionLogOn());
    EXPECT_EQ(Profile::GetInt(QStringLiteral("Communications"), QStringLiteral("Connection log"), -1), 0);
    EXPECT_EQ(Profile::GetInt(QStringLiteral("Miscellaneous"), QStringLiteral("Miscellaneous Restart"), -1),
              0);
    EXPECT_EQ(Profile::GetInt(QStringLiteral("Graph Style"), QStringLiteral("Graph Registry Version"), 0), 1);
    for (const char* name : {"Trace User Max Range", "Trace User Min Range", "Trace Range Type"}) {
        QByteArray value("unread");
        ASSERT_TRUE(Profile::GetBinary(QStringLiteral("Graph Style"), QString::fromLatin1(name), value))
            << name;
        EXPECT_TRUE(value.isEmpty()) << name;
    }
    EXPECT_TRUE(prompt.calls().empty());
    ASSERT_NE(app->GetMainFrame(), nullptr);
    EXPECT_TRUE(app->GetMainFrame()->isVisible());
    EXPECT_TRUE(app->GetMainFrame()->IsPageVisited(0));
    EXPECT_FALSE(app->GetMainFrame()->IsPageVisited(1));
    EXPECT_EQ(app->GetMainFrame()->windowTitle(), QStringLiteral("Trelvix"));
    ASSERT_NE(app->StartFrame(), nullptr);
    EXPECT_TRUE(app->StartFrame()->isVisible());
    ASSERT_NE(app->ConfigFrame(), nullptr);
    EXPECT_FALSE(app->ConfigFrame()->isVisible());
    EXPECT_FALSE(app->ServiceFrame()->isVisible());
    EXPECT_FALSE(app->SessionSelectorFrame()->isVisible());
}

TEST_F(StartupTest, SecondRunDoesNotLogAndKeepsTheTraceEntries)
{
    Profile::WriteInt(QStringLiteral("Graph Style"), QStringLiteral("Graph Registry Version"), 1);
    Profile::WriteBinary(QStringLiteral("Graph Style"), QStringLiteral("Trace Range Type"),
                         QByteArray("keep"));
    ASSERT_TRUE(start());
    EXPECT_FALSE(app->IsConnectionLogOn());
    EXPECT_EQ(Profile::GetBinary(QStringLiteral("Graph Style"), QStringLiteral("Trace Range Type")),
              QByteArray("keep"));
}

// A first start (no profile yet) writes the profile's defaults in one write once the main window has
// been painted, not while the user waits for the window; a later start writes nothing.
TEST_F(StartupTest, AFirstStartWritesItsProfileOnceAfterTheWindowIsPaintedALaterStartNever)
{
    const QString path = testRoot() + QStringLiteral("/first-start.ini");
    QFile::remove(path);
    Profile::UseFile(path);
    const QString style = QStringLiteral("Graph Style");
    for (const bool first : {true, false}) {
        SCOPED_TRACE(first ? "first start" : "later start");
        const auto writes = Profile::FileWrites();
        ASSERT_TRUE(start());
        EXPECT_EQ(Profile::FileWrites(), writes) << "written before the window was painted";
        EXPECT_EQ(QFile::exists(path), !first);
        bool painted = false;
        AfterFirstPaint(app->GetMainFrame(), app, [&painted] { painted = true; });
        QElapsedTimer clock;
        clock.start();
        while (!painted && clock.elapsed() < 10000)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        ASSERT_TRUE(painted);
        for (int i = 0; i < 20; ++i)
            QApplication::processEvents();
        EXPECT_EQ(Profile::FileWrites(), writes + (first ? 1 : 0));
        exit();
        EXPECT_EQ(Profile::FileWrites(), writes + (first ? 1 : 0));

        // The defaults are in the file.
        QSettings stored(path, QSettings::IniFormat);
        EXPECT_EQ(stored.value(style + QStringLiteral("/Graph Registry Version")).toInt(), 1);
        for (const char* name : {"Trace User Max Range", "Trace User Min Range", "Trace Range Type"}) {
            const QVariant value = stored.value(style + QLatin1Char('/') + QString::fromLatin1(name));
            EXPECT_TRUE(value.isValid()) << name;
            EXPECT_TRUE(value.toByteArray().isEmpty()) << name;
        }
    }
}

TEST_F(StartupTest, ComPortTableFromThePortList)
{
    ASSERT_TRUE(start());
    int present = 0;
    for (int v : app->ComPortPresent())
        present += v;
    EXPECT_EQ(present, 2);
    EXPECT_TRUE(app->IsComPortPresent(1));
    EXPECT_TRUE(app->IsComPortPresent(12));
    EXPECT_FALSE(app->IsComPortPresent(0));
    EXPECT_FALSE(app->IsComPortPresent(255));
}

// The system's port list takes tens of milliseconds to read: it is read after the main window's first
// paint, or when something asks before then, and only once.
TEST_F(StartupTest, PortListIsReadAfterTheFirstPaintOrAtTheFirstQuestion)
{
    for (const bool askFirst : {false, true}) {
        SCOPED_TRACE(askFirst ? "asked before the first paint" : "left to the first paint");
        int reads = 0;
        app->SetPortEnumerator([&reads] {
            ++reads;
            return QList<SerialPortEntry>{{"USB Serial Port (COM12)", "/dev/ttyUSB0"}};
        });
        ASSERT_TRUE(start());
        EXPECT_EQ(reads, 0) << "read before the window was drawn";
        if (askFirst) {
            EXPECT_TRUE(app->IsComPortPresent(12));
            EXPECT_FALSE(app->IsComPortPresent(1));
            EXPECT_EQ(reads, 1);
        }
        QElapsedTimer clock;
        clock.start();
        while (reads == 0 && clock.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_EQ(reads, 1) << "not read after the first paint";
        for (int i = 0; i < 20; ++i)
            QApplication::processEvents();
        EXPECT_TRUE(app->IsComPortPresent(12));
        EXPECT_EQ(reads, 1);
        exit();
    }
}

// The session selector is not shown at start: it is built when the user first goes to it (or
// something asks for it), hidden until then like the other pages, and shown whole.
TEST_F(StartupTest, SessionSelectorIsBuiltWhenFirstNeeded)
{
    ASSERT_TRUE(start());
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
    CMainFrame* frame = app->GetMainFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->findChildren<CSessionSelector*>().isEmpty()) << "built at start";
    EXPECT_TRUE(app->StartFrame()->isVisible());

    app->OnSessionSelector();
    const auto selectors = frame->findChildren<CSessionSelector*>();
    ASSERT_EQ(selectors.size(), 1);
    QMdiSubWindow* page = app->SessionSelectorFrame();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->widget(), selectors.front());
    EXPECT_TRUE(page->isVisible());
    EXPECT_TRUE(page->isMaximized());
    EXPECT_EQ(frame->MdiArea()->activeSubWindow(), page);
    EXPECT_FALSE(app->StartFrame()->isVisible());
    EXPECT_NE(app->SessionSelectorDoc(), nullptr);
    EXPECT_EQ(app->GetSessionSelectorView(), selectors.front());

    // Back to the start page and to the selector again: the same page, not a second one.
    app->OnStartPage();
    EXPECT_FALSE(page->isVisible());
    app->OnSessionSelector();
    EXPECT_EQ(frame->findChildren<CSessionSelector*>().size(), 1);
    EXPECT_EQ(app->SessionSelectorFrame(), page);
}

// A serial download that reaches the selector's raw download file before anything else asked for the
// selector still is kept: the download builds the selector and its document.
TEST_F(StartupTest, DownloadBeforeTheSelectorIsBuiltIsKept)
{
    const QString comms = QStringLiteral("Communications"), file = QStringLiteral("File");
    const QString qelFolder = testRoot() + QStringLiteral("/early-download-qel");
    QDir(qelFolder).removeRecursively();
    Profile::WriteInt(comms, QStringLiteral("Quorel Type"), 1);
    Profile::WriteInt(comms, QStringLiteral("Auto Connect"), 0);
    Profile::WriteInt(file, QStringLiteral(".qel Default Directory chosen"), 0);
    Profile::WriteString(file, QStringLiteral(".qel Default Directory 0"), qelFolder);
    Profile::WriteInt(file, QStringLiteral("Prompt User to Save .qel"), 0);
    ASSERT_TRUE(start());
    CMainFrame* frame = app->GetMainFrame();
    ASSERT_TRUE(frame->findChildren<CSessionSelector*>().isEmpty());
    auto* serial = dynamic_cast<CQuorelComms*>(frame->m_comms.get());
    ASSERT_NE(serial, nullptr);
    RawDownloadSink* sink = serial->RawSink();
    ASSERT_NE(sink, nullptr);

    const auto image = boost::shared_ptr<QByteArray>(new QByteArray(4096, '\x5a'));
    sink->SaveRawDownload(image, 1, 3);
    EXPECT_EQ(frame->findChildren<CSessionSelector*>().size(), 1);
    const QString path = sink->GetLogPath();
    ASSERT_FALSE(path.isEmpty()) << "the download was dropped";
    EXPECT_TRUE(QFileInfo(path).isFile()) << path.toStdString();
    EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(qelFolder).absoluteFilePath());
    EXPECT_FALSE(sink->GetLogName().isEmpty());
}

namespace {

// The file names of the shared objects this process has mapped.
QStringList mappedObjects()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    QStringList names;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const int slash = line.lastIndexOf('/');
        if (slash >= 0 && line.contains(".so"))
            names << QString::fromUtf8(line.mid(slash + 1));
    }
    names.removeDuplicates();
    return names;
}

bool isMapped(const QString& prefix)
{
    const QStringList names = mappedObjects();
    return std::any_of(names.begin(), names.end(), [&](const QString& n) { return n.startsWith(prefix); });
}

} // namespace

// A start on the default link maps neither Qt Bluetooth nor Qt Network (the single-instance socket
// included); the first Bluetooth radio loads the module, which brings them.
TEST_F(StartupTest, BluetoothAndNetworkAreLoadedOnlyWithTheFirstBluetoothUse)
{
    ASSERT_TRUE(start());
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
    ASSERT_FALSE(mappedObjects().isEmpty());
    EXPECT_TRUE(isMapped(QStringLiteral("libQt6Widgets.so"))) << "the maps are read";
    for (const char* name : {"libQt6Bluetooth.so", "libQt6Network.so", "libtrelvix-bluetooth.so"})
        EXPECT_FALSE(isMapped(QString::fromLatin1(name))) << name << " mapped at start";

    bluetooth::SetModuleFolder(QStringLiteral(TRELVIX_APP_DIR));
    QString why;
    const std::unique_ptr<BluetoothRadioApi> radio = bluetooth::CreateRadio(&why);
    bluetooth::SetModuleFolder(QString());
    ASSERT_NE(radio, nullptr) << why.toStdString();
    for (const char* name : {"libQt6Bluetooth.so", "libQt6Network.so", "libtrelvix-bluetooth.so"})
        EXPECT_TRUE(isMapped(QString::fromLatin1(name))) << name << " not mapped after the first use";
}

// A start with Bluetooth chosen and no module beside the program: the link tells the user why, in
// place of the adapter box, and the program goes on.
TEST_F(StartupTest, BluetoothChosenWithoutItsModuleSaysSo)
{
    // A module loaded by an earlier test in the same process stays mapped: the last check then
    // cannot tell anything.
    const bool loadedBefore = isMapped(QStringLiteral("libQt6Bluetooth.so"));
    bluetooth::SetModuleFolder(testRoot() + QStringLiteral("/no-modules-here"));
    Profile::WriteInt(QStringLiteral("Communications"), QStringLiteral("Quorel Type"), 3);
    ASSERT_TRUE(start());
    QElapsedTimer waited;
    waited.start();
    const auto told = [this] {
        return std::any_of(prompt.calls().begin(), prompt.calls().end(), [](const ScriptedPrompt::Call& c) {
            return c.kind == QStringLiteral("stop") &&
                   c.text.contains(QLatin1String(bluetooth::kModuleFileName));
        });
    };
    while (!told() && waited.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    bluetooth::SetModuleFolder(QString());
    ASSERT_TRUE(told()) << "no box naming the module";
    for (const ScriptedPrompt::Call& c : prompt.calls())
        EXPECT_FALSE(c.text.contains(QStringLiteral("Bluetooth adapter"))) << "the adapter box as well";
    EXPECT_TRUE(app->GetMainFrame()->isVisible());
    if (!loadedBefore) {
        EXPECT_FALSE(isMapped(QStringLiteral("libQt6Bluetooth.so")));
    }
}

TEST_F(StartupTest, MissingInstallFolderIsReportedAndStartUpGoesOn)
{
    qputenv("TRELVIX_INSTALL_DIR", (testRoot() + QStringLiteral("/not-installed")).toUtf8());
    ASSERT_TRUE(start());
    ASSERT_FALSE(prompt.calls().empty());
    // First the folder, then whatever the table loading says of its missing files.
    EXPECT_EQ(prompt.calls()[0].text,
              QStringLiteral("Cannot find Trelvix directory -- Please Reinstall Trelvix"));
    EXPECT_TRUE(app->GetMainFrame()->isVisible());
}

TEST_F(StartupTest, StoredServiceModeRestoresLevelOne)
{
    Profile::WriteInt(QStringLiteral("Service Mode"), QStringLiteral("Service Mode Enabled"), 1);
    ASSERT_TRUE(start());
    EXPECT_EQ(CTrelvixApp::GetServiceLevel(), 1);
    EXPECT_TRUE(CTrelvixApp::HasServiceFeature(10));
    EXPECT_EQ(app->GetMainFrame()->windowTitle(), QStringLiteral("Trelvix (Service)"));
    EXPECT_TRUE(app->GetMainFrame()->IsPageVisited(1));
}

TEST_F(StartupTest, WindowsGetTheProgramFontAndSizeInEveryLanguage)
{
    // The language fonts of the East Asian languages (a fixed 12 pixels) are for the old consumer
    // system family only; on this desktop every window gets the program font at the chosen size, and
    // the glyphs of the language come from the system's fonts for it.
    const QString misc = QStringLiteral("Miscellaneous");
    Profile::WriteString(misc, QStringLiteral("Main Program Font"), QStringLiteral("DejaVu Sans"));
    Profile::WriteInt(misc, QStringLiteral("Main Program Font Size"), 20);
    ASSERT_TRUE(start());
    for (int language : {0, 1, 2, 4, 5}) {
        SCOPED_TRACE(language);
        Profile::WriteInt(misc, QStringLiteral("Language Number"), language);
        QWidget window;
        app->ApplyLanguageFont(&window);
        EXPECT_EQ(window.font().pixelSize(), 20);
        EXPECT_EQ(window.font().family(), QStringLiteral("DejaVu Sans"));
    }
    Profile::WriteInt(misc, QStringLiteral("Language Number"), 0);
}

TEST_F(StartupTest, NoStoredServiceModeStartsAtLevelZero)
{
    ASSERT_TRUE(start());
    EXPECT_EQ(CTrelvixApp::GetServiceLevel(), 0);
    EXPECT_FALSE(CTrelvixApp::HasServiceFeature(0));
}

TEST_F(StartupTest, AboutBoxKeepsARegionalTitle)
{
    ASSERT_TRUE(start());
    CTrelvixApp::SetServiceLevel(4);
    app->GetMainFrame()->OnUpdateFrameTitle();
    EXPECT_EQ(app->GetMainFrame()->windowTitle(), QStringLiteral("Trelvix (Service)EUROPE"));
    QTimer::singleShot(0, [] {
        if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            box->accept();
    });
    app->OnAppAbout();
    EXPECT_EQ(app->GetMainFrame()->windowTitle(), QStringLiteral("Trelvix (Service)EUROPE"));
}

TEST_F(StartupTest, ServiceCodeFromTheAboutBoxPath)
{
    Profile::WriteString(QStringLiteral("Service Mode"), QStringLiteral("Access Code 1"),
                         service::MakeAccessCodeEntry(QStringLiteral("9012"), "pepper", 1000));
    ASSERT_TRUE(start());
    app->EnterServiceCode(QStringLiteral("1234"));
    EXPECT_EQ(CTrelvixApp::GetServiceLevel(), 0);
    EXPECT_EQ(app->GetMainFrame()->windowTitle(), QStringLiteral("Trelvix"));
    app->EnterServiceCode(QStringLiteral("9012"));
    EXPECT_EQ(CTrelvixApp::GetServiceLevel(), 1);
    EXPECT_EQ(app->GetMainFrame()->windowTitle(), QStringLiteral("Trelvix (Service)"));
    EXPECT_TRUE(app->GetMainFrame()->IsPageVisited(1));
    EXPECT_EQ(Profile::GetInt(QStringLiteral("Service Mode"), QStringLiteral("Service Mode Enabled"), 0), 1);
}

// The Service Tool button appears on the toolbar as soon as a code is accepted in the About box, as it
// does at a start that restores service mode; a wrong code leaves the toolbar as it was.
TEST_F(StartupTest, AcceptedServiceCodeShowsTheServiceToolButtonAtOnce)
{
    Profile::WriteString(QStringLiteral("Service Mode"), QStringLiteral("Access Code 1"),
                         service::MakeAccessCodeEntry(QStringLiteral("3456"), "pepper", 1000));
    ASSERT_TRUE(start());
    CMainToolBar* bar = app->GetMainFrame()->MainToolBar();
    const auto serviceToolShown = [bar] {
        QApplication::processEvents(); // the toolbar lays its buttons out when it next runs
        QAction* button = bar->Button(cmd::ID_SERVICE_TOOL);
        QWidget* shown = button ? bar->widgetForAction(button) : nullptr;
        return shown && shown->isVisibleTo(bar);
    };
    ASSERT_FALSE(serviceToolShown());
    app->EnterServiceCode(QStringLiteral("1234"));
    EXPECT_FALSE(serviceToolShown());
    app->EnterServiceCode(QStringLiteral("3456"));
    ASSERT_EQ(CTrelvixApp::GetServiceLevel(), 1);
    EXPECT_TRUE(serviceToolShown()) << "toolbar " << app->GetMainFrame()->GetToolBarId();
}

TEST_F(StartupTest, UnsupportedFileTypeIsRefused)
{
    ASSERT_TRUE(start());
    for (const char* name : {"SESSION.QRG", "Embedding", "notes.txt"}) {
        prompt.clear();
        EXPECT_FALSE(app->OpenFileByType(QString::fromLatin1(name))) << name;
        ASSERT_EQ(prompt.calls().size(), 1u);
        EXPECT_EQ(prompt.calls()[0].text,
                  QStringLiteral("Unsupported file type!!\r\n Supported Types = *.qrg, *.qel, *.mlg, *.log"));
    }
}

TEST_F(StartupTest, ExitEmptiesOnlyFilesOfMoreThanThreeBytes)
{
    const QString temp = Paths::TempFolder();
    writeFile(temp + QStringLiteral("/three.tmp"), "abc");
    writeFile(temp + QStringLiteral("/four.tmp"), "abcd");
    writeFile(temp + QStringLiteral("/.hidden"), "hidden data");
    writeFile(temp + QStringLiteral("/zzzz-last.tmp"), "ab"); // no exception for the last entry
    QDir(temp).mkpath(QStringLiteral("folder"));
    writeFile(temp + QStringLiteral("/folder/inner.tmp"), "inner data");
    const QString outside = testRoot() + QStringLiteral("/outside.dat");
    writeFile(outside, "outside data");
    QFile::link(outside, temp + QStringLiteral("/link.dat"));

    ASSERT_TRUE(start());
    EXPECT_EQ(exit(), 0);
    EXPECT_TRUE(QFile::exists(temp + QStringLiteral("/three.tmp")));
    EXPECT_FALSE(QFile::exists(temp + QStringLiteral("/four.tmp")));
    EXPECT_FALSE(QFile::exists(temp + QStringLiteral("/.hidden")));
    EXPECT_TRUE(QFile::exists(temp + QStringLiteral("/zzzz-last.tmp")));
    EXPECT_TRUE(QFile::exists(temp + QStringLiteral("/folder/inner.tmp")));
    EXPECT_TRUE(QFile::exists(outside));
    EXPECT_TRUE(started.empty());
}

TEST_F(StartupTest, ExitRemovesTheQr3CopiesKeptForTheMailProgram)
{
    // The copies "Export QEL to QR3 Compatible" made for an e-mail stay while the program runs (the mail
    // program reads them after the launch) and go with their folder when it ends.
    ASSERT_TRUE(start());
    const QString folder = COpenSession::Qr3MailFolder();
    ASSERT_TRUE(QDir().mkpath(folder));
    writeFile(folder + QStringLiteral("/Unit 7 2024-05-17.qr3"), QByteArray(4096, 'q'));
    writeFile(folder + QStringLiteral("/Unit 8 2024-05-18.qr3"), QByteArray(2048, 'q'));
    EXPECT_EQ(exit(), 0);
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST_F(StartupTest, RestartFlagStartsTheProgramAgain)
{
    ASSERT_TRUE(start());
    app->SetRestart(true);
    exit();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].program, QApplication::applicationFilePath());
    EXPECT_TRUE(started[0].arguments.isEmpty());
}

TEST_F(StartupTest, AboutBoxShowsTheVersionAndItsIconLeadsIntoServiceMode)
{
    Profile::WriteString(QStringLiteral("Service Mode"), QStringLiteral("Access Code 3"),
                         service::MakeAccessCodeEntry(QStringLiteral("5566"), "grain", 1000));
    ASSERT_TRUE(start());
    QString version;
    QString copyright;
    bool hidden = false;
    QTimer::singleShot(0, [&] {
        auto* about = qobject_cast<CAboutDlg*>(QApplication::activeModalWidget());
        if (!about)
            return;
        if (auto* label = FindControlAs<QLabel>(about, CAboutDlg::kVersionId))
            version = label->text();
        if (auto* label = FindControlAs<QLabel>(about, CAboutDlg::kCopyrightId))
            copyright = label->text();
        QTimer::singleShot(0, [&] {
            auto* password = qobject_cast<CPasswordDlg*>(QApplication::activeModalWidget());
            if (!password)
                return;
            auto* edit = FindControlAs<QLineEdit>(password, CPasswordDlg::kPasswordId);
            hidden = edit && edit->echoMode() == QLineEdit::Password;
            if (edit)
                edit->setText(QStringLiteral("5566"));
            password->accept();
        });
        if (auto* icon = FindControlAs<QAbstractButton>(about, CAboutDlg::kIconId))
            icon->click();
        about->accept();
    });
    app->OnAppAbout();
    EXPECT_EQ(version, QStringLiteral("Version ") + kestrane::windows::CVersionInfo().ProductVersion());
    EXPECT_EQ(copyright, QStringLiteral("Copyright (C) 2026 Morvane Environmental"));
    EXPECT_TRUE(hidden);
    EXPECT_EQ(CTrelvixApp::GetServiceLevel(), 3);
    EXPECT_EQ(app->GetMainFrame()->windowTitle(), QStringLiteral("Trelvix (Service)U.S."));
    EXPECT_EQ(Profile::GetInt(QStringLiteral("Service Mode"), QStringLiteral("Service Mode Enabled"), 0), 0);
}

TEST_F(StartupTest, ReloadingTheShownToolBarKeepsItsButtons)
{
    // A session window loads its toolbar again whenever it gets the focus back, also while a toolbar
    // button's own command still runs (its tabulated view hiding for the export dialog and showing
    // again). Replacing the buttons then destroyed the pressed button under its own click, and the
    // program could crash as the click ended.
    ASSERT_TRUE(start());
    CMainFrame* frame = app->GetMainFrame();
    CMainToolBar* bar = frame->MainToolBar();
    const QList<int> ids = bar->ButtonIds();
    ASSERT_FALSE(ids.isEmpty());
    QAction* button = bar->Button(ids.front());
    ASSERT_NE(button, nullptr);
    QPointer<QWidget> pressed = bar->widgetForAction(button);
    ASSERT_FALSE(pressed.isNull());

    frame->LoadMainToolBar(frame->GetToolBarId());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_FALSE(pressed.isNull());
    EXPECT_EQ(bar->ButtonIds(), ids);
    EXPECT_EQ(bar->Button(ids.front()), button);
}
