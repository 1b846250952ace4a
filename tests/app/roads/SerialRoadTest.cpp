// The road of the serial loggers through the application: a simulated Type A, B, C or D unit on a
// pseudo-terminal (COM3 of the profile), the program's own serial comms. Each family: connect,
// download, the selector lists the sessions, Display opens the newest in front with its traces,
// CSV export, "Print Graph" to PDF, parameters read, one written and read back, the clock set. The
// Type D unit then walks the low-range linearisation: the downloaded exposure analysed with the unit
// ("Do Linearisation Comms"), the factors written and the run filed as incomplete; a second exposure
// downloaded and analysed in the final phase, and the complete linearisation log filed.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "app/AppComPortMap.h"
#include "app/MainToolBar.h"
#include "app/StartPage.h"
#include "app/ComPortTable.h"
#include "app/TrayIcon.h"
#include "app/TrayMode.h"
#include "comms/serial/QuorelComms.h"
#include "comms/serial/SerialPortLock.h"
#include "controls/ColorStatic.h"
#include "controls/ControlId.h"
#include "data/model/Gas.h"
#include "docview/CommandIds.h"
#include "graph/records/GraphState.h"
#include "params/Config.h"
#include "params/pages/ConfigMainTypeA.h"
#include "params/pages/ConfigMainTypeB.h"
#include "params/sheet/ConfigSheet.h"
#include "service/production/LowLinearPrepare.h"
#include "tests/app/PtySerialComms.h"
#include "tests/app/roads/RoadKit.h"
#include "tests/sim/PtyPair.h"
#include "tests/sim/SimInstrument.h"
#include "tests/sim/SimServiceSettings.h"
#include "tests/sim/SimUnits.h"

using namespace simunits;

namespace {

constexpr int kCom = 3;

class SerialRoad : public roads::RoadTest
{
protected:
    // `ordinary`: the unit's ordinary runs (a Type D unit's exposure comes on top).
    void StartUnit(SerialModel model, int ordinary)
    {
        ASSERT_TRUE(pty.IsOpen()) << pty.ErrorText().toStdString();
        now = QDateTime::currentDateTime();
        u = MakeSerialUnit(model, ordinary, now);
        unit = std::make_unique<SimQuorelLogger>(FamilyOf(model));
        Load(*unit, u, now);
        sim = std::make_unique<SimInstrument>(pty.masterFd());
        sim->SetResponder(unit->Responder());
        sim->Start();

        const QString comms = QStringLiteral("Communications");
        Profile::WriteInt(comms, QStringLiteral("Quorel Type"), 1);
        Profile::WriteInt(comms, QStringLiteral("TypeA COM: Port"), kCom);
        Profile::WriteString(QString::fromLatin1(kComPortSection), QStringLiteral("COM%1").arg(kCom),
                             pty.slavePath());
        UsePtySerialComms(*app, pty.slavePath());
    }
    // The program started on a Type B unit with three runs, the unit connected.
    void StartOnATypeBUnit()
    {
        StartUnit(SerialModel::TypeB, 3);
        StartApp();
        ExpectConnected();
    }
    void TearDown() override
    {
        RoadTest::TearDown();
        app->SetCommsFactory({});
        if (sim)
            sim->Stop();
    }

    // The site text on the main page.
    static void TypeSite(CConfig& editor, int control, const QString& text)
    {
        CConfigSheet* sheet = editor.Sheet();
        ASSERT_TRUE(sheet->SetActivePage(sheet->MainPage()));
        auto* edit = FindControlAs<QLineEdit>(sheet->MainPage(), control);
        ASSERT_NE(edit, nullptr);
        edit->setText(text);
    }
    static QString SiteShown(CConfig& editor, int control)
    {
        CConfigSheet* sheet = editor.Sheet();
        sheet->SetActivePage(sheet->MainPage());
        auto* edit = FindControlAs<QLineEdit>(sheet->MainPage(), control);
        return edit ? edit->text() : QString();
    }
    // The main tool bar's button of command `id`, as it is drawn; null when the bar has none.
    QToolButton* ToolButton(int id) const
    {
        CMainToolBar* bar = Frame()->MainToolBar();
        QAction* button = bar ? bar->Button(id) : nullptr;
        return button ? qobject_cast<QToolButton*>(bar->widgetForAction(button)) : nullptr;
    }
    QByteArray UnitText(int address, int length) const
    {
        QByteArray t;
        for (int a = address; a < address + length; ++a)
            t += char(unit->Register(a));
        return t;
    }

