// CGraphView's menu and toolbar states and the window commands it runs before the main frame's
// routing (GraphView.h): translated texts, check and radio marks, buttons hidden and menu items taken
// out through GraphHost, the production buttons' process-wide shown flags, the labels and events
// toggles, tile and cascade, the response-time keys and the toolbar loaded on focus.
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "chart/Chart.h"
#include "comms/CommsBase.h"
#include "docview/CommandIds.h"
#include "graph/GraphExportHost.h"
#include "graph/GraphHost.h"
#include "graph/GraphView.h"
#include "graph/ProductionButtons.h"
#include "graph/SessionDoc.h"
#include "tables/Translation.h"

namespace {

constexpr int kGraphToolBar = 215;

QString Tr(const char* text)
{
    return TranslateText(QString::fromLatin1(text));
}

bool HasFeature(int feature)
{
    GraphHost* host = GraphHost::current();
    return host && host->HasServiceFeature(feature);
}

// Shows or hides a toolbar button and, with it, the item of the session window's menu.
void ShowCommand(int id, bool shown)
{
    if (GraphHost* host = GraphHost::current()) {
        host->ShowToolBarButton(id, shown);
        host->ShowMenuItem(id, shown);
    }
}

// The export layer's enabled state of a command it runs; disabled without it.
bool ExportEnabled(CGraphView& view, int id)
{
    bool enabled = false;
    if (GraphExportHost* host = GraphExportHost::current())
        host->OnUpdateCommand(view, id, enabled);
    return enabled;
}

} // namespace

