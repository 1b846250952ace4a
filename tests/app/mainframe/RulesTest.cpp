// The main frame's pure rules: command update rules, service buttons, page stepping, the Windows
// menu, separator tidying, the service requests' bytes, tool tips and help pages.
#include <utility>

#include <gtest/gtest.h>

#include "app/MainFrameRules.h"
#include "docview/CommandIds.h"

using namespace frame;

namespace {

// The baseline for unit commands: connected with a unit in range, every other field left at
// CommandState's defaults.
CommandState connectedIdle()
{
    CommandState s;
    s.connected = true;
    s.inRange = true;
    return s;
}

} // namespace

// Enable and check rules for the combinations of page, connection state and navigation.
TEST(UpdateRules, TableOfStates)
{
    // Each row pairs a command id with a state and the expected enabled flag; every row must also
    // report the command as handled.
    struct Case
    {
        const char* name;
        int id;
        CommandState state;
        bool enabled;
    };
    // The default state counts as the start page: Back is off there, yet Forward is on.
    CommandState idle;
    CommandState busy = connectedIdle();
    busy.busy = true;
    CommandState inRangeOnly;
    inRangeOnly.inRange = true;
    // pageIndex 2 is the session selector page, the same index the check tests below use.
    CommandState onSelector;
    onSelector.pageIndex = 2;
    // Here pageIndex equals highestPage, so Forward is off unless the window list can still go
    // forward, as onGraphListAhead shows.
    CommandState onGraphTop;
    onGraphTop.pageIndex = 3;
    onGraphTop.highestPage = 3;
    CommandState onGraphListAhead = onGraphTop;
    onGraphListAhead.windowListCanGoForward = true;
    // Both navigation flags off; the rows below show Back, Forward, Open, the selector and the
    // graph commands all disabled by this, while the service tool stays enabled.
    CommandState navOff = onSelector;
    navOff.frameNavigation = false;
    navOff.appNavigation = false;
    CommandState graphsOpen;
    graphsOpen.graphDocumentCount = 2;
    CommandState graphsOpenNavOff = graphsOpen;
    graphsOpenNavOff.appNavigation = false;
    graphsOpenNavOff.frameNavigation = false;

    const std::vector<Case> cases = {
        {"download idle unit", cmd::ID_DOWNLOAD_LOG, connectedIdle(), true},
        {"download no unit", cmd::ID_DOWNLOAD_LOG, idle, false},
        {"download busy", cmd::ID_DOWNLOAD_LOG, busy, false},
        {"clear log busy", cmd::ID_CLEAR_LOG, busy, false},
        {"clear log idle unit", cmd::ID_CLEAR_LOG, connectedIdle(), true},
        {"set time idle unit", cmd::ID_SET_TIME, connectedIdle(), true},
        {"set time no unit", cmd::ID_SET_TIME, idle, false},
        {"connect in range", cmd::ID_CONNECT, inRangeOnly, true},
        {"connect already connected", cmd::ID_CONNECT, connectedIdle(), false},
        {"connect nothing in range", cmd::ID_CONNECT, idle, false},
        {"disconnect connected", cmd::ID_DISCONNECT, connectedIdle(), true},
        {"disconnect not connected", cmd::ID_DISCONNECT, inRangeOnly, false},
        {"back on start page", cmd::ID_BACK, idle, false},
        {"back on selector", cmd::ID_BACK, onSelector, true},
        {"back navigation off", cmd::ID_BACK, navOff, false},
        {"forward below highest", cmd::ID_FORWARD, idle, true},
        {"forward at highest", cmd::ID_FORWARD, onGraphTop, false},
        {"forward list ahead", cmd::ID_FORWARD, onGraphListAhead, true},
        {"forward navigation off", cmd::ID_FORWARD, navOff, false},
        {"instrument parameters busy", cmd::ID_INSTRUMENT_PARAMETERS, busy, false},
        {"edit parameters idle unit", cmd::ID_EDIT_PARAMETERS, connectedIdle(), true},
        {"config page no unit", cmd::ID_CONFIG_PAGE, idle, false},
        {"graph page none open", cmd::ID_GRAPH_PAGE, idle, false},
        {"graph page open", cmd::ID_GRAPH_PAGE, graphsOpen, true},
        {"graph page navigation off", cmd::ID_GRAPH_PAGE, graphsOpenNavOff, false},
        {"new overlay none open", cmd::ID_NEW_OVERLAY, idle, false},
        {"new overlay open", cmd::ID_NEW_OVERLAY, graphsOpen, true},
        {"new graph navigation off", cmd::ID_NEW_GRAPH, graphsOpenNavOff, false},
        {"open navigation off", cmd::ID_FILE_OPEN, navOff, false},
        {"selector navigation off", cmd::ID_SESSION_SELECTOR, navOff, false},
        {"start page navigation on", cmd::ID_START_PAGE, onSelector, true},
        {"service tool always", cmd::ID_SERVICE_TOOL, navOff, true},
        {"save always disabled", cmd::ID_FILE_SAVE, connectedIdle(), false},
    };
    for (const Case& c : cases) {
        // UpdateRule answers every field of the command's UI at once: handled, enabled, checked,
        // checkable and text.
        const CommandUi ui = UpdateRule(c.id, c.state);
        EXPECT_TRUE(ui.handled) << c.name;
        EXPECT_EQ(ui.enabled, c.enabled) << c.name;
    }
}