    // The whole road of one family, its site text at `siteAddress` in the unit.
    void WalkTheRoad(SerialModel model, int siteControl, int siteAddress)
    {
        StartUnit(model, model == SerialModel::TypeD ? 2 : 3);
        StartApp();
        ExpectConnected();
        DownloadAndList(3);
        CGraphView* view = Display(0, 3);
        ASSERT_NE(view, nullptr);
        ExpectInFront(view);
        ExpectTraces(view);
        EXPECT_EQ(view->GetDocument()->GetGasLogInterval(0), model == SerialModel::TypeD ? 1 : 60);
        // The session names the unit by the serial number the comms bar showed for it.
        EXPECT_EQ(view->GetDocument()->GetInstrumentDescription(), Comms()->GetSerialNumberText());
        ExportCsv(view);
        PrintGraph(view);

        // A Write made for the site text leaves the unit's logging interval as it was.
        const auto interval = [&] {
            return model == SerialModel::TypeA ? int(unit->Register(9))
                                               : unit->Register(40) | unit->Register(41) << 8;
        };
        const int intervalBefore = interval();
        ReadWriteReadBack(
            [&](CConfig& e) { TypeSite(e, siteControl, QStringLiteral("Road test site")); },
            [&](CConfig& e) { EXPECT_EQ(SiteShown(e, siteControl), QStringLiteral("Road test site")); });
        EXPECT_EQ(UnitText(siteAddress, 14), QByteArray("Road test site"));
        EXPECT_EQ(interval(), intervalBefore);

        const QDateTime when(now.date().addDays(1), QTime(8, 15, 0));
        SetClockThroughDialog(when);
        const std::array<int, 6> clock = unit->Clock();
        const QDateTime read(QDate(clock[0], clock[1], clock[2]), QTime(clock[3], clock[4], clock[5]));
        EXPECT_LE(std::abs(when.secsTo(read)), 120) << read.toString(Qt::ISODate).toStdString();
        for (const ScriptedPrompt::Call& call : prompt.calls())
            EXPECT_FALSE(call.text.contains(QStringLiteral("Failed")) ||
                         call.text.contains(QStringLiteral("failed")))
                << call.text.toStdString();
    }

    PtyPair pty;
    QDateTime now;
    SerialUnit u;
    std::unique_ptr<SimQuorelLogger> unit;
    std::unique_ptr<SimInstrument> sim;
};

} // namespace

TEST_F(SerialRoad, TypeA)
{
    WalkTheRoad(SerialModel::TypeA, CConfigMainTypeA::IDC_SITE_ID, 65);
}

TEST_F(SerialRoad, TypeB)
{
    WalkTheRoad(SerialModel::TypeB, CConfigMainTypeB::IDC_SITE, 42);
}

TEST_F(SerialRoad, TypeC)
{
    WalkTheRoad(SerialModel::TypeC, CConfigMainTypeB::IDC_SITE, 42);
}

TEST_F(SerialRoad, TypeD)
{
    WalkTheRoad(SerialModel::TypeD, CConfigMainTypeB::IDC_SITE, 42);
}

