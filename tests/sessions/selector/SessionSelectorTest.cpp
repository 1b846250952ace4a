// The session selector view offscreen with a fake shell and logs built in memory: the rows, the open
// options, the log-row marks following the session rows, expanding and collapsing, Clear Session List
// storing before it removes, the failure texts, and the link download's hand-over to the comms object.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include "comms/CommsBase.h"
#include "comms/CommsHost.h"
#include "controls/ControlId.h"
#include "data/core/FileMan.h"
#include "data/model/SessionHost.h"
#include "platform/ScriptedPrompt.h"
#include "sessions/SessionList.h"
#include "sessions/SessionSelector.h"
#include "sessions/SessionSelectorDoc.h"
#include "sessions/rules/SessionListRules.h"
#include "tables/AppMessages.h"
#include "tests/data/logs/TypeBCDImageBuilder.h"
#include "tests/data/logs5400k7/DownloadFixture.h"
#include "tests/sessions/SelectorTestKit.h"

namespace {

// Session windows counted: each open gives a window (a QObject) that closes at once unless refused.
class FakeSessionHost final : public SessionHost
{
public:
    FakeSessionHost() : m_previous(SessionHost::install(this)) {}
    ~FakeSessionHost() override { SessionHost::install(m_previous); }
    QStringList opened; // session names
    int closed = 0;
    bool refuseClose = false; // the windows refuse to close (a cancelled save question)
    std::function<void()> whileClosing; // what the window's save question's event loop delivers
    std::vector<std::unique_ptr<QObject>> windows;
    QStringList unreadable; // session files whose open fails (the application has told why)
    bool OpenSessionFile(const boost::shared_ptr<Session>& s, const QString& path, bool) override
    {
        if (unreadable.contains(path))
            return false;
        OpenSessionWindow(s);
        return true;
    }
    void OpenSessionWindow(const boost::shared_ptr<Session>& s) override
    {
        opened << s->GetName().remove(QStringLiteral("Copy of "));
        windows.push_back(std::make_unique<QObject>());
        s->SetView(windows.back().get());
    }
    bool CloseFrame(QObject*) override
    {
        if (whileClosing)
            std::exchange(whileClosing, nullptr)();
        ++closed;
        return !refuseClose;
    }
    void RemoveFromWindowList(QObject*) override {}

private:
    SessionHost* m_previous;
};

class LinkComms final : public CCommsBase
{
public:
    explicit LinkComms(int deviceType) { SetDeviceType(deviceType); }
};

class LinkHost final : public FakeSelectorHost
{
public:
    CCommsBase* comms = nullptr;
    ImagePtr buffer;
    CCommsBase* Comms() override { return comms; }
    boost::shared_ptr<QByteArray> DownloadBuffer() override { return buffer; }
};

SessionPtr MakeSession(int number, const QString& logName, int gases)
{
    SessionPtr s(new Session(number, logName, 1));
    s->SetName(QStringLiteral("Session %1").arg(number));
    s->SetAlarmCount(1);
    s->SetErrorFlags(0x5);
    for (int g = 0; g < gases; ++g) {
        GasPtr gas(new Gas(3 + g, 0, 60, 100, 0, 0, 0));
        s->AddGas(gas, g);
    }
    s->SetAsExtracted(true); // as a parser leaves it
    return s;
}

LogPtr MakeLog(const QString& name, int sessions, int gases = 2)
{
    LogPtr log(new Log(name, QStringLiteral("/data/%1.qel").arg(name), 0));
    for (int i = 1; i <= sessions; ++i)
        log->AddSession(MakeSession(i, name, gases));
    return log;
}

class SelectorView : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    LinkHost host;
    FakeSessionHost windows;
    ScriptedPrompt prompt;
    CSessionSelectorDoc doc{&host};
    std::unique_ptr<CSessionSelector> view;

