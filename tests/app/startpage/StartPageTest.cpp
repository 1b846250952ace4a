// The start page against a fake comms object: its status texts and buttons for each connection
// message, the post-connect sequence of each family with its clock and calibration thresholds, its
// commands, and its frame and template.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QPushButton>
#include <gtest/gtest.h>

#include "app/StartDoc.h"
#include "app/StartFrame.h"
#include "app/StartPage.h"
#include "app/StartPageChecks.h"
#include "app/StartTemplate.h"
#include "comms/LinkNames.h"
#include "controls/ColorStatic.h"
#include "controls/ControlId.h"
#include "controls/PictureEx.h"
#include "platform/Paths.h"
#include "platform/Profile.h"
#include "platform/ScriptedPrompt.h"
#include "tests/app/startpage/StartPageTestKit.h"
#include "tests/docview/RecordingMenuHost.h"

namespace {

// The four buttons that act on a connected unit. Instrument() reads them as one group, while the
// FTP, open-file and exit buttons are checked on their own.
const int kInstrumentButtons[] = {CStartPage::IDC_DOWNLOAD_LOG, CStartPage::IDC_INSTRUMENT_PARAMETERS,
                                  CStartPage::IDC_CLEAR_LOG, CStartPage::IDC_SET_DATE_TIME};

// Keeps the case tables short; the arguments go to OleDateTime in year, month, day, hour, minute,
// second order.
OleDateTime At(int y, int mo, int d, int h, int mi, int s)
{
    return OleDateTime(y, mo, d, h, mi, s);
}

// Builds a register reply as the comms object returns it: a nine-byte zero header, then each given
// byte as the low half of a 16-bit word whose high byte is zero. For hex "1201" that is 9 + 2×2 =
// 13 bytes, ending 00 12 00 01.
QByteArray Reply(const QByteArray& lowBytes)
{
    QByteArray r(9, '\0');
    // Each character becomes one register, so "Mar0520" gives seven registers and a 23-byte reply,
    // matching the seven registers the page asks for at 16 and at 23.
    for (char c : lowBytes) {
        r.append('\0');
        r.append(c);
    }
    return r;
}

// gtest builds a new fixture for each test, so every test gets a fresh page wired to the host,
// comms, main-window object and service page declared below.
class StartPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both sections are wiped before the page reads them. Tray mode, clock tolerance and the
        // calibration-warning switches then start from their defaults rather than from an earlier
        // test's WriteInt.
        Profile::DeleteSection(QStringLiteral("Communications"));
        Profile::DeleteSection(QStringLiteral("Miscellaneous"));
        // Clears the model name and IrDA setting that tests set through LinkNames, since status
        // texts and idle handling depend on them.
        LinkNames::Reset();
        host.comms = &comms;
        host.mainFrame = &mainFrame;
        host.servicePage = &servicePage;
        // The host pointers are set before this call because OnInitialUpdate already calls into
        // the host; ApplyLanguageFont() is expected among host.calls.
        page.OnInitialUpdate();
        // The bar text is set after the initial update. The first status therefore still reads
        // "Communications Inactive", while later messages that echo the bar show "bar".
        comms.SetBarText(QStringLiteral("bar"));
    }

    // Delivers a registered message to the page and returns its handler's result. The tables
    // expect 1 for most messages and 0 for "Start Anim".
    LPARAM_T Send(std::uint32_t id, WPARAM_T w = 0) { return SendRegisteredMessage(&page, id, w, 0); }
    // Instrument buttons: 1 all enabled, 0 all disabled, -1 mixed.
    int Instrument() const
    {
        int on = 0;
        for (int id : kInstrumentButtons)
            on += page.Button(id)->isEnabled() ? 1 : 0;
        // Four enabled gives 1 and none gives 0. One to three gives -1, so a handler that changes
        // only part of the group is caught.
        return on == 4 ? 1 : on == 0 ? 0 : -1;
    }
    int Ftp() const { return page.Button(CStartPage::IDC_CONNECT_FTP)->isEnabled() ? 1 : 0; }
    // Connects a unit of `type` and answers the first clock read with `clock`.
    void ConnectWithClock(int type, const OleDateTime& clock)
    {
        comms.SetType(type);
        Send(msg::QuorelConnected);
        // The page's first request after a connection is a clock read. Answering it at once lets
        // the post-connect sequence run as far as the later answers allow.
        comms.AnswerDate(clock);
    }

    // Members are built in declaration order, so the page, declared last, is built after every
    // object its host points to and destroyed before them.
    ScriptedPrompt prompt;
    FakeComms comms;
    FakeStartHost host;
    QObject mainFrame;
    FakeServicePage servicePage;
    CStartPage page{&host};
};

} // namespace