TEST_F(SerialRoad, TypeDLinearisation)
{
    const QString production = root + QStringLiteral("/linearisation/");
    QDir().mkpath(production + QStringLiteral("Incomplete"));
    QDir().mkpath(production + QStringLiteral("Complete"));
    Profile::WriteString(QStringLiteral("Production"), QStringLiteral("Linearisation Folder"), production);
    StartUnit(SerialModel::TypeD, 2);
    StartApp();
    CTrelvixApp::SetServiceLevel(1);
    ExpectConnected();
    EXPECT_EQ(Comms()->GetSerialNumberText(), QStringLiteral("QR%1").arg(kTypeDSerial));

    // The exposure the prepared unit logged is the newest of its three sessions; the unit logs its
    // ordinary sessions at an interval its main page's list offers.
    EXPECT_EQ(unit->Register(40) | unit->Register(41) << 8, 600);
    DownloadAndList(3);
    CGraphView* view = Display(0, 3);
    ASSERT_NE(view, nullptr);
    ExpectInFront(view);
    ExpectTraces(view);
    EXPECT_EQ(view->GetDocument()->GetGasLogInterval(0), 1);

    // "Do Linearisation Comms": the unit's levels read, the second phase, the prompt to write.
    Frame()->UpdateCommandUI();
    ASSERT_TRUE(Frame()->Action(cmd::ID_DO_LINEARISATION));
    EXPECT_TRUE(Frame()->Action(cmd::ID_DO_LINEARISATION)->isEnabled());
    prompt.clear();
    view->OnDoLinearisation();
    ASSERT_TRUE(RunUntil([&] { return view->WriteFactorsPromptShown(); }, 60)) << Told();
    // OK: the factors and the date written, the run filed as incomplete.
    view->OnWriteFactorsCell(1);
    const QString incomplete = production + QStringLiteral("Incomplete/Incomplete_%1.mlg").arg(kTypeDSerial);
    ASSERT_TRUE(RunUntil([&] { return QFile::exists(incomplete); }, 60)) << Told();
    const LinearPlan plan;
    for (int s = 0; s < 5; ++s) {
        const int factor = unit->Register(387 + 2 * s) | unit->Register(388 + 2 * s) << 8;
        const double expected = 32768.0 * TypeDResponse(plan.points[s], 32768) / plan.points[s];
        EXPECT_NEAR(factor, expected, expected * 0.02) << s;
    }
    EXPECT_EQ(unit->Register(397), QDate::currentDate().day());
    EXPECT_EQ(unit->Register(399), QDate::currentDate().year() - 1999);

    // The unit logged the second exposure through its new factors: downloaded, analysed, final phase.
    const int logRow = Selector()->List()->GetItemCount();
    DownloadAndList(4);
    CGraphView* verification = Display(logRow, 4);
    ASSERT_NE(verification, nullptr);
    ExpectInFront(verification);
    verification->OnDoLinearisation();
    const QString complete = production + QStringLiteral("Complete/%1_%2.mlg")
                                              .arg(QDate::currentDate().toString(QStringLiteral("yyyyMMdd")))
                                              .arg(kTypeDSerial);
    ASSERT_TRUE(RunUntil([&] { return QFile::exists(complete); }, 60)) << complete.toStdString() << Told();
    EXPECT_FALSE(QFile::exists(incomplete));
    // The final phase's labels name the factors the unit holds (those written after the first run).
    std::vector<const GraphLabel*> labels;
    for (const auto& trace : verification->State().traces)
        for (const GraphLabel& l : trace->labels)
            if (l.productionLabelFlag)
                labels.push_back(&l);
    ASSERT_EQ(labels.size(), 5u);
    for (int s = 0; s < 5; ++s) {
        const int factor = unit->Register(387 + 2 * s) | unit->Register(388 + 2 * s) << 8;
        EXPECT_NE(factor, 0) << s;
        EXPECT_TRUE(labels[std::size_t(s)]->text.startsWith(QStringLiteral("Stored Factor Value = %1").arg(factor)))
            << s << " " << labels[std::size_t(s)]->text.toStdString();
    }
    EXPECT_EQ(unit->Register(127), 0); // no longer prepared
    EXPECT_EQ(unit->Register(157), 88);
    EXPECT_EQ(unit->Register(158), 2);
    EXPECT_EQ(UnitText(42, 11), QByteArray("Final Phase"));
}