    void SetUp() override
    {
        UseFolders(dir.filePath(QStringLiteral("qel")), dir.filePath(QStringLiteral("qrg")));
        Profile::WriteInt(QStringLiteral("Miscellaneous"), QStringLiteral("Language Number"), 0);
        Open(2);
        view = std::make_unique<CSessionSelector>(&doc, &host);
        view->resize(1000, 700);
        view->OnInitialUpdate();
    }
    static void Open(int option, int total = 1)
    {
        Profile::WriteInt(QStringLiteral("File"), QStringLiteral("Open QEL Options"), option);
        Profile::WriteInt(QStringLiteral("File"), QStringLiteral("Open Recent QEL Files Total"), total);
    }
    CSessionList& List() { return *view->List(); }
    QStringList States()
    {
        QStringList out;
        for (int r = 0; r < List().GetItemCount(); ++r)
            out << QString::number(List().GetItemState(r));
        return out;
    }
    void Deliver() { QCoreApplication::processEvents(); }
};

} // namespace

TEST_F(SelectorView, ALogKeptInNoFileDoesNotClaimASavedFile)
{
    // A download the user chose not to save anywhere after its folder failed: no file path.
    LogPtr log(new Log(QStringLiteral("Unit"), QString(), 0));
    log->AddSession(MakeSession(1, QStringLiteral("Unit"), 2));
    ASSERT_TRUE(PostRegisteredMessage(view.get(), msg::LogProcessFinished, 0, 0, log));
    Deliver();
    ASSERT_EQ(List().GetItemCount(), 2);
    EXPECT_EQ(List().GetItemText(0, 0), QStringLiteral("Unit (Not saved as a file)"));
}

TEST_F(SelectorView, ButtonCaptionsFitInTheProgramFont)
{
    // The program font at the sizes the preferences offer, up to the largest: each button is as tall
    // and wide as its caption needs, and none reaches into the list above it.
    view->show();
    for (int pixels : {14, 28}) {
        SCOPED_TRACE(pixels);
        QFont font;
        font.setPixelSize(pixels);
        view->setFont(font);
        view->resize(1000, 700);
        view->resize(1200, 800);
        const QList<QPushButton*> buttons = view->findChildren<QPushButton*>();
        ASSERT_EQ(buttons.size(), 4);
        for (const QPushButton* b : buttons) {
            SCOPED_TRACE(b->text().toStdString());
            EXPECT_GE(b->height(), b->sizeHint().height());
            EXPECT_GE(b->width(), b->sizeHint().width());
            EXPECT_GT(b->geometry().top(), List().geometry().bottom());
            EXPECT_LE(b->geometry().bottom(), view->height());
        }
    }
}

TEST_F(SelectorView, RowsOfALogAndItsSessions)
{
    const LogPtr log = MakeLog(QStringLiteral("Unit"), 3);
    ASSERT_TRUE(PostRegisteredMessage(view.get(), msg::LogProcessFinished, 0, 0, log));
    Deliver();
    ASSERT_EQ(List().GetItemCount(), 4);
    EXPECT_EQ(List().GetItemText(0, 0), QStringLiteral("Unit (File saved in: /data/Unit.qel)"));
    EXPECT_EQ(List().GetItemIcon(0), 33);
    EXPECT_EQ(List().GetItemIndent(0), 0);
    EXPECT_EQ(List().GetItemText(2, 0), QStringLiteral("Session 2"));
    EXPECT_EQ(List().GetItemIcon(2), 32);
    EXPECT_EQ(List().GetItemIndent(2), 1);
    EXPECT_EQ(List().GetItemText(2, 4), QStringLiteral("1")); // Al
    EXPECT_EQ(List().GetItemText(2, 6), QStringLiteral("2")); // Err: two bits set
    EXPECT_FALSE(List().GetItemText(2, 1).isEmpty());         // Start
    EXPECT_EQ(States(), (QStringList{"4", "1", "1", "1"}));
    EXPECT_EQ(view->ChildCounts(), (std::vector<std::uint32_t>{3, 0, 0, 0}));
    EXPECT_EQ(view->RowObjects()[0].log, log);
    EXPECT_EQ(view->RowObjects()[3].session, log->GetSession(3));
    EXPECT_EQ(doc.GetLog(0), log); // the posted log itself, with its texts
    EXPECT_TRUE(windows.opened.isEmpty());
    EXPECT_EQ(host.selectorShown, 1);
    EXPECT_FALSE(FindControl(view.get(), CSessionSelector::IDC_SHOW)->isEnabled());
}

