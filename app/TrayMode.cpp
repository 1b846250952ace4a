#include "app/TrayMode.h"

#include <QAction>
#include <QMenu>
#include <QProgressBar>

#include "app/TrayHost.h"
#include "comms/CommsBase.h"
#include "comms/CommsProgress.h"
#include "comms/CommsTexts.h"
#include "controls/FontFallback.h"
#include "platform/Profile.h"
#include "platform/Prompt.h"
#include "tables/AppMessages.h"
#include "tables/Translation.h"

namespace {

const QString kTrayPrefs = QStringLiteral("Tray Prefs Key");
const QString kTrayAutoOpen = QStringLiteral("Tray Auto Open");

// The balloon texts of tray mode are not translated.
const QString kDownloading = QStringLiteral("Downloading...");

} // namespace

CTrayMode::CTrayMode(TrayHost& host, int trayModeSetting, QObject* parent)
    : QObject(parent), m_host(host), m_trayMode(trayModeSetting != 0)
{
    connect(&m_icon, &CTrayIcon::activated, this, &CTrayMode::OnIconActivated);
}

CTrayMode::~CTrayMode() = default;

bool CTrayMode::Start()
{
    if (!m_trayMode)
        return false;
    if (!m_host.IsSystemTrayAvailable()) {
        m_trayMode = false;
        Prompt::current().warning(TranslateText(QStringLiteral(
                                      "This desktop has no system tray, so Trelvix cannot run in the tray. "
                                      "It runs as a normal window instead.")),
                                  QStringLiteral("Trelvix"));
        return false;
    }
    UpdateTrayIcon(CTrayIcon::NIM_ADD, CTrayIcon::kNormalIcon);
    return true;
}

bool CTrayMode::UpdateTrayIcon(int message, int iconResource)
{
    if (!m_trayMode)
        return false;
    const bool result = m_icon.Notify(message, iconResource);
    m_position.SetIconOwner(m_icon.Icon(), CTrayIcon::kIconId);
    return result;
}

QPoint CTrayMode::GetTrayAnchor()
{
    if (!m_trayMode)
        return {};
    QPoint point;
    if (m_position.FindIconPoint(point, 0, 0) == -1)
        return {};
    return point;
}

void CTrayMode::ShowTrayBalloon(const QString& title, const QString& text, unsigned timeLimitMs,
                                bool progressBar)
{
    if (!m_trayMode || !m_balloon.CanShow())
        return;
    CBalloonHelp* balloon = m_balloon.Show(title, text, GetTrayAnchor(), kBalloonIcon, kBalloonOptions,
                                           timeLimitMs, m_host.FrameWindow());
    if (!balloon)
        return;
    balloon->setAccessibleDescription(text); // what a screen reader reads out
    if (progressBar)
        balloon->AddProgressBar();
}

void CTrayMode::ShowChoiceBalloon()
{
    if (!m_trayMode)
        return;
    const bool connected = m_host.IsUnitConnected();
    const QString title = connected ? QStringLiteral("Found new Quorel instrument...")
                                    : QStringLiteral("No Quorel currently connected...");
    if (!m_balloon.CanShow())
        return;
    CBalloonHelp* balloon = m_balloon.Show(title, QString(), GetTrayAnchor(), kBalloonIcon, kBalloonOptions,
                                           kChoiceMs, m_host.FrameWindow());
    if (!balloon)
        return;
    // A write's "Upload Complete" balloon has gone (its click closes it, through option 4): "Open
    // Trelvix" in this balloon opens the window, whatever transfer came before.
    if (m_trayOperation == TRAY_WRITE_SETTINGS)
        m_trayOperation = TRAY_NONE;
    balloon->SetCaptionFont(MakeFont(QStringLiteral("Arial"), 18, QFont::Normal));
    // The choice lines are not translated.
    balloon->AddChoice(0, QStringLiteral("Which operation would you like to perform?"), true);
    if (connected) {
        balloon->AddChoice(1, QStringLiteral("Get Instrument Settings"), false);
        balloon->AddChoice(2, QStringLiteral("Download Log"), false);
        balloon->AddChoice(3, QStringLiteral("Disconnect"), false);
    }
    balloon->AddChoice(4, QStringLiteral("Open Trelvix"), false);
    balloon->AddChoice(5, QStringLiteral("Do Nothing"), false);
}

