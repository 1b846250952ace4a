// The graph window's menu and toolbar states with a fake host and a fake comms object: the view-mode
// and layout items taken out and their buttons hidden, the production buttons by service feature,
// device code, link and linearisation flag (each shown or hidden once per change), texts and marks,
// undo and reset, save; and the window commands and keys: labels, events, tile, cascade, the
// no-sensor channels, Ctrl+F11 and Ctrl+F12 with and without service feature 0, and the toolbar
// loaded when the window takes the focus.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "controls/ControlId.h"
#include "docview/CommandIds.h"
#include "graph/GasT100Dlg.h"
#include "graph/ProductionButtons.h"
#include "tests/graph/menu/MenuTestHost.h"
#include "tests/graph/view/GraphViewFixture.h"

namespace {

struct UiState
{
    bool handled = false;
    bool enabled = false;
    bool checked = false;
    QString text;
};

UiState Update(CGraphView& view, int id)
{
    UiState s;
    s.handled = view.OnUpdateCommand(id, s.enabled, s.checked, s.text);
    return s;
}

// A toolbar button the host was never asked about is shown, as the loaded toolbar shows it.
bool ButtonShown(const MenuTestHost& host, int id)
{
    const auto it = host.buttons.find(id);
    return it == host.buttons.end() || it->second;
}

// Answers the next T100 dialog with OK and `concentration`.
void AnswerT100(double concentration)
{
    QTimer::singleShot(0, [concentration] {
        auto* dlg = qobject_cast<CGasT100Dlg*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dlg);
        qobject_cast<QLineEdit*>(FindControl(dlg, CGasT100Dlg::IDC_CONCENTRATION))
            ->setText(QString::number(concentration));
        dlg->accept();
    });
}

const int kViewModeIds[] = {cmd::ID_VIEW_INSTANTANEOUS, cmd::ID_VIEW_STELTWA, cmd::ID_VIEW_ALL_STEL,
                            cmd::ID_VIEW_ALL_TWA};
const int kLayoutIds[] = {cmd::ID_VIEW_OVERLAY, cmd::ID_VIEW_SEPARATE};

} // namespace

TEST(GraphCommandState, ViewModeAndLayoutItemsFollowTheSession)
{
    struct Case
    {
        std::initializer_list<int> dataTypes;
        bool viewModes; // the STEL/TWA items and buttons
        bool layouts;   // overlay and separate
    };
    const Case cases[] = {
        {{0}, false, false},      // one displayed trace, no STEL gas
        {{0, 0}, false, true},    // two traces
        {{0, 4, 5}, true, false}, // one instantaneous trace shown, STEL and TWA gases
        {{0, 4, 5, 0}, true, true},
    };
    for (const Case& c : cases) {
        GraphViewFixture f(Gases(c.dataTypes));
        MenuTestHost host;
        for (int id : kViewModeIds) {
            const UiState s = Update(*f.view, id);
            EXPECT_TRUE(s.handled);
            EXPECT_EQ(host.menuItems[id], c.viewModes) << id;
            EXPECT_EQ(ButtonShown(host, id), c.viewModes) << id;
            EXPECT_EQ(s.checked, id == cmd::ID_VIEW_INSTANTANEOUS) << id;
        }
        for (int id : kLayoutIds) {
            const UiState s = Update(*f.view, id);
            EXPECT_EQ(host.menuItems[id], c.layouts) << id;
            EXPECT_EQ(ButtonShown(host, id), c.layouts) << id;
            EXPECT_EQ(s.checked, id == cmd::ID_VIEW_OVERLAY) << id;
        }
    }
    // The radio marks follow the mode and the layout.
    GraphViewFixture f(Gases({0, 4, 5, 0}));
    MenuTestHost host;
    f.view->OnCommand(cmd::ID_VIEW_ALL_TWA);
    f.view->OnCommand(cmd::ID_VIEW_SEPARATE);
    for (int id : kViewModeIds)
        EXPECT_EQ(Update(*f.view, id).checked, id == cmd::ID_VIEW_ALL_TWA) << id;
    EXPECT_FALSE(Update(*f.view, cmd::ID_VIEW_OVERLAY).checked);
    EXPECT_TRUE(Update(*f.view, cmd::ID_VIEW_SEPARATE).checked);
    EXPECT_EQ(Update(*f.view, cmd::ID_VIEW_STELTWA).text, QStringLiteral("STEL/TWA"));
}