TEST(UpdateRules, NoPageButtonIsCheckedWhileTheParameterEditorIsInFront)
{
    // The editor has no page button; the page it was opened from stays the current one behind it.
    for (const auto& [page, id] : {std::pair{0, cmd::ID_START_PAGE}, std::pair{1, cmd::ID_SERVICE_TOOL},
                                   std::pair{2, cmd::ID_SESSION_SELECTOR}}) {
        CommandState s;
        s.pageIndex = page;
        EXPECT_TRUE(UpdateRule(id, s).checked) << page;
        // With the editor in front, each page button stays checkable but loses its check mark.
        s.editorInFront = true;
        const CommandUi ui = UpdateRule(id, s);
        EXPECT_TRUE(ui.checkable) << page;
        EXPECT_FALSE(ui.checked) << page;
        EXPECT_TRUE(ui.enabled) << page; // the way back to the page stays open
    }
}

TEST(UpdateRules, ChecksAndTexts)
{
    CommandState s;
    s.pageIndex = 2;
    EXPECT_TRUE(UpdateRule(cmd::ID_SESSION_SELECTOR, s).checked);
    EXPECT_FALSE(UpdateRule(cmd::ID_START_PAGE, s).checked);
    s.pageIndex = 1;
    EXPECT_TRUE(UpdateRule(cmd::ID_SERVICE_TOOL, s).checked);
    // The graph page button is checked from graphPageCheck, not from pageIndex.
    s.graphPageCheck = true;
    EXPECT_TRUE(UpdateRule(cmd::ID_GRAPH_PAGE, s).checked);
    // The toolbar check follows toolBarVisible; the status bar stays checked with its flag left at
    // the default.
    s.toolBarVisible = false;
    EXPECT_FALSE(UpdateRule(cmd::ID_VIEW_TOOLBAR, s).checked);
    EXPECT_TRUE(UpdateRule(cmd::ID_VIEW_STATUS_BAR, s).checked);

    EXPECT_EQ(UpdateRule(cmd::ID_DOWNLOAD_LOG, s).text, QStringLiteral("&Download Log"));
    EXPECT_EQ(UpdateRule(cmd::ID_NEW_OVERLAY, s).text, QStringLiteral("New Graph..."));
    // The two page items in the Windows menu take accelerators 1 and 2, so window items start at
    // 3.
    EXPECT_EQ(UpdateRule(cmd::ID_WINDOW_START_PAGE, s).text, QStringLiteral("&1 Start Page"));
    EXPECT_EQ(UpdateRule(cmd::ID_WINDOW_SESSION_SELECTOR, s).text, QStringLiteral("&2 Session Selector"));
    EXPECT_EQ(UpdateRule(cmd::ID_EDIT_PARAMETERS, s).text, QStringLiteral("&Instrument Parameters"));
    EXPECT_EQ(UpdateRule(cmd::ID_WINDOW_CASCADE, s).text, QStringLiteral("&Cascade"));
    EXPECT_EQ(UpdateRule(cmd::ID_WINDOW_TILE_HORZ, s).text, QStringLiteral("&Tile"));
    // The window-menu page items leave their check mark to the menu rules.
    EXPECT_FALSE(UpdateRule(cmd::ID_WINDOW_START_PAGE, s).checkable);
    // An id the rules do not know is reported as unhandled, so the caller leaves that command's UI
    // alone.
    EXPECT_FALSE(UpdateRule(32942, s).handled);
}