QMenu* CTrayMode::BuildTrayMenu(QWidget* parent) const
{
    // Menu 382, "TRAY MENU"; its texts are not translated.
    auto* menu = new QMenu(QStringLiteral("TRAY MENU"), parent);
    const auto add = [menu](int id, const char* text) {
        QAction* action = menu->addAction(QString::fromLatin1(text));
        action->setData(id);
        return action;
    };
    QAction* autoOpen = add(ID_TRAY_AUTO_OPEN, "Automatically Open Trelvix On Connect");
    autoOpen->setCheckable(true);
    autoOpen->setChecked(Profile::GetInt(kTrayPrefs, kTrayAutoOpen, 0) != 0);
    menu->addSeparator();
    add(ID_TRAY_DISCONNECT, "Disconnect...");
    menu->addSeparator();
    add(ID_TRAY_ABOUT, "About");
    add(ID_TRAY_OPEN, "Open Trelvix");
    menu->addSeparator();
    add(ID_TRAY_EXIT, "Exit");
    return menu;
}

void CTrayMode::ShowTrayMenu()
{
    if (!m_trayMode)
        return;
    m_host.SetForegroundWindow();
    QMenu* menu = BuildTrayMenu(m_host.FrameWindow());
    QAction* chosen = m_host.TrackPopupMenu(menu, m_host.CursorPos());
    const int id = chosen ? chosen->data().toInt() : 0;
    delete menu;
    OnTrayMenuCommand(id);
}

void CTrayMode::OnTrayMenuCommand(int id)
{
    switch (id) {
    case ID_TRAY_EXIT:
        m_quitting = true;
        m_host.PostCloseMainWindow();
        break;
    case ID_TRAY_ABOUT:
        m_host.OnAppAbout();
        break;
    case ID_TRAY_OPEN:
        showMainWindow();
        break;
    case ID_TRAY_DISCONNECT:
        if (CCommsBase* comms = m_host.Comms())
            comms->UserDisconnect();
        break;
    case ID_TRAY_AUTO_OPEN:
        Profile::WriteInt(kTrayPrefs, kTrayAutoOpen,
                          Profile::GetInt(kTrayPrefs, kTrayAutoOpen, 0) == 0 ? 1 : 0);
        break;
    default:
        break; // nothing chosen
    }
}

LPARAM_T CTrayMode::OnTrayMenuOption(WPARAM_T option)
{
    switch (option) {
    case 1: // get the instrument's settings
        m_host.ShowConfigPage(1);
        // A read the link refused at once (the unit went while the choice balloon was up) has been
        // told by the editor's box: no balloon waits for it.
        if (!requestRunning())
            break;
        showTransferBalloon(kDownloading, QStringLiteral("Downloading instrument settings.  Please Wait..."));
        m_trayOperation = TRAY_READ_SETTINGS;
        break;
    case 2: // download the log
        if (CCommsBase* c = m_host.Comms(); c && !comms::ReachesLogAndClock(c->GetDeviceType())) {
            Prompt::current().information(comms::LogAndClockOutOfReachText());
            break;
        }
        showTransferBalloon(kDownloading, QStringLiteral("Downloading logged data.  Please Wait..."));
        m_host.DownloadLog(0);
        if (!requestRunning()) {
            closeProgressBalloon(); // refused at once: nothing to wait for
            break;
        }
        m_trayOperation = TRAY_DOWNLOAD_LOG;
        break;
    case 3:
        if (CCommsBase* comms = m_host.Comms())
            comms->UserDisconnect();
        break;
    case 4: // open, or (after an upload) close the balloon
        if (m_trayOperation == TRAY_WRITE_SETTINGS) {
            closeCurrentBalloon();
            m_trayOperation = TRAY_NONE;
        } else {
            showMainWindow();
        }
        break;
    case 5:
        break;
    case 6: // a transfer ended; the tray operation is left as it is
        closeCurrentBalloon();
        switch (m_trayOperation) {
        case TRAY_READ_SETTINGS:
            ShowTrayBalloon(QStringLiteral("Download Complete"),
                            QStringLiteral("Click here to view instrument settings."), kTransferMs, false);
            break;
        case TRAY_DOWNLOAD_LOG:
            ShowTrayBalloon(QStringLiteral("Download Complete"),
                            QStringLiteral("Click here to view downloaded log files."), kTransferMs, false);
            break;
        case TRAY_WRITE_SETTINGS:
            ShowTrayBalloon(QStringLiteral("Upload Complete"),
                            QStringLiteral("Instrument settings written successfully."), kNoticeMs, false);
            break;
        default:
            break;
        }
        break;
    case 7: // writing the instrument's settings
        showTransferBalloon(QStringLiteral("Uploading..."),
                            QStringLiteral("Writing instrument settings.  Please Wait..."));
        m_trayOperation = TRAY_WRITE_SETTINGS;
        break;
    case msg::kTrayTransferFailed: // a transfer failed (its own box says why): its progress balloon goes
        closeProgressBalloon();
        break;
    case 8:
        ShowTrayBalloon(
            QStringLiteral("Comms Warning..."),
            QStringLiteral("Communications is blocked...\r\nPlease take Quorel instrument out of\r\n"
                           "IR LINK mode and reconnect."),
            kNoticeMs, false);
        break;
    default:
        break;
    }
    return 0;
}

