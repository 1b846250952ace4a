/*
 * Holds the main frame's decision rules as free functions: each takes its inputs as arguments (a
 * CommandState or ServiceState snapshot, page indices, window titles, ids, reply bytes or a date)
 * and returns what the frame should show or send. The frame feeds these results to its menus,
 * toolbars and links, so the rules can be changed without touching the widgets. No state is shared
 * between calls except the lookup tables, which are function-local statics built on first use and
 * read only afterwards. The 5300 log-size request and reply parser, the dispatch key and query,
 * and the service-reset text form the byte-level side used by the comms handlers.
 */
#include "app/MainFrameRules.h"

#include <map>

#include "controls/LiteralText.h"
#include "docview/CommandIds.h"
#include "tables/Translation.h"

namespace frame {

namespace {

// Passes a UTF-8 literal through TranslateText, so every menu text below is looked up in the
// current language.
QString tr(const char* text)
{
    return TranslateText(QString::fromUtf8(text));
}

// Every result built here is marked handled; the defaults give no text, not checkable and
// unchecked, which is what the navigation buttons use.
CommandUi rule(bool enabled, QString text = {}, bool checkable = false, bool checked = false)
{
    CommandUi ui;
    ui.handled = true;
    ui.enabled = enabled;
    ui.text = std::move(text);
    ui.checkable = checkable;
    ui.checked = checked;
    return ui;
}

// The maker's web site named in the help messages.
const char* const kWebSite = "www.morvane-environmental.example";

} // namespace

// Ids with no case get a default-constructed CommandUi rather than one from rule(), so they are
// not marked handled by this code.
CommandUi UpdateRule(int id, const CommandState& s)
{
    // A request to the unit needs a connection and no transfer under way: connected but busy
    // disables Download Log, Clear Log, Set Time, Config Page and the parameter commands.
    const bool readyForRequest = s.connected && !s.busy;
    // A page button is checked while its page is the one in front.
    const auto pageInFront = [&s](int page) { return !s.editorInFront && s.pageIndex == page; };
    switch (id) {
    case cmd::ID_DOWNLOAD_LOG:
        return rule(readyForRequest, tr("&Download Log"));
    case cmd::ID_CLEAR_LOG:
        return rule(readyForRequest, tr("&Clear Log"));
    case cmd::ID_SET_TIME:
        return rule(readyForRequest, tr("Set Date and &Time"));
    case cmd::ID_CONNECT:
        // Connect is offered only while there is no connection and the unit has been reported in
        // range.
        return rule(!s.connected && s.inRange, tr("Connect"));
    case cmd::ID_QUOREL_CONNECT:
        return rule(s.connectOffered, tr("Connect"));
    case cmd::ID_DISCONNECT:
        return rule(s.connected, tr("Disconnect"));
    case cmd::ID_BACK:
        return rule(s.pageIndex > 0 && s.frameNavigation);
    case cmd::ID_FORWARD:
        // Forward is enabled if either the window list can step forward or a higher page has been
        // reached, and in both cases only while frame navigation is allowed.
        return rule((s.windowListCanGoForward || s.pageIndex < s.highestPage) && s.frameNavigation);
    // The new-graph commands follow the graph-page command: they work while a graph window is open.
    case cmd::ID_NEW_OVERLAY:
        return rule(s.graphDocumentCount > 0,
                    TranslateText(QStringLiteral("New Graph")) + QStringLiteral("..."));
    case cmd::ID_NEW_GRAPH:
        return rule(s.graphDocumentCount > 0 && s.frameNavigation);
    case cmd::ID_APP_HELP:
        return rule(true, QStringLiteral("&") + tr("Trelvix Application Help"));
    case cmd::ID_WINDOW_START_PAGE:
        return rule(true, QStringLiteral("&1 ") + tr("Start Page")); // checked by the Windows menu rules
    case cmd::ID_WINDOW_SESSION_SELECTOR:
        return rule(true, QStringLiteral("&2 ") + tr("Session Selector"));
    case cmd::ID_CONFIG_PAGE:
        return rule(readyForRequest, tr("Config Page"));
    case cmd::ID_EDIT_PARAMETERS:
    case cmd::ID_INSTRUMENT_PARAMETERS:
        return rule(readyForRequest, QStringLiteral("&") + tr("Instrument Parameters"));
    case cmd::ID_OPEN_PARAMETER_FILE:
        return rule(true, tr("Open Parameter File"));
    case cmd::ID_GRAPH_PAGE:
        // Unlike the other page buttons, the graph page's check comes straight from graphPageCheck
        // instead of the page index.
        return rule(s.graphDocumentCount > 0 && s.appNavigation, {}, true, s.graphPageCheck);
    case cmd::ID_SESSION_SELECTOR:
        return rule(s.appNavigation, {}, true, pageInFront(2));
    case cmd::ID_START_PAGE:
        return rule(s.appNavigation, {}, true, pageInFront(0));
    case cmd::ID_SERVICE_TOOL:
        return rule(true, {}, true, pageInFront(1));
    case cmd::ID_TILE:
        return rule(true, tr("&Tile"));
    case cmd::ID_CASCADE:
        return rule(true, tr("&Cascade"));
    case cmd::ID_WINDOW_CASCADE:
        return rule(true, tr("&Cascade"));
    case cmd::ID_WINDOW_TILE_HORZ:
        return rule(true, tr("&Tile"));
    case cmd::ID_APP_ABOUT:
        return rule(true, tr("&About Trelvix..."));
    case cmd::ID_APP_EXIT:
        return rule(true, tr("E&xit"));
    case cmd::ID_FILE_OPEN:
        return rule(s.appNavigation, tr("&Open"));
    case cmd::ID_FILE_SAVE:
        return rule(false);
    case cmd::ID_PREFERENCES:
        return rule(true, tr("&Preferences"));
    case cmd::ID_VIEW_TOOLBAR:
        return rule(true, tr("&Toolbar"), true, s.toolBarVisible);
    case cmd::ID_VIEW_STATUS_BAR:
        return rule(true, tr("&Status Bar"), true, s.statusBarVisible);
    default:
        return {};
    }
}

// Returns nullopt for ids that are not service buttons, so the caller can leave those alone;
// otherwise it returns whether the button should be shown, with Has(n) gating each button on its
// service feature.
std::optional<bool> ServiceButtonShown(int id, bool shownNow, const ServiceState& s)
{
    switch (id) {
    case cmd::ID_SERVICE_TOOL:
        return s.Has(2);
    case cmd::ID_LOW_RANGE_LINEARISATION:
        // Shown only for a connected unit whose model code is 133 and device type 2, and only with
        // service feature 1.
        return s.Has(1) && s.unitConnected && s.modelCode == 133 && s.deviceType == 2;
    case cmd::ID_TEST_REPORT:
        if (!s.Has(3) || !s.unitConnected)
            return false;
        // A K7 or Tlm unit leaves the button as it was.
        if (!shownNow && s.deviceTypeName != QLatin1String("Type K7") &&
            s.deviceTypeName != QLatin1String("Type Tlm"))
            return true;
        // Reached when the button is already shown or the unit is a K7 or Tlm: e.g. hidden with
        // "Type K7" stays hidden, shown with any type stays shown.
        return shownNow;
    case cmd::ID_DISPATCH:
        return s.Has(4) && s.unitConnected && s.deviceType == 1;
    case cmd::ID_SERVICE_RESET:
        return s.Has(5) && s.unitConnected && s.deviceType == 1;
    default:
        return std::nullopt;
    }
}

// Steps one page back, then falls through unvisited pages 3, 2 and 1 in turn; page 0 is taken
// without checking. E.g. from 4 with pages 3 and 2 unvisited and 1 visited: 3, then 2, then 1.
// From page 0 it returns -1, which the Back rule prevents by needing pageIndex above 0.
int StepPageBack(int pageIndex, const bool (&visited)[4])
{
    int page = pageIndex - 1;
    if (page == 3 && !visited[3])
        page = 2;
    if (page == 2 && !visited[2])
        page = 1;
    if (page == 1 && !visited[1])
        page = 0;
    return page;
}

// Steps one page forward, skipping unvisited pages 1 to 3; e.g. from 0 with page 1 unvisited and 2
// visited the result is 2. If none of 1 to 3 is visited the result is 4.
int StepPageForward(int pageIndex, const bool (&visited)[4])
{
    int page = pageIndex + 1;
    if (page == 1 && !visited[1])
        page = 2;
    if (page == 2 && !visited[2])
        page = 3;
    if (page == 3 && !visited[3])
        page = 4;
    return page;
}

// Builds at most nine window items numbered from &3. A current window past index 9 takes the first
// slot under ID_WINDOW_FIRST and the loop resumes at index 1, so titles[0] is then not listed:
// with 12 titles and current 11 the items are titles 11, 1 to 8, then More Windows. More Windows
// is appended whenever nine items were made.
std::vector<MenuItem> WindowMenuItems(const QStringList& titles, int currentIndex)
{
    std::vector<MenuItem> items;
    int i = 0;
    if (currentIndex > 9 && currentIndex < titles.size()) {
        items.push_back({cmd::ID_WINDOW_FIRST, QStringLiteral("&3 ") + LiteralText(titles[currentIndex])});
        i = 1;
    }
    for (int n = 0; n < titles.size() && i < 9 && i < titles.size(); ++n, ++i)
        items.push_back(
            {cmd::ID_WINDOW_FIRST + i, QStringLiteral("&%1 ").arg(i + 3) + LiteralText(titles[i])});
    if (i == 9)
        items.push_back({cmd::ID_MORE_WINDOWS, TranslateText(QStringLiteral("More Windows..."))});
    return items;
}

// Maps a window item id back to a title index, mirroring WindowMenuItems: slot 0 stands for the
// current window when that is past index 9. E.g. ID_WINDOW_FIRST + 4 with current 2 gives 4; ids
// outside the range or past the title count give -1.
int WindowItemTarget(int id, int currentIndex, int titleCount)
{
    if (id < cmd::ID_WINDOW_FIRST || id > cmd::ID_WINDOW_LAST)
        return -1;
    int k = id - cmd::ID_WINDOW_FIRST;
    if (k == 0 && currentIndex > 9)
        k = currentIndex;
    return k < titleCount ? k : -1;
}

// Case 213 changes only the session selector, so the start page keeps whatever value a default
// PageChecks holds.
PageChecks PageCheckMarks(int toolBarId, int currentIndex, bool unlistedPageInFront)
{
    PageChecks c;
    if (unlistedPageInFront) {
        c.startPage = false;
        c.sessionSelector = false;
        return c;
    }
    switch (toolBarId) {
    case 211:
        c.startPage = true;
        c.sessionSelector = false;
        break;
    case 213:
        c.sessionSelector = false; // the start page's mark stays as it was
        break;
    case 214:
        c.startPage = false;
        c.sessionSelector = true;
        break;
    case 215:
    case 281:
        // The tenth window (index 9) is not listed: "More Windows...", where it is found, takes the mark.
        c.startPage = false;
        c.sessionSelector = false;
        if (currentIndex >= 0 && currentIndex <= 9)
            c.windowItem = cmd::ID_WINDOW_FIRST + currentIndex;
        else if (currentIndex > 9)
            c.windowItem = cmd::ID_WINDOW_FIRST;
        break;
    default:
        c.startPage = true;
        c.sessionSelector = false;
        break;
    }
    return c;
}

// Scans from the end; in each run of adjacent separators only the last one is kept, and separators
// at either end are always removed. E.g. [sep, btn, sep, sep, btn, sep] gives {5, 2, 0}. Positions
// come out in descending order, so removing them in that order leaves the remaining positions
// valid.
std::vector<int> SeparatorsToRemove(const std::vector<bool>& isSeparator)
{
    std::vector<int> removed;
    const int n = int(isSeparator.size());
    int c = 0;
    for (int pos = n - 1; pos >= 0; --pos) {
        if (!isSeparator[std::size_t(pos)]) {
            c = 0;
            continue;
        }
        if (pos != 0 && pos != n - 1 && c == 0)
            c = 1;
        else
            removed.push_back(pos);
    }
    return removed;
}

// With feature 7 the two base bars 128 and 215 are swapped for 280 and 281, whose lists below
// start with the same buttons and add more.
int ServiceToolBarId(int id, bool feature7)
{
    if (!feature7)
        return id;
    if (id == 128)
        return 280;
    if (id == 215)
        return 281;
    return id;
}

// An unknown id returns a reference to a static empty list, so the returned reference stays valid
// for the life of the program in every case.
const std::vector<int>& ToolBarButtons(int id)
{
    static const std::map<int, std::vector<int>> bars = {
        {128, {32953, 57601, 57603, 0, 32805, 32806, 0, 32818, 32819, 32860}},
        {215,
         {57600, 57601, 57603, 0,     32805, 32806, 0,     32818, 32819, 32860, 0, 32969, 32867, 0,    32783,
          32782, 32875, 0,     32856, 32787, 32857, 32858, 0,     32794, 32795, 0, 32831, 0,     32836}},
        {280,
         {32953, 57601, 57603, 0, 32805, 32806, 0, 32818, 32966, 32819, 32860, 0, 32967, 32972, 32974,
          32975}},
        {281,
         {57600, 57601, 57603, 0, 32805, 32806, 0,     32818, 32966, 32819, 32860, 0, 32969, 32867, 0,
          32783, 32782, 32875, 0, 32856, 32787, 32857, 32858, 0,     32794, 32795, 0, 32831, 0,     32836,
          0,     32964, 32965, 0, 32972, 32968, 32971, 32970, 32995, 0,     32993, 0, 32991}},
    };
    static const std::vector<int> none;
    const auto it = bars.find(id);
    return it == bars.end() ? none : it->second;
}

// Returns the untranslated text for a button id, or an empty string for ids not in the table.
QString ToolTipKey(int id)
{
    static const std::map<int, const char*> tips = {
        {32805, "Go Back To Previous Page"},
        {32806, "Go To Next Page"},
        {32818, "Start Page"},
        {32819, "Session Selector"},
        {32860, "Graph Page"},
        {32867, "Print Graph"},
        {32865, "Select a Graph to View"},
        {32783, "Switch to Overlay Mode"},
        {32782, "Switch to Separate Mode"},
        {32786, "Show/Hide Points"},
        {32814, "Data Points"},
        {32863, "Show/Hide Vertical Grid"},
        {32864, "Show/Hide Horizontal Grid"},
        {32856, "Instantaneous"},
        {32787, "All Stel/TWA"},
        {32857, "All Stel"},
        {32858, "All TWA"},
        {32859, "Reset Zoom"},
        {32790, "Undo Zoom"},
        {32795, "Horizontal Zoom Only"},
        {32794, "Horizontal And Vertical Zoom"},
        {32831, "Insert Label"},
        {32866, "Show/Hide Events"},
        {32875, "Tabulated View"},
        {32938, "Copy"},
        {32939, "Paste"},
        {57634, "Copy"},
        {57637, "Paste"},
        {57635, "Cut"},
        {57669, "Help"},
        {32836, "Session Information"},
        {32969, "Email Session"},
        {32968, "Do Linearisation Comms"},
        {32971, "Show Cal Points"},
        {32970, "Show Nata Report"},
        {32995, "Insert Serial Number"},
        {57600, "New Graph"},
        {57601, "Open Session"},
        {57603, "Save Modified Sessions"},
        {57664, "About Trelvix"},
    };
    const auto it = tips.find(id);
    return it == tips.end() ? QString() : QString::fromUtf8(it->second);
}

// Topics with no entry, such as 3, 4 and 12, open the start page file.
QString HelpTopicPage(int topic)
{
    static const std::map<int, const char*> pages = {
        {1, "Opening Log File.htm"},
        {2, "Session Selector.htm"},
        {5, "graphing.htm"},
        {6, "graph styles general page.htm"},
        {7, "graph styles trace colour.htm"},
        {8, "graph styles graph colour.htm"},
        {9, "graph styles fonts page.htm"},
        {10, "graph options general page.htm"},
        {11, "graph options range page.htm"},
        {13, "Communications Preferences.htm"},
        {14, "Editing Application Preferences.htm"},
        {15, "File Preferences.htm"},
        {16, "Type A Instrument Parameters Page.htm"},
        {17, "Type B Instrument Parameters Page.htm"},
        {18, "Type C Instrument Parameters Page.htm"},
        {19, "Quorel 5300 Instrument Parameters Page.htm"},
        {20, "Tabulated View.htm"},
        {21, "Session Info.htm"},
        {22, "Setting the Quorel Time.htm"},
    };
    const auto it = pages.find(topic);
    return QString::fromUtf8(it == pages.end() ? "trelvix start page.htm" : it->second);
}

QString ManualMissingText()
{
    return QStringLiteral("On Line Help is not installed.  Please try reinstalling from your Trelvix CD or "
                          "alternatively you can download the online help by visiting ") +
           QLatin1String(kWebSite) + QStringLiteral(" and clicking on software updates.");
}

QString HelpMissingText()
{
    return QStringLiteral("On Line Help is not installed.  Please try reinstalling your Trelvix CD or "
                          "alternatively you can download the online help by visiting ") +
           QLatin1String(kWebSite) + QStringLiteral(" and clicking on software updates.");
}

QByteArray LogSizeRequest5300()
{
    // Transaction 0, protocol 0, length 6, unit 0, function 3, start register 36, count 4.
    static const char bytes[12] = {0, 0, 0, 0, 0, 6, 0, 3, 0, 0x24, 0, 4};
    // The explicit size keeps the embedded zero bytes; constructing from the pointer alone would
    // stop at the first zero.
    return QByteArray(bytes, sizeof bytes);
}

// The reply must hold at least 17 bytes; the bytes at 10, 12, 14 and 16 are joined with byte 16
// most significant. E.g. byte 10 = 1 and the others 0 gives 1. A shorter reply gives nullopt,
// which the log download does not treat as a zero size.
std::optional<std::uint32_t> LogSizeFromReply(const QByteArray& reply)
{
    if (reply.size() <= 16)
        return std::nullopt;
    const auto b = [&](int i) { return std::uint32_t(std::uint8_t(reply[i])); };
    return (b(16) << 24) | (b(14) << 16) | (b(12) << 8) | b(10);
}

// Sensor ranges other than 50, 200 and 1000 share the D_Other entry of the service settings.
QString DispatchKey(int sensorRange)
{
    switch (sensorRange) {
    case 50:
        return QStringLiteral("D_50");
    case 200:
        return QStringLiteral("D_200");
    case 1000:
        return QStringLiteral("D_1000");
    default:
        return QStringLiteral("D_Other");
    }
}

QByteArray DispatchQuery()
{
    return QByteArrayLiteral("#0?");
}

// Each write is a line "#value#address!\r\n": addresses 212 to 221 are set to 0, e.g.
// "#0#212!\r\n", then 222 to 224 get the year less 2007, the month and the day.
QByteArray ServiceResetText(const QDate& today)
{
    QByteArray text;
    const auto add = [&](int value, int address) {
        // Digits are the same bytes in every language code page.
        text += '#';
        text += QByteArray::number(value);
        text += '#';
        text += QByteArray::number(address);
        text += "!\r\n";
    };
    for (int address = 212; address <= 221; ++address)
        add(0, address);
    add(today.year() - 2007, 222);
    add(today.month(), 223);
    add(today.day(), 224);
    return text;
}

int TrayRebuildKind(int kindInUse)
{
    // Kind 0 is the infrared link put in place at closing, which starts no worker: the rebuild makes
    // the infrared link that does.
    return kindInUse == 0 ? 2 : kindInUse;
}

} // namespace frame
