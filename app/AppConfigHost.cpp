#include "app/AppConfigHost.h"

#include <QMdiSubWindow>

#include "app/MainFrame.h"
#include "app/TrelvixApp.h"
#include "comms/CommsBase.h"
#include "comms/serial/QuorelComms.h"
#include "controls/SCDlg.h"
#include "platform/Paths.h"

bool AppConfigHost::IsTrayMode()
{
    CMainFrame* frame = m_app.GetMainFrame();
    return frame && std::as_const(*frame).IsTrayMode();
}

void AppConfigHost::HideMainWindow()
{
    if (CMainFrame* frame = m_app.GetMainFrame())
        frame->hide();
}

void AppConfigHost::OpenUserManual()
{
    if (CMainFrame* frame = m_app.GetMainFrame())
        frame->OpenUserManual();
}

void AppConfigHost::EnableNavigation(bool enable)
{
    if (CMainFrame* frame = m_app.GetMainFrame()) {
        frame->EnableTopMenus(8, enable);
        frame->EnableNavigation(enable ? 1 : 0);
        frame->update();
    }
    m_app.EnableNavigation(enable);
    // The page buttons follow at once, not at the next idle update: a click in between would switch
    // pages under the request that has just started.
    if (CMainFrame* frame = m_app.GetMainFrame())
        frame->UpdateCommandUIUnlessBusy();
}

int AppConfigHost::SerialKindByte()
{
    auto* serial = dynamic_cast<CQuorelComms*>(Comms());
    return serial ? serial->GetKindByte() : 0;
}

void AppConfigHost::CloseConfigPage()
{
    m_app.CloseConfigPage();
}

bool AppConfigHost::IsConfigPageShown()
{
    // The shown flag stays set when another page comes forward; the frame's visibility says whether the
    // editor is the page in front.
    if (!m_app.IsConfigShown())
        return false; // asked before the editor was ever shown, it is not built for the asking
    const QMdiSubWindow* frame = m_app.GetConfigFrame();
    return frame && frame->isVisible();
}

bool AppConfigHost::HasServiceFeature(int feature)
{
    return CTrelvixApp::HasServiceFeature(feature);
}

QString AppConfigHost::DataFolder()
{
    return Paths::DataFolder();
}

void AppConfigHost::ShowSelfClosingMessage(QWidget* parent, const QString& text)
{
    SCDlg box(text, QString(), 0, 368, parent); // shows itself and returns when it has closed
}