bool CGraphView::OnUpdateCommand(int id, bool& enabled, bool& checked, QString& text)
{
    switch (id) {
    case cmd::ID_FILE_NEW:
        text = QStringLiteral("&") + Tr("New Graph");
        enabled = true;
        return true;
    case cmd::ID_FILE_OPEN:
        text = Tr("&Open");
        enabled = true;
        return true;
    case cmd::ID_FILE_CLOSE:
        text = Tr("&Close");
        enabled = true;
        return true;
    case cmd::ID_FILE_SAVE:
        text = Tr("Save");
        enabled = m_modified != 0 || m_doc->IsModified();
        return true;
    case cmd::ID_FILE_SAVE_AS:
        text = Tr("Save &As...");
        enabled = true;
        return true;
    case cmd::ID_CLOSE_ALL:
        text = Tr("Close &All");
        enabled = true;
        return true;
    case cmd::ID_EXPORT:
        text = Tr("Export...");
        enabled = ExportEnabled(*this, id);
        return true;
    case cmd::ID_FILE_PRINT:
        text = Tr("&Print...");
        enabled = ExportEnabled(*this, id);
        return true;
    case cmd::ID_FILE_PRINT_PREVIEW:
    case cmd::ID_FILE_PRINT_SETUP:
        // Nothing in the program runs these two.
        text = Tr(id == cmd::ID_FILE_PRINT_PREVIEW ? "Print Pre&view" : "P&rint Setup...");
        enabled = false;
        return true;
    case cmd::ID_SESSION_INFO:
        text = Tr("Info");
        enabled = ExportEnabled(*this, id);
        return true;
    case cmd::ID_VIEW_OVERLAY:
    case cmd::ID_VIEW_SEPARATE: {
        const bool several = m_displayed.size() > 1;
        ShowCommand(id, several);
        enabled = several;
        checked = (id == cmd::ID_VIEW_SEPARATE) == m_separate;
        return true;
    }
    case cmd::ID_VIEW_INSTANTANEOUS:
    case cmd::ID_VIEW_STELTWA:
    case cmd::ID_VIEW_ALL_STEL:
    case cmd::ID_VIEW_ALL_TWA: {
        const bool stelTwa = m_state.viewMode.stelTwaFlag != 0;
        ShowCommand(id, stelTwa);
        enabled = stelTwa;
        const int mode = id == cmd::ID_VIEW_INSTANTANEOUS ? 0
                         : id == cmd::ID_VIEW_STELTWA     ? 4
                         : id == cmd::ID_VIEW_ALL_STEL    ? 2
                                                          : 3;
        checked = m_state.viewMode.viewMode == mode;
        if (id == cmd::ID_VIEW_STELTWA)
            text = Tr("STEL/TWA");
        return true;
    }
    case cmd::ID_LABELS:
        text = Tr("Labels");
        enabled = true;
        checked = m_state.options.showLabels != 0;
        return true;
    case cmd::ID_EVENTS:
        text = Tr("Events");
        enabled = true;
        checked = m_state.options.showEvents != 0;
        return true;
    case cmd::ID_GRAPH_PREFERENCES:
        text = Tr("Options") + QStringLiteral("...");
        enabled = true;
        return true;
    case cmd::ID_GRAPH_STYLE:
        text = Tr("Styles") + QStringLiteral("...");
        enabled = true;
        return true;
    case cmd::ID_INSERT_LABEL:
        text = Tr("Insert Label");
        enabled = true;
        checked = m_labelInsert != 0;
        return true;
    case cmd::ID_ZOOM_H:
    case cmd::ID_ZOOM_HV:
        text = Tr(id == cmd::ID_ZOOM_H ? "Horizontal Only" : "Horizontal and Vertical");
        enabled = true;
        checked = !m_regionSelect && (m_state.options.zoomType == 1) == (id == cmd::ID_ZOOM_H);
        return true;
    case cmd::ID_REGION_SELECTOR:
        text = Tr("Region Selector");
        enabled = true;
        checked = m_regionSelect;
        return true;
    case cmd::ID_UNDO_ZOOM_MENU:
    case cmd::ID_RESET_ZOOM_MENU:
        text = Tr(id == cmd::ID_UNDO_ZOOM_MENU ? "Undo Zoom" : "Reset Zoom");
        enabled = displayed(0) && displayed(0)->zoomLevel > 0;
        return true;
    case cmd::ID_TILE:
        text = Tr("&Tile");
        enabled = true;
        return true;
    case cmd::ID_CASCADE:
        text = Tr("&Cascade");
        enabled = true;
        return true;
    case cmd::ID_TOGGLE_HIDDEN_CHANNELS:
        enabled = true;
        return true;
    case cmd::ID_RESPONSE_INCLINE:
    case cmd::ID_RESPONSE_DECLINE:
        enabled = true;
        checked = ResponseMode() == (id == cmd::ID_RESPONSE_INCLINE ? 1 : 2);
        return true;
    case ProductionButtons::kDoLinearisation:
    case ProductionButtons::kShowCalPoints:
    case ProductionButtons::kShowReport: {
        GraphHost* host = GraphHost::current();
        ProductionButtons::Facts facts;
        facts.feature1 = host && host->HasServiceFeature(1);
        facts.deviceCode = m_doc->GetDeviceCode();
        const CCommsBase* comms = host ? host->Comms() : nullptr;
        facts.unitConnected = comms && comms->IsUnitConnected();
        facts.linearisationLog = m_doc->IsLinearisationLog();
        const bool allowed = ProductionButtons::Allowed(id, facts);
        if (const std::optional<bool> change = ProductionButtons::Shared().Change(id, allowed);
            change && host) {
            host->ShowToolBarButton(id, *change);
            if (id == ProductionButtons::kShowReport) // "Insert Serial Number" goes with the report
                host->ShowToolBarButton(cmd::ID_INSERT_SERIAL_NUMBER, *change);
        }
        enabled = allowed;
        checked = id == ProductionButtons::kShowReport && NataReportVisible();
        return true;
    }
    case cmd::ID_INSERT_SERIAL_NUMBER:
        enabled = LinearCommandAvailable(id);
        return true;
    default:
        if (GraphExportHost* host = GraphExportHost::current())
            return host->OnUpdateCommand(*this, id, enabled);
        return false;
    }
}

int CGraphView::CommandRadioGroup(int id) const
{
    switch (id) {
    case cmd::ID_VIEW_OVERLAY:
    case cmd::ID_VIEW_SEPARATE:
        return 1;
    case cmd::ID_VIEW_INSTANTANEOUS:
    case cmd::ID_VIEW_STELTWA:
    case cmd::ID_VIEW_ALL_STEL:
    case cmd::ID_VIEW_ALL_TWA:
        return 2;
    case cmd::ID_ZOOM_H:
    case cmd::ID_ZOOM_HV:
    case cmd::ID_REGION_SELECTOR:
        return 3;
    case cmd::ID_RESPONSE_INCLINE:
    case cmd::ID_RESPONSE_DECLINE:
        return 4;
    default:
        return 0;
    }
}

