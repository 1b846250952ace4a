/*
 * Tests a Session in memory: its defaults, its gas and event lists, cloning, the open-state table,
 * and AutoSave's requests to the application through SessionHost. It also checks free helpers for
 * gas codes, units texts, file names and fixed-width text fields. FakeHost records each host call
 * as a short string, so a test can compare the exact sequence of calls. It can also refuse a file
 * or a close to drive the failure paths. HostGuard installs the fake for one test and puts the
 * previous host back afterwards.
 */
#include <stdexcept>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QObject>
#include <QTemporaryDir>

#include "data/model/FileNameText.h"
#include "data/model/GasCodeMap.h"
#include "data/model/Session.h"
#include "data/model/SessionHost.h"

namespace {

// Each gas made here holds three readings, which is what GetMaxSampleCount reports. The sensor
// code distinguishes gases in the insertion cases.
GasPtr MakeGas(const OleDateTime& start, const OleDateTime& end, int sensor = 3)
{
    GasPtr g(new Gas(sensor, 0, 60, 100, 0, 0, 0));
    g->SetData(start, end, ReadingsPtr(new Readings{1, 2, 3}), 0, 2);
    return g;
}

// Records what the session asks of the application.
class FakeHost : public SessionHost
{
public:
    // Records "file:<path>:1" or ":0" according to withWindow. When refuseFile is set it returns
    // false before keeping the session, so the caller must fall back.
    bool OpenSessionFile(const SessionPtr& session, const QString& path, bool withWindow) override
    {
        calls << QStringLiteral("file:") + path + (withWindow ? QStringLiteral(":1") : QStringLiteral(":0"));
        if (refuseFile)
            return false;
        opened = session;
        return true;
    }
    // When a window is configured it becomes the session's view, which lets later AutoSave calls
    // close it.
    void OpenSessionWindow(const SessionPtr& session) override
    {
        calls << QStringLiteral("window");
        opened = session;
        if (window)
            session->SetView(window);
    }
    // The close is recorded whatever the outcome, and it succeeds unless refuseClose is set.
    bool CloseFrame(QObject*) override
    {
        calls << QStringLiteral("close");
        return !refuseClose;
    }
    void RemoveFromWindowList(QObject*) override { calls << QStringLiteral("remove"); }

    QStringList calls;
    SessionPtr opened;
    QObject* window = nullptr; // the window a new session window gets, when set
    bool refuseClose = false;  // the window refuses to close (its save question cancelled)
    bool refuseFile = false;   // a session file cannot be read (cut short, damaged)
};

// install returns the host it replaces. The destructor restores that host even when an ASSERT
// leaves the test early.
struct HostGuard
{
    explicit HostGuard(SessionHost* h) : previous(SessionHost::install(h)) {}
    ~HostGuard() { SessionHost::install(previous); }
    SessionHost* previous;
};

} // namespace

// A new session is named "Session <number>" and, when it has a log name, is displayed as "<log>:
// <name>". Its times are placeholders, 2000-01-02 to 2000-01-03, until gases supply real ones.
TEST(Session, Defaults)
{
    Session s(3, QStringLiteral("Unit 7"), 0);
    EXPECT_EQ(s.GetName(), QStringLiteral("Session 3"));
    EXPECT_EQ(s.GetDisplayName(), QStringLiteral("Unit 7: Session 3"));
    EXPECT_EQ(s.GetOriginalLogName(), QStringLiteral("Unit 7"));
    EXPECT_EQ(s.GetLogInterval(), 1);
    EXPECT_EQ(s.GetOpenState(), 0);
    EXPECT_EQ(s.GetGasCount(), 0);
    EXPECT_FALSE(s.IsModified());
    EXPECT_EQ(s.GetStartTime(), OleDateTime(2000, 1, 2, 0, 0, 0));
    EXPECT_EQ(s.GetEndTime(), OleDateTime(2000, 1, 3, 0, 0, 0));
    EXPECT_FALSE(s.GetCreatedTime().isValid());
    EXPECT_EQ(s.GetMaxSampleCount(), 0);
    EXPECT_EQ(s.GetEventCount(), 0);

    Session unnamed(4, QString(), 0);
    EXPECT_EQ(unnamed.GetDisplayName(), QStringLiteral("Session 4"));
}

