// Download Log end to end through the application: the serial comms on a pseudo-terminal (COM3 in the
// profile's COM map) find a simulated Type B unit holding a log of several sessions; Download Log saves
// the raw file, stores the session files and lists the rows in the session selector; with "Open QEL
// Options" 1 every session opens in a graph window and the graph page shows; Clear Session List
// closes them. The selector's Open.... button is the File Open command, and Cascade does nothing while
// the selector is the active page. A download broken off part way keeps what arrived, says so when
// it is kept and when it is opened again, and the whole log downloaded afterwards takes the next name.
#include <chrono>
#include <ostream>
#include <thread>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/AppComPortMap.h"
#include "app/ComPortTable.h"
#include "app/MainFrame.h"
#include "app/TrelvixApp.h"
#include "comms/serial/QuorelComms.h"
#include "controls/ControlId.h"
#include "data/core/FileMan.h"
#include "docview/CommandIds.h"
#include "graph/GraphView.h"
#include "graph/SessionDoc.h"
#include "platform/Profile.h"
#include "platform/ScriptedPrompt.h"
#include "sessions/SessionList.h"
#include "sessions/SessionSelector.h"
#include "sessions/SessionSelectorDoc.h"
#include "tables/ProfileDefaults.h"
#include "tests/app/InstalledFiles.h"
#include "tests/app/PtySerialComms.h"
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

// A run of one gas channel logged every 60 s: `samples` samples, each the channel-0 word, then the gas.
BcdRunSpec GasRun(std::uint16_t first, int samples, int day)
{
    BcdRunSpec r;
    for (int i = 0; i < samples; ++i) {
        r.data.push_back(std::uint16_t(215 + i % 3));    // channel 0 (temperature)
        r.data.push_back(std::uint16_t(first + i % 40)); // the gas
    }
    r.end = BcdTime{2020, 6, day, 12, 30, 20};
    r.lastSample = BcdTime{2020, 6, day, 12, 30, 0};
    return r;
}

class SerialDownloadEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        static int run = 0;
        const QString root = testRoot() + QStringLiteral("/download-%1").arg(++run);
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
        qelFolder = root + QStringLiteral("/qel");
        qrgFolder = root + QStringLiteral("/qrg");
        Profile::WriteInt(file, QStringLiteral(".qel Default Directory chosen"), 0);
        Profile::WriteString(file, QStringLiteral(".qel Default Directory 0"), qelFolder);
        Profile::WriteInt(file, QStringLiteral(".qrg Default Directory chosen"), 0);
        Profile::WriteString(file, QStringLiteral(".qrg Default Directory 0"), qrgFolder);
        Profile::WriteInt(file, QStringLiteral("Prompt User to Save .qel"), 0);
        Profile::WriteInt(file, QStringLiteral("Prompt User to Save .qrg files"), 0);
        Profile::WriteInt(file, QStringLiteral("Open QEL Options"), 1);

        app = CTrelvixApp::theApp();
        app->SetRestart(false);
        UsePtySerialComms(*app, pty.slavePath());
    }
    void TearDown() override
    {
        if (running)
            app->ExitInstance();
        if (sim)
            sim->Stop();
    }

    void StartUnit(const QByteArray& memory)
    {
        unit = std::make_unique<SimQuorelLogger>(SimQuorelLogger::Family::TypeBCD);
        unit->SetMemory(memory);
        sim = std::make_unique<SimInstrument>(pty.masterFd());
        sim->SetResponder(unit->Responder());
        sim->Start();
    }
    void StartApp()
    {
        running = app->InitInstance();
        ASSERT_TRUE(running);
    }
    static bool RunUntil(const std::function<bool()>& done, int seconds = 60)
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
    CSessionSelector* Selector() const
    {
        return qobject_cast<CSessionSelector*>(app->GetSessionSelectorView());
    }
    // Download Log, as the user presses it once the unit is connected and idle (the start page's own
    // requests after the connection go first); the session selector it reports to (null: never
    // started).
    CSessionSelector* DownloadWhenIdle()
    {
        CMainFrame* frame = app->GetMainFrame();
        if (!RunUntil([&] { return frame->m_comms->IsUnitConnected(); }) ||
            !RunUntil([&] { return app->DownloadLog(0); }))
            return nullptr;
        return Selector();
    }

    PtyPair pty;
    std::unique_ptr<SimQuorelLogger> unit;
    std::unique_ptr<SimInstrument> sim;
    ScriptedPrompt prompt;
    CTrelvixApp* app = nullptr;
    bool running = false;
    QString qelFolder, qrgFolder;
};

} // namespace