// Checks the page straight after OnInitialUpdate with no message sent. The status is inactive in
// red on white, the instrument group is off, and FTP, open and exit are on.
TEST_F(StartPageTest, InitialUpdate)
{
    EXPECT_EQ(page.StatusText(), QStringLiteral("Communications Inactive"));
    EXPECT_EQ(page.StatusColour(), QColor(255, 0, 0));
    EXPECT_EQ(page.StatusLine()->BkColor(), QColor(Qt::white));
    EXPECT_EQ(Instrument(), 0);
    EXPECT_EQ(Ftp(), 1);
    for (int id : {CStartPage::IDC_OPEN_LOG_FILE, CStartPage::IDC_OPEN_PARAMETER_FILE, CStartPage::IDC_EXIT})
        EXPECT_TRUE(page.Button(id)->isEnabled()) << id;
    EXPECT_EQ(page.Button(CStartPage::IDC_CONNECT_FTP)->text(), QStringLiteral("Connect to FTP Server"));
    EXPECT_EQ(FindControl(page.Form(), CStartPage::IDC_STATUS_CAPTION)->property("text").toString(),
              QStringLiteral("Current Quorel Communications Status:"));
    EXPECT_TRUE(host.calls.contains(QStringLiteral("ApplyLanguageFont()")));
    // Outside tray mode the picture area is hidden; the group extent covers every other control.
    EXPECT_TRUE(FindControl(page.Form(), CStartPage::IDC_PICTURE)->isHidden());
    // GE rather than equality: the group extent may be larger, but it must reach the group box's
    // right edge and the Exit button's bottom.
    EXPECT_GE(page.GroupExtent().width(),
              FindControl(page.Form(), CStartPage::IDC_GROUP)->geometry().right());
    EXPECT_GE(page.GroupExtent().height(),
              FindControl(page.Form(), CStartPage::IDC_EXIT)->geometry().bottom());
}

// A second page is built after the setting is written, since the fixture's page has already read
// the profile in SetUp.
TEST_F(StartPageTest, PictureAreaStaysVisibleInTrayMode)
{
    Profile::WriteInt(QStringLiteral("Miscellaneous"), QStringLiteral("SysTrayMode"), 1);
    CStartPage trayPage(&host);
    trayPage.OnInitialUpdate();
    EXPECT_FALSE(FindControl(trayPage.Form(), CStartPage::IDC_PICTURE)->isHidden());
}

// One row per message and device type. The null, invalid and -1 markers let one table also cover
// messages that leave text, colour or buttons as they were.
struct TextCase
{
    const char* message;
    int deviceType;
    const char* expected; // null: unchanged
    QColor colour;        // invalid: unchanged
    int instrument;       // 1 enabled, 0 disabled, -1 unchanged
    // Uses the same 1, 0, -1 coding as instrument.
    int ftp;
    LPARAM_T result;
};

TEST_F(StartPageTest, TextsAndButtonsForEachConnectionMessage)
{
    LinkNames::SetLinkModelName(QStringLiteral("QR K7"));
    const TextCase cases[] = {
        {"Quorel Connected", 1, "Connected to Type A Serial No.:12345", QColor(0, 127, 0), 1, 0, 1},
        {"Quorel Connected", 3, "Connected to Type C Serial No.:12345", QColor(0, 127, 0), 1, 0, 1},
        {"Quorel Connected", 7, "bar", QColor(0, 127, 0), 1, 0, 1},
        {"Quorel In Range", 2, "bar Type B", QColor(0, 127, 0), -1, -1, 1},
        {"Quorel in Range On StartUp", 3, "bar Type C", QColor(127, 0, 0), -1, -1, 1},
        {"Quorel Listening", 0, "bar", QColor(0, 0, 127), 0, 1, 1},
        {"Quorel Listening", 7, "bar", QColor(0, 0, 127), 0, 1, 1},
        {"Quorel Listening", 4, "", QColor(0, 0, 127), 0, 1, 1},
        {"Quorel No Comms", 0, "bar Type A - D", QColor(255, 0, 0), 0, 1, 1},
        {"Quorel Disconnecting", 2, "bar Type B", QColor(0, 0, 0), 0, 1, 1},
        {"Comms Busy", 1, nullptr, QColor(), 0, 0, 1},
        {"Comms Failed", 1, nullptr, QColor(), -1, -1, 1},
        {"Start Anim", 1, nullptr, QColor(), -1, -1, 0},
    };
    // For each row the buttons and status line are first set to a known state, then one message is
    // sent and every expected field is compared.
    for (const TextCase& c : cases) {
        comms.SetType(c.deviceType);
        // With accept false, the clock read sent on "Quorel Connected" is refused. The
        // post-connect sequence then cannot change the buttons after the message's own effect.
        comms.accept = false; // no post-connect sequence here
        // A mixed starting state shows "unchanged" clearly.
        page.Button(CStartPage::IDC_DOWNLOAD_LOG)->setEnabled(true);
        page.Button(CStartPage::IDC_CLEAR_LOG)->setEnabled(false);
        // Rows that expect FTP on start with it disabled, and all other rows start with it
        // enabled, so a change is visible; for -1 rows ftpBefore records the enabled state.
        page.Button(CStartPage::IDC_CONNECT_FTP)->setEnabled(c.ftp == 1 ? false : true);
        const int ftpBefore = Ftp();
        page.StatusLine()->setText(QStringLiteral("before"));
        // A colour no handler uses, so a row expecting "unchanged" fails if the handler sets any
        // colour.
        page.StatusLine()->SetTextColor(QColor(1, 2, 3));

        // Sends by registered name, so each row names the message just as the table lists it.
        const LPARAM_T result = Send(RegisterMessage(QString::fromLatin1(c.message)));

        SCOPED_TRACE(std::string(c.message) + " type " + std::to_string(c.deviceType));
        EXPECT_EQ(result, c.result);
        // A null expected text means the handler must leave "before" in place.
        EXPECT_EQ(page.StatusText(), c.expected ? QString::fromLatin1(c.expected) : QStringLiteral("before"));
        EXPECT_EQ(page.StatusColour(), c.colour.isValid() ? c.colour : QColor(1, 2, 3));
        EXPECT_EQ(Instrument(), c.instrument);
        EXPECT_EQ(Ftp(), c.ftp == -1 ? ftpBefore : c.ftp);
    }
}