// A new session's name is "%1 %2" filled with the translated word and the number, whatever the word.
TEST(Session, NumberedNameFillsTheWordThenTheNumber)
{
    const QString words[] = {
        QStringLiteral("Session"), QStringLiteral("Sitzung"), QString(),
        QStringLiteral("50%"),     QStringLiteral("%1"),      QStringLiteral("a %2 b"),
        QStringLiteral("%"),       QStringLiteral("x%9y"),    QString::fromUtf8("Séance")};
    // The words include % markers, an empty text and a non-ASCII word, and the numbers include 0,
    // a negative and INT_MAX. The expected value is built with the same chained arg calls.
    for (const QString& word : words)
        for (int number : {1, 9, 10, 914, 2147483647, 0, -3})
            EXPECT_EQ(Session::NumberedName(word, number), QStringLiteral("%1 %2").arg(word).arg(number))
                << word.toStdString() << ' ' << number;
}

// The session spans from the earliest gas start (9:00) to the latest gas end (12:00). The sample
// count is the longest readings list, here 3.
TEST(Session, StartAndEndOverTheGases)
{
    Session s(1, QString(), 0);
    s.AddGas(MakeGas(OleDateTime(2020, 1, 1, 10, 0, 0), OleDateTime(2020, 1, 1, 11, 0, 0)), 1000);
    s.AddGas(MakeGas(OleDateTime(2020, 1, 1, 9, 0, 0), OleDateTime(2020, 1, 1, 12, 0, 0)), 1000);
    EXPECT_EQ(s.GetStartTime(), OleDateTime(2020, 1, 1, 9, 0, 0));
    EXPECT_EQ(s.GetEndTime(), OleDateTime(2020, 1, 1, 12, 0, 0));
    EXPECT_EQ(s.GetMaxSampleCount(), 3);

    // A gas with invalid times leaves the placeholder times in place.
    Session bad(1, QString(), 0);
    bad.AddGas(MakeGas(OleDateTime::invalid(), OleDateTime::invalid()), 1000);
    EXPECT_EQ(bad.GetStartTime(), OleDateTime(2000, 1, 2, 0, 0, 0));
    EXPECT_EQ(bad.GetEndTime(), OleDateTime(2000, 1, 3, 0, 0, 0));
}

// Indexes -1, 1 and 50 are out of range for one gas, yet each returns a default gas and a default
// event rather than null, so callers need no null check.
TEST(Session, OutOfRangeGasAndEventGiveTheDefaults)
{
    Session s(1, QString(), 0);
    s.AddGas(MakeGas(OleDateTime(2020, 1, 1, 10, 0, 0), OleDateTime(2020, 1, 1, 11, 0, 0)), 1000);
    for (int index : {-1, 1, 50}) {
        GasPtr g = s.GetGas(index);
        ASSERT_TRUE(g);
        EXPECT_EQ(g->GetSensorCode(), 10000);
        EXPECT_EQ(g->GetDataType(), 10000);
        EXPECT_EQ(g->GetReadingCount(), 0);
        EventPtr e = s.GetEvent(index);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->GetType(), 14);
        EXPECT_EQ(e->GetCode(), 14);
        EXPECT_FALSE(e->GetTime().isValid());
    }
    EXPECT_EQ(s.GetGas(0)->GetSensorCode(), 3);
}

