// The main frame's side of tray mode: the frame owns the CTrayMode and answers its host questions.
#include "app/MainFrame.h"

#include "app/TrayHost.h"
#include "app/TrayMode.h"
#include "app/TrelvixApp.h"
#include "comms/CommsBase.h"

namespace {

class FrameTrayHost final : public TrayHost
{
public:
    FrameTrayHost(CMainFrame& frame, CMainFrame::TrayCheck check) : m_frame(frame), m_check(std::move(check))
    {
    }

    QWidget* FrameWindow() override { return &m_frame; }
    CCommsBase* Comms() override { return m_frame.m_comms.get(); }
    bool IsUnitConnected() override { return m_frame.IsUnitConnectedFlag(); }
    void ShowMainWindowMaximised() override { m_frame.BringForward(); }
    void SetForegroundWindow() override { m_frame.activateWindow(); }
    // The normal close (save questions, link shut-down) runs from the event loop.
    void PostCloseMainWindow() override
    {
        QMetaObject::invokeMethod(&m_frame, &QWidget::close, Qt::QueuedConnection);
    }
    void ShowConfigPage(int flag) override
    {
        if (auto* app = CTrelvixApp::theApp())
            app->ShowConfigPage(flag != 0);
    }
    void DownloadLog(int flag) override
    {
        if (auto* app = CTrelvixApp::theApp())
            app->DownloadLog(flag);
    }
    void OnAppAbout() override
    {
        if (auto* app = CTrelvixApp::theApp())
            app->OnAppAbout();
    }
    bool IsSystemTrayAvailable() override { return m_check ? m_check() : TrayHost::IsSystemTrayAvailable(); }

private:
    CMainFrame& m_frame;
    CMainFrame::TrayCheck m_check;
};

} // namespace

void CMainFrame::makeTray(TrayCheck check, int setting)
{
    m_trayHost = std::make_unique<FrameTrayHost>(*this, std::move(check));
    m_tray = std::make_unique<CTrayMode>(*m_trayHost, setting);
}

bool CMainFrame::IsTrayMode() const
{
    return m_tray && m_tray->IsTrayMode();
}

bool CMainFrame::IsQuitting() const
{
    return m_tray && m_tray->IsQuitting();
}