TEST_F(SelectorView, ASessionWhoseStampHoldsNoDateSaysSoInItsStartAndFinish)
{
    // No gases: the sessions' own stamps give their start and end.
    const LogPtr log = MakeLog(QStringLiteral("Unit"), 2, 0);
    log->GetSession(1)->SetStartTime(OleDateTime::invalid());
    log->GetSession(1)->SetEndTime(OleDateTime::invalid());
    log->GetSession(2)->SetStartTime(OleDateTime(2026, 12, 11, 20, 30, 0));
    log->GetSession(2)->SetEndTime(OleDateTime::invalid());
    view->show();
    view->OnLogProcessFinished(log);
    Deliver();
    ASSERT_EQ(List().GetItemCount(), 3);
    const QString invalid = QStringLiteral("Invalid DateTime");
    EXPECT_EQ(List().GetItemText(1, 1).toStdString(), invalid.toStdString());
    EXPECT_EQ(List().GetItemText(1, 2).toStdString(), invalid.toStdString());
    EXPECT_EQ(List().GetItemText(2, 1), CSessionSelector::DateText(OleDateTime(2026, 12, 11, 20, 30, 0)));
    EXPECT_TRUE(List().GetItemText(2, 1).contains(QStringLiteral("2026")));
    EXPECT_EQ(List().GetItemText(2, 2).toStdString(), invalid.toStdString());
    // Shown whole in its column.
    const QFontMetrics fm(List().font());
    for (int c : {1, 2})
        EXPECT_GE(List().columnWidth(c), fm.horizontalAdvance(invalid)) << c;
}