TEST_F(SerialDownloadEndToEnd, TypeBLogIsSavedStoredListedShownAndCleared)
{
    ASSERT_TRUE(pty.IsOpen()) << pty.ErrorText().toStdString();
    TypeBCDImageBuilder image;
    image.runs = {GasRun(10, 30, 11), GasRun(100, 45, 12), GasRun(200, 20, 13)};
    StartUnit(image.Build());
    StartApp();
    CSessionSelector* selector = DownloadWhenIdle();
    ASSERT_NE(selector, nullptr);
    ASSERT_TRUE(RunUntil([&] { return app->GraphDocumentCount() == 3; }));
    QCoreApplication::processEvents();

    // The raw file: the unit's memory as downloaded.
    const QStringList raw = QDir(qelFolder).entryList({QStringLiteral("*.qel")}, QDir::Files);
    ASSERT_EQ(raw.size(), 1);
    FileMan qel;
    ASSERT_TRUE(qel.LoadFile(qelFolder + QLatin1Char('/') + raw.front()));
    ASSERT_NE(qel.FindBlockData(QStringLiteral("RawDataDumpBlock")), nullptr);
    EXPECT_EQ(*qel.FindBlockData(QStringLiteral("RawDataDumpBlock")), unit->Memory());
    // A session file for each session.
    EXPECT_EQ(QDir(qrgFolder).entryList({QStringLiteral("*.qrg")}, QDir::Files).size(), 3);
    // The rows: the log, then its three sessions, all ticked and shown.
    CSessionList* list = selector->List();
    ASSERT_EQ(list->GetItemCount(), 4);
    EXPECT_TRUE(list->GetItemText(0, 0).startsWith(QFileInfo(raw.front()).completeBaseName()))
        << list->GetItemText(0, 0).toStdString();
    for (int row = 1; row <= 3; ++row) {
        EXPECT_EQ(list->GetItemText(row, 0), QStringLiteral("Session %1").arg(row));
        EXPECT_EQ(list->GetItemState(row), 2) << row;
    }
    // Every session in a graph window of its own, the graph page shown.
    EXPECT_EQ(app->GraphViews().size(), 3);
    EXPECT_TRUE(app->IsGraphPageShown());
    for (CDocument* d : app->GraphDocuments()) {
        auto* doc = qobject_cast<CSessionDoc*>(d);
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(doc->GetGasCount(), 1); // the gas channel's trace
    }

    // Clear Session List closes the windows and empties the list.
    app->OnSessionSelector();
    selector->OnClearSessionList();
    ASSERT_TRUE(RunUntil([&] { return app->GraphDocumentCount() == 0; }, 10));
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_TRUE(app->GraphViews().isEmpty());
}

TEST_F(SerialDownloadEndToEnd, OpenButtonIsFileOpenAndArrangeLeavesTheSelector)
{
    ASSERT_TRUE(pty.IsOpen());
    Profile::WriteInt(QString::fromLatin1(ProfileDefaults::kFileSection),
                      QStringLiteral("Open selection classic"), 1);
    StartApp();
    app->OnSessionSelector();
    QCoreApplication::processEvents();
    CMainFrame* frame = app->GetMainFrame();
    QMdiSubWindow* page = app->GetSessionSelectorFrame();
    ASSERT_NE(page, nullptr);
    frame->MdiArea()->setActiveSubWindow(page);
    const QRect before = page->geometry();
    for (int id : {cmd::ID_WINDOW_CASCADE, cmd::ID_WINDOW_TILE_HORZ}) {
        frame->OnCommand(id);
        EXPECT_EQ(page->geometry(), before) << id;
        EXPECT_TRUE(page->windowState() & Qt::WindowMaximized) << id;
    }

    // Open.... asks for a file as File Open does (the classic open-file dialog, chosen in the profile
    // before the start), and the chosen session file opens in a graph window.
    CSessionDoc saved;
    saved.SetSession(BuildGraphSession(std::vector<GasPlan>(2)));
    const QString path = testRoot() + QStringLiteral("/opened-from-selector.qrg");
    ASSERT_TRUE(saved.OnSaveDocument(path));
    // The file dialog opens once the button's queued signal has run: answered when it shows, as a user
    // answers it, by typing the file's whole path into its name box and pressing Open. (Not with
    // selectFile: once the name box has the focus it leaves the box as it is, and the folder's list may
    // not be read yet.)
    bool asked = false;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [path, &asked, &answer] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        auto* name = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
        if (!name)
            return;
        asked = true;
        answer.stop();
        name->setText(path);
        QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
    });
    answer.start(10);
    auto* open = qobject_cast<QPushButton*>(FindControl(Selector(), CSessionSelector::IDC_OPEN));
    ASSERT_NE(open, nullptr);
    open->click();
    ASSERT_TRUE(RunUntil([&] { return app->GraphDocumentCount() == 1; }, 10));
    EXPECT_TRUE(asked);
}

