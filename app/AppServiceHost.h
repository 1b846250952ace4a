#pragma once
// The service page's view of the application object and the main frame (ServiceHost), over the start
// page's host. The production share is the profile's "Production"/"Production Share" (the key the
// production folders use), read at each use.
// Thread rule: user-interface thread only.

#include "app/AppHosts.h"
#include "service/ServiceHost.h"

class AppServiceHost final : public ServiceHost
{
public:
    explicit AppServiceHost(CTrelvixApp& app) : m_app(app), m_shell(app) {}

    CCommsBase* Comms() override { return m_shell.Comms(); }
    QObject* MainFrameWindow() override { return m_shell.MainFrameWindow(); }
    void SetCommsOperation(int operation) override { m_shell.SetCommsOperation(operation); }
    void LoadMainToolBar(int toolBarId) override { m_shell.LoadMainToolBar(toolBarId); }
    void SetHelpTopic(int topic) override { m_shell.SetHelpTopic(topic); }
    void ShowConfigPage(int flag) override { m_shell.ShowConfigPage(flag); }
    bool DownloadLog(int flag) override;
    void RunSetTimeDialog(QWidget* parent) override { m_shell.RunSetTimeDialog(parent); }
    void ApplyLanguageFont(QWidget* window) override { m_shell.ApplyLanguageFont(window); }
    QString ProductionShare() override;

private:
    CTrelvixApp& m_app;
    AppStartPageHost m_shell;
};