TEST_F(SerialRoad, TypeDPreparationWithTheSimulatorsTrialServiceSettings)
{
    // The trial service settings trelvix-sim --type-d writes beside its profile, named in the profile.
    const QString settings = WriteTrialServiceSettings(root + QStringLiteral("/service-settings"));
    ASSERT_FALSE(settings.isEmpty());
    const QString production = root + QStringLiteral("/linearisation/");
    QDir().mkpath(production + QStringLiteral("Incomplete"));
    Profile::WriteString(QStringLiteral("Production"), QStringLiteral("Linearisation Folder"), production);
    StartUnit(SerialModel::TypeD, 2);
    // A unit linearised before: corrected factors, no longer prepared.
    const int corrected[5] = {35702, 34694, 32768, 30823, 28854};
    for (int s = 0; s < 5; ++s) {
        unit->SetRegister(387 + 2 * s, std::uint8_t(corrected[s] & 0xFF));
        unit->SetRegister(388 + 2 * s, std::uint8_t(corrected[s] >> 8));
    }
    unit->SetRegister(127, 0);
    StartApp();
    CTrelvixApp::SetServiceLevel(1);
    ExpectConnected();

    // "Prepare Low Range Linearisation" opens with the unit's plan and OK prepares the unit.
    bool pressed = false;
    roads::OnWindow<CLowLinearPrepare> dialog([&](CLowLinearPrepare* d) {
        if (!RunUntil([&] { return d->OkButton()->isEnabled(); }, 30)) {
            d->reject();
            return;
        }
        EXPECT_EQ(d->CalGasBox()->text(), QStringLiteral("40.0"));
        EXPECT_EQ(d->StepBox(4)->text(), QStringLiteral("80.0"));
        d->OkButton()->click();
        pressed = true;
        if (!RunUntil([&] { return !d->isVisible(); }, 60))
            d->reject();
    });
    prompt.clear();
    Frame()->OnCommand(cmd::ID_LOW_RANGE_LINEARISATION);
    EXPECT_EQ(dialog.Count(), 1);
    ASSERT_TRUE(pressed);
    EXPECT_TRUE(QString::fromStdString(Told()).contains(QStringLiteral("Perform linearisation calibration"))) << Told();
    // The trial "FLT" entry set the factors flat and the unit prepared; then the values and the mode.
    for (int s = 0; s < 5; ++s)
        EXPECT_EQ(unit->Register(387 + 2 * s) | unit->Register(388 + 2 * s) << 8, 32768) << s;
    EXPECT_EQ(unit->Register(127), 1);
    EXPECT_EQ(unit->Register(157), 8);
    EXPECT_EQ(unit->Register(158), 7);
    EXPECT_EQ(UnitText(42, 12), QByteArray("Prepare Mode"));

    // The prepared unit logged the exposure: downloaded, displayed and analysed in the second phase.
    DownloadAndList(4);
    CGraphView* view = Display(0, 4);
    ASSERT_NE(view, nullptr);
    ExpectInFront(view);
    EXPECT_EQ(view->GetDocument()->GetGasLogInterval(0), 1);
    Frame()->UpdateCommandUI();
    view->OnDoLinearisation();
    ASSERT_TRUE(RunUntil([&] { return view->WriteFactorsPromptShown(); }, 60)) << Told();
}

TEST_F(SerialRoad, BarButtonsPressedAroundAFailedParameterWriteKeepTheEditorInFront)
{
    StartOnATypeBUnit();
    ReadParameters();
    CConfig* editor = Editor();
    ASSERT_NE(editor, nullptr);
    TypeSite(*editor, CConfigMainTypeB::IDC_SITE, QStringLiteral("Cancelled write"));
    QMdiSubWindow* page = app->GetConfigFrame();
    ASSERT_TRUE(page && page->isVisible());

    // The boxes run an event loop, as real ones do.
    prompt.whileTelling = [] { QCoreApplication::processEvents(); };
    editor->OnWriteToInstrument();
    ASSERT_TRUE(RunUntil([&] { return editor->GetCommsState() == CConfig::StateWriting && Comms()->IsBusy(); }, 60))
        << Told();
    // The user clicks the bar's Cancel: the button takes the keyboard focus, then hides as the bar
    // stops being busy.
    QPushButton* cancel = Comms()->CancelButton();
    ASSERT_TRUE(cancel && !cancel->isHidden()) << Frame()->isVisible();
    Frame()->activateWindow();
    QApplication::setActiveWindow(Frame());
    cancel->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(cancel->hasFocus());
    cancel->click();
    ASSERT_TRUE(RunUntil(
        [&] {
            return Told().find("not written, or only in part") != std::string::npos &&
                   editor->GetCommsState() == CConfig::StateIdle && !Comms()->IsBusy();
        },
        60))
        << Told();
    Spin(200);

    // The message says the changes are still in the editor: the editor is the page in front, with them.
    EXPECT_TRUE(page->isVisible()) << Told();
    EXPECT_EQ(Frame()->MdiArea()->activeSubWindow(), page);
    EXPECT_TRUE(editor->AreParametersLoaded());
    EXPECT_EQ(SiteShown(*editor, CConfigMainTypeB::IDC_SITE), QStringLiteral("Cancelled write"));

    // The unit is connected again; the user clicks the bar's Disconnect, which greys as it is clicked:
    // the editor, still holding the unwritten changes, stays in front.
    QPushButton* connect = Comms()->ConnectButton();
    ASSERT_TRUE(RunUntil(
        [&] { return Comms()->IsUnitConnected() && !Comms()->IsBusy() && !connect->isHidden() && connect->isEnabled(); },
        60))
        << Told();
    connect->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(connect->hasFocus());
    connect->click();
    Spin(200);
    EXPECT_TRUE(page->isVisible()) << Told();
    EXPECT_EQ(Frame()->MdiArea()->activeSubWindow(), page);
    EXPECT_EQ(SiteShown(*editor, CConfigMainTypeB::IDC_SITE), QStringLiteral("Cancelled write"));
}