// A port or relay problem on the bar names what it is about: the page shows it as it stands, in red,
// not followed by the device type's name as "Communications Inactive" is.
TEST_F(StartPageTest, APortProblemStandsWithoutTheDeviceTypeName)
{
    comms.SetType(0);
    const QString problem = QStringLiteral("COM3 in use by process 42 (minicom)");
    comms.SetBarProblem(problem);
    EXPECT_EQ(Send(msg::QuorelNoComms), 1);
    EXPECT_EQ(page.StatusText(), problem);
    EXPECT_EQ(page.StatusColour(), QColor(255, 0, 0));

    // Once the bar holds ordinary text again, the same message appends the type range, as in the
    // table's "Quorel No Comms" row.
    comms.SetBarText(QStringLiteral("Communications Inactive"));
    EXPECT_EQ(Send(msg::QuorelNoComms), 1);
    EXPECT_EQ(page.StatusText(), QStringLiteral("Communications Inactive Type A - D"));
}

TEST_F(StartPageTest, DisconnectingWithoutACommsBarChangesNothing)
{
    // With no comms object on the host, the disconnecting handler returns 0 and leaves the status
    // line untouched.
    host.comms = nullptr;
    page.StatusLine()->setText(QStringLiteral("before"));
    EXPECT_EQ(Send(msg::QuorelDisconnecting), 0);
    EXPECT_EQ(page.StatusText(), QStringLiteral("before"));
}

TEST_F(StartPageTest, CommsIdleByLinkState)
{
    struct Case
    {
        int linkState;
        int overIrDA;
        bool unitConnected;
        int instrument;
    };
    // A link that has gone back to listening (mode listening) reaches the idle message with its
    // worker already past state 4: listening again (1) or, with the relay gone, in error (7). No unit
    // is there to download from, so the instrument buttons stay off whatever the state reads.
    const Case cases[] = {{0, 1, true, 1}, {4, 1, true, 0},  {1, 1, true, 1},  {1, 0, true, 0},
                          {2, 0, true, 1}, {7, 1, false, 0}, {1, 1, false, 0}, {0, 1, false, 0}};
    // With a unit connected, the rows expect: states 0 and 2 turn the group on, state 4 leaves it
    // off, and state 1 turns it on only when the IrDA setting is 1. Without a unit it stays off in
    // every row.
    for (const Case& c : cases) {
        comms.linkState = c.linkState;
        comms.SetUnitConnected(c.unitConnected);
        LinkNames::SetLinkOverIrDA(c.overIrDA);
        // FTP is disabled before each message, so the check afterwards shows that "Comms Idle"
        // enables it in every row.
        page.Button(CStartPage::IDC_CONNECT_FTP)->setEnabled(false);
        EXPECT_EQ(Send(msg::CommsIdle), 1);
        EXPECT_EQ(Instrument(), c.instrument) << c.linkState << "/" << c.overIrDA << "/" << c.unitConnected;
        EXPECT_EQ(Ftp(), 1);
    }
}

TEST_F(StartPageTest, UnitGoneBeforeTheIdleMessageLeavesOnlyTheFtpButton)
{
    // The link's worker returns to listening and posts "Quorel Listening" and then, for its own
    // family, "Comms Idle" once more; by the time the page reads them the worker may already have
    // failed to find the relay again (state 7, "Comms Error").
    comms.SetType(7);
    comms.SetUnitConnected(true);
    comms.linkState = 3;
    LinkNames::SetLinkOverIrDA(1);
    // A first idle message with the unit present and state 3 turns the group on, so the later idle
    // message has something to turn off.
    Send(msg::CommsIdle);
    ASSERT_EQ(Instrument(), 1);
    comms.SetUnitConnected(false);
    comms.linkState = 7;
    comms.SetBarText(QStringLiteral("Comms Error"));
    // The listening message takes the bar text, which is why the status ends as "Comms Error".
    Send(msg::QuorelListening);
    Send(msg::CommsIdle);
    EXPECT_EQ(Instrument(), 0);
    EXPECT_EQ(Ftp(), 1);
    EXPECT_EQ(page.StatusText(), QStringLiteral("Comms Error"));
}

// Type A runs four reads in order: clock, clock again, user calibration date, factory calibration
// date. Each answer moves ConnectStep on by one, and the last answer returns it to 0.
TEST_F(StartPageTest, TypeAUnitRunsClockClockUserAndFactoryCalibration)
{
    // The unit's clock equals host.now, so the clock check passes without asking.
    const OleDateTime clock = host.now;
    ConnectWithClock(1, clock);
    EXPECT_EQ(page.ConnectStep(), 1);
    comms.AnswerDate(clock);
    EXPECT_EQ(page.ConnectStep(), 2);
    EXPECT_EQ(page.InstrumentClock(), clock);
    comms.AnswerDate(At(2026, 6, 15, 11, 59, 59)); // user calibration due a second ago
    EXPECT_EQ(page.ConnectStep(), 3);
    ASSERT_EQ(host.calWarnings.size(), 1u);
    EXPECT_EQ(host.calWarnings[0].text, QStringLiteral("Warning -- User Calibration Due!!!"));
    EXPECT_EQ(host.calWarnings[0].kind, 0);
    // The service page is told only when the whole sequence ends, so it is still 0 while the
    // factory read is outstanding.
    EXPECT_EQ(servicePage.connectFinished, 0);
    comms.AnswerDate(At(2027, 1, 1, 0, 0, 0)); // factory calibration not yet due

    EXPECT_EQ(comms.Kinds(),
              QStringList({"ReadClock", "ReadClock", "ReadUserCalDate", "ReadFactoryCalDate"}));
    // Every request of this sequence names the page as requester, so each answer comes back to the
    // page; the clear-log request below names the main window instead.
    for (const CommsRequest& r : comms.requests)
        EXPECT_EQ(r.requester, &page);
    EXPECT_EQ(host.calWarnings.size(), 1u);
    EXPECT_EQ(page.ConnectStep(), 0);
    EXPECT_EQ(servicePage.connectFinished, 1);
    EXPECT_EQ(Instrument(), 1);
    EXPECT_EQ(Ftp(), 1);
    EXPECT_TRUE(prompt.calls().empty()); // the clock agreed
    // A further "Comms Finished" runs step 0 again without a new connection (as the sequence does).
}

