#include "app/GraphHosts.h"

#include <algorithm>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

#include "app/AppLinearisationHost.h"
#include "app/MainFrameRules.h"
#include "app/TestReportRunner.h"
#include "app/TrelvixApp.h"
#include "comms/CommsBase.h"
#include "docview/PageFrame.h"
#include "graph/GraphView.h"
#include "service/production/CompleteLinearisation.h"
#include "service/production/EnterStepInt.h"
#include "service/production/LinearComplete.h"
#include "service/production/NataReport.h"

namespace {

constexpr int kGraphPage = 3;
constexpr int kSelectorPage = 2;

QMdiSubWindow* FrameOf(QObject* object)
{
    for (QObject* o = object; o; o = o->parent())
        if (auto* frame = qobject_cast<QMdiSubWindow*>(o))
            return frame;
    return nullptr;
}

// A separator of `menu` shows only between two shown items (the frame's rule for removed items,
// applied to hidden ones).
void ShowSeparatorsBetweenItems(QMenu* menu)
{
    std::vector<QAction*> kept;
    std::vector<bool> separators;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator() || a->isVisible()) {
            kept.push_back(a);
            separators.push_back(a->isSeparator());
        }
    }
    for (std::size_t k = 0; k < kept.size(); ++k)
        if (separators[k])
            kept[k]->setVisible(true);
    for (int pos : frame::SeparatorsToRemove(separators))
        kept[std::size_t(pos)]->setVisible(false);
}

} // namespace

void AppGraphHost::NoteOpenedFile(const QString& path)
{
    m_app.NoteOpenedFile(path);
}

void AppGraphHost::AddToRecentFiles(const QString& path)
{
    m_app.AddToRecentFiles(path);
}

void AppGraphHost::SetStatusText(int pane, const QString& text)
{
    if (CMainFrame* frame = m_app.GetMainFrame())
        frame->SetStatusText(pane, text);
}

void AppGraphHost::SetCopiedTrace(const boost::shared_ptr<Gas>& gas)
{
    if (CMainFrame* frame = m_app.GetMainFrame()) {
        boost::shared_ptr<Gas> copy = gas;
        frame->TransferComms(copy, true);
    }
}

boost::shared_ptr<Gas> AppGraphHost::CopiedTrace()
{
    CMainFrame* frame = m_app.GetMainFrame();
    return frame ? frame->GetComms() : boost::shared_ptr<Gas>();
}

bool AppGraphHost::TraceDragFlag()
{
    CMainFrame* frame = m_app.GetMainFrame();
    return frame && frame->m_traceDragFlag != 0;
}

QObject* AppGraphHost::TraceDragSource()
{
    CMainFrame* frame = m_app.GetMainFrame();
    return frame ? frame->m_traceDragSource.data() : nullptr;
}

void AppGraphHost::SetTraceDrag(bool on, QObject* source)
{
    if (CMainFrame* frame = m_app.GetMainFrame()) {
        frame->m_traceDragFlag = on ? 1 : 0;
        frame->m_traceDragSource = on ? source : nullptr;
    }
}

bool AppGraphHost::HasServiceFeature(int feature)
{
    return CTrelvixApp::HasServiceFeature(feature);
}

int AppGraphHost::ServiceLevel()
{
    return CTrelvixApp::GetServiceLevel();
}

void AppGraphHost::SetHelpTopic(int topic)
{
    if (CMainFrame* frame = m_app.GetMainFrame())
        frame->SetHelpTopic(topic);
}

void AppGraphHost::RemoveGraphDocument(CDocument* document)
{
    QMdiSubWindow* frame = document ? FrameOf(document) : nullptr;
    m_app.RemoveGraphDocument(document);
    if (frame)
        if (CMainFrame* main = m_app.GetMainFrame())
            main->RemoveFromWindowList(frame);
}

QList<QMdiSubWindow*> AppGraphHost::GraphFrames()
{
    QList<QMdiSubWindow*> frames;
    for (QWidget* view : m_app.GraphViews())
        if (QMdiSubWindow* frame = FrameOf(view))
            frames.push_back(frame);
    return frames;
}

void AppGraphHost::SetCurrentWindow(QMdiSubWindow* frame)
{
    // The window that becomes current once another closes is also the active one in front: the client
    // area does not activate another window by itself, and would leave a graph on view under the
    // frame's own menus. A window closed behind a page in front (its row unticked in the session
    // selector) leaves that page in front: the next window is only made current, for when the user
    // goes back to the graphs.
    CMainFrame* main = m_app.GetMainFrame();
    if (!main)
        return;
    QMdiArea* area = main->MdiArea();
    if (area && qobject_cast<CPageFrame*>(area->currentSubWindow()))
        main->SetCurrentWindow(frame);
    else
        main->BringWindowForward(frame);
}

void AppGraphHost::ShowSessionSelector()
{
    if (CMainFrame* main = m_app.GetMainFrame()) {
        main->SetCurrentPage(kSelectorPage);
        main->ClearWindowList();
    }
    m_app.OnSessionSelector();
}

