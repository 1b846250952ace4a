#include "app/AppSelectorHost.h"

#include "app/MainFrame.h"
#include "app/TestReportRunner.h"
#include "app/TrelvixApp.h"
#include "comms/CommsBase.h"
#include "docview/CommandIds.h"

QWidget* AppSelectorHost::MainWindow()
{
    return m_app.GetMainFrame();
}

CCommsBase* AppSelectorHost::Comms()
{
    CMainFrame* frame = m_app.GetMainFrame();
    return frame ? frame->m_comms.get() : nullptr;
}

QString AppSelectorHost::SerialNumberText()
{
    CCommsBase* comms = Comms();
    return comms ? comms->GetSerialNumberText() : QString();
}

void AppSelectorHost::ShowSelectorPage()
{
    m_app.OnSessionSelector();
}

void AppSelectorHost::ShowGraphPage()
{
    m_app.OnGraphPage();
}

void AppSelectorHost::ShowStartPage()
{
    m_app.OnStartPage();
}

void AppSelectorHost::CloseAllWindows()
{
    if (CMainFrame* frame = m_app.GetMainFrame())
        frame->OnCommand(cmd::ID_CLOSE_ALL);
}

void AppSelectorHost::BringWindowForward(QWidget* frame)
{
    if (CMainFrame* main = m_app.GetMainFrame())
        main->BringWindowForward(frame);
}

boost::shared_ptr<QByteArray> AppSelectorHost::DownloadBuffer()
{
    CMainFrame* frame = m_app.GetMainFrame();
    return frame ? frame->m_downloadBuffer : boost::shared_ptr<QByteArray>();
}

void AppSelectorHost::SetHelpTopic(int topic)
{
    if (CMainFrame* frame = m_app.GetMainFrame())
        frame->SetHelpTopic(topic);
}

void AppSelectorHost::LoadMainToolBar(int resourceId)
{
    if (CMainFrame* frame = m_app.GetMainFrame())
        frame->LoadMainToolBar(resourceId);
}

void AppSelectorHost::ApplyLanguageFont(QWidget* window)
{
    m_app.ApplyLanguageFont(window);
}

int AppSelectorHost::ServiceLevel()
{
    return CTrelvixApp::GetServiceLevel();
}

bool AppSelectorHost::HasServiceFeature(int feature)
{
    return CTrelvixApp::HasServiceFeature(feature);
}

void AppSelectorHost::ShowTestReport(const QByteArray& image, int mode)
{
    if (mode == 0)
        TestReportRunner::RunStored(m_app, image);
}