// One clock-check row. now holds the default PC time, which only the midnight row replaces.
struct ClockCase
{
    const char* name;
    OleDateTime instrument;
    int tolerance;
    bool asks;
    OleDateTime now = OleDateTime(2026, 6, 15, 12, 0, 0);
};

// The rows bracket each threshold. With tolerance 0, 30m59s passes and 31m asks; with tolerance 2,
// 120m passes and 121m asks. The midnight row asks although the clocks are two minutes apart with
// tolerance 24, and the invalid clock asks.
TEST_F(StartPageTest, ClockCheckAroundEachThreshold)
{
    // The PC clock is 2026-06-15 12:00:00 unless the case says otherwise.
    const ClockCase cases[] = {
        {"tolerance 0, 30m59s off", At(2026, 6, 15, 12, 30, 59), 0, false},
        {"tolerance 0, 31m off", At(2026, 6, 15, 11, 29, 0), 0, true},
        {"tolerance 2, 120m off", At(2026, 6, 15, 14, 0, 0), 2, false},
        {"tolerance 2, 121m off", At(2026, 6, 15, 9, 59, 0), 2, true},
        {"23:59 against 00:01 of the next day", At(2026, 6, 15, 23, 59, 0), 24, true,
         At(2026, 6, 16, 0, 1, 0)},
        {"invalid clock (1999-01-01 then)", OleDateTime::invalid(), 0, true},
    };
    // Yes to every question, so each asking row must also open the set-time dialog, which shows in
    // host.calls.
    prompt.defaultAnswer = Prompt::Answer::Yes;
    for (const ClockCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The page reads the tolerance from the profile, so the tolerance is written before the
        // connection.
        Profile::WriteInt(QStringLiteral("Communications"), QStringLiteral("Time check tolerence"),
                          c.tolerance);
        prompt.clear();
        host.calls.clear();
        host.now = c.now;
        comms.serial = QString::fromLatin1(c.name); // a unit of its own: each is warned once
        ConnectWithClock(2, c.instrument);
        // Whether the page asked is read from the prompt log, cleared at the top of each row.
        const bool asked = !prompt.calls().empty();
        EXPECT_EQ(asked, c.asks);
        EXPECT_EQ(host.calls.contains(QStringLiteral("RunSetTimeDialog()")), c.asks);
        if (asked) {
            EXPECT_EQ(prompt.calls()[0].kind, QStringLiteral("yesNo"));
            EXPECT_EQ(prompt.calls()[0].text, QStringLiteral("Warning -- Clock may not be set correctly!!\r\n"
                                                             "Would you like to set it?"));
            EXPECT_EQ(prompt.calls()[0].caption, QStringLiteral("Warning!"));
        }
    }
}

// A unit connected again in the same run (after the user's Disconnect) is not warned again about its
// clock or its calibration; another unit is.
TEST_F(StartPageTest, WarningsComeOncePerUnit)
{
    // The unit clock is three hours behind the PC and both calibration dates are years past. A
    // first connection therefore gives one clock question and two calibration warnings.
    host.now = At(2026, 6, 15, 12, 0, 0);
    const OleDateTime wrongClock = At(2026, 6, 15, 9, 0, 0);
    const OleDateTime overdue = At(2020, 1, 1, 0, 0, 0);
    const auto connectTypeA = [&](const QString& serial) {
        comms.serial = serial;
        ConnectWithClock(1, wrongClock);
        comms.AnswerDate(wrongClock); // the Type A clock read for the calibration dates
        comms.AnswerDate(overdue);    // user calibration
        comms.AnswerDate(overdue);    // factory calibration
    };
    connectTypeA(QStringLiteral("QR00000042"));
    EXPECT_EQ(prompt.calls().size(), 1u);
    EXPECT_EQ(host.calWarnings.size(), 2u);

    // Same serial again: no new question and no new warnings.
    connectTypeA(QStringLiteral("QR00000042"));
    EXPECT_EQ(prompt.calls().size(), 1u);
    EXPECT_EQ(host.calWarnings.size(), 2u);
    EXPECT_EQ(page.ConnectStep(), 0); // the checks still ran to their end

    // A new serial is warned again, adding one question and two warnings.
    connectTypeA(QStringLiteral("QR00000043"));
    EXPECT_EQ(prompt.calls().size(), 2u);
    EXPECT_EQ(host.calWarnings.size(), 4u);
}

// Answering No to the clock question skips the set-time dialog.
TEST_F(StartPageTest, ClockAnsweredNoOpensNoDialog)
{
    prompt.queueAnswer(Prompt::Answer::No);
    ConnectWithClock(3, At(2026, 6, 15, 14, 0, 0));
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_FALSE(host.calls.contains(QStringLiteral("RunSetTimeDialog()")));
}

