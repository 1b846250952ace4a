// The main frame's menus, toolbar, update rules, tool tips and help.
#include "app/MainFrame.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStatusBar>
#include <QStyle>
#include <QUrl>

#include "app/MainFrameRules.h"
#include "app/MainToolBar.h"
#include "app/MenuLetters.h"
#include "app/RecentFiles.h"
#include "app/StartPage.h"
#include "app/ToolBarIcons.h"
#include "app/TrelvixApp.h"
#include "comms/CommsBase.h"
#include "controls/LiteralText.h"
#include "docview/CommandIds.h"
#include "platform/Paths.h"
#include "platform/Profile.h"
#include "platform/Prompt.h"
#include "tables/Translation.h"

namespace {

// One entry of a menu table. The text may carry a tab and a shortcut hint after the caption, and a
// null text makes the entry a separator, whose id is ignored.
struct Item
{
    const char* text; // null: separator
    int id;
};
// A top-level menu: its title, which buildMenus also gives the QMenu as its object name, and its
// entries in display order.
struct Popup
{
    const char* title;
    std::vector<Item> items;
};

constexpr Item kSep{nullptr, 0};

// Gives the menu table for a menu resource. Resource 215 gets the long set, with File, Edit, View,
// Quorel, Graph Options, Zoom, Windows and Help. Any other number gets the short set, with File,
// Edit, View, Quorel, Windows and Help. The Edit, Quorel, Windows and Help popups are the same in
// both sets.
std::vector<Popup> menuResource(int resource)
{
    // Connect here is ID_QUOREL_CONNECT and not ID_CONNECT. OnCommand treats it as a press of the
    // comms bar's Connect button, and does nothing unless connectOffered() holds.
    const Popup quorel{"&Quorel",
                       {{"Set Date and &Time", cmd::ID_SET_TIME},
                        {"&Download Log", cmd::ID_DOWNLOAD_LOG},
                        {"&Clear Log", cmd::ID_CLEAR_LOG},
                        {"&Edit Parameters", cmd::ID_EDIT_PARAMETERS},
                        {"&Open Parameter File", cmd::ID_OPEN_PARAMETER_FILE},
                        kSep,
                        {"Connect", cmd::ID_QUOREL_CONNECT},
                        {"Disconnect", cmd::ID_DISCONNECT}}};
    const Popup edit{"&Edit", {{"&Preferences", cmd::ID_PREFERENCES}}};
    const Popup windows{"&Windows",
                        {{"Tile", cmd::ID_TILE},
                         {"Cascade", cmd::ID_CASCADE},
                         kSep,
                         {"&1 Start Page", cmd::ID_WINDOW_START_PAGE},
                         {"&2 Session Selector", cmd::ID_WINDOW_SESSION_SELECTOR}}};
    const Popup help{
        "&Help", {{"&About Trelvix...", cmd::ID_APP_ABOUT}, {"&Trelvix Application Help", cmd::ID_APP_HELP}}};
    // Only the exact value 215 selects the long set. Every other resource falls through to the
    // short set below.
    if (resource == 215) {
        return {{"&File",
                 {{"&New Overlay...", cmd::ID_FILE_NEW},
                  {"&Open...\tCtrl+O", cmd::ID_FILE_OPEN},
                  {"&Save\tCtrl+S", cmd::ID_FILE_SAVE},
                  {"Save &As...", cmd::ID_FILE_SAVE_AS},
                  kSep,
                  {"&Close", cmd::ID_FILE_CLOSE},
                  {"Close &All", cmd::ID_CLOSE_ALL},
                  kSep,
                  {"Export.....", cmd::ID_EXPORT},
                  kSep,
                  {"&Print...\tCtrl+P", cmd::ID_FILE_PRINT},
                  {"Print Pre&view", cmd::ID_FILE_PRINT_PREVIEW},
                  {"P&rint Setup...", cmd::ID_FILE_PRINT_SETUP},
                  kSep,
                  kSep,
                  {"E&xit", cmd::ID_APP_EXIT}}},
                edit,
                // The view-mode items in the order the menu rules put them, translated there.
                {"&View",
                 {{"Overlay", cmd::ID_VIEW_OVERLAY},
                  {"Separate", cmd::ID_VIEW_SEPARATE},
                  {"Tabulated", cmd::ID_VIEW_TABULATED},
                  kSep,
                  {"Instantaneous", cmd::ID_VIEW_INSTANTANEOUS},
                  {"Stel/Twa", cmd::ID_VIEW_STELTWA},
                  {"All Stel", cmd::ID_VIEW_ALL_STEL},
                  {"All TWA", cmd::ID_VIEW_ALL_TWA},
                  kSep,
                  {"&Toolbar", cmd::ID_VIEW_TOOLBAR},
                  {"&Status Bar", cmd::ID_VIEW_STATUS_BAR},
                  kSep,
                  {"Labels", cmd::ID_LABELS},
                  {"Events", cmd::ID_EVENTS},
                  kSep,
                  {"Info", cmd::ID_SESSION_INFO}}},
                quorel,
                {"Graph &Options",
                 {{"Graph Preferences", cmd::ID_GRAPH_PREFERENCES},
                  {"Graph Style", cmd::ID_GRAPH_STYLE},
                  kSep,
                  {"Label Graph", cmd::ID_INSERT_LABEL}}},
                {"Zoom",
                 {{"Horizontal Only", cmd::ID_ZOOM_H},
                  {"Horizontal and Vertical", cmd::ID_ZOOM_HV},
                  {"Region Selector", cmd::ID_REGION_SELECTOR},
                  kSep,
                  {"Undo Zoom", cmd::ID_UNDO_ZOOM_MENU},
                  {"Reset Zoom", cmd::ID_RESET_ZOOM_MENU}}},
                windows,
                help};
    }
    // The two separators above Exit are where OnInitMenu puts the recent files. It inserts them
    // just above the separator next to Exit, so they land between the two separators.
    return {{"&File",
             {{"&New Overlay...", cmd::ID_NEW_OVERLAY},
              {"&Open...\tCtrl+O", cmd::ID_FILE_OPEN},
              {"Open &Parameter File", cmd::ID_OPEN_PARAMETER_FILE_2},
              kSep,
              kSep,
              {"E&xit", cmd::ID_APP_EXIT}}},
            edit,
            {"&View", {{"&Toolbar", cmd::ID_VIEW_TOOLBAR}, {"&Status Bar", cmd::ID_VIEW_STATUS_BAR}}},
            quorel,
            windows,
            help};
}

// Each item of the menu about to show gets an underlined letter of its own (frame::MenuLetters), over
// the texts the update rules have just set. An item whose text was lettered here and not set again
// since is lettered from the text it had before, so the letters stay the same from one show to the next.
void giveMenuLetters(QMenu* menu)
{
    // These are the property names kept on each action. They hold the text this function last set
    // and the caption it was lettered from.
    static const char* const kLettered = "trelvixLetteredText";
    static const char* const kBefore = "trelvixTextBeforeLetter";
    QList<QAction*> items;
    QStringList captions;
    for (QAction* a : menu->actions()) {
        // Separators and hidden items take no letter and are left out of both lists.
        if (a->isSeparator() || !a->isVisible())
            continue;
        items << a;
        // If the text still equals what was set here, no update rule changed it since. In that
        // case the stored caption is fed in again instead of the lettered text, so MenuLetters
        // always sees the same input.
        const bool ours = a->property(kLettered).toString() == a->text();
        captions << (ours ? a->property(kBefore).toString() : a->text());
    }
    // The result is indexed in step with items below, so it must hold one text per caption.
    const QStringList lettered = frame::MenuLetters(captions);
    for (qsizetype i = 0; i < items.size(); ++i) {
        items[i]->setProperty(kBefore, captions[i]);
        items[i]->setProperty(kLettered, lettered[i]);
        // Only an item whose lettered text differs from its current text gets written.
        if (items[i]->text() != lettered[i])
            items[i]->setText(lettered[i]);
    }
}

// Translated view-mode texts of the graph menu.
const std::vector<std::pair<int, const char*>> kViewModeTexts = {
    {cmd::ID_VIEW_OVERLAY, "Overlay"},     {cmd::ID_VIEW_SEPARATE, "Separate"},
    {cmd::ID_VIEW_TABULATED, "Tabulated"}, {cmd::ID_VIEW_INSTANTANEOUS, "Instantaneous"},
    {cmd::ID_VIEW_STELTWA, "Stel/Twa"},    {cmd::ID_VIEW_ALL_STEL, "All Stel"},
    {cmd::ID_VIEW_ALL_TWA, "All TWA"},
};

// Accelerators of resource 128.
const std::vector<std::pair<int, QKeySequence>>& accelerators()
{
    // The first key for each command, built once. Action gives these keys to the matching command,
    // and buildMenus creates an action for every one of them.
    static const std::vector<std::pair<int, QKeySequence>> keys = {
        {cmd::ID_EDIT_COPY, QKeySequence(Qt::CTRL | Qt::Key_C)},
        {cmd::ID_FILE_NEW, QKeySequence(Qt::CTRL | Qt::Key_N)},
        {cmd::ID_FILE_OPEN, QKeySequence(Qt::CTRL | Qt::Key_O)},
        {cmd::ID_FILE_PRINT, QKeySequence(Qt::CTRL | Qt::Key_P)},
        {cmd::ID_PREFERENCES, QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_P)},
        {cmd::ID_FILE_SAVE, QKeySequence(Qt::CTRL | Qt::Key_S)},
        {cmd::ID_EDIT_PASTE, QKeySequence(Qt::CTRL | Qt::Key_V)},
        {cmd::ID_EDIT_UNDO, QKeySequence(Qt::ALT | Qt::Key_Backspace)},
        {cmd::ID_EDIT_CUT, QKeySequence(Qt::SHIFT | Qt::Key_Delete)},
        {cmd::ID_HELP, QKeySequence(Qt::Key_F1)},
        {cmd::ID_CONTEXT_HELP, QKeySequence(Qt::SHIFT | Qt::Key_F1)},
        {cmd::ID_NEXT_PANE, QKeySequence(Qt::Key_F6)},
        {cmd::ID_PREV_PANE, QKeySequence(Qt::SHIFT | Qt::Key_F6)},
    };
    return keys;
}
// Extra keys for commands that already have a first key. Action adds them after the first key, so
// ID_EDIT_COPY answers to both Ctrl+C and Ctrl+Insert.
const std::vector<std::pair<int, QKeySequence>>& secondAccelerators()
{
    static const std::vector<std::pair<int, QKeySequence>> keys = {
        {cmd::ID_EDIT_COPY, QKeySequence(Qt::CTRL | Qt::Key_Insert)},
        {cmd::ID_EDIT_PASTE, QKeySequence(Qt::SHIFT | Qt::Key_Insert)},
        {cmd::ID_EDIT_CUT, QKeySequence(Qt::CTRL | Qt::Key_X)},
        {cmd::ID_EDIT_UNDO, QKeySequence(Qt::CTRL | Qt::Key_Z)},
    };
    return keys;
}

} // namespace