TEST_F(SerialRoad, UnwrittenParameterChangesAreAskedAboutBeforeTheEditorOrTheProgramIsLeft)
{
    StartOnATypeBUnit();
    ReadParameters();
    CConfig* editor = Editor();
    ASSERT_NE(editor, nullptr);
    QMdiSubWindow* page = app->GetConfigFrame();
    const auto editorInFront = [&] {
        return page->isVisible() && Frame()->MdiArea()->activeSubWindow() == page && app->IsConfigShown();
    };
    ASSERT_TRUE(editorInFront());
    const auto asked = [&] {
        std::vector<ScriptedPrompt::Call> questions;
        for (const ScriptedPrompt::Call& call : prompt.calls())
            if (call.text == CConfig::LeaveQuestion()) {
                EXPECT_EQ(call.kind, QStringLiteral("yesNo"));
                EXPECT_TRUE(call.destructive); // No, keeping the changes, is the default
                questions.push_back(call);
            }
        return questions.size();
    };

    // A changed site text, still on the page in front: the main window's close (Alt+F4, File > Exit)
    // asks, and No keeps the program, the editor in front and the text.
    TypeSite(*editor, CConfigMainTypeB::IDC_SITE, QStringLiteral("Not yet written"));
    prompt.clear();
    prompt.queueAnswer(Prompt::Answer::No);
    EXPECT_FALSE(Frame()->close());
    EXPECT_EQ(asked(), 1u) << Told();
    EXPECT_TRUE(Frame()->isVisible());
    EXPECT_FALSE(Frame()->IsClosing());
    EXPECT_TRUE(editorInFront());
    EXPECT_EQ(SiteShown(*editor, CConfigMainTypeB::IDC_SITE), QStringLiteral("Not yet written"));

    // The change taken into the parameters by turning the page; then each way out of the editor: the
    // toolbar's start-page button, the session selector's, the graph page's, the editor's Close, a new
    // read (Instrument Parameters), File > Exit. No keeps the editor in front every time.
    ASSERT_TRUE(editor->Sheet()->SetActivePage(0));
    for (int command : {cmd::ID_START_PAGE, cmd::ID_SESSION_SELECTOR, cmd::ID_GRAPH_PAGE, int(CConfig::IDC_CLOSE),
                        cmd::ID_CONFIG_PAGE, cmd::ID_APP_EXIT}) {
        prompt.clear();
        prompt.queueAnswer(Prompt::Answer::No);
        if (command == CConfig::IDC_CLOSE)
            editor->CloseButton()->click();
        else
            Frame()->OnCommand(command);
        Spin(50);
        EXPECT_EQ(asked(), 1u) << command << Told();
        EXPECT_TRUE(editorInFront()) << command;
        EXPECT_TRUE(Frame()->isVisible()) << command;
        EXPECT_EQ(editor->GetCommsState(), CConfig::StateIdle) << command;
    }
    EXPECT_EQ(SiteShown(*editor, CConfigMainTypeB::IDC_SITE), QStringLiteral("Not yet written"));

    // Yes lets them go: the start page comes forward, once, with no second question.
    prompt.clear();
    prompt.queueAnswer(Prompt::Answer::Yes);
    Frame()->OnCommand(cmd::ID_START_PAGE);
    Spin(50);
    EXPECT_EQ(asked(), 1u);
    EXPECT_FALSE(page->isVisible());
    EXPECT_FALSE(app->IsConfigShown());

    // An editor whose changes were saved to a file closes without a question.
    ReadParameters();
    TypeSite(*editor, CConfigMainTypeB::IDC_SITE, QStringLiteral("Saved to a file"));
    const QString saved = root + QStringLiteral("/saved.cfg");
    prompt.clear();
    prompt.queueFile(saved);
    editor->OnSaveConfigFile();
    ASSERT_TRUE(QFile::exists(saved)) << Told();
    editor->CloseButton()->click();
    Spin(50);
    EXPECT_EQ(asked(), 0u) << Told();
    EXPECT_FALSE(app->IsConfigShown());

    // Unchanged: the toolbar's start-page button asks nothing. Changed again, Yes ends the program.
    ReadParameters();
    prompt.clear();
    Frame()->OnCommand(cmd::ID_START_PAGE);
    Spin(50);
    EXPECT_TRUE(prompt.calls().empty()) << Told();
    EXPECT_FALSE(page->isVisible());
    ReadParameters();
    TypeSite(*editor, CConfigMainTypeB::IDC_SITE, QStringLiteral("Let go"));
    prompt.clear();
    prompt.queueAnswer(Prompt::Answer::Yes);
    EXPECT_TRUE(Frame()->close());
    EXPECT_EQ(asked(), 1u);
    EXPECT_TRUE(Frame()->IsClosing());
}