// One calibration row: the two dates the unit returns, the two warning switches, and the warning
// kinds expected, 0 for user and 1 for factory.
struct CalPageCase
{
    const char* name;
    OleDateTime userDate;
    OleDateTime factoryDate;
    int userSetting;
    int factorySetting;
    std::vector<int> warnedKinds;
};

// A date warns only when it is strictly before the instrument clock: one second before warns,
// while equal or one second after does not. A switched-off user warning does not stop the factory
// read.
TEST_F(StartPageTest, CalibrationWarningsAroundTheInstrumentClock)
{
    const OleDateTime clock = At(2026, 6, 15, 12, 0, 0);
    const OleDateTime before = At(2026, 6, 15, 11, 59, 59);
    const CalPageCase cases[] = {
        {"both due", before, before, 1, 1, {0, 1}},
        {"equal to the clock: none", clock, clock, 1, 1, {}},
        {"a second later: none", At(2026, 6, 15, 12, 0, 1), At(2026, 6, 15, 12, 0, 1), 1, 1, {}},
        {"user warning off, factory still read", before, before, 0, 1, {1}},
        {"factory warning off", before, before, 1, 0, {0}},
        {"invalid dates never warn", OleDateTime::invalid(), OleDateTime::invalid(), 1, 1, {}},
    };
    for (const CalPageCase& c : cases) {
        SCOPED_TRACE(c.name);
        Profile::WriteInt(QStringLiteral("Communications"), QStringLiteral("User cal warning"),
                          c.userSetting);
        Profile::WriteInt(QStringLiteral("Communications"), QStringLiteral("Factory cal warning"),
                          c.factorySetting);
        // Warnings and requests are cleared per row, so the kinds and the last request belong to
        // this row.
        host.calWarnings.clear();
        comms.requests.clear();
        comms.serial = QString::fromLatin1(c.name); // a unit of its own: each is warned once
        ConnectWithClock(1, clock);
        comms.AnswerDate(clock);
        comms.AnswerDate(c.userDate);
        comms.AnswerDate(c.factoryDate);
        std::vector<int> kinds;
        for (const auto& w : host.calWarnings)
            kinds.push_back(w.kind);
        EXPECT_EQ(kinds, c.warnedKinds);
        // The factory date is read in every row, including the row with the user warning off.
        EXPECT_EQ(comms.requests.back().kind, QStringLiteral("ReadFactoryCalDate"));
        EXPECT_EQ(page.ConnectStep(), 0);
    }
}

TEST_F(StartPageTest, UnreadableClockLeftUnsetStillReportsAnOverdueCalibration)
{
    // The unit's clock does not read back and the user declines to set it: the calibration dates are
    // measured against the computer's clock, not against the clock's stand-in first day (2007-01-01),
    // against which no calibration would ever be overdue.
    prompt.defaultAnswer = Prompt::Answer::No;
    ConnectWithClock(1, OleDateTime::invalid());
    comms.AnswerDate(OleDateTime::invalid());
    // With both clock reads invalid and the question declined, the page uses host.now as the
    // instrument clock.
    EXPECT_EQ(page.InstrumentClock(), host.now);
    comms.AnswerDate(At(2020, 3, 1, 0, 0, 0)); // user calibration six years overdue
    comms.AnswerDate(At(2030, 1, 1, 0, 0, 0)); // factory calibration not yet due
    ASSERT_EQ(host.calWarnings.size(), 1u);
    EXPECT_EQ(host.calWarnings[0].kind, 0);
}

// Types 2 and 3 read the clock once and then finish, with no calibration reads and no warnings.
TEST_F(StartPageTest, TypeBAndCRunOnlyTheClockCheck)
{
    for (int type : {2, 3}) {
        comms.requests.clear();
        servicePage.connectFinished = 0;
        ConnectWithClock(type, host.now);
        EXPECT_EQ(comms.Kinds(), QStringList({"ReadClock"})) << type;
        EXPECT_EQ(servicePage.connectFinished, 1);
        EXPECT_EQ(page.ConnectStep(), 0);
        EXPECT_EQ(Instrument(), 1);
        EXPECT_EQ(Ftp(), 0); // as "Quorel Connected" left it
        EXPECT_TRUE(host.calWarnings.empty());
    }
}