// Returns the single QAction for a command id and creates it on first use. Menus, the toolbar and
// UpdateCommandUI all work on this shared action, so its text, enabled state and check mark are
// the same everywhere.
QAction* CMainFrame::Action(int id)
{
    if (QAction* a = m_actions.value(id, nullptr))
        return a;
    auto* a = new QAction(this);
    // The id is kept in the action's data. RemoveMenuItem uses it to find menu entries.
    a->setData(id);
    // The two page commands and the two bar toggles are checkable from the start. Other commands
    // become checkable only when a view or an update rule asks for it.
    if (id == cmd::ID_WINDOW_START_PAGE || id == cmd::ID_WINDOW_SESSION_SELECTOR ||
        id == cmd::ID_VIEW_TOOLBAR || id == cmd::ID_VIEW_STATUS_BAR)
        a->setCheckable(true);
    // A command with accelerators is added to the frame itself with a window-wide context. Its
    // keys then work while the window is active, even when its menu is not on the bar.
    for (const auto& [key, seq] : accelerators()) {
        if (key == id) {
            QList<QKeySequence> seqs{seq};
            for (const auto& [key2, seq2] : secondAccelerators()) {
                if (key2 == id)
                    seqs.push_back(seq2);
            }
            a->setShortcuts(seqs);
            a->setShortcutContext(Qt::WindowShortcut);
            addAction(a);
        }
    }
    // Every trigger goes through OnCommand. That call can run dialogs or close the frame through
    // ID_APP_EXIT, so the QPointer checks that the frame still exists before the states are
    // refreshed.
    connect(a, &QAction::triggered, this, [this, id] {
        const QPointer<CMainFrame> self(this);
        OnCommand(id);
        // A click toggles a checkable page button by itself; its mark follows the rules again at once
        // (a No to the question a page switch asks leaves the window in front as it was), not at the
        // next idle update.
        if (self && !m_closing)
            UpdateCommandUIUnlessBusy();
    });
    m_actions.insert(id, a);
    return a;
}