// The defaults are made when first asked for: they are what a new session holds (the placeholder times
// and a step of one second, whatever the session's own step became), and the same objects every time.
TEST(Session, DefaultsMadeOnFirstUseAreThoseOfANewSession)
{
    // The interval and start changes must not reach the defaults: the default gas still has a
    // 1-second step and the placeholder times.
    Session s(1, QString(), 0);
    s.SetLogInterval(30);
    s.SetStartTime(OleDateTime(2020, 1, 1, 10, 0, 0));
    EXPECT_EQ(s.GetMaxSampleCount(), 0);
    const GasPtr g = s.GetGas(0);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->GetLogInterval(), 1);
    EXPECT_EQ(g->GetStoredStartTime(), OleDateTime(2000, 1, 2, 0, 0, 0));
    EXPECT_EQ(g->GetStoredEndTime(), OleDateTime(2000, 1, 3, 0, 0, 0));
    EXPECT_EQ(g->GetFamily(), 0);
    // Any out-of-range index returns the same default object.
    EXPECT_EQ(s.GetGas(7), g);
    EXPECT_EQ(s.GetEvent(3), s.GetEvent(-1));
    EXPECT_EQ(g->GetEvent(0), g->GetEvent(2));
    EXPECT_EQ(g->GetEvent(0)->GetFamily(), 0);
}

// 31 gases are accepted; the 32nd is refused, whether appended or inserted at position 0.
TEST(Session, AddGasLimits)
{
    Session s(1, QString(), 0);
    const OleDateTime a(2020, 1, 1, 0, 0, 0), b(2020, 1, 2, 0, 0, 0);
    for (int i = 0; i < 31; ++i)
        ASSERT_TRUE(s.AddGas(MakeGas(a, b), 1000)) << i;
    EXPECT_TRUE(s.IsModified());
    EXPECT_FALSE(s.AddGas(MakeGas(a, b), 1000));
    EXPECT_FALSE(s.AddGas(MakeGas(a, b), 0));
    EXPECT_EQ(s.GetGasCount(), 31);

    struct Case
    {
        int position;
        bool accepted;
    } cases[] = {{-1, false}, {3, false}, {1000, true}, {0, true}, {2, true}, {999, false}};
    for (const auto& c : cases) {
        Session t(1, QString(), 0);
        t.AddGas(MakeGas(a, b, 1), 1000);
        t.AddGas(MakeGas(a, b, 2), 1000);
        GasPtr g = MakeGas(a, b, 9);
        EXPECT_EQ(t.AddGas(g, c.position), c.accepted) << c.position;
        if (c.accepted) {
            EXPECT_EQ(t.GetGas(c.position == 1000 ? 2 : c.position), g);
        }
    }
    Session t(1, QString(), 0);
    // A null gas is refused and the session is not marked modified.
    EXPECT_FALSE(t.AddGas(GasPtr(), 1000));
    EXPECT_FALSE(t.IsModified());
}

// The same gas object is added twice. Removing it must take out both entries, leaving only the
// other gas.
TEST(Session, RemoveGasRemovesEveryEntryOfThatObject)
{
    Session s(1, QString(), 0);
    GasPtr g = MakeGas(OleDateTime(2020, 1, 1, 0, 0, 0), OleDateTime(2020, 1, 2, 0, 0, 0));
    GasPtr other = MakeGas(OleDateTime(2020, 1, 1, 0, 0, 0), OleDateTime(2020, 1, 2, 0, 0, 0));
    s.AddGas(g, 1000);
    s.AddGas(other, 1000);
    s.AddGas(g, 1000);
    // After SetAsExtracted(true) the modified flag reads false, so the later true comes from the
    // removal alone.
    s.SetAsExtracted(true);
    EXPECT_FALSE(s.RemoveGas(MakeGas(OleDateTime(), OleDateTime())));
    EXPECT_FALSE(s.IsModified());
    EXPECT_TRUE(s.RemoveGas(g));
    EXPECT_EQ(s.GetGasCount(), 1);
    EXPECT_EQ(s.GetGas(0), other);
    EXPECT_TRUE(s.IsModified());
}