// Type 7, like types 0 and 4 below, continues after the clock with register reads at steps 6 to 9:
// the firmware version, then the build date in three parts.
TEST_F(StartPageTest, OtherFamiliesReadFirmwareVersionAndBuildDate)
{
    LinkNames::SetLinkModelName(QStringLiteral("QR Tlm"));
    ConnectWithClock(7, host.now);
    EXPECT_EQ(page.ConnectStep(), 6);
    ASSERT_EQ(comms.requests.back().kind, QStringLiteral("Registers"));
    // Two registers from 14 hold the version.
    EXPECT_EQ(comms.requests.back().request, StartPageChecks::BuildRegisterRequest(14, 2));

    // Low bytes 0x12 then 0x01 give 0x12 + 0x01×256 = 274, so the first register is the version's
    // low byte; the later reply 01 00 likewise gives 1.
    comms.AnswerReply(Reply(QByteArray::fromHex("1201")));
    EXPECT_EQ(comms.GetFirmwareVersion(), 274);
    EXPECT_EQ(page.ConnectStep(), 7);
    // Seven registers from 16 hold the first seven characters of the date text.
    EXPECT_EQ(comms.requests.back().request, StartPageChecks::BuildRegisterRequest(16, 7));
    comms.AnswerReply(Reply("Mar0520"));
    EXPECT_EQ(page.ConnectStep(), 8);
    EXPECT_EQ(comms.requests.back().request, StartPageChecks::BuildRegisterRequest(23, 7));
    comms.AnswerReply(Reply("10 12:3"));
    EXPECT_EQ(page.ConnectStep(), 9);
    // One last register at 30 holds the final character.
    EXPECT_EQ(comms.requests.back().request, StartPageChecks::BuildRegisterRequest(30, 1));
    EXPECT_EQ(servicePage.connectFinished, 0);
    comms.AnswerReply(Reply("0"));

    // The three answers join in order: "Mar0520" + "10 12:3" + "0" gives "Mar052010 12:30", which
    // is read as 5 March 2010, 12:30.
    EXPECT_EQ(page.FirmwareDateText(), QStringLiteral("Mar052010 12:30"));
    EXPECT_EQ(comms.GetFirmwareDate(), At(2010, 3, 5, 12, 30, 0));
    EXPECT_EQ(servicePage.connectFinished, 1);
    // The step stays at 9 after the last answer, whereas the Type A sequence returns to 0.
    EXPECT_EQ(page.ConnectStep(), 9);
    EXPECT_EQ(Instrument(), 1);
    EXPECT_EQ(Ftp(), 1);
    // One clock read plus four register reads.
    EXPECT_EQ(comms.requests.size(), 5u);
}

// A date text whose first three characters are not a month name yields the fixed date 2222-02-02
// 02:02:02, while the version is still read.
TEST_F(StartPageTest, FirmwareDateWithoutAMonthNameIs2222)
{
    ConnectWithClock(0, host.now);
    comms.AnswerReply(Reply(QByteArray::fromHex("0100")));
    comms.AnswerReply(Reply("xyz0520"));
    comms.AnswerReply(Reply("10 12:3"));
    comms.AnswerReply(Reply("0"));
    EXPECT_EQ(comms.GetFirmwareVersion(), 1);
    EXPECT_EQ(comms.GetFirmwareDate(), At(2222, 2, 2, 2, 2, 2));
}

TEST_F(StartPageTest, ShortRegisterReplyIsReportedAndTheStepHolds)
{
    ConnectWithClock(4, host.now);
    // left(12) drops the last byte of the 13-byte reply, so the second register is incomplete.
    comms.AnswerReply(Reply(QByteArray::fromHex("1201")).left(12));
    EXPECT_EQ(page.ConnectStep(), 6);
    EXPECT_EQ(comms.GetFirmwareVersion(), 0);
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_EQ(prompt.calls()[0].kind, QStringLiteral("warning"));
    // The step stays at 6, and only the clock read and this register read were requested.
    EXPECT_EQ(comms.requests.size(), 2u); // no further request

    // Steps 7 and 8 take no character from a short reply.
    comms.AnswerReply(Reply(QByteArray::fromHex("1201")));
    // left(22) of the 23-byte reply drops the seventh character's low byte. The step stays at 7
    // and no date text is stored.
    comms.AnswerReply(Reply("Mar0520").left(22));
    EXPECT_EQ(page.ConnectStep(), 7);
    EXPECT_TRUE(page.FirmwareDateText().isEmpty());
}

// With every request refused, the sequence stops at the first clock read. The step is 0, the
// buttons stay as "Quorel Connected" set them, and the service page is never told.
TEST_F(StartPageTest, RefusedRequestStopsTheSequenceWhereItIs)
{
    comms.accept = false;
    comms.SetType(1);
    Send(msg::QuorelConnected);
    EXPECT_EQ(comms.Kinds(), QStringList({"ReadClock"}));
    EXPECT_EQ(page.ConnectStep(), 0);
    EXPECT_EQ(Instrument(), 1);
    EXPECT_EQ(Ftp(), 0);
    // A later failure message is handled with result 1 but does not finish the sequence for the
    // service page.
    EXPECT_EQ(Send(msg::CommsFailed), 1);
    EXPECT_EQ(page.ConnectStep(), 0);
    EXPECT_EQ(servicePage.connectFinished, 0);
}

TEST_F(StartPageTest, AFailedDateReadSaysTheCalibrationDatesWereNotChecked)
{
    // The read that fails: the first clock read, the Type A unit's second one, either calibration date.
    const QString notChecked = QStringLiteral("The calibration dates could not be checked.");
    // failAt counts the reads answered before the failing one: 0 fails the first clock read, 1 the
    // second, 2 the user date and 3 the factory date.
    for (int failAt = 0; failAt < 4; ++failAt) {
        SCOPED_TRACE(testing::Message() << "read " << failAt);
        comms.requests.clear();
        servicePage.connectFinished = 0;
        // Disabled before each round; after the failure the whole group is expected to be on.
        page.Button(CStartPage::IDC_DOWNLOAD_LOG)->setEnabled(false);
        comms.SetType(1);
        Send(msg::QuorelConnected);
        // The first two answers go to clock reads and use host.now; later answers are calibration
        // dates.
        for (int read = 0; read < failAt; ++read)
            comms.AnswerDate(read < 2 ? host.now : At(2020, 3, 1, 0, 0, 0));
        comms.AnswerFailed();
        // Each answered read leads to one more request, so failing after failAt answers leaves
        // failAt + 1 requests.
        EXPECT_EQ(comms.requests.size(), std::size_t(failAt + 1));
        EXPECT_EQ(page.StatusText(), notChecked);
        EXPECT_EQ(page.StatusColour(), QColor(255, 0, 0));
        // A failed date read ends the sequence and still tells the service page once.
        EXPECT_EQ(servicePage.connectFinished, 1);
        EXPECT_EQ(page.ConnectStep(), 0);
        EXPECT_EQ(Instrument(), 1);
        // The sequence has ended: a late failure changes nothing more.
        comms.AnswerFailed();
        EXPECT_EQ(servicePage.connectFinished, 1);
        EXPECT_EQ(comms.requests.size(), std::size_t(failAt + 1));
    }
}