// Switches to a menu set, then renames its top-level items by position with translated captions.
// Captions past the number of items, or items past the number of captions, are left alone. For
// example, three captions on a six-menu bar rename only the first three.
void CMainFrame::UseFrameMenu(int menuResource, const QStringList& captions)
{
    buildMenus(menuResource);
    // The captions go to the set just put in place; each item keeps its drop-down menu.
    const QList<QAction*> tops = m_menuBars.value(menuResource);
    for (qsizetype i = 0; i < captions.size() && i < tops.size(); ++i)
        tops[i]->setText(TranslateText(captions[i]));
}

// The current texts of the bar's top-level items, in order, as UseFrameMenu sets them.
QStringList CMainFrame::MenuCaptions() const
{
    QStringList captions;
    for (QAction* top : menuBar()->actions())
        captions << top->text();
    return captions;
}

// Puts a menu set on the bar. It does nothing when the resource is already the current one.
void CMainFrame::buildMenus(int resource)
{
    if (resource == m_menuResource)
        return;
    m_menuResource = resource;
    QMenuBar* bar = menuBar();
    // Each menu resource is built once and kept; a switch only exchanges the bar's top-level items,
    // so a menu whose command switches pages is never deleted under its own signal.
    for (QAction* top : bar->actions())
        bar->removeAction(top);
    // A set built before is put back as it was, including texts and separators left by earlier
    // menu updates.
    if (const auto it = m_menuBars.constFind(resource); it != m_menuBars.cend()) {
        bar->addActions(*it);
        return;
    }
    // Creating the accelerator actions first makes their keys work even for commands that appear
    // in no menu of this set.
    for (const auto& [id, seq] : accelerators())
        Action(id);
    QList<QAction*> tops;
    for (const Popup& popup : menuResource(resource)) {
        // The object name stays the untranslated title even after UseFrameMenu changes the
        // caption. TopMenu can therefore find "&Windows" or "&File" in any language.
        auto* menu = new QMenu(QString::fromUtf8(popup.title), bar);
        menu->setObjectName(QString::fromUtf8(popup.title));
        // Qt's own separator hiding is turned off. The separators shown are the ones the tables
        // give, less what TidyMenuSeparators removes.
        menu->setSeparatorsCollapsible(false);
        // The frame filters each menu's events so that eventFilter can catch F1 while a menu is
        // open.
        menu->installEventFilter(this);
        for (const Item& item : popup.items) {
            if (!item.text) {
                menu->addSeparator();
                continue;
            }
            QAction* a = Action(item.id);
            const QString text = QString::fromUtf8(item.text);
            // The shortcut hint after the tab is dropped, so "&Open...\tCtrl+O" becomes
            // "&Open...". The keys themselves come from the accelerator tables. Because actions
            // are shared, the text last set for an id is used in every set.
            a->setText(text.section(QLatin1Char('\t'), 0, 0));
            menu->addAction(a);
        }
        // Before each show, the window items and recent files are rebuilt and the states and texts
        // updated. Letters come last so they are chosen from the final texts.
        connect(menu, &QMenu::aboutToShow, this, [this, menu] {
            OnInitMenu();
            UpdateCommandUI();
            giveMenuLetters(menu);
        });
        tops.push_back(menu->menuAction());
    }
    m_menuBars.insert(resource, tops);
    bar->addActions(tops);
}