// Indexes past the list give the index as text (2 gives "2"); a negative index throws.
TEST(Session, TextAt)
{
    Session s(1, QString(), 0);
    s.GetTextList() << QStringLiteral("CH4") << QStringLiteral("Pentane");
    EXPECT_EQ(s.GetTextAt(1), QStringLiteral("Pentane"));
    EXPECT_EQ(s.GetTextAt(2), QStringLiteral("2"));
    EXPECT_EQ(s.GetTextAt(5), QStringLiteral("5"));
    EXPECT_THROW(s.GetTextAt(-1), std::invalid_argument);
}

TEST(Session, InvalidCalibrationDateIsReplacedAndKept)
{
    Session s(1, QString(), 0);
    // A new session has 1899-12-30 as its calibration date. An invalid date is replaced by
    // 2222-02-02, and that replacement stays on repeated reads.
    EXPECT_EQ(s.GetCalibrationDate(), OleDateTime(1899, 12, 30, 0, 0, 0));
    s.SetCalibrationDate(OleDateTime::invalid());
    EXPECT_EQ(s.GetCalibrationDate(), OleDateTime(2222, 2, 2, 0, 0, 0));
    EXPECT_EQ(s.GetCalibrationDate(), OleDateTime(2222, 2, 2, 0, 0, 0));
}