void AppGraphHost::SetGraphFrameState(int state)
{
    CMainFrame* main = m_app.GetMainFrame();
    if (!main)
        return;
    const bool graphPage = main->GetCurrentPage() == kGraphPage;
    switch (state) {
    case 1: // maximised
        main->SetGraphFrameState(1);
        if (graphPage)
            main->SetGraphArrange(2);
        break;
    case 2: // restored, only while the graph page is shown
        if (m_app.IsGraphPageShown()) {
            main->SetGraphFrameState(2);
            if (graphPage)
                main->SetGraphArrange(1);
        }
        break;
    default: // minimised
        main->SetGraphFrameState(0);
        break;
    }
}

void AppGraphHost::ApplyLanguageFont(QWidget* window)
{
    m_app.ApplyLanguageFont(window);
}

bool AppGraphHost::ShowTestReport(CGraphView& view)
{
    TestReportRunner::RunForGraph(m_app, view);
    return true;
}

QString AppGraphHost::ConnectedSerialText()
{
    CMainFrame* frame = m_app.GetMainFrame();
    CCommsBase* comms = frame ? frame->m_comms.get() : nullptr;
    return comms && comms->IsUnitConnected() ? comms->GetSerialNumberText() : QString();
}

bool AppGraphHost::IsUnitConnected()
{
    CMainFrame* frame = m_app.GetMainFrame();
    return frame && frame->m_comms && frame->m_comms->IsUnitConnected();
}

LinearityReportWindow* AppGraphHost::CreateLinearityReport(CGraphView& view)
{
    auto* report = new CNataReport(&view);
    m_app.ApplyLanguageFont(report);
    return report;
}

bool AppGraphHost::EnterStepIntervals(CGraphView& view, std::array<std::uint16_t, 5>& intervals)
{
    const std::optional<std::array<int, 5>> typed = production::AskStepIntervals(&view);
    if (!typed)
        return false;
    for (std::size_t k = 0; k < intervals.size(); ++k)
        intervals[k] = std::uint16_t(std::clamp((*typed)[k], 0, 65535)); // seconds
    return true;
}

bool AppGraphHost::CheckUnitLinearisation(CGraphView& view, UnitLinearisation& unit)
{
    CMainFrame* frame = m_app.GetMainFrame();
    const std::optional<production::LinearCheck> check =
        production::RunLinearCheck(frame ? frame->m_comms.get() : nullptr, &view);
    if (!check)
        return false;
    unit.levels = check->appliedLevels;
    unit.calGas = check->calGas;
    unit.phase = check->phase;
    unit.factors = check->factors;
    unit.factorsRead = true;
    return true;
}

void AppGraphHost::CompleteLinearisation(CGraphView& view)
{
    AppLinearisationHost host(m_app);
    production::CompleteLinearisation(view, host);
}

void AppGraphHost::FileFinalPhase(CGraphView& view)
{
    AppLinearisationHost host(m_app);
    production::FileFinalLinearisation(view, host);
}

bool AppSessionHost::OpenSessionFile(const boost::shared_ptr<Session>& session, const QString& path,
                                     bool withWindow)
{
    return m_app.OpenSessionFile(session, path, withWindow);
}

void AppSessionHost::OpenSessionWindow(const boost::shared_ptr<Session>& session)
{
    m_app.OpenSessionWindow(session);
}

bool AppSessionHost::CloseFrame(QObject* view)
{
    // The session frame's close handling is its close event (the save question); QWidget::close
    // answers whether the frame accepted it, which CSessionFrame::CloseFrame does not pass on.
    QMdiSubWindow* frame = FrameOf(view);
    return !frame || frame->close();
}

void AppSessionHost::RemoveFromWindowList(QObject* view)
{
    if (QMdiSubWindow* frame = FrameOf(view))
        if (CMainFrame* main = m_app.GetMainFrame())
            main->RemoveFromWindowList(frame);
}

CCommsBase* AppGraphHost::Comms()
{
    CMainFrame* main = m_app.GetMainFrame();
    return main ? main->m_comms.get() : nullptr;
}

void AppGraphHost::ShowToolBarButton(int id, bool shown)
{
    if (CMainFrame* main = m_app.GetMainFrame()) {
        if (shown)
            main->ShowToolBarButton(id);
        else
            main->HideToolBarButton(id);
    }
}

void AppGraphHost::ShowMenuItem(int id, bool shown)
{
    // The item is hidden rather than removed: the session windows share one menu, and the next
    // window may need it back.
    CMainFrame* main = m_app.GetMainFrame();
    if (!main)
        return;
    QAction* item = main->Action(id);
    if (item->isVisible() == shown)
        return;
    item->setVisible(shown);
    for (QObject* owner : item->associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(owner))
            ShowSeparatorsBetweenItems(menu);
}

void AppGraphHost::RunFrameCommand(int id)
{
    if (CMainFrame* main = m_app.GetMainFrame())
        main->OnCommand(id);
}

void AppGraphHost::SetGraphArrange(int arrange)
{
    if (CMainFrame* main = m_app.GetMainFrame())
        main->SetGraphArrange(arrange);
}

void AppGraphHost::LoadMainToolBar(int id)
{
    if (CMainFrame* main = m_app.GetMainFrame())
        main->LoadMainToolBar(id);
}
