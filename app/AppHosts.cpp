#include "app/AppHosts.h"

#include <QMdiSubWindow>

#include "app/TrelvixApp.h"
#include "comms/CommsBase.h"
#include "controls/SCDlg.h"
#include "docview/CommandIds.h"

namespace {

// Posts command `id` to `view` (a CommandTarget) from the event loop; `otherwise` runs when the view
// is gone or does not take it.
void postCommand(QWidget* view, int id, std::function<void()> otherwise = {})
{
    QPointer<QWidget> guard = view;
    QMetaObject::invokeMethod(
        CTrelvixApp::theApp(),
        [guard, id, otherwise] {
            auto* target = dynamic_cast<CommandTarget*>(guard.data());
            if (target && target->OnCommand(id))
                return;
            if (otherwise)
                otherwise();
        },
        Qt::QueuedConnection);
}

} // namespace

CCommsBase* AppStartPageHost::Comms()
{
    CMainFrame* frame = m_app.GetMainFrame();
    return frame ? frame->m_comms.get() : nullptr;
}

QObject* AppStartPageHost::MainFrameWindow()
{
    return m_app.GetMainFrame();
}

void AppStartPageHost::SetCommsOperation(int operation)
{
    if (CMainFrame* frame = m_app.GetMainFrame())
        frame->SetCommsOperation(operation);
}

void AppStartPageHost::LoadMainToolBar(int toolBarId)
{
    if (CMainFrame* frame = m_app.GetMainFrame())
        frame->LoadMainToolBar(toolBarId);
}

void AppStartPageHost::SetHelpTopic(int topic)
{
    if (CMainFrame* frame = m_app.GetMainFrame())
        frame->SetHelpTopic(topic);
}

void AppStartPageHost::CloseMainWindow()
{
    if (CMainFrame* frame = m_app.GetMainFrame())
        QMetaObject::invokeMethod(frame, &QWidget::close, Qt::QueuedConnection);
}

void AppStartPageHost::ApplyLanguageFont(QWidget* window)
{
    m_app.ApplyLanguageFont(window);
}

void AppStartPageHost::DownloadLog(int flag)
{
    m_app.DownloadLog(flag);
}

void AppStartPageHost::ShowConfigPage(int flag)
{
    m_app.ShowConfigPage(flag != 0);
}

void AppStartPageHost::LoadRemoteFiles(int flag)
{
    m_app.LoadRemoteFiles(flag);
}

void AppStartPageHost::PostFileOpenToSessionSelector()
{
    QMdiSubWindow* frame = m_app.GetSessionSelectorFrame();
    CTrelvixApp* app = &m_app;
    postCommand(frame ? frame->widget() : nullptr, cmd::ID_FILE_OPEN, [app] { app->OnFileOpen(); });
}

void AppStartPageHost::PostFileOpenToConfig()
{
    QMdiSubWindow* frame = m_app.GetConfigFrame();
    postCommand(frame ? frame->widget() : nullptr, cmd::ID_FILE_OPEN_PARAMS);
}

void AppStartPageHost::ShowSessionSelector()
{
    m_app.OnSessionSelector();
}

QObject* AppStartPageHost::ServicePageView()
{
    // A service page not built yet is not told: it takes the comms' state when it is built.
    return m_app.BuiltServicePageView();
}

void AppStartPageHost::RunSetTimeDialog(QWidget* parent)
{
    if (CMainFrame* frame = m_app.GetMainFrame())
        frame->RunSetTimeDialog(parent);
}

void AppSetTimeHost::ShowSelfClosingMessage(QWidget* parent, const QString& text)
{
    SCDlg box(text, QString(), 0, 368, parent); // shows itself and returns when it has closed
}