// Opening: 0 goes to 1 and 3 goes back to 2. Closing: 1 goes back to 0 and 2 goes to 3. AutoSave
// then moves 1 to 2 by showing the session, and 3 to 0 by closing its window.
TEST(Session, OpenStateTransitions)
{
    struct Case
    {
        int from;
        bool opened;
        int to;
    } cases[] = {{0, true, 1},  {1, true, 1},  {2, true, 2},  {3, true, 2},
                 {0, false, 0}, {1, false, 0}, {2, false, 3}, {3, false, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(Session::NextOpenState(c.from, c.opened), c.to) << c.from << " " << c.opened;

    Session s(1, QString(), 0);
    s.SetDocumentOpen(true);
    s.SetDocumentOpen(true);
    EXPECT_EQ(s.GetOpenState(), 1);
    EXPECT_TRUE(s.IsOpen());
    // State 3 counts as not open, although its window still exists until AutoSave closes it.
    s.SetOpenState(3);
    EXPECT_FALSE(s.IsOpen());
}

// The clone shares the gas objects (a change made through the copy shows in the original) and
// copies the alarm count, error flags and interval. It reports one event but no logged events of
// its own, resets the family to 0, starts unmodified and gets a created time.
TEST(Session, CloneSharesTheGases)
{
    Session s(2, QStringLiteral("Log"), 1);
    GasPtr g0 = MakeGas(OleDateTime(2020, 1, 1, 0, 0, 0), OleDateTime(2020, 1, 2, 0, 0, 0));
    GasPtr g1 = MakeGas(OleDateTime(2020, 1, 1, 0, 0, 0), OleDateTime(2020, 1, 2, 0, 0, 0));
    s.AddGas(g0, 1000);
    s.AddGas(g1, 1000);
    s.SetFamily(2);
    s.SetAlarmCount(4);
    s.SetErrorFlags(0x21);
    s.SetLogInterval(30);
    s.AddLoggedEvent(EventPtr(new Event(9, 0, OleDateTime(2020, 1, 1, 0, 0, 0), 2)));
    SessionPtr c = s.Clone();
    EXPECT_EQ(c->GetName(), QStringLiteral("Copy of Session 2"));
    EXPECT_EQ(c->GetGas(0), g0);
    EXPECT_EQ(c->GetGas(1), g1);
    c->GetGas(1)->SetOriginText(QStringLiteral("changed"));
    EXPECT_EQ(s.GetGas(1)->GetOriginText(), QStringLiteral("changed"));
    EXPECT_EQ(c->GetAlarmCount(), 4);
    EXPECT_EQ(c->GetErrorFlags(), 0x21u);
    EXPECT_EQ(c->GetLogInterval(), 30);
    EXPECT_EQ(c->GetEventCount(), 1);
    EXPECT_EQ(c->GetLoggedEventCount(), 0);
    EXPECT_EQ(c->GetFamily(), 0);
    EXPECT_FALSE(c->IsModified());
    EXPECT_TRUE(c->GetCreatedTime().isValid());
}

// A downloaded Type D session is shown as a copy read from its session file, which has no room for the
// unit's header words: the copy keeps them, or the linearisation of the shown session finds every
// step interval 0.
TEST(Session, CloneKeepsTheHeaderWords)
{
    Session s(1, QStringLiteral("Log"), 1);
    // Every header word gets a distinct value, so a word copied into the wrong slot is caught.
    for (int k = 0; k < Session::kHeaderWordCount; ++k)
        s.SetHeaderWord(k, 180 + k);
    SessionPtr c = s.Clone();
    for (int k = 0; k < Session::kHeaderWordCount; ++k)
        EXPECT_EQ(c->GetHeaderWord(k), 180 + k) << k;
}

TEST(Session, CloneKeepsTheLelGasNames)
{
    // The copy the selector shows names the LEL gas of a "Changed LEL gas" event as the unit does.
    Session s(1, QStringLiteral("Log"), 1);
    // GetTextList returns a reference, so assigning to it replaces the session's whole list.
    s.GetTextList() = QStringList{QStringLiteral("Methane"), QStringLiteral("Propane")};
    SessionPtr c = s.Clone();
    EXPECT_EQ(c->GetTextAt(0), QStringLiteral("Methane"));
    EXPECT_EQ(c->GetTextAt(1), QStringLiteral("Propane"));
    EXPECT_EQ(c->GetTextAt(2), QStringLiteral("2"));
}

// Logged events appear once in both counts, not once per list they belong to.
TEST(Session, EventsAreCountedOnce)
{
    Session s(1, QString(), 0);
    for (int i = 0; i < 3; ++i)
        s.AddLoggedEvent(EventPtr(new Event(9, 0, OleDateTime(2020, 1, 1, 0, 0, i), 2)));
    EXPECT_EQ(s.GetEventCount(), 3);
    EXPECT_EQ(s.GetLoggedEventCount(), 3);
}

// The file is created under the name with ':' replaced by '_'. AutoSave must ask the host for that
// file, with a window, rather than for the display path set on the session.
TEST(Session, AutoSaveOfAShownSessionOpensACopy)
{
    FakeHost host;
    HostGuard guard(&host);
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("Unit_Session 1.qrg")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    Session withFile(1, QString(), 0);
    withFile.SetFilePath(dir.filePath(QStringLiteral("Unit: Session 1.qrg")));
    withFile.SetOpenState(1);
    withFile.AutoSave();
    EXPECT_EQ(host.calls, QStringList{QStringLiteral("file:") + file.fileName() + QStringLiteral(":1")});
    ASSERT_TRUE(host.opened);
    // The host receives a clone, not the session itself, and the session moves from state 1 to 2.
    EXPECT_EQ(host.opened->GetName(), QStringLiteral("Copy of Session 1"));
    EXPECT_EQ(withFile.GetOpenState(), 2);

    host.calls.clear();
    Session noFile(1, QString(), 0);
    noFile.SetOpenState(1);
    // Without a file path, AutoSave asks for a window for the copy instead.
    noFile.AutoSave();
    EXPECT_EQ(host.calls, QStringList{QStringLiteral("window")});
    EXPECT_EQ(noFile.GetOpenState(), 2);

    host.calls.clear();
    // AutoSave makes no host calls in states 2 or 0.
    noFile.AutoSave(); // state 2: nothing
    Session idle(1, QString(), 0);
    idle.AutoSave(); // state 0: nothing
    EXPECT_TRUE(host.calls.isEmpty());
    EXPECT_EQ(idle.GetOpenState(), 0);
}

// A downloaded session whose stored file has since been damaged is still shown, from the readings the
// session holds, after the host has said the file cannot be read: not an empty graph page.
TEST(Session, AShownSessionWhoseFileCannotBeReadIsShownFromItsOwnReadings)
{
    // The file exists but is cut short, and the host refuses it. AutoSave must then fall back to a
    // window call, passing a copy that still carries the serial number.
    FakeHost host;
    host.refuseFile = true;
    HostGuard guard(&host);
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("Unit_Session 2.qrg")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("cut short");
    file.close();

    Session s(2, QString(), 0);
    s.SetName(QStringLiteral("Session 2"));
    s.SetSerialNumber(1063042);
    s.SetFilePath(dir.filePath(QStringLiteral("Unit: Session 2.qrg")));
    s.SetOpenState(1);
    s.AutoSave();
    EXPECT_EQ(host.calls, (QStringList{QStringLiteral("file:") + file.fileName() + QStringLiteral(":1"),
                                       QStringLiteral("window")}));
    ASSERT_TRUE(host.opened);
    EXPECT_EQ(host.opened->GetName(), QStringLiteral("Copy of Session 2"));
    EXPECT_EQ(host.opened->GetSerialNumber(), 1063042u);
    EXPECT_EQ(s.GetOpenState(), 2);
}

// A downloaded session the selector did not store as a file (K7, 5400: the parse marks it changed)
// is shown as a copy without a file: the copy names the instrument as the session does, in its
// window and in the file it is saved to, instead of serial number 0 and no calibration date.
TEST(Session, ACopyShownWithoutAFileKeepsTheInstrument)
{
    FakeHost host;
    HostGuard guard(&host);
    // Every instrument field is set to a distinct value, so the copy and the stored container can
    // each be checked for all of them.
    Session s(3, QStringLiteral("20261213_K7-012345_01"), 0);
    s.SetName(QStringLiteral("Session 3"));
    s.SetFamily(7);
    s.SetTypeByte(140);
    s.SetSerialNumber(12112345);
    s.SetFirmwareVersion(105);
    s.SetFirmwareText(QStringLiteral("1.05"));
    s.SetInstrumentName(QStringLiteral("North shaft"));
    s.SetUnitInfoFlag(1);
    s.SetCalibrationDate(OleDateTime(2026, 11, 2, 0, 0, 0));
    s.SetSoftwareVersion(QStringLiteral("1.1.0"));
    s.SetUserMessage(QStringLiteral("Call the control room"));
    s.SetParentLog(QStringLiteral("K7 log"), QStringLiteral("/data/qelFiles/20261213_K7-012345_01.qel"));
    s.SetOpenState(1);
    s.AutoSave();
    ASSERT_EQ(host.calls, QStringList{QStringLiteral("window")});
    ASSERT_TRUE(host.opened);
    const Session& copy = *host.opened;
    EXPECT_EQ(copy.GetName(), QStringLiteral("Copy of Session 3"));
    EXPECT_EQ(copy.GetFamily(), 7);
    EXPECT_EQ(copy.GetTypeByte(), 140);
    EXPECT_EQ(copy.GetSerialNumber(), 12112345u);
    EXPECT_EQ(copy.GetFirmwareVersion(), 105);
    EXPECT_EQ(copy.GetFirmwareText(), QStringLiteral("1.05"));
    EXPECT_EQ(copy.GetInstrumentName(), QStringLiteral("North shaft"));
    EXPECT_EQ(copy.GetUnitInfoFlag(), 1);
    EXPECT_EQ(copy.GetCalibrationDate(), OleDateTime(2026, 11, 2, 0, 0, 0));
    EXPECT_EQ(copy.GetSoftwareVersion(), QStringLiteral("1.1.0"));
    EXPECT_EQ(copy.GetUserMessage(), QStringLiteral("Call the control room"));
    EXPECT_EQ(copy.GetParentLogFile(), QStringLiteral("/data/qelFiles/20261213_K7-012345_01.qel"));
    EXPECT_EQ(copy.GetParentLogText(), QStringLiteral("K7 log"));
    // Still a copy: no events of its own, no file, shown as extracted.
    EXPECT_TRUE(copy.GetEvents().empty());
    EXPECT_TRUE(copy.GetFilePath().isEmpty());
    EXPECT_FALSE(copy.IsModified());

    // Saved and read back, the file keeps the instrument.
    QByteArray stored;
    // WriteContainer is called on a const reference. The read-back session must keep the
    // instrument fields the copy carried.
    ASSERT_TRUE(copy.WriteContainer(stored));
    Session back(0, QString(), 0);
    ASSERT_TRUE(back.ReadContainer(stored, 2));
    EXPECT_EQ(back.GetSerialNumber(), 12112345u);
    EXPECT_EQ(back.GetInstrumentName(), QStringLiteral("North shaft"));
    EXPECT_EQ(back.GetCalibrationDate(), OleDateTime(2026, 11, 2, 0, 0, 0));
    EXPECT_EQ(back.GetTypeByte(), 140);
}

// From state 3 with a view, AutoSave asks the host to close the window and then removes it from
// the window list, ending in state 0.
TEST(Session, AutoSaveOfAClosedSavedSessionClosesItsWindow)
{
    FakeHost host;
    HostGuard guard(&host);
    Session s(1, QString(), 0);
    {
        QObject view;
        s.SetView(&view);
        s.SetOpenState(3);
        s.AutoSave();
        EXPECT_EQ(host.calls, (QStringList{QStringLiteral("close"), QStringLiteral("remove")}));
        EXPECT_EQ(s.GetOpenState(), 0);
    }
    // The window is gone: nothing is asked of the application.
    host.calls.clear();
    // The QObject was destroyed when the block ended, and GetView reads null after that. So
    // AutoSave has no window to close and asks nothing.
    s.SetOpenState(3);
    s.AutoSave();
    EXPECT_TRUE(host.calls.isEmpty());
    EXPECT_EQ(s.GetOpenState(), 0);
    EXPECT_EQ(s.GetView(), nullptr);
}

TEST(Session, AutoSaveClosesTheWindowOfTheCopyItOpened)
{
    FakeHost host;
    HostGuard guard(&host);
    QObject window;
    host.window = &window;
    Session s(1, QString(), 0);
    s.SetOpenState(1);
    // OpenSessionWindow gave the copy's window to this session through SetView.
    s.AutoSave(); // shown as a copy in `window`
    EXPECT_EQ(s.GetView(), &window);
    // Unticking from state 2 gives state 3.
    s.SetDocumentOpen(false); // unticked: state 3
    ASSERT_EQ(s.GetOpenState(), 3);
    host.calls.clear();
    s.AutoSave();
    EXPECT_EQ(host.calls, (QStringList{QStringLiteral("close"), QStringLiteral("remove")}));
    EXPECT_EQ(s.GetOpenState(), 0);
}

TEST(Session, RefusedCloseKeepsTheSessionOpenInTheWindowList)
{
    FakeHost host;
    HostGuard guard(&host);
    // When the close is refused, "remove" is never asked, the state falls back to 2, and the view
    // is kept.
    host.refuseClose = true;
    QObject view;
    Session s(1, QString(), 0);
    s.SetView(&view);
    s.SetOpenState(3);
    s.AutoSave();
    EXPECT_EQ(host.calls, QStringList{QStringLiteral("close")}); // not dropped from the window list
    EXPECT_EQ(s.GetOpenState(), 2);
    EXPECT_TRUE(s.IsOpen());
    EXPECT_EQ(s.GetView(), &view);
    // Ticked again: nothing new opens (state 2 stays); unticked and closed this time: state 0.
    s.SetDocumentOpen(true);
    EXPECT_EQ(s.GetOpenState(), 2);
    host.refuseClose = false;
    host.calls.clear();
    s.SetDocumentOpen(false);
    s.AutoSave();
    EXPECT_EQ(host.calls, (QStringList{QStringLiteral("close"), QStringLiteral("remove")}));
    EXPECT_EQ(s.GetOpenState(), 0);
}

// Name lookup ignores case (co2 and CO2 both give 8). Unknown names give 0, the same code as
// Temperature, so GasCodeMapContains is what tells them apart.
TEST(Session, GasCodeFromName)
{
    struct Case
    {
        const char* name;
        int code;
    } cases[] = {{"co2", 8},  {"CO2", 8},  {"Temperature", 0},          {"h2s", 4}, {"Battery Voltage", 24},
                 {"JET", 19}, {"ph3", 23}, {"GPRS Signal Strength", 26}};
    for (const auto& c : cases)
        EXPECT_EQ(GasCodeFromName(QString::fromLatin1(c.name)), c.code) << c.name;
    EXPECT_FALSE(GasCodeMapContains(QStringLiteral("Xenon-unknown")));
    EXPECT_EQ(GasCodeFromName(QStringLiteral("Xenon-unknown")), 0);
    // The upper-case key is found while the mixed-case spelling of the same name is not.
    EXPECT_TRUE(GasCodeMapContains(QStringLiteral("XENON-UNKNOWN")));
}

// Codes 127 to 137 have fixed texts, and 128 and 135 share "%". Codes outside that range (5, 138)
// come back as their number in text.
TEST(Session, UnitsTextsOf5300)
{
    struct Case
    {
        int code;
        const char* text;
    } cases[] = {{127, "PPM"},   {128, "%"},     {135, "%"},  {129, "STEL"}, {130, "TWA"},
                 {131, "DEG C"}, {132, "DEG F"}, {133, "2"},  {134, "4"},    {136, "^"},
                 {137, "v"},     {5, "5"},       {138, "138"}};
    for (const auto& c : cases)
        EXPECT_EQ(Session::Get5300UnitsText(c.code), QString::fromLatin1(c.text)) << c.code;
}

// Path separators, ':', wildcard characters and tabs all become '_', and "", "." and ".." become a
// single "_". The cleanPath check shows that joining the name to /base never leaves that folder;
// for example, "../../etc/passwd" stays as the single name ".._.._etc_passwd".
TEST(Session, FileNamesFromDisplayNamesStayInTheirFolder)
{
    struct Case
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"Unit 7: Session 3", "Unit 7_Session 3"},
        {"../../etc/passwd", ".._.._etc_passwd"},
        {"..", "_"},
        {".", "_"},
        {"", "_"},
        {"a\\b/c", "a_b_c"},
        {"x:y*z?\"<>|", "x_y_z_____"},
        {"tab\there", "tab_here"},
    };
    for (const auto& c : cases) {
        const QString name = FileNameFromDisplayName(QString::fromLatin1(c.in));
        EXPECT_EQ(name, QString::fromLatin1(c.out)) << c.in;
        EXPECT_EQ(QDir::cleanPath(QStringLiteral("/base/") + name).section(QLatin1Char('/'), 0, 1),
                  QStringLiteral("/base"));
    }
}

TEST(Session, TextFieldsConvertAtTheirWidth)
{
    std::uint8_t field[8];
    // The field is 8 bytes, so 10 characters are cut to 7 followed by a NUL.
    Session::TextToBytes(QStringLiteral("ABCDEFGHIJ"), field);
    EXPECT_EQ(field[7], 0);
    EXPECT_EQ(Session::TextFromBytes(field), QStringLiteral("ABCDEFG"));
    const std::uint8_t full[4] = {'W', 'X', 'Y', 'Z'};
    // A field filled without a NUL is read to its full width, here 4 characters.
    EXPECT_EQ(Session::TextFromBytes(full), QStringLiteral("WXYZ"));
}
