#include "tests/app/roads/RoadKit.h"

#include <iostream>

#include <QDateEdit>
#include <QFile>
#include <QPushButton>
#include <QTimeEdit>

#include <qcustomplot.h>

#include "app/StartPage.h"
#include "chart/Chart.h"
#include "comms/CalWarningMsg.h"
#include "controls/ControlId.h"
#include "docview/CommandIds.h"
#include "export/GraphExportCommands.h"
#include "params/Config.h"
#include "params/SetTime.h"
#include "params/sheet/ConfigSheet.h"
#include "sessions/SessionList.h"
#include "tables/ProfileDefaults.h"
#include "tests/app/InstalledFiles.h"
#include "tests/export/PdfPrintKit.h"

#include <gtest/gtest-spi.h>

namespace roads {

QString TestRoot()
{
    return qEnvironmentVariable("TRELVIX_TEST_ROOT");
}

void RoadTest::SetUp()
{
    static int run = 0;
    root = TestRoot() + QStringLiteral("/road-%1").arg(++run);
    QDir().mkpath(root);
    Profile::UseFile(root + QStringLiteral("/profile.ini"));
    InstallShippedFiles(TestRoot() + QStringLiteral("/install"));
    WriteRoadProfile();
    app = CTrelvixApp::theApp();
    app->SetRestart(false);
    app->SetPortEnumerator([] { return QList<SerialPortEntry>{}; });
}

void RoadTest::TearDown()
{
    chooser.reset();
    if (running)
        app->ExitInstance();
    running = false;
    CTrelvixApp::SetServiceLevel(0);
}

void RoadTest::WriteRoadProfile()
{
    const QString file = QStringLiteral("File");
    qelFolder = root + QStringLiteral("/qel");
    qrgFolder = root + QStringLiteral("/qrg");
    Profile::WriteInt(QStringLiteral("Miscellaneous"), QStringLiteral("Message Display Time"), 0);
    Profile::WriteInt(QStringLiteral("Communications"), QStringLiteral("Auto Connect"), 1);
    Profile::WriteInt(file, QStringLiteral(".qel Default Directory chosen"), 0);
    Profile::WriteString(file, QStringLiteral(".qel Default Directory 0"), qelFolder);
    Profile::WriteInt(file, QStringLiteral(".qrg Default Directory chosen"), 0);
    Profile::WriteString(file, QStringLiteral(".qrg Default Directory 0"), qrgFolder);
    Profile::WriteInt(file, QStringLiteral("Prompt User to Save .qel"), 0);
    Profile::WriteInt(file, QStringLiteral("Prompt User to Save .qrg files"), 0);
    Profile::WriteInt(file, QStringLiteral("Open QEL Options"), 2); // list, open nothing
}

void RoadTest::StartApp()
{
    running = app->InitInstance();
    ASSERT_TRUE(running);
    // After start-up, which installs the application's own file chooser.
    chooser = std::make_unique<ScriptedChooser>();
}

bool RoadTest::RunUntil(const std::function<bool()>& done, int seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (done())
            return true;
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

void RoadTest::Spin(int ms)
{
    RunUntil([] { return false; }, 0);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

CSessionSelector* RoadTest::Selector() const
{
    return qobject_cast<CSessionSelector*>(app->GetSessionSelectorView());
}

CConfig* RoadTest::Editor() const
{
    return app->GetConfigFrame() ? qobject_cast<CConfig*>(app->GetConfigFrame()->widget()) : nullptr;
}

void RoadTest::ExpectConnected()
{
    // A calibration warning would be a modal box: close it, and fail, should one come.
    OnWindow<CCalWarningMsg> warning([](CCalWarningMsg* w) { w->reject(); }, true);
    ASSERT_TRUE(RunUntil([&] { return Comms() && Comms()->IsUnitConnected(); })) << "the unit did not connect";
    // The start page's reads after connecting (the clock, calibration dates) run through.
    Spin(200);
    ASSERT_TRUE(RunUntil([&] { return !Comms()->IsBusy() && !Comms()->IsRequestRunning(); }, 30));
    Spin(500);
    ASSERT_TRUE(RunUntil([&] { return !Comms()->IsBusy() && !Comms()->IsRequestRunning(); }, 30));
    EXPECT_EQ(warning.Count(), 0) << "a calibration warning came";
    for (const ScriptedPrompt::Call& call : prompt.calls())
        EXPECT_FALSE(call.text.contains(QStringLiteral("Clock may not be set correctly")))
            << "the unit's clock was taken for wrong";
}

void RoadTest::DownloadAndList(int sessions)
{
    CSessionSelector* selector = Selector();
    ASSERT_NE(selector, nullptr);
    const int rowsBefore = selector->List()->GetItemCount();
    ASSERT_TRUE(RunUntil([&] { return app->DownloadLog(0); }, 30)) << "Download Log was refused";
    ASSERT_TRUE(RunUntil([&] { return selector->List()->GetItemCount() >= rowsBefore + 1 + sessions; }, 120))
        << "the sessions were not listed";
    Spin(100);
    CSessionList* list = selector->List();
    EXPECT_EQ(list->GetItemCount(), rowsBefore + 1 + sessions);
    for (int i = 1; i <= sessions; ++i)
        EXPECT_EQ(list->GetItemText(rowsBefore + i, 0), QStringLiteral("Session %1").arg(i));
    // The raw download is kept.
    EXPECT_FALSE(QDir(qelFolder).entryList({QStringLiteral("*.qel")}, QDir::Files).isEmpty());
    // The selector is the page in front.
    EXPECT_EQ(Frame()->MdiArea()->activeSubWindow(), app->GetSessionSelectorFrame());
}

CGraphView* RoadTest::Display(int logRow, int number)
{
    CSessionSelector* selector = Selector();
    CSessionList* list = selector->List();
    const int row = logRow + number;
    const int before = app->GraphDocumentCount();
    // A click on the row's mark, then the Display button.
    list->SetItemState(row, 2);
    selector->OnMarkChanged(row, 2);
    auto* display = FindControlAs<QPushButton>(selector, CSessionSelector::IDC_SHOW);
    EXPECT_NE(display, nullptr);
    if (!display)
        return nullptr;
    EXPECT_TRUE(display->isEnabled());
    display->click();
    if (!RunUntil([&] { return app->GraphDocumentCount() == before + 1; }, 30)) {
        const auto& object = selector->RowObjects()[std::size_t(row)];
        ADD_FAILURE() << "Display opened no session window; row " << row << " session "
                      << (object.session ? object.session->GetOpenState() : -1) << " file "
                      << (object.session ? object.session->GetFilePath().toStdString() : std::string()) << " log flag "
                      << (selector->RowObjects()[std::size_t(logRow)].log ? int(selector->RowObjects()[std::size_t(logRow)].log->GetFlagByte()) : -1)
                      << "; told:" << Told();
        return nullptr;
    }
    Spin(200);
    auto* view = qobject_cast<CGraphView*>(app->GraphViews().value(before));
    EXPECT_NE(view, nullptr);
    return view;
}

// Whether Display's window is checked to be in front (the active window, the top one, its middle its
// own). On: a window not in front fails the road. Off, the check only says what it found.
constexpr bool kWindowInFrontChecked = true;

void RoadTest::ExpectInFront(CGraphView* view)
{
    if (!kWindowInFrontChecked) {
        ::testing::TestPartResultArray found;
        {
            ::testing::ScopedFakeTestPartResultReporter quiet(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &found);
            CheckInFront(view);
        }
        for (int i = 0; i < found.size(); ++i)
            std::cerr << "[ in front ] not yet: " << found.GetTestPartResult(i).message() << "\n";
        if (found.size() == 0)
            std::cerr << "[ in front ] the session window is in front: kWindowInFrontChecked can be turned on\n";
        return;
    }
    CheckInFront(view);
}

void RoadTest::CheckInFront(CGraphView* view)
{
    QMdiArea* area = Frame()->MdiArea();
    QMdiSubWindow* frame = nullptr;
    for (QMdiSubWindow* w : area->subWindowList())
        if (w->widget() == view || w->isAncestorOf(view))
            frame = w;
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(area->activeSubWindow(), frame) << "the session window is not the active window";
    // Of the windows shown, the session window is the top one, and its middle is its own.
    QMdiSubWindow* top = nullptr;
    for (QMdiSubWindow* w : area->subWindowList(QMdiArea::StackingOrder))
        if (w->isVisible())
            top = w;
    EXPECT_EQ(top, frame) << "another window lies over the session window";
    const QPoint middle = frame->geometry().center();
    QWidget* hit = area->viewport()->childAt(middle);
    QString over;
    for (QWidget* w = hit; w; w = w->parentWidget())
        over += QStringLiteral(" < %1 \"%2\"").arg(QString::fromLatin1(w->metaObject()->className()), w->windowTitle());
    EXPECT_TRUE(hit && (hit == frame || frame->isAncestorOf(hit)))
        << "the middle of the session window is covered:" << over.toStdString() << " frame at "
        << frame->geometry().x() << "," << frame->geometry().y() << " " << frame->width() << "x" << frame->height()
        << " in a viewport of " << area->viewport()->width() << "x" << area->viewport()->height()
        << (frame->parentWidget() == area->viewport() ? " (its child)" : " (not its child)") << " state "
        << int(frame->windowState()) << " visible " << frame->isVisible() << " main " << Frame()->isVisible();
}

std::string RoadTest::Told() const
{
    std::string out;
    for (const ScriptedPrompt::Call& call : prompt.calls())
        out += "\n  " + call.kind.toStdString() + ": " + call.text.toStdString();
    return out;
}

void RoadTest::ExpectTraces(CGraphView* view, int drawn)
{
    ASSERT_NE(view, nullptr);
    CSessionDoc* doc = view->GetDocument();
    ASSERT_GT(doc->GetGasCount(), 0);
    int graphs = 0;
    for (int c = 0; c < view->ChartCount(); ++c) {
        QCustomPlot* plot = view->Chart(c)->Plot();
        for (int g = 0; g < plot->graphCount(); ++g) {
            ++graphs;
            EXPECT_GT(plot->graph(g)->data()->size(), 2) << "trace " << g << " of chart " << c << " is empty";
        }
    }
    if (drawn < 0) { // the Instantaneous view: every trace but the STEL and TWA ones
        drawn = 0;
        for (int g = 0; g < doc->GetGasCount(); ++g)
            drawn += doc->GetGasDataType(g) < 4 ? 1 : 0;
    }
    EXPECT_EQ(graphs, drawn);
}

QString RoadTest::ExportCsv(CGraphView* view)
{
    const QString path = root + QStringLiteral("/export-%1.csv").arg(app->GraphDocumentCount());
    chooser->saveAnswers.push_back(path);
    EXPECT_TRUE(GraphExportCommands::RunExport(*view, {GraphExportCommands::Kind::Csv, false}));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << "no CSV file";
    const QByteArray bytes = file.readAll();
    // UTF-16 little-endian text: one line per reading of the first gas, and a few lines of header.
    QString text;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        text += QChar(char16_t(std::uint8_t(bytes[i]) | std::uint8_t(bytes[i + 1]) << 8));
    const int lines = int(text.count(QLatin1Char('\n')));
    const int readings = view->GetDocument()->GetGasReadingCount(0);
    EXPECT_GE(lines, readings) << "the CSV file does not hold every reading";
    EXPECT_LE(lines, readings + 40);
    return path;
}

QString RoadTest::PrintGraph(CGraphView* view)
{
    QMdiSubWindow* frame = nullptr;
    for (QMdiSubWindow* w : Frame()->MdiArea()->subWindowList())
        if (w->isAncestorOf(view))
            frame = w;
    Frame()->MdiArea()->setActiveSubWindow(frame);
    const QString pdf = root + QStringLiteral("/graph-%1.pdf").arg(app->GraphDocumentCount());
    PdfPrinterSource source(pdf);
    Frame()->UpdateCommandUI();
    EXPECT_TRUE(Frame()->OnCommand(cmd::ID_PRINT_GRAPH));
    Spin(100);
    EXPECT_GE(PdfPages(pdf), 1) << "no PDF was printed";
    return pdf;
}

void RoadTest::ReadParameters()
{
    app->ShowConfigPage(true);
    CConfig* editor = Editor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(RunUntil(
        [&] {
            return editor->AreParametersLoaded() && editor->GetCommsState() == CConfig::StateIdle &&
                   !Comms()->IsRequestRunning() && !Comms()->IsBusy();
        },
        120))
        << "the parameters were not read";
    Spin(100);
}

void RoadTest::ReadWriteReadBack(const std::function<void(CConfig&)>& edit, const std::function<void(CConfig&)>& check)
{
    ReadParameters();
    CConfig* editor = Editor();
    ASSERT_NE(editor, nullptr);
    edit(*editor);
    const std::size_t boxes = prompt.calls().size();
    editor->OnWriteToInstrument();
    ASSERT_TRUE(RunUntil(
        [&] {
            return !app->IsConfigShown() && editor->GetCommsState() == CConfig::StateIdle &&
                   !Comms()->IsRequestRunning() && !Comms()->IsBusy();
        },
        180))
        << "the write did not end";
    for (std::size_t i = boxes; i < prompt.calls().size(); ++i)
        ADD_FAILURE() << "while writing: " << prompt.calls()[i].text.toStdString();
    ReadParameters();
    check(*Editor());
    // Every page brought forward and left with nothing changed: leaving the editor loses nothing, so
    // it would ask nothing.
    CConfigSheet* sheet = Editor()->Sheet();
    for (int i = 0; i < sheet->GetPageCount(); ++i) {
        EXPECT_TRUE(sheet->SetActivePage(i)) << i;
        EXPECT_TRUE(sheet->ReactivateCurrentPage()) << i; // as Write and Save do
        EXPECT_FALSE(Editor()->HoldsUnsavedChanges()) << sheet->TabTitles().join(u',').toStdString() << " at " << i;
    }
    EXPECT_TRUE(sheet->SetActivePage(0));
    EXPECT_FALSE(Editor()->HoldsUnsavedChanges());
    app->CloseConfigPage();
    Spin(50);
}

void RoadTest::SetClockThroughDialog(const QDateTime& when)
{
    auto* start = qobject_cast<CStartPage*>(app->StartFrame() ? app->StartFrame()->widget() : nullptr);
    ASSERT_NE(start, nullptr);
    bool set = false;
    OnWindow<CSetTime> dialog([&](CSetTime* d) {
        // Once the unit's clock has been read into the pickers (Set is enabled again): the new time,
        // then Set.
        auto* setButton = FindControlAs<QPushButton>(d, CSetTime::IDC_SET);
        if (!RunUntil([&] { return setButton->isEnabled() && !Comms()->IsRequestRunning(); }, 30)) {
            d->reject();
            return;
        }
        FindControlAs<QDateEdit>(d, CSetTime::IDC_DATE)->setDate(when.date());
        FindControlAs<QTimeEdit>(d, CSetTime::IDC_TIME)->setTime(when.time());
        FindControlAs<QPushButton>(d, CSetTime::IDC_SET)->click();
        set = true;
        if (!RunUntil([&] { return !d->isVisible(); }, 30))
            d->reject();
    });
    start->OnSetDateTime();
    EXPECT_EQ(dialog.Count(), 1);
    EXPECT_TRUE(set);
    Spin(100);
}

} // namespace roads
