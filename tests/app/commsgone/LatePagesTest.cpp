// The parameter editor and the service page are not built at start: each is built the first time
// something reaches it (a page command, a button of another page, the tray, a page step), whole and
// once, and comes up in the state it would have had had it been built at start and listened to the
// comms all along (the unit connected or not, the link busy, rebuilt, or with news not yet delivered).
#include <functional>

#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QPushButton>
#include <QTemporaryDir>

#include "app/StartPage.h"
#include "app/TrayMode.h"
#include "controls/ColorStatic.h"
#include "docview/CommandIds.h"
#include "params/Config.h"
#include "service/ModbusDlg.h"
#include "service/ServicePage.h"
#include "tests/app/commsgone/CommsGoneFixture.h"
#include "tests/params/support/ParamFileBuilder.h"

namespace {

template <typename Page> int builtCount(CMainFrame* frame)
{
    return int(frame->findChildren<Page*>().size());
}

// What a user sees of the editor's and the service page's link state.
struct PageFace
{
    bool writeEnabled = false;
    bool closeEnabled = false;
    QString status;
    QColor statusColour;
    QList<bool> serviceButtons; // the connected-unit buttons, then the Modbus dialog's own

    bool operator==(const PageFace&) const = default;
};

PageFace faceOf(CConfig* editor, CServicePage* service)
{
    PageFace face;
    face.writeEnabled = editor->WriteButton()->isEnabled();
    face.closeEnabled = editor->CloseButton()->isEnabled();
    face.status = service->StatusLine()->text();
    face.statusColour = service->StatusLine()->TextColor();
    for (int id : {int(CServicePage::IDC_INSTRUMENT_PARAMETERS), int(CServicePage::IDC_CLEAR_LOG),
                   int(CServicePage::IDC_SET_DATE_TIME), int(CServicePage::IDC_MAIN),
                   int(CServicePage::IDC_GET_TOTAL_LOG), int(CServicePage::IDC_GET_TOTAL_CONFIG)})
        face.serviceButtons << service->Button(id)->isEnabled();
    face.serviceButtons << service->ModbusDialog()->ModbusButton()->isEnabled();
    return face;
}

std::string describe(const PageFace& f)
{
    QString buttons;
    for (bool b : f.serviceButtons)
        buttons += b ? QLatin1Char('1') : QLatin1Char('0');
    return QStringLiteral("write %1, close %2, status \"%3\" %4, service buttons %5")
        .arg(f.writeEnabled)
        .arg(f.closeEnabled)
        .arg(f.status, f.statusColour.name(), buttons)
        .toStdString();
}

} // namespace

