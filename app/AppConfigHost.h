#pragma once
// The parameter editor's view of the application object and the main frame (ConfigHost), implemented
// over CTrelvixApp and its main frame (the services the start page shares, through its host). The application
// owns one; it outlives every editor view. Thread rule: user-interface thread only.

#include "app/AppHosts.h"
#include "params/ConfigHost.h"

class CTrelvixApp;

class AppConfigHost final : public ConfigHost
{
public:
    explicit AppConfigHost(CTrelvixApp& app) : m_app(app), m_shell(app) {}

    CCommsBase* Comms() override { return m_shell.Comms(); }
    QObject* MainFrameWindow() override { return m_shell.MainFrameWindow(); }
    bool IsTrayMode() override;
    void HideMainWindow() override;
    void LoadMainToolBar(int toolBarId) override { m_shell.LoadMainToolBar(toolBarId); }
    void SetHelpTopic(int topic) override { m_shell.SetHelpTopic(topic); }
    void OpenUserManual() override;
    void EnableNavigation(bool enable) override;
    int SerialKindByte() override;
    void CloseConfigPage() override;
    bool IsConfigPageShown() override;
    bool HasServiceFeature(int feature) override;
    QString DataFolder() override;
    void ApplyLanguageFont(QWidget* window) override { m_shell.ApplyLanguageFont(window); }
    void ShowSelfClosingMessage(QWidget* parent, const QString& text) override;

private:
    CTrelvixApp& m_app;
    AppStartPageHost m_shell; // the main-frame services the start page uses too
};