// One session window whose state changes row by row: each row's buttons, and a call to the host only
// where a button's rule changed.
TEST(GraphCommandState, ProductionButtonsShownOncePerChange)
{
    ProductionButtons::Shared().Reset();
    GraphViewFixture f(BuildGraphSession(Gases({0, 0}), 6, 140));
    MenuTestHost host;
    FakeLinkComms comms;
    host.comms = &comms;
    constexpr int kLin = ProductionButtons::kDoLinearisation;
    constexpr int kCal = ProductionButtons::kShowCalPoints;
    constexpr int kReport = ProductionButtons::kShowReport;
    struct Row
    {
        const char* what;
        bool feature1;
        int deviceCode;
        bool connected;
        bool linearisationLog;
        bool lin, cal, report;
    };
    const Row rows[] = {
        {"no service feature", false, 133, true, false, false, false, false},
        {"feature 1, other device", true, 140, true, false, false, false, false},
        {"feature 1, device 133, no unit", true, 133, false, false, false, true, false},
        {"the same again", true, 133, false, false, false, true, false},
        {"a unit connects", true, 133, true, false, true, true, false},
        {"a linearisation log", true, 133, true, true, false, false, true},
        {"a linearisation log of another device", true, 140, false, true, false, false, true},
        {"feature 1 withdrawn", false, 140, false, true, false, false, false},
    };
    std::map<int, bool> previous = {{kLin, true}, {kCal, true}, {kReport, true}};
    for (const Row& r : rows) {
        host.features = r.feature1 ? std::set<int>{1} : std::set<int>{};
        f.session->SetTypeByte(r.deviceCode);
        comms.SetConnected(r.connected);
        f.session->SetLinearisationFlag(r.linearisationLog ? 1 : 0);
        for (const auto& [id, expected] :
             std::vector<std::pair<int, bool>>{{kLin, r.lin}, {kCal, r.cal}, {kReport, r.report}}) {
            const int callsBefore = host.ButtonCallCount(id);
            // Two updates in a row (the menu and the idle update): at most one call.
            const UiState s = Update(*f.view, id);
            Update(*f.view, id);
            EXPECT_EQ(ButtonShown(host, id), expected) << r.what << " " << id;
            EXPECT_EQ(s.enabled, expected) << r.what << " " << id;
            EXPECT_EQ(host.ButtonCallCount(id) - callsBefore, previous[id] != expected ? 1 : 0)
                << r.what << " " << id;
            previous[id] = expected;
        }
    }
    // The flags are the process's: a second window finds the buttons as the first left them.
    GraphViewFixture other(BuildGraphSession(Gases({0}), 6, 133));
    MenuTestHost otherHost;
    otherHost.features = {1};
    const int before = otherHost.ButtonCallCount(kCal);
    Update(*other.view, kCal);
    EXPECT_EQ(otherHost.ButtonCallCount(kCal) - before, 1);
    EXPECT_TRUE(ButtonShown(otherHost, kCal));
    EXPECT_TRUE(ProductionButtons::Shared().IsShown(kCal));
    ProductionButtons::Shared().Reset();
}