TEST_F(SerialRoad, InTrayModeClosingHidesWithUnwrittenChangesAndOnlyTheTraysExitAsks)
{
    StartUnit(SerialModel::TypeB, 3);
    Profile::WriteInt(QStringLiteral("Miscellaneous"), QStringLiteral("SysTrayMode"), 1);
    app->SetTrayCheck([] { return true; });
    StartApp();
    app->SetTrayCheck({});
    ASSERT_TRUE(Frame()->IsTrayMode());
    CTrayMode* tray = Frame()->TrayMode();
    tray->OnTrayMenuCommand(CTrayMode::ID_TRAY_OPEN);
    ExpectConnected();
    ReadParameters();
    CConfig* editor = Editor();
    ASSERT_NE(editor, nullptr);
    TypeSite(*editor, CConfigMainTypeB::IDC_SITE, QStringLiteral("Kept in the tray"));
    ASSERT_TRUE(Frame()->isVisible());

    // Closing the window only hides it: nothing is lost, nothing asked.
    prompt.clear();
    Frame()->close();
    EXPECT_FALSE(Frame()->isVisible());
    EXPECT_TRUE(prompt.calls().empty()) << Told();

    // The tray's Exit asks; No keeps the program, its icon and the changes.
    prompt.queueAnswer(Prompt::Answer::No);
    tray->OnTrayMenuCommand(CTrayMode::ID_TRAY_EXIT);
    Spin(100);
    ASSERT_EQ(prompt.calls().size(), 1u) << Told();
    EXPECT_EQ(prompt.calls()[0].text, CConfig::LeaveQuestion());
    EXPECT_FALSE(Frame()->IsClosing());
    EXPECT_TRUE(tray->TrayIcon().IsAdded());
    tray->OnTrayMenuCommand(CTrayMode::ID_TRAY_OPEN);
    ASSERT_TRUE(Frame()->isVisible());
    EXPECT_TRUE(app->GetConfigFrame()->isVisible());
    EXPECT_EQ(SiteShown(*editor, CConfigMainTypeB::IDC_SITE), QStringLiteral("Kept in the tray"));

    // Yes ends it.
    prompt.clear();
    prompt.queueAnswer(Prompt::Answer::Yes);
    tray->OnTrayMenuCommand(CTrayMode::ID_TRAY_EXIT);
    Spin(100);
    EXPECT_EQ(prompt.calls().size(), 1u) << Told();
    EXPECT_TRUE(Frame()->IsClosing());
    EXPECT_FALSE(tray->TrayIcon().IsAdded());
}

TEST_F(SerialRoad, AfterTheBarsDisconnectTheStartPageNamesNoUnitBesideTheListeningText)
{
    StartOnATypeBUnit();
    auto* start = qobject_cast<CStartPage*>(app->StartFrame() ? app->StartFrame()->widget() : nullptr);
    ASSERT_NE(start, nullptr);
    QPushButton* connect = Comms()->ConnectButton();
    ASSERT_TRUE(RunUntil([&] { return Comms()->IsUnitConnected() && !Comms()->IsBusy() && connect->isEnabled(); }, 60))
        << Told();
    ASSERT_EQ(Comms()->GetDeviceTypeName(), QStringLiteral("Type B"));

    // The bar's Disconnect: the unit, still on the line, answers the listening polls and is told in
    // range (green) until the user connects again.
    connect->click();
    ASSERT_TRUE(RunUntil([&] { return start->StatusColour() == QColor(0, 0, 127); }, 30)) // listening
        << start->StatusText().toStdString() << " " << Told();
    ASSERT_TRUE(RunUntil([&] { return start->StatusColour() == QColor(0, 127, 0); }, 30)) // in range
        << start->StatusText().toStdString() << " " << Told();
    Spin(300); // a few more polls
    const QString bar = Comms()->StatusText()->text();
    EXPECT_EQ(bar, QStringLiteral("Listening for Quorel Type A - D"));
    // The page shows what the bar says, not the type of the unit that was connected after it.
    EXPECT_EQ(start->StatusText().toStdString(), bar.toStdString());
    EXPECT_EQ(start->StatusLine()->text().toStdString(), bar.toStdString());
    EXPECT_LE(start->StatusLine()->fontMetrics().horizontalAdvance(start->StatusLine()->text()),
              start->StatusLine()->contentsRect().width());
}