// After a Type B sequence has finished, a failure message returns 1 but keeps the status text and
// does not notify the service page again.
TEST_F(StartPageTest, OtherRequestsFailingLeaveTheStatusAlone)
{
    ConnectWithClock(2, host.now); // the sequence of a Type B unit has ended
    const QString status = page.StatusText();
    EXPECT_EQ(Send(msg::CommsFailed), 1);
    EXPECT_EQ(page.StatusText(), status);
    EXPECT_EQ(servicePage.connectFinished, 1);
}

// The clear is sent only after Yes; after No nothing is requested.
TEST_F(StartPageTest, ClearLogAsksFirst)
{
    prompt.queueAnswer(Prompt::Answer::No);
    page.OnClearLog();
    EXPECT_TRUE(comms.requests.empty());
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_EQ(prompt.calls()[0].text,
              QStringLiteral("You are about to CLEAR the log. This is NOT recoverable. Are you sure?"));
    EXPECT_EQ(prompt.calls()[0].caption, QStringLiteral("Clearing Log"));

    prompt.queueAnswer(Prompt::Answer::Yes);
    page.OnClearLog();
    // Apart from the font call made at initial update, the only host call is SetCommsOperation(0).
    EXPECT_EQ(host.calls, QStringList({"ApplyLanguageFont()", "SetCommsOperation(0)"}));
    ASSERT_EQ(comms.Kinds(), QStringList({"ClearLog"}));
    // The clear request names the main window as its requester, not the page.
    EXPECT_EQ(comms.requests[0].requester, &mainFrame);
    EXPECT_EQ(prompt.calls().size(), 2u); // the clear's answer comes to the main window
}

// When the link refuses the clear, a second prompt of kind "stop" reports the failure.
TEST_F(StartPageTest, ClearLogRefusedAfterTheQuestionSaysTheLogWasNotCleared)
{
    // The unit went while the question was open: the link refuses the clear.
    prompt.queueAnswer(Prompt::Answer::Yes);
    comms.accept = false;
    page.OnClearLog();
    ASSERT_EQ(comms.Kinds(), QStringList({"ClearLog"}));
    ASSERT_EQ(prompt.calls().size(), 2u);
    EXPECT_EQ(prompt.calls()[1].kind, QStringLiteral("stop"));
    EXPECT_EQ(prompt.calls()[1].text, QStringLiteral("Clear Log Failed due to a communications error"));
    EXPECT_EQ(prompt.calls()[1].caption, QStringLiteral("Trelvix"));
}