TEST_F(SelectorView, OpenOptionsChooseTheSessionsShown)
{
    const struct
    {
        int option, total, sessions;
        QStringList opened;
    } cases[] = {
        {2, 1, 1, {QStringLiteral("Session 1")}}, // one session: always opened
        {0, 3, 5, {QStringLiteral("Session 3"), QStringLiteral("Session 4"), QStringLiteral("Session 5")}},
        {1, 1, 2, {QStringLiteral("Session 1"), QStringLiteral("Session 2")}},
        {2, 1, 2, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        Open(c.option, c.total);
        windows.opened.clear();
        host.graphShown = 0;
        view->OnLogProcessFinished(MakeLog(QStringLiteral("L"), c.sessions));
        EXPECT_EQ(windows.opened, c.opened);
        EXPECT_EQ(host.graphShown > 0, !c.opened.isEmpty());
        view->OnClearSessionList();
    }
}

TEST_F(SelectorView, LogMarkFollowsItsSessionRows)
{
    view->OnLogProcessFinished(MakeLog(QStringLiteral("M"), 2));
    for (int row : {1, 2}) {
        List().SetItemState(row, 2);
        view->OnMarkChanged(row, 2);
    }
    EXPECT_EQ(States(), (QStringList{"5", "2", "2"}));
    EXPECT_EQ(windows.opened.size(), 0); // opened by Show Session, not by the tick
    view->OnShowSession();
    EXPECT_EQ(windows.opened.size(), 2);
    List().SetItemState(2, 1);
    view->OnMarkChanged(2, 1);
    EXPECT_EQ(States(), (QStringList{"4", "2", "1"}));
    // The log row's tick marks every session wanted and refreshes the rows.
    view->OnMarkChanged(0, 4);
    EXPECT_EQ(List().GetItemState(2), 2); // wanted (state 1 counts as open)
    view->OnShowSession();
    view->OnActivateView(true);
    EXPECT_EQ(States(), (QStringList{"5", "2", "2"}));
}

// A log of opened session files: a ticked session whose file cannot be opened (cut short, damaged)
// is not taken as shown. Its row is unticked, and the graph page comes up only for a session that was
// opened; one that opens still opens.
TEST_F(SelectorView, ASessionFileThatCannotBeOpenedIsNotShown)
{
    const struct
    {
        std::vector<int> unreadable; // session numbers whose file does not open
        QStringList states;          // log row, session rows after Show Session
        QStringList opened;          // windows made
        int graphShown;
        bool showEnabled; // Show Session: something is still ticked
    } cases[] = {
        {{1, 2}, {"4", "1", "1"}, {}, 0, false},
        {{1}, {"5", "1", "2"}, {QStringLiteral("Session 2")}, 1, true}, // mixed rows keep the log mark
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unreadable.size());
        view->OnClearSessionList();
        const LogPtr log(new Log(QStringLiteral("Files"), QStringLiteral("/data/files.qrg"), 1));
        for (int i = 1; i <= 2; ++i)
            log->AddSession(MakeSession(i, QStringLiteral("Files"), 1));
        view->OnLogProcessFinished(log);
        windows.opened.clear();
        windows.unreadable.clear();
        for (const int i : c.unreadable)
            windows.unreadable << log->GetSession(i)->GetFilePath();
        host.graphShown = 0;
        for (int row : {1, 2}) {
            List().SetItemState(row, 2);
            view->OnMarkChanged(row, 2);
        }
        view->OnShowSession();
        EXPECT_EQ(States(), c.states) << States().join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(windows.opened, c.opened);
        EXPECT_EQ(host.graphShown, c.graphShown);
        EXPECT_EQ(FindControl(view.get(), CSessionSelector::IDC_SHOW)->isEnabled(), c.showEnabled);
        EXPECT_EQ(log->GetSession(1)->GetOpenState(), 0);
    }
}

TEST_F(SelectorView, RefusedCloseLeavesTheRowTicked)
{
    const LogPtr log = MakeLog(QStringLiteral("R"), 2);
    view->OnLogProcessFinished(log);
    List().SetItemState(1, 2);
    view->OnMarkChanged(1, 2);
    view->OnShowSession();
    ASSERT_EQ(windows.opened, QStringList{QStringLiteral("Session 1")});
    const SessionPtr s = log->GetSession(1);
    ASSERT_EQ(s->GetOpenState(), 2);

    // Unticked, but the window's save question is cancelled: the row stays ticked, the session open.
    windows.refuseClose = true;
    List().SetItemState(1, 1);
    view->OnMarkChanged(1, 1);
    EXPECT_EQ(windows.closed, 1);
    EXPECT_EQ(List().GetItemState(1), 2);
    EXPECT_EQ(s->GetOpenState(), 2);
    // A new tick and Show Session open no second copy.
    view->OnShowSession();
    EXPECT_EQ(windows.opened.size(), 1);

    // Unticked again and the window closes: the row is unticked and the session closed.
    windows.refuseClose = false;
    List().SetItemState(1, 1);
    view->OnMarkChanged(1, 1);
    EXPECT_EQ(windows.closed, 2);
    EXPECT_EQ(List().GetItemState(1), 1);
    EXPECT_EQ(s->GetOpenState(), 0);
}