// Looks up a top-level menu of the current set by its untranslated title. It returns null when the
// set has no such menu.
QMenu* CMainFrame::TopMenu(const QString& title) const
{
    for (QAction* a : menuBar()->actions()) {
        if (a->menu() && a->menu()->objectName() == title)
            return a->menu();
    }
    return nullptr;
}

// Enables or disables the first count top-level items. A count larger than the bar is cut to the
// bar's size.
void CMainFrame::EnableTopMenus(int count, bool enable)
{
    const QList<QAction*> tops = menuBar()->actions();
    for (int i = 0; i < count && i < tops.size(); ++i)
        tops[i]->setEnabled(enable);
    menuBar()->update();
}

// Maps the requested id through ServiceToolBarId and loads those buttons from the shared actions.
// Each tool tip is the translated tip key. With no key, it is the action's text without the
// ampersands, so "&Open..." becomes "Open...".
void CMainFrame::LoadMainToolBar(int id)
{
    const int loaded = frame::ServiceToolBarId(id, CTrelvixApp::HasServiceFeature(7));
    const std::vector<int>& buttons = frame::ToolBarButtons(loaded);
    if (!buttons.empty()) {
        m_toolBar->Load(buttons, [this](int b) { return Action(b); });
        for (int b : buttons) {
            if (QAction* button = m_toolBar->Button(b)) {
                button->setIcon(ToolBarIcon(b));
                const QString key = frame::ToolTipKey(b);
                button->setToolTip(key.isEmpty() ? Action(b)->text().remove(QLatin1Char('&'))
                                                 : TranslateText(key));
            }
        }
    }
    m_toolBarId = loaded; // the menu set follows the active child frame, not the toolbar
    // A fresh load shows the service buttons again only when their rules say so.
    m_serviceShown.clear();
    applyServiceButtons();
}