void CTrayMode::OnIconActivated(QSystemTrayIcon::ActivationReason reason)
{
    if (!m_trayMode)
        return;
    switch (reason) {
    case QSystemTrayIcon::Trigger: {
        CCommsBase* comms = m_host.Comms();
        if (comms && comms->IsBusy())
            showTransferBalloon(kDownloading, QStringLiteral("Downloading logged data.  Please Wait..."));
        else
            ShowChoiceBalloon();
        break;
    }
    case QSystemTrayIcon::DoubleClick:
        break; // no restore
    case QSystemTrayIcon::Context:
        ShowTrayMenu();
        break;
    default:
        break;
    }
}

void CTrayMode::OnQuorelConnected()
{
    if (!m_trayMode)
        return;
    UpdateTrayIcon(CTrayIcon::NIM_MODIFY, CTrayIcon::kConnectedIcon);
    // "Automatically Open Trelvix On Connect": the window comes up as "Open Trelvix" brings it; the
    // choice balloon still offers what to do with the unit.
    if (Profile::GetInt(kTrayPrefs, kTrayAutoOpen, 0) != 0)
        showMainWindow();
    ShowChoiceBalloon();
}

void CTrayMode::OnUnitDisconnected()
{
    if (!m_trayMode)
        return;
    UpdateTrayIcon(CTrayIcon::NIM_MODIFY, CTrayIcon::kNormalIcon);
    // No transfer goes on without its unit: a "Please Wait..." balloon would otherwise stay for its
    // whole time limit (and keep the next unit's choice balloon away). The failure itself is told by
    // the transfer's own message; the tray operation stays for a download still being processed.
    closeProgressBalloon();
}

void CTrayMode::OnCloseConfirmed()
{
    if (m_trayMode && m_quitting)
        UpdateTrayIcon(CTrayIcon::NIM_DELETE, CTrayIcon::kNormalIcon);
    m_balloon.Clear();
}

void CTrayMode::OnCloseAbandoned()
{
    m_quitting = false; // the icon stays; the next close hides the window again
}

void CTrayMode::showTransferBalloon(const QString& title, const QString& text)
{
    ShowTrayBalloon(title, text, kTransferMs, true);
    mirrorProgress();
}

// The comms bar's progress goes to the current balloon too (a balloon still showing keeps it); with
// no balloon at all there is nothing to mirror into. A transfer started before its balloon (the
// settings read) has already set the bar's range: the balloon's bar starts from the bar's state.
void CTrayMode::mirrorProgress()
{
    CBalloonHelp* balloon = m_balloon.Current();
    CCommsBase* comms = m_host.Comms();
    if (!balloon || !comms || !comms->Progress())
        return;
    CCommsProgress* bar = comms->Progress();
    bar->SetMirrorWindow(balloon);
    if (QProgressBar* shown = balloon->ProgressBar()) {
        shown->setRange(bar->minimum(), bar->maximum());
        shown->setValue(bar->value());
        // The serial links move the bar itself during a settings read or write, not through the
        // mirror's messages: the balloon's bar follows the bar's range and position (once per
        // balloon; the connection goes with the balloon).
        bar->disconnect(shown);
        connect(bar, &QProgressBar::valueChanged, shown, [bar, shown](int value) {
            shown->setRange(bar->minimum(), bar->maximum());
            shown->setValue(value);
        });
    }
}

bool CTrayMode::requestRunning()
{
    CCommsBase* comms = m_host.Comms();
    return comms && comms->IsRequestRunning();
}

void CTrayMode::closeProgressBalloon()
{
    CBalloonHelp* balloon = m_balloon.Current();
    if (balloon && balloon->IsActive() && balloon->IsProgressMode())
        closeCurrentBalloon();
}

void CTrayMode::closeCurrentBalloon()
{
    if (CBalloonHelp* balloon = m_balloon.Current())
        balloon->HideBalloon(); // closing only hides; the slot deletes it when the next one is shown
}

void CTrayMode::showMainWindow()
{
    m_host.ShowMainWindowMaximised();
}