// The unit's port is held by another program through its lock file when the program starts: the
// start page says in red which process holds COM3, in place of "Communications Inactive", in one
// box and on the page, however often the port is tried; once that program has ended the unit is
// connected without the user.
TEST_F(SerialRoad, APortLockedByAnotherProgramIsNamedOnTheStartPageUntilItEnds)
{
    StartUnit(SerialModel::TypeB, 3);
    QString lockPath;
    for (const QString& folder : SerialLockFolders()) {
        const QFileInfo info(folder);
        if (info.isDir() && info.isReadable() && info.isWritable()) {
            lockPath = folder + QLatin1Char('/') + SerialLockNames(pty.slavePath()).constFirst();
            break;
        }
    }
    if (lockPath.isEmpty())
        GTEST_SKIP() << "this account may write in no serial lock folder";
    QProcess holder;
    holder.start(QStringLiteral("sleep"), {QStringLiteral("120")});
    ASSERT_TRUE(holder.waitForStarted());
    const qint64 pid = holder.processId();
    const QByteArray lock =
        QByteArray::number(pid) + "\nsleep\n" + QSysInfo::machineHostName().toLocal8Bit() + "\n";
    {
        QFile f(lockPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) << lockPath.toStdString();
        f.write(lock);
    }
    struct Cleanup
    {
        QString path;
        QByteArray written;
        ~Cleanup()
        {
            QFile f(path);
            if (f.open(QIODevice::ReadOnly) && f.readAll() == written) {
                f.close();
                QFile::remove(path);
            }
        }
    } cleanup{lockPath, lock};

    StartApp();
    auto* start = qobject_cast<CStartPage*>(app->StartFrame() ? app->StartFrame()->widget() : nullptr);
    ASSERT_NE(start, nullptr);
    const QString status = QStringLiteral("COM%1 in use by process %2 (sleep)").arg(kCom).arg(pid);
    ASSERT_TRUE(RunUntil([&] { return start->StatusText() == status; }, 30))
        << start->StatusText().toStdString() << Told();
    Spin(3000); // the port tried again, about once a second
    EXPECT_EQ(start->StatusText(), status);
    EXPECT_EQ(start->StatusColour(), QColor(255, 0, 0));
    EXPECT_LE(start->StatusLine()->fontMetrics().horizontalAdvance(start->StatusLine()->text()),
              start->StatusLine()->contentsRect().width());
    EXPECT_EQ(Comms()->StatusText()->text(), status);
    ASSERT_EQ(prompt.calls().size(), 1u) << Told();
    EXPECT_TRUE(prompt.calls()[0].text.startsWith(
        QStringLiteral("COM%1 (%2) is in use: its lock file %3 names process %4 (sleep)")
            .arg(kCom)
            .arg(pty.slavePath(), lockPath)
            .arg(pid)))
        << Told();

    holder.kill();
    holder.waitForFinished();
    ExpectConnected();
    EXPECT_EQ(prompt.calls().size(), 1u) << Told();
    EXPECT_EQ(start->StatusColour(), QColor(0, 127, 0)) << start->StatusText().toStdString();
}