TEST(GraphCommandState, TextsAndMarks)
{
    GraphViewFixture f(Gases({0, 0}));
    MenuTestHost host;
    struct Case
    {
        int id;
        const char* text;
        bool enabled;
    };
    const Case cases[] = {
        {cmd::ID_FILE_NEW, "&New Graph", true},
        {cmd::ID_FILE_OPEN, "&Open", true},
        {cmd::ID_FILE_CLOSE, "&Close", true},
        {cmd::ID_FILE_SAVE, "Save", false},
        {cmd::ID_FILE_SAVE_AS, "Save &As...", true},
        {cmd::ID_CLOSE_ALL, "Close &All", true},
        {cmd::ID_FILE_PRINT_PREVIEW, "Print Pre&view", false},
        {cmd::ID_FILE_PRINT_SETUP, "P&rint Setup...", false},
        {cmd::ID_LABELS, "Labels", true},
        {cmd::ID_EVENTS, "Events", true},
        {cmd::ID_GRAPH_PREFERENCES, "Options...", true},
        {cmd::ID_GRAPH_STYLE, "Styles...", true},
        {cmd::ID_INSERT_LABEL, "Insert Label", true},
        {cmd::ID_ZOOM_H, "Horizontal Only", true},
        {cmd::ID_ZOOM_HV, "Horizontal and Vertical", true},
        {cmd::ID_REGION_SELECTOR, "Region Selector", true},
        {cmd::ID_UNDO_ZOOM_MENU, "Undo Zoom", false},
        {cmd::ID_RESET_ZOOM_MENU, "Reset Zoom", false},
        {cmd::ID_TILE, "&Tile", true},
        {cmd::ID_CASCADE, "&Cascade", true},
    };
    for (const Case& c : cases) {
        const UiState s = Update(*f.view, c.id);
        EXPECT_TRUE(s.handled) << c.id;
        EXPECT_EQ(s.text.toStdString(), c.text) << c.id;
        EXPECT_EQ(s.enabled, c.enabled) << c.id;
    }
    // The export layer's commands are grayed without it and keep their texts.
    EXPECT_EQ(Update(*f.view, cmd::ID_EXPORT).text, QStringLiteral("Export..."));
    EXPECT_EQ(Update(*f.view, cmd::ID_SESSION_INFO).text, QStringLiteral("Info"));
    EXPECT_EQ(Update(*f.view, cmd::ID_FILE_PRINT).text, QStringLiteral("&Print..."));

    // Check marks: labels and events follow their toggles, "Insert Label" the insert mode.
    const bool labels = Update(*f.view, cmd::ID_LABELS).checked;
    EXPECT_EQ(labels, f.view->State().options.showLabels != 0);
    EXPECT_TRUE(f.view->OnCommand(cmd::ID_LABELS));
    EXPECT_EQ(Update(*f.view, cmd::ID_LABELS).checked, !labels);
    const bool events = Update(*f.view, cmd::ID_EVENTS).checked;
    EXPECT_TRUE(f.view->OnCommand(cmd::ID_EVENTS));
    EXPECT_EQ(Update(*f.view, cmd::ID_EVENTS).checked, !events);
    EXPECT_FALSE(Update(*f.view, cmd::ID_INSERT_LABEL).checked);
    f.view->OnCommand(cmd::ID_INSERT_LABEL);
    EXPECT_TRUE(Update(*f.view, cmd::ID_INSERT_LABEL).checked);
    f.view->OnCommand(cmd::ID_INSERT_LABEL);
    EXPECT_FALSE(Update(*f.view, cmd::ID_INSERT_LABEL).checked);
}

TEST(GraphCommandState, SaveUndoAndReset)
{
    GraphViewFixture f(Gases({0, 0}));
    MenuTestHost host;
    EXPECT_FALSE(Update(*f.view, cmd::ID_FILE_SAVE).enabled);
    f.view->SetModified(true);
    EXPECT_TRUE(Update(*f.view, cmd::ID_FILE_SAVE).enabled);
    f.view->SetModified(false);
    f.doc->SetModifiedFlag(true);
    EXPECT_TRUE(Update(*f.view, cmd::ID_FILE_SAVE).enabled);

    // Undo and reset follow displayed trace 0's zoom level.
    for (int id : {cmd::ID_UNDO_ZOOM_MENU, cmd::ID_RESET_ZOOM_MENU}) {
        f.view->DisplayedTraces()[0]->zoomLevel = 0;
        EXPECT_FALSE(Update(*f.view, id).enabled);
        f.view->DisplayedTraces()[0]->zoomLevel = 2;
        EXPECT_TRUE(Update(*f.view, id).enabled);
        f.view->DisplayedTraces()[1]->zoomLevel = 2;
        f.view->DisplayedTraces()[0]->zoomLevel = 0;
        EXPECT_FALSE(Update(*f.view, id).enabled) << "only trace 0 counts";
    }
    // Without a displayed trace both are grayed.
    GraphViewFixture empty(Gases({}));
    EXPECT_FALSE(Update(*empty.view, cmd::ID_UNDO_ZOOM_MENU).enabled);
    EXPECT_FALSE(Update(*empty.view, cmd::ID_RESET_ZOOM_MENU).enabled);
}