// Service buttons by service level (features), connection, device type and model code.
TEST(ServiceButtons, TableOfStates)
{
    // shownNow is whether the button is shown at present; an expected nullopt means the rule has
    // no opinion on that id.
    struct Case
    {
        const char* name;
        int id;
        unsigned features;
        bool connected;
        int deviceType;
        int modelCode;
        const char* typeName;
        bool shownNow;
        std::optional<bool> expected;
    };
    // Every feature bit set, so the not-connected rows fail on the connection alone.
    const unsigned all = 0xFF;
    // Feature bits traced from the rows: bit 2 the service tool, bit 1 low-range linearisation,
    // bit 3 the test report, bit 4 dispatch, bit 5 reset. For deviceType 7 the test report keeps
    // its current visibility: hidden stays hidden for "Type K7", shown stays shown for "Type Tlm".
    const std::vector<Case> cases = {
        {"service tool without level", cmd::ID_SERVICE_TOOL, 0, false, 0, 0, "", true, false},
        {"service tool with feature 2", cmd::ID_SERVICE_TOOL, 1u << 2, false, 0, 0, "", false, true},
        {"low range Type D", cmd::ID_LOW_RANGE_LINEARISATION, 1u << 1, true, 2, 133, "Type D", false, true},
        {"low range Type B", cmd::ID_LOW_RANGE_LINEARISATION, 1u << 1, true, 2, 131, "Type B", true, false},
        {"low range not connected", cmd::ID_LOW_RANGE_LINEARISATION, all, false, 2, 133, "Type D", true,
         false},
        {"low range no feature", cmd::ID_LOW_RANGE_LINEARISATION, 0, true, 2, 133, "Type D", true, false},
        {"test report shown for Type A", cmd::ID_TEST_REPORT, 1u << 3, true, 1, 0, "Type A", false, true},
        {"test report K7 leaves it hidden", cmd::ID_TEST_REPORT, 1u << 3, true, 7, 140, "Type K7", false,
         false},
        {"test report Tlm leaves it shown", cmd::ID_TEST_REPORT, 1u << 3, true, 7, 140, "Type Tlm", true,
         true},
        {"test report not connected", cmd::ID_TEST_REPORT, 1u << 3, false, 1, 0, "Type A", true, false},
        {"test report no feature", cmd::ID_TEST_REPORT, 0, true, 1, 0, "Type A", true, false},
        {"dispatch Type A", cmd::ID_DISPATCH, 1u << 4, true, 1, 0, "Type A", false, true},
        {"dispatch Type C", cmd::ID_DISPATCH, 1u << 4, true, 3, 0, "Type C", true, false},
        {"dispatch needs feature 4", cmd::ID_DISPATCH, 1u << 5, true, 1, 0, "Type A", true, false},
        {"reset Type A", cmd::ID_SERVICE_RESET, 1u << 5, true, 1, 0, "Type A", false, true},
        {"reset not connected", cmd::ID_SERVICE_RESET, 1u << 5, false, 1, 0, "Type A", true, false},
        {"other id", cmd::ID_BACK, all, true, 1, 0, "Type A", true, std::nullopt},
    };
    for (const Case& c : cases) {
        ServiceState s;
        s.features = c.features;
        s.unitConnected = c.connected;
        s.deviceType = c.deviceType;
        s.modelCode = c.modelCode;
        s.deviceTypeName = QString::fromLatin1(c.typeName);
        // ServiceButtonShown returns an optional<bool>, so a nullopt for an unrelated id compares
        // equal to the expected nullopt.
        EXPECT_EQ(ServiceButtonShown(c.id, c.shownNow, s), c.expected) << c.name;
    }
}