// Unticking a log's row closes the windows of its sessions; a changed session's window first asks
// whether to save it, and while that box is up its event loop can list another log (one handed over
// by a second start of the program, or a download arriving). The sessions of the unticked log all
// close, and the new log is listed: the loop over the log's sessions held on to its row, which the new
// rows moved, and went on in freed memory (the program died after the box was answered).
TEST_F(SelectorView, ALogListedWhileItsSessionsWindowAsksToSaveLeavesTheUntickOfItsRowWhole)
{
    const LogPtr log = MakeLog(QStringLiteral("U"), 2);
    view->OnLogProcessFinished(log);
    view->show();
    Deliver();
    QTest::mouseClick(List().viewport(), Qt::LeftButton, {},
                      List().ZoneRect(0, SessionListRules::kHitStateImage).center());
    Deliver();
    view->OnShowSession();
    ASSERT_EQ(windows.opened.size(), 2);
    ASSERT_EQ(States(), (QStringList{"5", "2", "2"}));

    const LogPtr handedOver = MakeLog(QStringLiteral("H"), 40);
    windows.whileClosing = [&] { view->OnLogProcessFinished(handedOver); };
    QTest::mouseClick(List().viewport(), Qt::LeftButton, {},
                      List().ZoneRect(0, SessionListRules::kHitStateImage).center());
    Deliver();

    EXPECT_EQ(windows.closed, 2);
    EXPECT_EQ(log->GetSession(1)->GetOpenState(), 0);
    EXPECT_EQ(log->GetSession(2)->GetOpenState(), 0);
    EXPECT_EQ(List().GetItemCount(), 3 + 41);
    EXPECT_EQ(List().GetItemState(0), 4);
    EXPECT_EQ(List().GetItemState(1), 1);
    EXPECT_EQ(List().GetItemState(2), 1);
}

// Without a mouse: the arrows move along the rows, Space ticks and unticks the current one (its box
// is drawn ticked), Enter opens it as a double click on its name does, and Right and Left show and
// hide a session's gases.
TEST_F(SelectorView, TheKeyboardTicksOpensAndExpandsTheSessions)
{
    view->OnLogProcessFinished(MakeLog(QStringLiteral("K"), 2, 2));
    view->show();
    List().setFocus();
    Deliver();
    ASSERT_EQ(States(), (QStringList{"4", "1", "1"}));
    QWidget* display = FindControl(view.get(), CSessionSelector::IDC_SHOW);
    const auto box = [&](int row) {
        return List().viewport()->grab(List().ZoneRect(row, SessionListRules::kHitStateImage)).toImage();
    };
    const auto press = [&](Qt::Key key) {
        QTest::keyClick(&List(), key);
        Deliver();
        Deliver();
    };

    List().setCurrentIndex(List().model()->index(0, 0));
    press(Qt::Key_Down); // Session 1
    const QImage unticked = box(1);
    press(Qt::Key_Space);
    EXPECT_EQ(States(), (QStringList{"4", "2", "1"}));
    EXPECT_NE(box(1), unticked);
    EXPECT_TRUE(display->isEnabled());
    EXPECT_TRUE(windows.opened.isEmpty()); // a tick opens nothing by itself
    press(Qt::Key_Space);
    EXPECT_EQ(States(), (QStringList{"4", "1", "1"}));
    EXPECT_EQ(box(1), unticked);
    EXPECT_FALSE(display->isEnabled());

    press(Qt::Key_Right); // Session 1's two gases
    ASSERT_EQ(List().GetItemCount(), 5);
    EXPECT_EQ(List().GetItemIndent(2), 2);
    press(Qt::Key_Left);
    ASSERT_EQ(List().GetItemCount(), 3);

    press(Qt::Key_Down); // Session 2
    press(Qt::Key_Return);
    EXPECT_EQ(windows.opened, QStringList{QStringLiteral("Session 2")});
    EXPECT_EQ(States(), (QStringList{"4", "1", "2"}));
    EXPECT_GT(host.graphShown, 0);
}