bool CGraphView::RunWindowCommand(int id)
{
    GraphHost* host = GraphHost::current();
    switch (id) {
    case cmd::ID_LABELS:
        OnShowLabels();
        return true;
    case cmd::ID_EVENTS:
        OnShowEvents();
        return true;
    case cmd::ID_INSERT_LABEL:
        OnLabelGraph();
        return true;
    case cmd::ID_TILE:
    case cmd::ID_CASCADE:
        if (host) {
            const bool tile = id == cmd::ID_TILE;
            host->RunFrameCommand(tile ? cmd::ID_WINDOW_TILE_HORZ : cmd::ID_WINDOW_CASCADE);
            host->SetGraphArrange(tile ? 0 : 1);
        }
        return true;
    case cmd::ID_RESPONSE_INCLINE:
    case cmd::ID_RESPONSE_DECLINE:
        // A hidden button or a stale key can still send the command: it needs service feature 0.
        if (!HasFeature(0))
            return true;
        if (id == cmd::ID_RESPONSE_INCLINE)
            OnResponseIncline();
        else
            OnResponseDecline();
        return true;
    case cmd::ID_FILE_PRINT_PREVIEW:
    case cmd::ID_FILE_PRINT_SETUP:
        return true; // nothing runs them yet
    default:
        return false;
    }
}

bool CGraphView::PreTranslateKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (!(modifiers & Qt::ControlModifier) || (key != Qt::Key_F11 && key != Qt::Key_F12))
        return false;
    if (!ResponseKeysAllowed(ResponseMode(), HasFeature(0)))
        return false;
    OnCommand(key == Qt::Key_F11 ? cmd::ID_RESPONSE_INCLINE : cmd::ID_RESPONSE_DECLINE);
    return true;
}

void CGraphView::keyPressEvent(QKeyEvent* event)
{
    if (!event->isAutoRepeat() && PreTranslateKey(event->key(), event->modifiers())) {
        event->accept();
        return;
    }
    // Escape leaves "Label Graph" mode as its command does (the prompt goes, nothing is inserted).
    // It reaches the view from the chart, which lets keys pass to its parent.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && IsLabelInsert()) {
        OnLabelGraph();
        event->accept();
        return;
    }
    QScrollArea::keyPressEvent(event);
}

void CGraphView::focusInEvent(QFocusEvent* event)
{
    QScrollArea::focusInEvent(event);
    // Posted: the focus can come back while a toolbar button's command still runs (a dialog it
    // opened closing), and a reload replaces the buttons. By the time it runs that command may have
    // closed this window (File > Close chosen from the menu, which gives the focus back first) and put
    // a page in front with its own tool bar: the graph tool bar is loaded only while this view's
    // window is still the active one.
    QMetaObject::invokeMethod(
        this,
        [this] {
            for (const QWidget* w = parentWidget(); w; w = w->parentWidget()) {
                if (const auto* frame = qobject_cast<const QMdiSubWindow*>(w)) {
                    if (!frame->isVisible() || !frame->mdiArea() ||
                        frame->mdiArea()->activeSubWindow() != frame)
                        return;
                    break;
                }
            }
            if (GraphHost* host = GraphHost::current())
                host->LoadMainToolBar(kGraphToolBar);
        },
        Qt::QueuedConnection);
}

void CGraphView::OnShowLabels()
{
    m_state.options.showLabels = m_state.options.showLabels ? 0 : 1;
    refreshEveryChart();
}

void CGraphView::OnShowEvents()
{
    m_state.options.showEvents = m_state.options.showEvents ? 0 : 1;
    refreshEveryChart();
}

void CGraphView::refreshEveryChart()
{
    // Every chart, so no chart of the separate layout keeps what it showed.
    const int current = m_current;
    for (int k = 0; k < std::min(m_chartCount, int(kMaxCharts)); ++k) {
        m_current = k;
        RefreshAnnotations();
    }
    m_current = current;
}
