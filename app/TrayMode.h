#pragma once
// CTrayMode: the main frame's tray mode. With "Miscellaneous"/"SysTrayMode" set the program lives in
// the notification area: closing the main window only hides it, the icon shows whether an instrument
// is connected, balloons pointing at the icon offer the next action, follow a transfer's progress and
// report its end, and a right click opens the tray menu (auto-open, Disconnect, About, Open, Exit).
// Where the desktop has no system tray, tray mode is refused with a message and stays off.
//
// The frame owns one CTrayMode and calls it:
//   - at creation: Start() (adds the icon);
//   - "Quorel Connected": OnQuorelConnected(); "Quorel Listening" (after its own rebuild of the comms
//     object) and "Quorel Disconnecting": OnUnitDisconnected();
//   - "Tray Menu Option" (registered message, from the balloons, the comms bar and the parameter
//     editor): return OnTrayMenuOption(wParam);
//   - its close: when HideOnClose() the window is hidden and the close ends there. Otherwise the
//     frame runs its save questions; when they pass it calls OnCloseConfirmed() (which removes the
//     icon) and closes, and when the user cancels, OnCloseAbandoned() (the icon stays and the next
//     close hides again).
// Ownership: the balloon has one holder, the BalloonSlot here (a guarded pointer): a balloon is
// shown only when the previous one is no longer active, and the previous one is deleted exactly once.
// Thread rule: user-interface thread only.

#include <QObject>
#include <QPoint>
#include <QSystemTrayIcon>

#include "app/TrayIcon.h"
#include "controls/BalloonHelp.h"
#include "controls/BalloonSlot.h"
#include "controls/TrayIconPosition.h"
#include "platform/RegisteredMessage.h"

class QMenu;
class TrayHost;

class CTrayMode : public QObject
{
    Q_OBJECT
public:
    // The transfer the balloons are following.
    enum TrayOperation : int
    {
        TRAY_NONE = 0,
        TRAY_READ_SETTINGS = 1,
        TRAY_DOWNLOAD_LOG = 2,
        TRAY_WRITE_SETTINGS = 7,
    };
    // Items of the tray menu (menu 382).
    enum MenuCommand : int
    {
        ID_TRAY_EXIT = 32989,
        ID_TRAY_ABOUT = 32990,
        ID_TRAY_OPEN = 32991,
        ID_TRAY_DISCONNECT = 32992,
        ID_TRAY_AUTO_OPEN = 32993,
    };
    static constexpr int kMenuId = 382;
    static constexpr int kBalloonIcon = 385;
    static constexpr unsigned kBalloonOptions =
        CBalloonHelp::BalloonShowsCloseBox | CBalloonHelp::BalloonInnerShadow | CBalloonHelp::BalloonTopmost |
        CBalloonHelp::BalloonNoDropShadow;
    static constexpr unsigned kTransferMs = 1000000;
    static constexpr unsigned kChoiceMs = 100000;
    static constexpr unsigned kNoticeMs = 5000;

    // `trayModeSetting` is "Miscellaneous"/"SysTrayMode" as the frame read it at construction.
    CTrayMode(TrayHost& host, int trayModeSetting, QObject* parent = nullptr);
    ~CTrayMode() override;

    // Tray mode only: refuses tray mode with a message when the desktop has no system tray (tray mode
    // is then off for this run); otherwise adds the icon. True when the program runs in the tray.
    bool Start();
    bool IsTrayMode() const { return m_trayMode; }
    bool IsQuitting() const { return m_quitting; }
    int GetTrayOperation() const { return m_trayOperation; }

    // The notification icon: false outside tray mode; else CTrayIcon::Notify, and the position
    // finder is told the icon.
    bool UpdateTrayIcon(int message, int iconResource);
    // A balloon at the icon: nothing outside tray mode or while the current balloon is still active.
    void ShowTrayBalloon(const QString& title, const QString& text, unsigned timeLimitMs, bool progressBar);
    // The icon's screen point; (0, 0) outside tray mode or when it cannot be found.
    QPoint GetTrayAnchor();
    // The choice balloon: what to do with a connected unit (or only Open and Do Nothing).
    void ShowChoiceBalloon();
    // The tray menu at the cursor; the chosen item is carried out.
    void ShowTrayMenu();
    // Menu 382 with its check mark from the profile; owned by the caller.
    QMenu* BuildTrayMenu(QWidget* parent = nullptr) const;
    void OnTrayMenuCommand(int id);
    // "Tray Menu Option": options 1 to 8 and msg::kTrayTransferFailed (see the source); always 0.
    LPARAM_T OnTrayMenuOption(WPARAM_T option);

    // Clicks on the icon (tray mode only): a click shows the progress balloon while the comms object
    // is busy, else the choice balloon; a double click does nothing; the context click opens the menu.
    void OnIconActivated(QSystemTrayIcon::ActivationReason reason);

    // A unit connected: the connected icon, the main window when "Tray Auto Open" is set, and the
    // choice balloon.
    void OnQuorelConnected();
    // The unit went: the normal icon, and a transfer's progress balloon closes.
    void OnUnitDisconnected();

    bool HideOnClose() const { return m_trayMode && !m_quitting; }
    void OnCloseConfirmed();
    void OnCloseAbandoned();

    CBalloonHelp* CurrentBalloon() const { return m_balloon.Current(); }
    CTrayIcon& TrayIcon() { return m_icon; }
    CTrayIconPosition& IconPosition() { return m_position; }

private:
    void showTransferBalloon(const QString& title, const QString& text);
    void mirrorProgress();
    void closeCurrentBalloon();
    // Closes the current balloon only when it is following a transfer.
    void closeProgressBalloon();
    // True while the comms object runs a request (the one just asked for, when it was not refused).
    bool requestRunning();
    void showMainWindow();

    TrayHost& m_host;
    bool m_trayMode;
    bool m_quitting = false;
    int m_trayOperation = TRAY_NONE;
    BalloonSlot m_balloon;
    CTrayIcon m_icon;
    CTrayIconPosition m_position;
};