TEST_F(SelectorView, CollapseRemovesExactlyTheChildRows)
{
    view->OnLogProcessFinished(MakeLog(QStringLiteral("G"), 2, 2));
    view->OnExpandRow(1, 0x1000); // session 1 shows its two gases
    ASSERT_EQ(List().GetItemCount(), 5);
    EXPECT_EQ(List().GetItemIndent(2), 2);
    EXPECT_EQ(List().GetItemState(2), 3);
    EXPECT_EQ(List().GetItemIcon(2), 3); // the display sensor code of CO
    EXPECT_EQ(view->ChildCounts(), (std::vector<std::uint32_t>{2, 2, 0, 0, 0}));
    view->OnCollapseRow(1);
    EXPECT_EQ(List().GetItemCount(), 3);
    EXPECT_EQ(List().GetItemText(2, 0), QStringLiteral("Session 2"));
    view->OnExpandRow(2, 0x1000);
    view->OnCollapseRow(0); // the log row: sessions and their gases
    EXPECT_EQ(List().GetItemCount(), 1);
    EXPECT_EQ(view->ChildCounts(), std::vector<std::uint32_t>{0});
    view->OnExpandRow(0, 0x4000);
    EXPECT_EQ(List().GetItemCount(), 3);
}

TEST_F(SelectorView, ClearStoresBeforeItRemoves)
{
    const LogPtr log = MakeLog(QStringLiteral("C"), 2);
    view->OnLogProcessFinished(log);
    QDir(dir.filePath(QStringLiteral("qrg"))).removeRecursively();
    log->GetSession(1)->SetFilePath({});
    view->OnClearSessionList();
    EXPECT_EQ(host.closeAll, 1);
    EXPECT_EQ(List().GetItemCount(), 0);
    EXPECT_EQ(doc.GetLogCount(), 0);
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("qrg/C_Session 1.qrg"))));
}

TEST_F(SelectorView, ARawFileBrokenOffInsideItsLogSaysSoWhenOpenedAndOnItsRow)
{
    // Three sessions from byte 8192; the files hold all of the memory, the part up to inside the
    // second session, or the first ten blocks (not even the header: the parser refuses it).
    const auto run = [](std::uint16_t first) {
        BcdRunSpec r;
        for (int i = 0; i < 400; ++i)
            r.data.push_back(std::uint16_t(first + i));
        return r;
    };
    TypeBCDImageBuilder image;
    image.runs = {run(10), run(500), run(900)};
    const QByteArray memory = image.Build();
    const struct
    {
        const char* name;
        int bytes;
        int rows; // the log's row and its sessions' rows
        bool cutShort;
    } cases[] = {{"whole", 65536, 4, false}, {"inside", 8192 + 1024, 2, true}, {"header", 1280, 0, true}};
    doc.SetView(view.get());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("%1.qel").arg(QLatin1String(c.name)));
        FileMan qel(128);
        qel.AddBlock(QStringLiteral("RawDataDumpBlock"), memory.left(c.bytes));
        ASSERT_TRUE(qel.SaveFile(path));
        view->OnClearSessionList();
        prompt.clear();
        ASSERT_TRUE(doc.OnOpenDocument(path));
        ASSERT_TRUE(QTest::qWaitFor([&] { return doc.GetStartedLogCount() == 0; }, 30000));
        QCoreApplication::processEvents();
        EXPECT_EQ(List().GetItemCount(), c.rows);
        bool told = false;
        for (const ScriptedPrompt::Call& call : prompt.calls())
            told = told || (call.kind == QLatin1String("warning") && call.text.startsWith(path) &&
                            call.text.contains(QStringLiteral("does not hold the whole log")));
        EXPECT_EQ(told, c.cutShort);
        if (c.rows > 0) {
            EXPECT_EQ(List().GetItemText(0, 0).endsWith(QStringLiteral(") - Not the whole log")), c.cutShort)
                << List().GetItemText(0, 0).toStdString();
        }
    }
}