void CMainFrame::HideToolBarButton(int id)
{
    m_toolBar->HideButton(id);
}

void CMainFrame::ShowToolBarButton(int id)
{
    m_toolBar->ShowButton(id);
}

// Takes every entry with this id out of the menu, skipping separators, and then tidies the
// separators. The action itself is not deleted, because it is the shared one kept in m_actions.
void CMainFrame::RemoveMenuItem(QMenu* menu, int id)
{
    if (!menu)
        return;
    for (QAction* a : menu->actions()) {
        if (!a->isSeparator() && a->data().toInt() == id)
            menu->removeAction(a);
    }
    TidyMenuSeparators(menu);
}

// The positions are worked out on a snapshot of the menu's actions. Removing by pointer from that
// snapshot therefore stays correct while earlier entries disappear. Separators are deleted after
// removal, while shared command actions are not.
void CMainFrame::TidyMenuSeparators(QMenu* menu)
{
    if (!menu)
        return;
    const QList<QAction*> items = menu->actions();
    std::vector<bool> separators;
    for (QAction* a : items)
        separators.push_back(a->isSeparator());
    for (int pos : frame::SeparatorsToRemove(separators)) {
        menu->removeAction(items[pos]);
        items[pos]->deleteLater();
    }
}

void CMainFrame::OnInitMenu()
{
    // A minimized frame leaves its menus as they are.
    if (isMinimized())
        return;

    // Window items.
    QMenu* windows = TopMenu(QStringLiteral("&Windows"));
    // The window entries from the last show, and their separator, are removed and deleted before
    // being rebuilt from the current titles.
    for (QAction* a : std::as_const(m_windowItems)) {
        if (windows)
            windows->removeAction(a);
        a->deleteLater();
    }
    m_windowItems.clear();
    const QStringList titles = WindowTitleList();
    const int currentIndex = m_windowList.GetCurrentIndex();
    const std::vector<frame::MenuItem> windowItems = frame::WindowMenuItems(titles, currentIndex);
    if (!windowItems.empty() && windows) {
        // The separator above the window items comes and goes with them.
        QAction* separator = windows->addSeparator();
        m_windowItems.push_back(separator);
    }
    for (const frame::MenuItem& item : windowItems) {
        // These entries are kept outside m_actions, so UpdateCommandUI never touches them. Their
        // check marks are set below.
        auto* a = new QAction(item.text, this);
        a->setData(item.id);
        a->setCheckable(true);
        const int id = item.id;
        connect(a, &QAction::triggered, this, [this, id] { OnCommand(id); });
        if (windows)
            windows->addAction(a);
        m_windowItems.push_back(a);
    }

    // Page check marks.
    CTrelvixApp* app = CTrelvixApp::theApp();
    QMdiSubWindow* front = MdiArea() ? MdiArea()->currentSubWindow() : nullptr;
    // The config frame, or the built service page view, counts as a page in front that has no
    // entry of its own in the window list, but only while it is visible.
    const bool unlistedPageInFront =
        app && front && front->isVisible() &&
        (app->IsConfigFrame(front) || (front->widget() && front->widget() == app->BuiltServicePageView()));
    const frame::PageChecks checks = frame::PageCheckMarks(m_toolBarId, currentIndex, unlistedPageInFront);
    // An empty optional leaves that page command's mark as it was.
    if (checks.startPage)
        Action(cmd::ID_WINDOW_START_PAGE)->setChecked(*checks.startPage);
    if (checks.sessionSelector)
        Action(cmd::ID_WINDOW_SESSION_SELECTOR)->setChecked(*checks.sessionSelector);
    // A windowItem of 0 clears every window entry's mark.
    for (QAction* a : std::as_const(m_windowItems)) {
        if (!a->isSeparator())
            a->setChecked(checks.windowItem != 0 && a->data().toInt() == checks.windowItem);
    }

    // View-mode items of the graph menu.
    if (frame::IsGraphToolBar(m_toolBarId)) {
        for (const auto& [id, text] : kViewModeTexts)
            Action(id)->setText(TranslateText(QString::fromUtf8(text)));
    }

    // Recent files, before the separator above Exit.
    QMenu* file = TopMenu(QStringLiteral("&File"));
    if (!file)
        return;
    // Every recent-file action is taken out first. The actions stay in m_actions and are inserted
    // again below for each slot that holds a path.
    for (int id = cmd::ID_RECENT_FIRST; id <= cmd::ID_RECENT_LAST; ++id)
        file->removeAction(Action(id));
    const recent::List list = recent::Read();
    // An empty first slot means no recent files are shown. This return also skips the separator
    // tidy at the end.
    if (list[0].isEmpty())
        return;
    QAction* exitAction = Action(cmd::ID_APP_EXIT);
    const QList<QAction*> items = file->actions();
    const qsizetype exitPos = items.indexOf(exitAction);
    // The entries go above the separator directly over Exit, or above Exit when there is no such
    // separator.
    QAction* before = exitAction;
    if (exitPos > 0 && items[exitPos - 1]->isSeparator())
        before = items[exitPos - 1];
    // Empty slots are skipped. The id still matches its slot, so OnCommand reads "Recent File n"
    // with n equal to the id minus ID_RECENT_FIRST plus one.
    for (int i = 0; i < recent::kCount; ++i) {
        if (list[std::size_t(i)].isEmpty())
            continue;
        QAction* a = Action(cmd::ID_RECENT_FIRST + i);
        a->setText(LiteralText(list[std::size_t(i)])); // the command opens the stored path, not this text
        file->insertAction(before, a);
    }
    for (QAction* top : menuBar()->actions())
        TidyMenuSeparators(top->menu());
}