TEST_F(SerialDownloadEndToEnd, AReopenedDownloadKeepsTheSessionFileTheUserSaved)
{
    // A new user's road: Download Log with the selector's defaults (no session opened by itself),
    // Display Session 1, add a label, save; close it, Clear Session List, open the same raw file again.
    // The session file must still hold the label, and the raw file must name the session files.
    ASSERT_TRUE(pty.IsOpen()) << pty.ErrorText().toStdString();
    Profile::WriteInt(QStringLiteral("File"), QStringLiteral("Open QEL Options"), 2);
    TypeBCDImageBuilder image;
    image.runs = {GasRun(10, 30, 11), GasRun(100, 45, 12), GasRun(200, 20, 13)};
    StartUnit(image.Build());
    StartApp();
    CSessionSelector* selector = DownloadWhenIdle();
    ASSERT_NE(selector, nullptr);
    auto* selectorDoc = qobject_cast<CSessionSelectorDoc*>(app->GetSessionSelectorDoc());
    ASSERT_NE(selectorDoc, nullptr);
    ASSERT_TRUE(RunUntil([&] { return selector->List()->GetItemCount() == 4; }));
    const QStringList raw = QDir(qelFolder).entryList({QStringLiteral("*.qel")}, QDir::Files);
    ASSERT_EQ(raw.size(), 1);
    const QString qelPath = qelFolder + QLatin1Char('/') + raw.front();
    const SessionPtr first = selectorDoc->GetLog(0)->GetSession(1);
    const QString qrgPath = first->GetFilePath();
    ASSERT_TRUE(QFileInfo(qrgPath).isFile()) << qrgPath.toStdString();

    // The raw file records where each session was stored.
    const auto recordedPaths = [&] {
        FileMan qel;
        EXPECT_TRUE(qel.LoadFile(qelPath));
        QStringList paths;
        for (int n = 0;
             const QByteArray* record = qel.FindBlockData(QStringLiteral("SessionQuickInfoBlock"), n); ++n)
            paths << CSessionSelectorDoc::QuickInfoPathText(record->mid(165, 500));
        return paths;
    };
    QStringList stored;
    for (int i = 1; i <= 3; ++i)
        stored << selectorDoc->GetLog(0)->GetSession(i)->GetFilePath();
    EXPECT_EQ(recordedPaths(), stored);

    // Display Session 1, label it, save.
    first->SetDocumentOpen(true);
    selector->OnShowSession();
    ASSERT_TRUE(RunUntil([&] { return app->GraphDocumentCount() == 1; }, 10));
    auto* view = qobject_cast<CGraphView*>(app->GraphViews().front());
    ASSERT_NE(view, nullptr);
    ASSERT_FALSE(view->DisplayedTraces().empty());
    GraphLabel label;
    label.pointIndex = 5;
    label.xOffset = 20;
    label.yOffset = -20;
    label.text = QStringLiteral("Bump test, cabin 4");
    view->DisplayedTraces()[0]->labels.push_back(label);
    view->SetModified(true);
    const qint64 plainSize = QFileInfo(qrgPath).size();
    view->OnCommand(cmd::ID_FILE_SAVE);
    QFile savedFile(qrgPath);
    ASSERT_TRUE(savedFile.open(QIODevice::ReadOnly));
    const QByteArray saved = savedFile.readAll();
    savedFile.close();
    EXPECT_GT(saved.size(), plainSize); // the graph state with the label

    // Close it, Clear Session List, open the raw file again.
    app->OnSessionSelector();
    selector->OnClearSessionList();
    ASSERT_TRUE(RunUntil([&] { return app->GraphDocumentCount() == 0; }, 10));
    ASSERT_EQ(selector->List()->GetItemCount(), 0);
    ASSERT_TRUE(app->OpenFileByType(qelPath));
    ASSERT_TRUE(RunUntil([&] { return selector->List()->GetItemCount() == 4; }));
    QCoreApplication::processEvents();

    // The user's file is as saved, and the reopened session is that file.
    savedFile.open(QIODevice::ReadOnly);
    EXPECT_EQ(savedFile.readAll(), saved);
    savedFile.close();
    EXPECT_EQ(QDir(qrgFolder).entryList({QStringLiteral("*.qrg")}, QDir::Files).size(), 3);
    EXPECT_EQ(recordedPaths(), stored);
    const SessionPtr again = selectorDoc->GetLog(0)->GetSession(1);
    EXPECT_EQ(again->GetFilePath(), qrgPath);
    again->SetDocumentOpen(true);
    selector->OnShowSession();
    ASSERT_TRUE(RunUntil([&] { return app->GraphDocumentCount() == 1; }, 10));
    view = qobject_cast<CGraphView*>(app->GraphViews().front());
    ASSERT_NE(view, nullptr);
    QStringList texts;
    for (const GraphTrace* t : view->DisplayedTraces())
        for (const GraphLabel& l : t->labels)
            if (!l.IsEventLabel())
                texts << l.text;
    EXPECT_EQ(texts, QStringList{QStringLiteral("Bump test, cabin 4")});
}