TEST(PageSteps, BackAndForwardSkipUnvisitedPages)
{
    // Visited flags for pages 0 to 3; index 1 is the service page and index 3 the graph page.
    const bool selectorOnly[4] = {true, false, true, false};
    const bool all[4] = {true, true, true, true};
    const bool noGraph[4] = {true, true, true, false};
    // Back from the selector with the service page never visited goes to the start page.
    EXPECT_EQ(StepPageBack(2, selectorOnly), 0);
    EXPECT_EQ(StepPageBack(2, all), 1);
    EXPECT_EQ(StepPageBack(3, selectorOnly), 2);
    // Forward likewise skips an unvisited page 3: from 2 with noGraph it lands on 4.
    EXPECT_EQ(StepPageBack(4, selectorOnly), 2); // 3 unvisited, then the selector
    // Page 0 has nothing before it, so Back answers -1.
    EXPECT_EQ(StepPageBack(0, all), -1);
    // Forward from the start page skips the unvisited service page.
    EXPECT_EQ(StepPageForward(0, selectorOnly), 2);
    EXPECT_EQ(StepPageForward(0, all), 1);
    EXPECT_EQ(StepPageForward(2, noGraph), 4);
    EXPECT_EQ(StepPageForward(2, all), 3);
}

TEST(WindowMenu, TwelveWindowsWithTheEleventhCurrent)
{
    QStringList titles;
    for (int i = 0; i < 12; ++i)
        titles << QStringLiteral("W%1").arg(i);
    // The second argument is the index of the current window.
    const auto items = WindowMenuItems(titles, 10);
    // Twelve windows give nine window items plus "More Windows..." with id 32929; ids run from
    // 32920 upward.
    ASSERT_EQ(items.size(), 10u);
    EXPECT_EQ(items[0].id, 32920);
    // The current window (index 10) is listed first, and items 1 to 8 name windows 1 to 8, so
    // window 0 does not appear.
    EXPECT_EQ(items[0].text, QStringLiteral("&3 W10"));
    EXPECT_EQ(items[1].id, 32921);
    EXPECT_EQ(items[1].text, QStringLiteral("&4 W1"));
    EXPECT_EQ(items[8].text, QStringLiteral("&11 W8"));
    EXPECT_EQ(items[9].id, 32929);
    EXPECT_EQ(items[9].text, QStringLiteral("More Windows..."));
    // The first window item is checked, and it names the current window.
    EXPECT_EQ(PageCheckMarks(215, 10).windowItem, 32920);
    // WindowItemTarget takes the item id, the current window and the window count; it returns the
    // window index, or -1.
    EXPECT_EQ(WindowItemTarget(32920, 10, 12), 10);
    EXPECT_EQ(WindowItemTarget(32921, 10, 12), 1);
}