TEST_F(SelectorView, FailureTexts)
{
    const struct
    {
        WPARAM_T code;
        QString text;
    } cases[] = {
        {0, QString()},
        {1, QStringLiteral("Log Extraction Failed due to insufficient data")},
        {2, QStringLiteral("Log Extraction Failed due to Log Corruption")},
        {64, QStringLiteral("Log Extraction Failed due to Log Corruption")},
    };
    for (const auto& c : cases) {
        prompt.clear();
        host.startShown = 0;
        view->OnLogProcessFailed(c.code);
        if (c.text.isEmpty()) {
            EXPECT_TRUE(prompt.calls().empty());
        } else {
            ASSERT_EQ(prompt.calls().size(), 1u);
            EXPECT_EQ(prompt.calls()[0].text, c.text);
        }
        EXPECT_EQ(host.startShown, 1); // the list is empty
    }
    prompt.clear();
    view->OnCommsFailed(1);
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_EQ(prompt.calls()[0].text, QStringLiteral("Log too small!\r\nNo log to download"));
    EXPECT_EQ(prompt.calls()[0].caption, QStringLiteral("Trelvix"));
}

TEST(SelectorViewLanguage, JoinIsHiddenForLanguagesOneFourAndFive)
{
    FakeSelectorHost host;
    for (int language : {0, 1, 2, 3, 4, 5}) {
        Profile::WriteInt(QStringLiteral("Miscellaneous"), QStringLiteral("Language Number"), language);
        CSessionSelectorDoc doc(&host);
        CSessionSelector view(&doc, &host);
        view.OnInitialUpdate();
        EXPECT_EQ(FindControl(&view, CSessionSelector::IDC_JOIN)->isHidden(),
                  language == 1 || language == 4 || language == 5)
            << language;
    }
    Profile::WriteInt(QStringLiteral("Miscellaneous"), QStringLiteral("Language Number"), 0);
}

TEST_F(SelectorView, LinkDownloadIsSavedAndHandedToTheCommsObject)
{
    LinkComms comms(7);
    host.comms = &comms;
    host.buffer = boost::make_shared<QByteArray>(QByteArray(64, char(0x40)));
    ASSERT_TRUE(PostRegisteredMessage(view.get(), msg::CommsFinished));
    Deliver();
    const QString saved = doc.GetLogPath();
    EXPECT_TRUE(saved.endsWith(QLatin1String(".qel")));
    FileMan file;
    ASSERT_TRUE(file.LoadFile(saved));
    EXPECT_EQ(file.GetVersion(), 140);
    EXPECT_EQ(*file.FindBlockData(QStringLiteral("RawDataDumpBlock")), *host.buffer);
    ASSERT_TRUE(comms.GetLog());
    EXPECT_EQ(comms.GetLog()->GetSourceName(), doc.GetLogName());
    EXPECT_EQ(comms.GetLog()->GetFilePath(), saved);
}

// The comms object's shell: its "Log Process Finished" goes on to the selector view, as the main
// frame's does.
class SelectorCommsHost final : public CommsHost
{
public:
    QObject* view = nullptr;
    QObject* SessionSelectorView() override { return view; }
};