namespace {

// A download broken off after `blocks` blocks of the unit's memory: by the unit falling silent (the
// comms time out) or by the user's Cancel once it has.
struct BreakCase
{
    const char* what;
    int blocks;
    bool cancel;
    bool keptPartOfTheLog; // the kept file stops inside the log
};

void PrintTo(const BreakCase& c, std::ostream* os)
{
    *os << c.what;
}

class BrokenDownload : public SerialDownloadEndToEnd, public ::testing::WithParamInterface<BreakCase>
{
};

bool Told(const ScriptedPrompt& prompt, const QString& kind, const QString& part, const QString& part2 = {})
{
    for (const ScriptedPrompt::Call& call : prompt.calls())
        if (call.kind == kind && call.text.contains(part) && call.text.contains(part2))
            return true;
    return false;
}

} // namespace

TEST_P(BrokenDownload, WhatArrivedIsKeptAndToldAndTheWholeLogComesUnderANewName)
{
    const BreakCase& c = GetParam();
    ASSERT_TRUE(pty.IsOpen()) << pty.ErrorText().toStdString();
    // Three sessions from byte 8192 to about 15500 (blocks 65 to 122 of the 512).
    TypeBCDImageBuilder image;
    image.runs = {GasRun(10, 600, 11), GasRun(100, 600, 12), GasRun(200, 600, 13)};
    const QByteArray memory = image.Build();
    StartUnit(memory);
    unit->InjectBlockFault(c.blocks, SimQuorelLogger::BlockFault::Silence);
    StartApp();
    CMainFrame* frame = app->GetMainFrame();
    CSessionSelector* selector = DownloadWhenIdle();
    ASSERT_NE(selector, nullptr);

    // The unit falls silent after its blocks; the user presses Cancel, or the comms time out.
    if (c.cancel) {
        ASSERT_TRUE(RunUntil([&] { return unit->BlockTransmissions() > c.blocks; }));
        frame->m_comms->OnCancelClicked();
    }
    ASSERT_TRUE(RunUntil([&] {
        return c.cancel || Told(prompt, QStringLiteral("stop"), QStringLiteral("Communications Time Out"));
    }));
    ASSERT_TRUE(RunUntil([&] { return !frame->m_comms->IsRequestRunning(); }));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();

    // Kept: the blocks that arrived, under the day's first name; nothing parsed, nothing cleared.
    const QStringList kept = QDir(qelFolder).entryList({QStringLiteral("*.qel")}, QDir::Files);
    EXPECT_EQ(kept.size(), c.blocks > 0 ? 1 : 0);
    const QString keptPath = kept.isEmpty() ? QString() : qelFolder + QLatin1Char('/') + kept.front();
    QByteArray keptBytes;
    if (!kept.isEmpty()) {
        FileMan qel;
        ASSERT_TRUE(qel.LoadFile(keptPath));
        ASSERT_NE(qel.FindBlockData(QStringLiteral("RawDataDumpBlock")), nullptr);
        keptBytes = *qel.FindBlockData(QStringLiteral("RawDataDumpBlock"));
        EXPECT_EQ(keptBytes, memory.left(c.blocks * 128));
    }
    EXPECT_EQ(selector->List()->GetItemCount(), 0);
    for (const ScriptedPrompt::Call& call : prompt.calls())
        EXPECT_FALSE(call.text.contains(QStringLiteral("clear"), Qt::CaseInsensitive))
            << call.text.toStdString();
    // The user learns that the kept file is not the whole log, and where it is.
    EXPECT_EQ(Told(prompt, QStringLiteral("warning"), QStringLiteral("not downloaded whole"), keptPath),
              c.keptPartOfTheLog)
        << c.what;

    // Opened again, the file says what it is: on opening and on its row.
    if (!kept.isEmpty()) {
        prompt.clear();
        ASSERT_TRUE(app->OpenFileByType(keptPath));
        const int sessions = c.keptPartOfTheLog ? 1 : 3; // the sessions wholly in the kept part
        ASSERT_TRUE(RunUntil([&] { return selector->List()->GetItemCount() == 1 + sessions; })) << c.what;
        EXPECT_EQ(
            Told(prompt, QStringLiteral("warning"), QStringLiteral("does not hold the whole log"), keptPath),
            c.keptPartOfTheLog)
            << c.what;
        EXPECT_EQ(selector->List()->GetItemText(0, 0).endsWith(QStringLiteral(" - Not the whole log")),
                  c.keptPartOfTheLog)
            << selector->List()->GetItemText(0, 0).toStdString();
        app->OnSessionSelector();
        selector->OnClearSessionList();
        ASSERT_TRUE(RunUntil([&] { return app->GraphDocumentCount() == 0; }, 10));
    }

    // The unit is back: the whole log comes under the next name, the kept part stays as it was.
    sim->Stop();
    StartUnit(memory);
    ASSERT_EQ(DownloadWhenIdle(), selector);
    ASSERT_TRUE(RunUntil([&] { return selector->List()->GetItemCount() == 4; }));
    const QStringList after = QDir(qelFolder).entryList({QStringLiteral("*.qel")}, QDir::Files);
    ASSERT_EQ(after.size(), kept.size() + 1);
    const QString wholePath = qelFolder + QLatin1Char('/') + after.back();
    EXPECT_NE(wholePath, keptPath);
    FileMan whole;
    ASSERT_TRUE(whole.LoadFile(wholePath));
    EXPECT_EQ(*whole.FindBlockData(QStringLiteral("RawDataDumpBlock")), memory);
    EXPECT_FALSE(selector->List()->GetItemText(0, 0).contains(QStringLiteral("Not the whole log")));
    if (!kept.isEmpty()) {
        FileMan again;
        ASSERT_TRUE(again.LoadFile(keptPath));
        EXPECT_EQ(*again.FindBlockData(QStringLiteral("RawDataDumpBlock")), keptBytes);
    }
}

INSTANTIATE_TEST_SUITE_P(BreakPoints, BrokenDownload,
                         ::testing::Values(BreakCase{"at the start", 0, false, false},
                                           BreakCase{"inside the log, the unit silent", 100, false, true},
                                           BreakCase{"inside the log, Cancel", 100, true, true},
                                           BreakCase{"one block before the memory's end", 511, false, false}),
                         [](const ::testing::TestParamInfo<BreakCase>& info) {
                             return std::to_string(info.index);
                         });