TEST(WindowMenu, ThreeWindowsAndExactlyNine)
{
    const auto three = WindowMenuItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, 2);
    ASSERT_EQ(three.size(), 3u);
    // With three windows the items are numbered 3 to 5, with ids 32920 + index and no "More
    // Windows..." entry.
    EXPECT_EQ(three[0].text, QStringLiteral("&3 A"));
    EXPECT_EQ(three[2].text, QStringLiteral("&5 C"));
    EXPECT_EQ(three[2].id, 32922);
    QStringList nine;
    for (int i = 0; i < 9; ++i)
        nine << QString::number(i);
    const auto items = WindowMenuItems(nine, 0);
    // Nine windows fill all nine numbered slots, so "More Windows..." is still appended as the
    // tenth item.
    ASSERT_EQ(items.size(), 10u);
    EXPECT_EQ(items.back().id, 32929);
    EXPECT_TRUE(WindowMenuItems({}, 0).empty());
    // Item 32920 acts whenever it names a window; an item past the list names none.
    EXPECT_EQ(WindowItemTarget(32920, 9, 9), 0);
    EXPECT_EQ(WindowItemTarget(32923, 0, 3), -1);
}

TEST(WindowMenu, PageCheckMarksByToolBar)
{
    // PageCheckMarks takes a toolbar id and the current window index; toolbar 211 checks the start
    // page and 214 the selector.
    EXPECT_EQ(PageCheckMarks(211, 0).startPage, true);
    EXPECT_EQ(PageCheckMarks(211, 0).sessionSelector, false);
    // Toolbar 213 leaves the start page mark unset (nullopt) rather than clearing it, while the
    // selector mark is cleared.
    EXPECT_FALSE(PageCheckMarks(213, 0).startPage.has_value());
    EXPECT_EQ(PageCheckMarks(213, 0).sessionSelector, false);
    EXPECT_EQ(PageCheckMarks(214, 0).sessionSelector, true);
    EXPECT_EQ(PageCheckMarks(214, 0).startPage, false);
    EXPECT_EQ(PageCheckMarks(280, 0).startPage, true); // the service main toolbar
    EXPECT_EQ(PageCheckMarks(128, 0).sessionSelector, false);
    // Below the ninth window the checked item is simply 32920 + index: index 4 gives 32924.
    EXPECT_EQ(PageCheckMarks(281, 4).windowItem, 32924);
    // The page items are one pair of commands in every menu set: a graph window's menu shows neither
    // page as the current one.
    EXPECT_EQ(PageCheckMarks(215, 0).startPage, false);
    EXPECT_EQ(PageCheckMarks(281, 0).sessionSelector, false);
    // The tenth window is not listed: "More Windows..." (32929), where it is found, is marked; from the
    // eleventh on, the current window is listed first and marked there.
    EXPECT_EQ(PageCheckMarks(215, 8).windowItem, 32928);
    EXPECT_EQ(PageCheckMarks(215, 9).windowItem, 32929);
    EXPECT_EQ(PageCheckMarks(281, 10).windowItem, 32920);
}

TEST(MenuSeparators, TidyRule)
{
    // S = separator, C = command.
    const auto flags = [](const char* pattern) {
        std::vector<bool> v;
        for (const char* p = pattern; *p; ++p)
            v.push_back(*p == 'S');
        return v;
    };
    // A separator at the top is removed; in a run between commands the later ones go; a lone
    // separator at the bottom goes.
    EXPECT_EQ(SeparatorsToRemove(flags("SCSC")), (std::vector<int>{0}));
    EXPECT_EQ(SeparatorsToRemove(flags("CSSC")), (std::vector<int>{1}));
    EXPECT_EQ(SeparatorsToRemove(flags("CSCS")), (std::vector<int>{3}));
    // A run at the very bottom keeps one.
    EXPECT_EQ(SeparatorsToRemove(flags("CSS")), (std::vector<int>{2}));
    // Indices come bottom-up, so removing them in the listed order leaves the earlier indices
    // unchanged.
    EXPECT_EQ(SeparatorsToRemove(flags("CSSSC")), (std::vector<int>{2, 1}));
    EXPECT_TRUE(SeparatorsToRemove(flags("CSC")).empty());
}

