#pragma once
// The main frame's rules as pure functions: the enable, check and text rules of its commands, the
// service toolbar buttons, page stepping for back and forward, the Windows menu items and check marks,
// separator tidying, tool-tip and help texts, and the bytes of the service requests.
// No widgets are touched here; the frame applies the answers.

#include <cstdint>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

namespace frame {

// What the command rules read. "connected" is the frame's unit-connected flag (set by the
// connection-state messages); "busy" is the comms object's busy state.
struct CommandState
{
    bool connected = false;
    bool inRange = false;
    bool busy = false;
    // The comms bar's Connect button offers to connect (enabled, no unit connected).
    bool connectOffered = false;
    int pageIndex = 0;   // 0 start page, 1 service page, 2 session selector, 3 graph page
    int highestPage = 2; // the highest page the forward step may reach
    // The parameter editor is the window in front. It has no page button of its own, and the current
    // page stays the one it was opened from, whose button must not claim the front meanwhile.
    bool editorInFront = false;
    bool frameNavigation = true;
    bool appNavigation = true;
    bool windowListCanGoForward = false;
    int graphDocumentCount = 0;
    bool graphPageCheck = false;
    bool toolBarVisible = true;
    bool statusBarVisible = true;
};

// The state a rule sets; `text` empty leaves the item's text as it is.
struct CommandUi
{
    bool handled = false; // false: no rule for this id
    bool enabled = true;
    bool checked = false;
    bool checkable = false; // false: the rule leaves the check mark alone
    QString text;
};

// The update rule of command `id`; texts are translated.
CommandUi UpdateRule(int id, const CommandState& s);

// What the service toolbar-button rules read.
struct ServiceState
{
    unsigned features = 0;      // bit n set: service feature n granted
    bool unitConnected = false; // the comms object's IsUnitConnected
    int deviceType = 0;
    int modelCode = 0;
    QString deviceTypeName;
    bool Has(int feature) const { return feature >= 0 && feature < 32 && (features >> feature) & 1u; }
};

// The new shown state of service button `id` (32966, 32967, 32972, 32974, 32975) given whether it is
// shown now; nullopt for other ids. The rules never disable a command.
std::optional<bool> ServiceButtonShown(int id, bool shownNow, const ServiceState& s);

// Page stepping of the back and forward commands when the window list does not step. `visited` is
// indexed by page (0 start page, 1 service page, 2 session selector, 3 graph page). The result is the
// new page index; the caller runs the page's command for 0..2 (back) or 0..3 (forward) only.
int StepPageBack(int pageIndex, const bool (&visited)[4]);
int StepPageForward(int pageIndex, const bool (&visited)[4]);

// One item of the Windows menu.
struct MenuItem
{
    int id = 0;
    QString text;
};
// The window items after the two page items, from the titles of the window list (head first) and its
// current index; "More Windows..." (translated) closes the list when nine items were made.
std::vector<MenuItem> WindowMenuItems(const QStringList& titles, int currentIndex);
// The window (list position) that window item `id` names, or -1 when it names none. Item 32920 names
// the current window when the current index is above 9, else the first one.
int WindowItemTarget(int id, int currentIndex, int titleCount);

// The check marks of the Windows menu by loaded toolbar id. A page the menu does not list (the
// parameter editor, the service page) in front checks nothing: the start page, the service page and
// the editor load the same toolbar, so the id alone cannot tell that the start page is in front.
struct PageChecks
{
    std::optional<bool> startPage;       // 32917
    std::optional<bool> sessionSelector; // 32918
    int windowItem = 0;                  // window item to check, 0 none
};
PageChecks PageCheckMarks(int toolBarId, int currentIndex, bool unlistedPageInFront = false);

// Positions (descending) of the separators TidyMenuSeparators removes from a menu whose items are
// given as "is a separator" flags, top first.
std::vector<int> SeparatorsToRemove(const std::vector<bool>& isSeparator);

// The toolbar id a page asks for, after the service-mode change (128 -> 280, 215 -> 281 while
// feature 7 is granted).
int ServiceToolBarId(int id, bool feature7);
// True for the toolbar ids of the graph pages (215, 281).
inline bool IsGraphToolBar(int id)
{
    return id == 215 || id == 281;
}
// The buttons of toolbar resource `id` (0 = separator); empty for ids without a resource.
const std::vector<int>& ToolBarButtons(int id);

// The English tool-tip text of command `id`, or an empty text.
QString ToolTipKey(int id);
// The help page of topic `topic`.
QString HelpTopicPage(int topic);
// The messages of a missing manual and a missing help file (shown as they stand).
QString ManualMissingText();
QString HelpMissingText();

// The 12-byte Modbus/TCP read of the 5300's log size: registers 36..39.
QByteArray LogSizeRequest5300();
// The log size of a 5300 size reply: bytes 16, 14, 12 and 10, most significant first. nullopt when the
// reply holds 16 bytes or fewer (no check is made then).
std::optional<std::uint32_t> LogSizeFromReply(const QByteArray& reply);
// The service settings key of a sensor range: "D_50", "D_200", "D_1000" or "D_Other".
QString DispatchKey(int sensorRange);
// The dispatch query text "#0?".
QByteArray DispatchQuery();
// The service reset write of `today`: 13 "#value#address!\r\n" groups.
QByteArray ServiceResetText(const QDate& today);

// The comms kind the tray rebuild uses after a disconnect, given the link built (1 serial, 2 infrared,
// 3 Bluetooth, 4 the 5300's Modbus link): that link again; the working infrared link after kind 0.
int TrayRebuildKind(int kindInUse);

} // namespace frame