TEST_F(SerialRoad, TheCheckedPageButtonNamesThePageInFront)
{
    StartOnATypeBUnit();
    // The page buttons whose tool button is drawn pressed.
    const auto checkedButtons = [&] {
        std::vector<int> ids;
        for (int id : {cmd::ID_START_PAGE, cmd::ID_SESSION_SELECTOR, cmd::ID_GRAPH_PAGE}) {
            QToolButton* shown = ToolButton(id);
            if (shown && shown->isVisible() && shown->isChecked())
                ids.push_back(id);
        }
        return ids;
    };
    const auto click = [&](int id) {
        QToolButton* shown = ToolButton(id);
        ASSERT_NE(shown, nullptr) << id;
        QTest::mouseClick(shown, Qt::LeftButton);
        Spin(50); // the command runs from the event loop
    };
    QMdiSubWindow* page = app->GetConfigFrame();
    const auto editorInFront = [&] { return page->isVisible() && Frame()->MdiArea()->activeSubWindow() == page; };
    const std::vector<int> none;
    Spin(300);
    EXPECT_EQ(checkedButtons(), std::vector<int>{cmd::ID_START_PAGE});

    // The editor opened from the start page, and then from the session selector: it has no button of
    // its own, and the page it was opened from is behind it. The home button's question answered No
    // keeps the editor in front, and so no button pressed.
    for (int from : {cmd::ID_START_PAGE, cmd::ID_SESSION_SELECTOR}) {
        click(from);
        Spin(300);
        EXPECT_EQ(checkedButtons(), std::vector<int>{from});
        Frame()->OnCommand(cmd::ID_EDIT_PARAMETERS);
        ASSERT_TRUE(RunUntil([&] { return editorInFront() && Editor()->AreParametersLoaded() && !Comms()->IsBusy(); }))
            << Told();
        Spin(300);
        EXPECT_EQ(checkedButtons(), none) << from;

        TypeSite(*Editor(), CConfigMainTypeB::IDC_SITE, QStringLiteral("Kept in the editor"));
        prompt.clear();
        prompt.queueAnswer(Prompt::Answer::No);
        click(cmd::ID_START_PAGE);
        ASSERT_EQ(prompt.calls().size(), 1u) << Told();
        EXPECT_EQ(prompt.calls().front().text, CConfig::LeaveQuestion());
        EXPECT_TRUE(editorInFront()) << from;
        EXPECT_EQ(checkedButtons(), none) << from;
        Spin(300);
        EXPECT_EQ(checkedButtons(), none) << from;

        // Yes lets the changes go: the start page is in front, and its button is the pressed one.
        prompt.clear();
        prompt.queueAnswer(Prompt::Answer::Yes);
        click(cmd::ID_START_PAGE);
        EXPECT_FALSE(page->isVisible()) << Told();
        EXPECT_EQ(checkedButtons(), std::vector<int>{cmd::ID_START_PAGE}) << from;
    }
}

TEST_F(SerialRoad, ThePageButtonsAreGreyedFromTheMomentTheEditorTalksToTheUnit)
{
    StartOnATypeBUnit();
    const std::vector<int> pageButtons{cmd::ID_FILE_OPEN, cmd::ID_START_PAGE, cmd::ID_SESSION_SELECTOR};
    const auto enabledButtons = [&] {
        std::vector<int> ids;
        for (int id : pageButtons)
            if (QToolButton* b = ToolButton(id); b && b->isEnabled())
                ids.push_back(id);
        return ids;
    };
    const std::vector<int> none;
    QMdiSubWindow* page = app->GetConfigFrame();
    const auto editorInFront = [&] { return page->isVisible() && Frame()->MdiArea()->activeSubWindow() == page; };

    // The parameter read, then the write: each request greys the buttons as it starts, and a click on
    // the home button meanwhile does nothing; the request ends as it would have.
    for (const bool write : {false, true}) {
        if (!write) {
            Spin(300);
            ASSERT_EQ(enabledButtons(), pageButtons);
            Frame()->OnCommand(cmd::ID_EDIT_PARAMETERS);
        } else {
            ReadParameters();
            Spin(300);
            ASSERT_EQ(enabledButtons(), pageButtons);
            TypeSite(*Editor(), CConfigMainTypeB::IDC_SITE, QStringLiteral("Greyed while written"));
            Editor()->OnWriteToInstrument();
        }
        ASSERT_TRUE(Comms()->IsBusy() || Editor()->GetCommsState() != CConfig::StateIdle) << write;
        EXPECT_EQ(enabledButtons(), none) << write;
        prompt.clear();
        QTest::mouseClick(ToolButton(cmd::ID_START_PAGE), Qt::LeftButton);
        Spin(50);
        EXPECT_TRUE(prompt.calls().empty()) << write << Told();
        EXPECT_TRUE(editorInFront()) << write;
        EXPECT_NE(Editor()->GetCommsState(), CConfig::StateIdle) << write;
        ASSERT_TRUE(RunUntil([&] { return Editor()->GetCommsState() == CConfig::StateIdle && !Comms()->IsBusy(); }))
            << Told();
        Spin(300);
        EXPECT_EQ(enabledButtons(), pageButtons) << write;
    }
    // The write went through and closed the editor, as a write for the unit does.
    EXPECT_FALSE(page->isVisible());
    EXPECT_EQ(UnitText(42, 20), QByteArray("Greyed while written"));
}