TEST_F(SelectorView, LinkDownloadOfAK7LogListsItsSessions)
{
    // Two short K7 sessions of one channel with temperature, as the unit's log memory holds them.
    FlashImageBuilder b;
    for (std::uint16_t tag = 1; tag <= 2; ++tag) {
        FlashImageBuilder::Stamp stamp;
        stamp.rows = 3;
        stamp.secondsToEnd = 30;
        stamp.flags = 0x08;
        stamp.day = std::uint8_t(10 + tag);
        b.BeginSession(tag).Stamp253(stamp);
        for (std::uint16_t r = 0; r < 3; ++r)
            b.Data({std::uint16_t(10 * tag + r), std::uint16_t(220 + r)});
        b.PeakLevels({{}}).Stamp254(stamp);
    }
    LinkComms comms(7);
    SelectorCommsHost commsHost;
    commsHost.view = view.get();
    comms.SetHost(&commsHost);
    host.comms = &comms;
    host.buffer = boost::make_shared<QByteArray>(fixture::DownloadK7(b.Build()));
    const QByteArray sent = *host.buffer;
    Open(1); // every session of the log shown
    ASSERT_TRUE(PostRegisteredMessage(view.get(), msg::CommsFinished));
    for (int i = 0; i < 2000 && List().GetItemCount() == 0; ++i) {
        Deliver();
        QThread::msleep(5);
    }
    // The raw file holds the download as sent, the comms object was given the Log, the rows list it.
    FileMan file;
    ASSERT_TRUE(file.LoadFile(doc.GetLogPath()));
    EXPECT_EQ(file.GetVersion(), 140);
    EXPECT_EQ(*file.FindBlockData(QStringLiteral("RawDataDumpBlock")), sent);
    EXPECT_EQ(*host.buffer, sent);
    ASSERT_EQ(List().GetItemCount(), 3);
    EXPECT_TRUE(List().GetItemText(0, 0).startsWith(doc.GetLogName()))
        << List().GetItemText(0, 0).toStdString();
    EXPECT_EQ(List().GetItemText(1, 0), QStringLiteral("Session 1"));
    EXPECT_EQ(List().GetItemText(2, 0), QStringLiteral("Session 2"));
    ASSERT_EQ(doc.GetLogCount(), 1);
    const LogPtr log = doc.GetLog(0);
    ASSERT_EQ(log->GetSessionCount(), 2);
    EXPECT_EQ(log->GetSession(1)->GetGas(0)->GetReadings()->size(), 3u);
    EXPECT_EQ(windows.opened, (QStringList{QStringLiteral("Session 1"), QStringLiteral("Session 2")}));
    EXPECT_EQ(States(), (QStringList{"5", "2", "2"}));
    EXPECT_FALSE(comms.GetLog()); // handed on with the message
}

// Pictures of the selector with a few sessions and of the Store Session dialog, for a look by eye:
// written only when TRELVIX_SCREENSHOT_DIR names a folder.
TEST_F(SelectorView, Screenshots)
{
    const QString folder = qEnvironmentVariable("TRELVIX_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "TRELVIX_SCREENSHOT_DIR not set";
    const LogPtr log = MakeLog(QStringLiteral("20240101_JVL00328450_01"), 3, 2);
    for (int i = 1; i <= 3; ++i) {
        for (int g = 0; g < log->GetSession(i)->GetGasCount(); ++g)
            log->GetSession(i)->GetGas(g)->SetTimes(OleDateTime(2024, 1, 1, 8 + i, 0, 0),
                                                    OleDateTime(2024, 1, 1, 9 + i, 30, 0));
    }
    view->OnLogProcessFinished(log);
    view->OnLogProcessFinished(MakeLog(QStringLiteral("20240102_JVL00328450_01"), 1, 3));
    view->OnExpandRow(1, 0x1000);
    List().SetItemState(4, 2);
    view->OnMarkChanged(4, 2);
    view->show();
    Deliver();
    EXPECT_TRUE(view->grab().save(folder + QStringLiteral("/selector.png")));
}

TEST_F(SelectorView, AnEmptyLinkLogIsToldOnceByTheLinkNotAgainHere)
{
    // The infrared or Bluetooth link finds no logged bytes, says "No log to download" itself and
    // ends the request with "Comms Failed" (1): the selector adds no second box saying the same. A
    // serial logger's empty log is told here, once.
    struct Case
    {
        int deviceType;
        std::size_t boxes;
    };
    for (const Case c : {Case{7, 0}, Case{2, 1}, Case{1, 1}}) {
        LinkComms comms(c.deviceType);
        host.comms = &comms;
        prompt.clear();
        host.startShown = 0;
        view->OnCommsFailed(1);
        EXPECT_EQ(prompt.calls().size(), c.boxes) << c.deviceType;
        EXPECT_EQ(host.startShown, 1) << c.deviceType; // the list is empty
        host.comms = nullptr;
    }
}