// Only top-level temp files with a .cfg or .log suffix, in either letter case, are removed. A file
// named "cfg" and a .cfg file in a subfolder stay.
TEST_F(StartPageTest, FtpDeletesOnlyConfigurationAndLogFilesOfTheTempFolder)
{
    const QDir temp(Paths::TempFolder());
    ASSERT_TRUE(QDir().mkpath(temp.filePath(QStringLiteral("sub"))));
    // The names cover lower- and upper-case suffixes, a name without a dot, and a nested file.
    for (const char* name : {"a.cfg", "b.LOG", "c.log", "keep.txt", "cfg", "sub/d.cfg"}) {
        QFile f(temp.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    page.OnConnectFtp();
    EXPECT_FALSE(temp.exists(QStringLiteral("a.cfg")));
    EXPECT_FALSE(temp.exists(QStringLiteral("b.LOG")));
    EXPECT_FALSE(temp.exists(QStringLiteral("c.log")));
    EXPECT_TRUE(temp.exists(QStringLiteral("keep.txt")));
    EXPECT_TRUE(temp.exists(QStringLiteral("cfg")));
    EXPECT_TRUE(temp.exists(QStringLiteral("sub/d.cfg")));
    // After the deletions the host is asked to load the remote files.
    EXPECT_TRUE(host.calls.contains(QStringLiteral("LoadRemoteFiles(0)")));
    // Removes the files the page was expected to leave behind.
    QDir(temp.filePath(QStringLiteral("sub"))).removeRecursively();
    QFile::remove(temp.filePath(QStringLiteral("keep.txt")));
    QFile::remove(temp.filePath(QStringLiteral("cfg")));
}

// A .cfg file that cannot be deleted stops the run with a stop prompt naming it. The .log file is
// left, and the remote load never starts.
TEST_F(StartPageTest, FtpStopsWhenAFileCannotBeDeleted)
{
    const QDir temp(Paths::TempFolder());
    ASSERT_TRUE(temp.mkpath(QStringLiteral(".")));
    for (const char* name : {"locked.cfg", "later.log"}) {
        QFile f(temp.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Names listed in host.undeletable are files the deletion must fail on.
    host.undeletable << QStringLiteral("locked.cfg");
    page.OnConnectFtp();
    EXPECT_FALSE(host.calls.contains(QStringLiteral("LoadRemoteFiles(0)")));
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_EQ(prompt.calls()[0].kind, QStringLiteral("stop"));
    EXPECT_TRUE(prompt.calls()[0].text.contains(QStringLiteral("locked.cfg")));
    EXPECT_TRUE(temp.exists(QStringLiteral("later.log"))); // the log files come after the .cfg files
    QFile::remove(temp.filePath(QStringLiteral("locked.cfg")));
    QFile::remove(temp.filePath(QStringLiteral("later.log")));
}

// Each id goes through OnCommand and the host calls are compared. ID_FILE_MRU_FIRST is handled
// with no host call, and an id the page does not handle returns false.
TEST_F(StartPageTest, CommandsReachTheShell)
{
    struct Case
    {
        int id;
        QStringList calls;
    };
    const Case cases[] = {
        {CStartPage::IDC_DOWNLOAD_LOG, {"DownloadLog(0)"}},
        {CStartPage::IDC_INSTRUMENT_PARAMETERS, {"ShowConfigPage(1)"}},
        {CStartPage::IDC_OPEN_LOG_FILE, {"FileOpenToSessionSelector()", "ShowSessionSelector()"}},
        {CStartPage::IDC_OPEN_PARAMETER_FILE, {"ShowConfigPage(0)", "FileOpenToConfig()"}},
        {CStartPage::ID_OPEN_PARAMETER_FILE, {"ShowConfigPage(0)", "FileOpenToConfig()"}},
        {CStartPage::IDC_SET_DATE_TIME, {"RunSetTimeDialog()"}},
        {CStartPage::IDC_EXIT, {"CloseMainWindow()"}}, // a normal close, never a bare quit
        {CStartPage::ID_FILE_OPEN, {"FileOpenToSessionSelector()"}},
        {CStartPage::ID_FILE_MRU_FIRST, {}},
    };
    for (const Case& c : cases) {
        host.calls.clear();
        EXPECT_TRUE(page.OnCommand(c.id)) << c.id;
        EXPECT_EQ(host.calls, c.calls) << c.id;
    }
    EXPECT_FALSE(page.OnCommand(57650));

    // The buttons run the same commands.
    host.calls.clear();
    // Clicking the Exit button produces the same host call as the command.
    page.Button(CStartPage::IDC_EXIT)->click();
    EXPECT_EQ(host.calls, QStringList({"CloseMainWindow()"}));

    // OnUpdateCommand sets the action text for the page's own ids and returns false for any other
    // id.
    QAction action;
    EXPECT_TRUE(page.OnUpdateCommand(CStartPage::ID_FILE_OPEN, &action));
    EXPECT_EQ(action.text(), QStringLiteral("&Open"));
    EXPECT_TRUE(page.OnUpdateCommand(CStartPage::ID_OPEN_PARAMETER_FILE, &action));
    EXPECT_EQ(action.text(), QStringLiteral("Open Parameter File"));
    EXPECT_FALSE(page.OnUpdateCommand(32820, &action));

    host.calls.clear();
    // Deactivating the view asks the host for the main toolbar and then the help topic.
    page.OnActivateView(false);
    EXPECT_EQ(host.calls, QStringList({"LoadMainToolBar(128)", "SetHelpTopic(0)"}));
}

// The template builds a CStartDoc and a CStartFrame holding the page. The frame opens maximised,
// frameless and titled "Start Page", and refuses to close; IgnoresArrange is true for it but not
// for a plain subwindow or null.
TEST_F(StartPageTest, TemplateMakesTheStartFrameWhichCannotBeClosed)
{
    RecordingMenuHost window;
    auto* area = new QMdiArea;
    window.setCentralWidget(area);
    // Seven menus, one more than the frame asks for, so the test can show that the bar in place
    // keeps its own titles.
    for (const char* title : {"F", "E", "V", "Q", "W", "H", "Extra"})
        window.menuBar()->addMenu(QString::fromLatin1(title));
    window.resize(900, 700);
    window.show();

    auto tmpl = MakeStartTemplate(&host);
    CDocument* doc = tmpl->CreateNewDocument();
    ASSERT_TRUE(qobject_cast<CStartDoc*>(doc));
    ASSERT_TRUE(doc->OnNewDocument());
    auto* frame = qobject_cast<CStartFrame*>(tmpl->CreateNewFrame(doc, area));
    ASSERT_TRUE(frame);
    ASSERT_TRUE(frame->Page());
    tmpl->InitialUpdateFrame(frame, doc, true);
    EXPECT_EQ(frame->Page()->StatusText(), QStringLiteral("Communications Inactive"));
    EXPECT_TRUE(frame->windowState() & Qt::WindowMaximized);
    EXPECT_TRUE(frame->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Start Page"));

    // close() returns false and the frame stays visible.
    EXPECT_FALSE(frame->close());
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(CStartFrame::IgnoresArrange(frame));
    QMdiSubWindow plain;
    EXPECT_FALSE(CStartFrame::IgnoresArrange(&plain));
    EXPECT_FALSE(CStartFrame::IgnoresArrange(nullptr));

    // Activation asks the main window for the frame's own menu set with the page captions; the bar
    // in place is not relabelled by the frame.
    window.asked.clear();
    frame->ActivateFrame();
    ASSERT_EQ(window.asked.size(), 1u);
    EXPECT_EQ(window.asked[0].first, 128);
    EXPECT_EQ(window.asked[0].second,
              (QStringList{"&File", "&Edit", "&View", "&Quorel", "&Window", "&Help"}));
    EXPECT_EQ(window.BarTexts(), (QStringList{"F", "E", "V", "Q", "W", "H", "Extra"}));
}