// Every road to the two pages builds the page it leads to, and only that one, on its first use; the
// page comes forward whole where the road shows it, and a command meant for it reaches it.
TEST_F(CommsGoneTest, EditorAndServicePageAreBuiltByTheFirstRoadThatReachesThem)
{
    QTemporaryDir dir;
    ParamFixtures::RawImage raw(1);
    raw.typeASensor(3, 1).u8(9, 0).u8(10, 1).text(20, QStringLiteral("Shaft 4"), 64);
    const QString paramFile = QDir(dir.path()).filePath(QStringLiteral("a.cfg"));
    {
        QFile f(paramFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(raw.file());
    }

    enum Builds
    {
        Editor,
        Service
    };
    struct Road
    {
        const char* name;
        Builds builds;
        bool shown;       // the road brings the page forward
        bool opensFile;   // the road hands the editor a File Open
        bool serviceMode; // the stored service mode is on at start
        std::function<void(CTrelvixApp*, CMainFrame*)> take;
    } roads[] = {
        {"Edit Parameters command", Editor, true, false, false,
         [](CTrelvixApp* app, CMainFrame*) { app->OnAppCommand(cmd::ID_EDIT_PARAMETERS); }},
        {"parameter page command of the frame", Editor, true, false, false,
         [](CTrelvixApp*, CMainFrame* frame) { frame->OnCommand(cmd::ID_CONFIG_PAGE); }},
        {"Open Parameter File command", Editor, true, true, false,
         [](CTrelvixApp* app, CMainFrame*) { app->OnAppCommand(cmd::ID_OPEN_PARAMETER_FILE); }},
        {"start page's Open Parameter File", Editor, true, true, false,
         [](CTrelvixApp* app, CMainFrame*) {
             qobject_cast<CStartPage*>(app->StartFrame()->widget())->OnOpenParameterFile();
         }},
        {"start page's Instrument Parameters", Editor, true, false, false,
         [](CTrelvixApp* app, CMainFrame*) {
             qobject_cast<CStartPage*>(app->StartFrame()->widget())->OnInstrumentParameters();
         }},
        {"tray's instrument settings", Editor, true, false, false,
         [](CTrelvixApp*, CMainFrame* frame) { frame->TrayMode()->OnTrayMenuOption(1); }},
        {"Service Tool command", Service, true, false, false,
         [](CTrelvixApp* app, CMainFrame*) { app->OnAppCommand(cmd::ID_SERVICE_TOOL); }},
        {"page step forward in service mode", Service, true, false, true,
         [](CTrelvixApp* app, CMainFrame* frame) {
             app->OnStartPage();
             frame->OnCommand(cmd::ID_FORWARD);
         }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        Profile::WriteInt(QStringLiteral("Service Mode"), QStringLiteral("Service Mode Enabled"),
                          road.serviceMode ? 1 : 0);
        start();
        processEvents();
        ASSERT_EQ(builtCount<CConfig>(frame), 0) << "the editor was built at start";
        ASSERT_EQ(builtCount<CServicePage>(frame), 0) << "the service page was built at start";
        ASSERT_EQ(CTrelvixApp::GetServiceLevel(), road.serviceMode ? 1 : 0);

        current()->SetUnit(1);
        if (road.opensFile)
            prompt.queueFile(paramFile);
        road.take(app, frame);
        processEvents();

        EXPECT_EQ(builtCount<CConfig>(frame), road.builds == Editor ? 1 : 0);
        EXPECT_EQ(builtCount<CServicePage>(frame), road.builds == Service ? 1 : 0);
        QMdiSubWindow* page = road.builds == Editor ? app->ConfigFrame() : app->ServiceFrame();
        ASSERT_NE(page, nullptr);
        if (road.shown) {
            EXPECT_TRUE(page->isVisible());
            EXPECT_TRUE(page->isMaximized());
            EXPECT_EQ(frame->MdiArea()->activeSubWindow(), page);
        }
        if (road.builds == Editor) {
            auto* editor = qobject_cast<CConfig*>(page->widget());
            ASSERT_NE(editor, nullptr);
            ASSERT_NE(editor->Sheet(), nullptr) << "built without its sheet";
            if (road.opensFile) {
                EXPECT_TRUE(editor->AreParametersLoaded()) << "the File Open did not reach the new editor";
                EXPECT_EQ(editor->LastFileName(), QStringLiteral("a.cfg"));
            }
        } else {
            EXPECT_NE(qobject_cast<CServicePage*>(page->widget()), nullptr);
        }
        // Asked again, the same page.
        EXPECT_EQ(road.builds == Editor ? app->ConfigFrame() : app->ServiceFrame(), page);
        EXPECT_EQ(builtCount<CConfig>(frame) + builtCount<CServicePage>(frame), 1);

        app->ExitInstance();
        running = false;
        service::SetLevel(0);
        prompt.clear();
    }
    Profile::WriteInt(QStringLiteral("Service Mode"), QStringLiteral("Service Mode Enabled"), 0);
}

// A page built the first time it is visited shows the link as a page built at start shows it, after
// the same history of the link: each history is played once with the pages built at start and once
// with the pages built after it, and the two must agree with each other and with what the history
// leaves (Write, the connected-unit buttons, the status colour).
TEST_F(CommsGoneTest, PagesBuiltLateShowTheLinkAsPagesBuiltAtStart)
{
    const std::function<void()> none = [] {};
    struct History
    {
        const char* name;
        std::function<void()> play;
        bool deliver;  // the link's news are delivered before the pages are visited
        bool write;    // the editor's Write is enabled
        bool unit;     // the service page's connected-unit buttons are enabled
        QColor status; // the service page's status colour
    } histories[] = {
        {"listening, no unit", none, true, false, false, QColor(0, 0, 127)},
        {"unit connected",
         [this] {
             current()->SetUnit(2, false);
             current()->Connect();
         },
         true, true, true, QColor(0, 127, 0)},
        {"unit connected, link busy",
         [this] {
             current()->SetUnit(2, false);
             current()->Connect();
             processEvents();
             current()->SetBusy(true);
         },
         true, false, true, QColor(0, 127, 0)},
        {"unit connected, then let go",
         [this] {
             current()->SetUnit(2, false);
             current()->Connect();
             processEvents();
             current()->Disconnect();
         },
         true, false, false, QColor(0, 0, 127)},
        {"unit in range", [this] { current()->InRange(); }, true, false, false, QColor(0, 0, 127)},
        {"link lost",
         [this] {
             current()->SetUnit(2, false);
             current()->Connect();
             processEvents();
             current()->NoComms(true);
         },
         true, false, false, QColor(255, 0, 0)},
        {"unit connected, link rebuilt since",
         [this] {
             current()->SetUnit(2, false);
             current()->Connect();
             processEvents();
             rebuild();
         },
         true, false, false, QColor(0, 0, 127)},
        {"unit connected, the news not delivered yet",
         [this] {
             current()->SetUnit(2, false);
             current()->Connect();
         },
         false, true, true, QColor(0, 127, 0)},
    };
    for (const History& history : histories) {
        SCOPED_TRACE(history.name);
        PageFace faces[2];
        for (const bool late : {false, true}) {
            SCOPED_TRACE(late ? "built after" : "built at start");
            start();
            if (!late) {
                ASSERT_NE(app->ConfigFrame(), nullptr);
                ASSERT_NE(app->ServiceFrame(), nullptr);
            }
            history.play();
            if (history.deliver)
                processEvents();
            if (late) {
                EXPECT_EQ(builtCount<CConfig>(frame), 0);
                EXPECT_EQ(builtCount<CServicePage>(frame), 0);
            }
            app->OnServiceTool();
            app->ShowConfigPage(false);
            processEvents();
            auto* editor = qobject_cast<CConfig*>(app->ConfigFrame()->widget());
            auto* service = qobject_cast<CServicePage*>(app->ServiceFrame()->widget());
            ASSERT_NE(editor, nullptr);
            ASSERT_NE(service, nullptr);
            EXPECT_TRUE(app->ConfigFrame()->isVisible());
            faces[late ? 1 : 0] = faceOf(editor, service);
            app->ExitInstance();
            running = false;
        }
        EXPECT_EQ(faces[0], faces[1])
            << "at start: " << describe(faces[0]) << "\nafter: " << describe(faces[1]);
        EXPECT_EQ(faces[1].writeEnabled, history.write);
        EXPECT_EQ(faces[1].serviceButtons, QList<bool>(7, history.unit));
        EXPECT_EQ(faces[1].statusColour, history.status);
    }
}