void CMainFrame::UpdateCommandUIUnlessBusy()
{
    // No update runs while a popup or a modal dialog is active.
    if (!QApplication::activePopupWidget() && !QApplication::activeModalWidget())
        UpdateCommandUI();
}

// Takes a snapshot of the frame, comms and app state. Each action then goes to the first party
// that claims it: the start page in front, then the active view, then the frame's update rules.
void CMainFrame::UpdateCommandUI()
{
    CTrelvixApp* app = CTrelvixApp::theApp();
    frame::CommandState s;
    s.connected = m_unitConnected != 0;
    s.inRange = m_inRange != 0;
    s.busy = m_comms && m_comms->IsBusy();
    s.connectOffered = connectOffered();
    s.pageIndex = m_pageIndex;
    s.highestPage = m_highestPage;
    s.frameNavigation = m_navigation != 0;
    s.appNavigation = app ? app->IsNavigationEnabled() : true;
    s.windowListCanGoForward = m_windowList.CanGoForward();
    s.graphDocumentCount = app ? app->GraphDocumentCount() : 0;
    s.graphPageCheck = app && app->GraphPageCheck();
    s.toolBarVisible = m_toolBar->isVisible();
    s.statusBarVisible = statusBar()->isVisible();

    QMdiSubWindow* child = MdiArea() ? MdiArea()->activeSubWindow() : nullptr;
    s.editorInFront = app && child && child->isVisible() && app->IsConfigFrame(child);
    auto* view = child ? dynamic_cast<CommandTarget*>(child->widget()) : nullptr;
    auto* startPage = child ? qobject_cast<CStartPage*>(child->widget()) : nullptr;
    // Only the actions in m_actions are updated. The window entries built in OnInitMenu are not.
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it) {
        const int id = it.key();
        QAction* a = it.value();
        // A command the start page takes is always enabled and leaves any radio group.
        if (startPage && startPage->OnUpdateCommand(id, a)) {
            a->setEnabled(true); // the page sets the text of the commands it takes
            setRadioGroup(a, 0);
            continue;
        }
        bool enabled = a->isEnabled();
        bool checked = a->isChecked();
        QString text;
        // The view starts from the action's current enabled and checked values, and may leave them
        // unchanged.
        if (view && view->OnUpdateCommand(id, enabled, checked, text)) {
            a->setEnabled(enabled);
            // A view's check mark makes the action checkable, and it stays checkable after that.
            if (checked)
                a->setCheckable(true); // a view's check or radio mark
            if (a->isCheckable())
                a->setChecked(checked);
            if (!text.isEmpty())
                a->setText(text);
            setRadioGroup(a, view->CommandRadioGroup(id));
            continue;
        }
        // A command not taken by the view leaves any radio group it was in.
        setRadioGroup(a, 0);
        const frame::CommandUi ui = frame::UpdateRule(id, s);
        if (ui.handled) {
            a->setEnabled(ui.enabled);
            if (ui.checkable) {
                a->setCheckable(true);
                a->setChecked(ui.checked);
            }
            if (!ui.text.isEmpty())
                a->setText(ui.text);
            continue;
        }
        // A command nobody handles is shown disabled.
        a->setEnabled(HasHandler(id) || (view != nullptr));
    }
    applyServiceButtons();
}

