#pragma once
// The start page's view of the application object and the main frame (StartPageHost), implemented
// over CTrelvixApp and its main frame. The application owns one; it outlives every start page.
// Thread rule: user-interface thread only.

#include "app/StartPageHost.h"
#include "params/SetTimeHost.h"

class CTrelvixApp;

class AppStartPageHost final : public StartPageHost
{
public:
    explicit AppStartPageHost(CTrelvixApp& app) : m_app(app) {}

    CCommsBase* Comms() override;
    QObject* MainFrameWindow() override;
    void SetCommsOperation(int operation) override;
    void LoadMainToolBar(int toolBarId) override;
    void SetHelpTopic(int topic) override;
    // The normal close of the main window (save questions, link shut-down), from the event loop.
    void CloseMainWindow() override;
    void ApplyLanguageFont(QWidget* window) override;
    void DownloadLog(int flag) override;
    void ShowConfigPage(int flag) override;
    void LoadRemoteFiles(int flag) override;
    // File Open to the session selector's view, or the application's own open when the view does
    // not take it.
    void PostFileOpenToSessionSelector() override;
    void PostFileOpenToConfig() override;
    void ShowSessionSelector() override;
    QObject* ServicePageView() override;
    void RunSetTimeDialog(QWidget* parent) override;

private:
    CTrelvixApp& m_app;
};

// The set-time dialog's view of the main frame, over the start page's host.
class AppSetTimeHost final : public SetTimeHost
{
public:
    explicit AppSetTimeHost(CTrelvixApp& app) : m_shell(app) {}

    CCommsBase* Comms() override { return m_shell.Comms(); }
    void SetHelpTopic(int topic) override { m_shell.SetHelpTopic(topic); }
    void SetCommsOperation(int operation) override { m_shell.SetCommsOperation(operation); }
    OleDateTime Now() override { return OleDateTime::currentTime(); }
    void ShowSelfClosingMessage(QWidget* parent, const QString& text) override;
    void ApplyLanguageFont(QWidget* window) override { m_shell.ApplyLanguageFont(window); }

private:
    AppStartPageHost m_shell;
};