TEST(GraphCommandState, TileCascadeAndNoSensorChannels)
{
    GraphViewFixture f(Gases({0, 0}));
    MenuTestHost host;
    EXPECT_TRUE(f.view->OnCommand(cmd::ID_TILE));
    EXPECT_EQ(host.frameCommands, std::vector<int>{cmd::ID_WINDOW_TILE_HORZ});
    EXPECT_EQ(host.arrange, 0);
    EXPECT_TRUE(f.view->OnCommand(cmd::ID_CASCADE));
    EXPECT_EQ(host.frameCommands, (std::vector<int>{cmd::ID_WINDOW_TILE_HORZ, cmd::ID_WINDOW_CASCADE}));
    EXPECT_EQ(host.arrange, 1);

    // "New Overlay..." and "Open..." go on to the main frame.
    EXPECT_FALSE(f.view->OnCommand(cmd::ID_FILE_NEW));
    EXPECT_FALSE(f.view->OnCommand(cmd::ID_FILE_OPEN));

    EXPECT_EQ(f.view->NoSensorChannels(), 1);
    f.view->OnCommand(cmd::ID_TOGGLE_HIDDEN_CHANNELS);
    EXPECT_EQ(f.view->NoSensorChannels(), 0);
    f.view->OnCommand(cmd::ID_TOGGLE_HIDDEN_CHANNELS);
    EXPECT_EQ(f.view->NoSensorChannels(), 1);
}

// Labels off in the separate layout clears every chart, not only the one that last notified.
TEST(GraphCommandState, LabelsToggleRefreshesEveryChart)
{
    GraphViewFixture f(Gases({0, 0, 0}));
    MenuTestHost host;
    f.view->OnCommand(cmd::ID_VIEW_SEPARATE);
    ASSERT_EQ(f.view->ChartCount(), 3);
    std::vector<std::size_t> before;
    for (int k = 0; k < 3; ++k)
        before.push_back(f.view->Chart(k)->WriteLog().size());
    f.view->OnCommand(cmd::ID_LABELS);
    for (int k = 0; k < 3; ++k)
        EXPECT_GT(f.view->Chart(k)->WriteLog().size(), before[std::size_t(k)]) << k;
}

TEST(GraphCommandState, ResponseKeysNeedServiceFeatureZero)
{
    struct Case
    {
        const char* what;
        bool feature0;
        int runningMode; // the test already running
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int expectedMode;
    };
    const Case cases[] = {
        {"Ctrl+F11 without feature 0", false, 0, Qt::Key_F11, Qt::ControlModifier, 0},
        {"Ctrl+F12 without feature 0", false, 0, Qt::Key_F12, Qt::ControlModifier, 0},
        {"F11 without Ctrl", true, 0, Qt::Key_F11, Qt::NoModifier, 0},
        {"Ctrl+F11", true, 0, Qt::Key_F11, Qt::ControlModifier, 1},
        {"Ctrl+F12", true, 0, Qt::Key_F12, Qt::ControlModifier, 2},
        {"Ctrl+F11 while the incline test waits", true, 1, Qt::Key_F11, Qt::ControlModifier, 1},
        {"Ctrl+F12 while the incline test waits", true, 1, Qt::Key_F12, Qt::ControlModifier, 1},
    };
    for (const Case& c : cases) {
        GraphViewFixture f(Gases({0}));
        MenuTestHost host;
        if (c.feature0)
            host.features = {0};
        f.view->State().t90.partA.direction = std::uint8_t(c.runningMode);
        if (c.expectedMode != c.runningMode)
            AnswerT100(20);
        QTest::keyClick(f.view.get(), c.key, c.modifiers);
        EXPECT_EQ(f.view->ResponseMode(), c.expectedMode) << c.what;
        EXPECT_EQ(f.view->PreTranslateKey(c.key, c.modifiers), false) << c.what << ": consumed once";
    }
    // A command that still reaches the view (a hidden button) checks the feature itself.
    GraphViewFixture f(Gases({0}));
    MenuTestHost host;
    EXPECT_TRUE(f.view->OnCommand(cmd::ID_RESPONSE_INCLINE));
    EXPECT_EQ(f.view->ResponseMode(), 0);
}

TEST(GraphCommandState, FocusLoadsTheGraphToolBar)
{
    GraphViewFixture f(Gases({0}));
    MenuTestHost host;
    QCoreApplication::processEvents(); // the focus the window took when it was shown
    host.toolBars.clear();
    QFocusEvent focus(QEvent::FocusIn, Qt::OtherFocusReason);
    QApplication::sendEvent(f.view.get(), &focus);
    EXPECT_TRUE(host.toolBars.empty()); // after the handler that moved the focus
    QCoreApplication::processEvents();
    EXPECT_EQ(host.toolBars, std::vector<int>{215});
}