// Puts an action into the radio group with this number, or takes it out of any group when the
// number is 0. Each nonzero number gets one group, created on first use and owned by the frame.
void CMainFrame::setRadioGroup(QAction* action, int group)
{
    QActionGroup* wanted = nullptr;
    if (group != 0) {
        QActionGroup*& g = m_radioGroups[group];
        if (!g) {
            // Exclusive for the drawing (a radio dot), optional so that the view, not the group,
            // decides what stays chosen: a choice clicked again may turn off (a response-time test).
            g = new QActionGroup(this);
            // ExclusiveOptional still draws a radio dot but lets the view decide what stays
            // chosen. A choice clicked again can therefore turn off.
            g->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
        }
        wanted = g;
    }
    if (action->actionGroup() != wanted)
        action->setActionGroup(wanted);
}

// The commands answered in OnCommand's switch or by the application, plus the recent-file range.
// UpdateCommandUI uses this for ids that no view or rule claims.
bool CMainFrame::HasHandler(int id) const
{
    static const QSet<int> handled = {
        cmd::ID_DOWNLOAD_LOG, cmd::ID_CLEAR_LOG, cmd::ID_SET_TIME, cmd::ID_SET_TIME_2, cmd::ID_CONNECT,
        cmd::ID_QUOREL_CONNECT, cmd::ID_DISCONNECT, cmd::ID_BACK, cmd::ID_FORWARD, cmd::ID_NEW_OVERLAY,
        cmd::ID_NEW_GRAPH, cmd::ID_CLOSE_ALL, cmd::ID_APP_HELP, cmd::ID_HELP, cmd::ID_WINDOW_START_PAGE,
        cmd::ID_WINDOW_SESSION_SELECTOR, cmd::ID_CONFIG_PAGE, cmd::ID_MORE_WINDOWS, cmd::ID_TEST_REPORT,
        cmd::ID_DISPATCH, cmd::ID_SERVICE_RESET, cmd::ID_REDOCK, cmd::ID_WINDOW_CASCADE, cmd::ID_CASCADE,
        cmd::ID_WINDOW_TILE_HORZ, cmd::ID_TILE, cmd::ID_APP_EXIT, cmd::ID_VIEW_TOOLBAR,
        cmd::ID_VIEW_STATUS_BAR,
        // the application's
        cmd::ID_APP_ABOUT, cmd::ID_PREFERENCES, cmd::ID_OPEN_PARAMETER_FILE, cmd::ID_OPEN_PARAMETER_FILE_2,
        cmd::ID_EDIT_PARAMETERS, cmd::ID_INSTRUMENT_PARAMETERS, cmd::ID_START_PAGE, cmd::ID_SESSION_SELECTOR,
        cmd::ID_GRAPH_PAGE, cmd::ID_SERVICE_TOOL, cmd::ID_LOW_RANGE_LINEARISATION, cmd::ID_FILE_OPEN};
    return handled.contains(id) || (id >= cmd::ID_RECENT_FIRST && id <= cmd::ID_RECENT_LAST);
}

