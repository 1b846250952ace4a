#pragma once
// The application's answers to the session selector (SelectorHost): the main frame's comms object,
// download buffer, help topic, toolbar and Close All, the page switches, the language font and the
// service level and features.

#include "sessions/SelectorHost.h"

class CTrelvixApp;

class AppSelectorHost final : public SelectorHost
{
public:
    explicit AppSelectorHost(CTrelvixApp& app) : m_app(app) {}

    QWidget* MainWindow() override;
    QString SerialNumberText() override;
    void ShowSelectorPage() override;
    void ShowGraphPage() override;
    void ShowStartPage() override;
    void CloseAllWindows() override;
    void BringWindowForward(QWidget* frame) override;
    CCommsBase* Comms() override;
    boost::shared_ptr<QByteArray> DownloadBuffer() override;
    void SetHelpTopic(int topic) override;
    void LoadMainToolBar(int resourceId) override;
    void ApplyLanguageFont(QWidget* window) override;
    int ServiceLevel() override;
    bool HasServiceFeature(int feature) override;
    // QEL INFO: the test report on the unit image's first bytes.
    void ShowTestReport(const QByteArray& image, int mode) override;

private:
    CTrelvixApp& m_app;
};