TEST(ServiceRequests, LogSizeRequestAndReply)
{
    // The request is compared against a fixed byte sequence.
    EXPECT_EQ(LogSizeRequest5300(), QByteArray::fromHex("000000000006000300240004"));
    // A reply must be at least 17 bytes long. The size is read from bytes 16, 14, 12 and 10, most
    // significant first: 0x01, 0x02, 0x03, 0x04 give 0x01020304.
    QByteArray reply(17, '\0');
    EXPECT_EQ(LogSizeFromReply(reply), std::optional<std::uint32_t>(0));
    reply[16] = 0x01;
    reply[14] = 0x02;
    reply[12] = 0x03;
    reply[10] = 0x04;
    EXPECT_EQ(LogSizeFromReply(reply), std::optional<std::uint32_t>(0x01020304));
    // Sixteen bytes or fewer yield no size.
    EXPECT_FALSE(LogSizeFromReply(QByteArray(16, '\0')).has_value());
    EXPECT_FALSE(LogSizeFromReply(QByteArray()).has_value());
}

TEST(ServiceRequests, DispatchAndReset)
{
    EXPECT_EQ(DispatchQuery(), QByteArray("#0?"));
    EXPECT_EQ(DispatchKey(50), QStringLiteral("D_50"));
    EXPECT_EQ(DispatchKey(200), QStringLiteral("D_200"));
    EXPECT_EQ(DispatchKey(1000), QStringLiteral("D_1000"));
    // Only 50, 200 and 1000 get their own key; any other value falls to "D_Other".
    EXPECT_EQ(DispatchKey(25), QStringLiteral("D_Other"));
    // The reset text holds thirteen commands, each ending in '!' and CRLF; only its start, a
    // middle run and its end are checked.
    const QByteArray text = ServiceResetText(QDate(2026, 3, 7));
    EXPECT_TRUE(text.startsWith("#0#212!\r\n"));
    EXPECT_TRUE(text.contains("#0#221!\r\n#19#222!\r\n#3#223!\r\n"));
    EXPECT_TRUE(text.endsWith("#7#224!\r\n"));
    EXPECT_EQ(text.count('!'), 13);
}

TEST(FrameTexts, ToolTipsHelpPagesAndToolBars)
{
    EXPECT_EQ(ToolTipKey(32805), QStringLiteral("Go Back To Previous Page"));
    EXPECT_EQ(ToolTipKey(57603), QStringLiteral("Save Modified Sessions"));
    // An id with no tool tip gives an empty key.
    EXPECT_TRUE(ToolTipKey(32820).isEmpty());
    EXPECT_EQ(HelpTopicPage(13), QStringLiteral("Communications Preferences.htm"));
    EXPECT_EQ(HelpTopicPage(3), QStringLiteral("trelvix start page.htm"));
    // Topic 0 gives the same page as topic 3, the start page's help.
    EXPECT_EQ(HelpTopicPage(0), QStringLiteral("trelvix start page.htm"));
    // With the service level on, toolbars 128 and 215 are swapped for 280 and 281; other toolbars,
    // and every toolbar with it off, keep their id.
    EXPECT_EQ(ServiceToolBarId(128, true), 280);
    EXPECT_EQ(ServiceToolBarId(215, true), 281);
    EXPECT_EQ(ServiceToolBarId(214, true), 214);
    EXPECT_EQ(ServiceToolBarId(128, false), 128);
    EXPECT_EQ(ToolBarButtons(128).size(), 10u);
    EXPECT_TRUE(ToolBarButtons(213).empty());
    // The tray rebuild makes the link in use again, never another kind.
    for (int kind : {1, 2, 3, 4, 5})
        EXPECT_EQ(TrayRebuildKind(kind), kind) << kind;
    // Kind 0 is rebuilt as kind 2.
    EXPECT_EQ(TrayRebuildKind(0), 2);
}