void CMainFrame::applyServiceButtons()
{
    frame::ServiceState s;
    // Bit f of the mask is set when service feature f is present. Features 0 to 31 are checked.
    for (int f = 0; f < 32; ++f) {
        if (CTrelvixApp::HasServiceFeature(f))
            s.features |= 1u << f;
    }
    if (m_comms) {
        s.unitConnected = m_comms->IsUnitConnected();
        s.deviceType = m_comms->GetDeviceType();
        s.modelCode = m_comms->GetModelCode();
        s.deviceTypeName = m_comms->GetDeviceTypeName();
    }
    for (int id : {cmd::ID_SERVICE_TOOL, cmd::ID_LOW_RANGE_LINEARISATION, cmd::ID_TEST_REPORT,
                   cmd::ID_DISPATCH, cmd::ID_SERVICE_RESET}) {
        // A button with no recorded state since the last toolbar load starts from the toolbar's
        // own hidden flag.
        const bool known = m_serviceShown.contains(id);
        const bool now = m_serviceShown.value(id, !m_toolBar->IsButtonHidden(id));
        // An empty result means the rule leaves that button as it is.
        const std::optional<bool> next = frame::ServiceButtonShown(id, now, s);
        // A button with no record passes even when the state is unchanged, so it is recorded and
        // applied once. Right after LoadMainToolBar, for example, a visible button the rule keeps
        // shown gets ShowToolBarButton one time, and is skipped from then on.
        if (!next || (known && *next == now))
            continue; // only a change reaches the toolbar
        m_serviceShown.insert(id, *next);
        if (*next)
            ShowToolBarButton(id);
        else
            HideToolBarButton(id);
    }
}

// Status pane 1 is cleared first, so a command with no tip key leaves it empty. A tip is cut to 80
// characters and also shown in that pane.
QString CMainFrame::OnToolTip(int id)
{
    SetStatusText(1, QString());
    const QString key = frame::ToolTipKey(id);
    if (key.isEmpty())
        return {};
    const QString text = TranslateText(key).left(80);
    SetStatusText(1, text);
    return text;
}

void CMainFrame::OpenUserManual()
{
    const QString path = Paths::InstallFolder() + QStringLiteral("/Trelvix_UserManual.pdf");
    // The same message is shown whether the file is missing or the system fails to open it.
    if (!QFileInfo::exists(path) || !QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        Prompt::current().information(frame::ManualMissingText());
}

void CMainFrame::OnHelp()
{
    // The help pages are installed as HTML files in the install folder's "help" folder.
    const QString path =
        Paths::InstallFolder() + QStringLiteral("/help/") + frame::HelpTopicPage(m_helpTopic);
    if (!QFileInfo::exists(path) || !QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        Prompt::current().information(frame::HelpMissingText());
}

// Handles mouse events during a trace drag, and F1 on the menus buildMenus attached to.
bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    // A trace dragged between graph windows: the drag cursor while the left button is down;
    // otherwise the drag is over and the flag is cleared.
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonRelease) {
        // Nothing is done unless a drag flag or the frame's own cursor is active.
        if (m_traceDragFlag || m_dragCursorShown) {
            const bool leftDown = static_cast<QMouseEvent*>(event)->buttons().testFlag(Qt::LeftButton);
            if (m_traceDragFlag && leftDown) {
                // A drag a graph chart began shows its own drop cursors; the frame's cursor gives way.
                if (!m_dragCursorShown && !m_traceDragSource) {
                    // The override cursor is pushed only once per drag.
                    QApplication::setOverrideCursor(Qt::DragMoveCursor);
                    m_dragCursorShown = true;
                }
            } else {
                m_traceDragFlag = 0;
                // The cursor is restored only if this filter pushed it, which keeps Qt's override
                // cursor stack balanced.
                if (m_dragCursorShown)
                    QApplication::restoreOverrideCursor();
                m_dragCursorShown = false;
            }
        }
        // Mouse events always go on to their target.
        return QMainWindow::eventFilter(watched, event);
    }
    // F1 pressed while a menu is open opens the manual once per key press.
    if (event->type() == QEvent::KeyPress && qobject_cast<QMenu*>(watched)) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F1) {
            // m_f1Armed is cleared on the first press and set again on release. Holding F1, or its
            // auto-repeats, therefore opens the manual only once.
            if (!key->isAutoRepeat() && m_f1Armed) {
                m_f1Armed = 0;
                OpenUserManual();
            }
            // F1 is consumed so the open menu does not act on it.
            return true;
        }
    } else if (event->type() == QEvent::KeyRelease && qobject_cast<QMenu*>(watched)) {
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1)
            m_f1Armed = 1;
    }
    return QMainWindow::eventFilter(watched, event);
}
