#pragma once
// CCommsBase: the comms bar docked in the main frame, and the base of every transport (the serial
// comms of the Type A-D loggers and the infrared / Bluetooth link). Every other part of the program
// reaches an instrument only through this object's operations.
//
// Request contract: a request operation answers false and changes nothing unless the unit is
// connected and idle. One that answers true has stored its requester and ends in exactly one answer
// posted to it: "Comms Finished" (0, 0) or "Comms Failed" (code, 0) with the codes of CommsModes.h
// (4 cancelled or timed out, 1 no log to download, 8 a Type A read met another unit, 0 otherwise),
// or, for a serial download that succeeds, the forwarding of its Log to the session selector. A
// request that ends forgets its requester: a later failure or time-out with no request running
// posts nothing. Every end of a request clears the busy face (posting "Comms Idle") when it was
// shown. Transports end requests only through FinishRequest, FailRequest and EndRequestQuietly.
//
// Listeners: up to 11 QObjects (windows), told every change of connection state by posted message
// ("Quorel Listening", "Quorel In Range", "Quorel Connected", "Quorel No Comms", "Comms Busy",
// "Comms Idle"), in the order they were added. A destroyed listener or requester is skipped. The
// latest announcement of each kind that reached a listener is kept (Announcements) for a window that
// starts listening later.
//
// The tick (OnTick) drives the serial protocol; transports that need it start the 10 ms timer with
// StartTickTimer. The tick never re-enters itself: a message box raised inside a tick step runs a
// nested event loop in which further ticks are dropped. Without an open port (modes inactive and
// port error) the tick tries the profile's port again every kReopenTicks ticks (about a second).
//
// Thread rule: everything here runs on the user-interface thread. Workers reach the bar only by
// posted registered messages.

#include <cstdint>
#include <vector>

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <boost/shared_ptr.hpp>

#include "comms/CommsAnnouncements.h"
#include "comms/CommsModes.h"
#include "platform/OleDateTime.h"
#include "platform/RegisteredMessage.h"

class CCommsProgress;
class CommsHost;
class Log;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QAction;
class QPushButton;
class QTimer;

class CCommsBase : public QWidget, public MessageReceiver
{
    Q_OBJECT
public:
    // Control ids of the bar.
    enum ControlId : int
    {
        IDC_ANIMATION_FRAME = 1075,
        IDC_RATE_TEXT = 1226,
        IDC_PROGRESS = 1227,
        IDC_CANCEL = 1228,
        IDC_STATUS_TEXT = 1292,
        IDC_LINK_CHOICE = 1333,
        IDC_CONNECT = 1001,
        IDC_ANIMATION = 208,
    };
    // Popup menu commands.
    enum Command : int
    {
        ID_DISCONNECT = 32827,
        ID_CONNECT = 32865,
        ID_PREFERENCES = 32871
    };
    // Animations: 305 while no unit is connected, 306 while one is.
    enum Animation : int
    {
        ANIM_NOT_CONNECTED = 305,
        ANIM_CONNECTED = 306
    };

    static constexpr int kMaxListeners = 11;
    static constexpr int kReceiveBufferSize = 5000; // bytes
    static constexpr int kTickMs = 10;              // the tick period; every time-out counts ticks
    static constexpr int kRequestResendTicks = 100;
    static constexpr int kIdentifyResendTicks = 50;
    static constexpr int kListenPollTicks = 20;
    static constexpr int kKeepAliveSendTick = 200;
    static constexpr int kKeepAliveCheckTicks = 250; // judged on the tick after this count
    static constexpr int kGripperWidth = 8;          // pixels at the bar's left edge that drag it
    static constexpr int kReopenTicks = 100;         // ticks between tries of a port that will not open

    explicit CCommsBase(QWidget* parent = nullptr);
    ~CCommsBase() override;

    // Places the bar in `parent` and prepares its controls (InitControls). True on success.
    bool Create(QWidget* parent);
    // The shell services the bar uses; not owned. Null restores the silent default.
    void SetHost(CommsHost* host);
    CommsHost& Host() const { return *m_host; }

    // ---- Operations, in their slot order. The base answers are those of an object with no
    // ---- transport: requests false, queries 0 or empty.
    virtual bool WriteRegister(int address, int value); // false: only the 5300's link has registers
    virtual bool ReadRegister(int address, int& value); // false, `value` unchanged
    virtual bool IsWorkerStopped();                     // true
    // Reply buffers are shared, like the date targets: the request holds the requester's array, so an
    // answer that comes late never writes into an object that has gone.
    // False when `reply` is empty, else SendRequestRaw.
    virtual bool SendRequest(QObject* requester, const QByteArray& request,
                             const boost::shared_ptr<QByteArray>& reply);
    virtual bool SendRequestRaw(QObject* requester, const QByteArray& request,
                                const boost::shared_ptr<QByteArray>& reply);
    virtual bool ReadParameters(QObject* requester, const boost::shared_ptr<QByteArray>& target, int option);
    // False when `data` is empty, else WriteParametersRaw with the plain array.
    virtual bool WriteParameters(QObject* requester, const boost::shared_ptr<QByteArray>& data, int option);
    virtual bool WriteParametersRaw(QObject* requester, const QByteArray& data, int option);
    virtual bool SpareRequestA(int a, int b, int c);
    virtual bool SpareRequestB(int a, int b, int c);
    // Date targets are shared: the result lands in the requester's object even if the bar goes first.
    virtual bool ReadClock(QObject* requester, const boost::shared_ptr<OleDateTime>& dateOut);
    virtual bool SetClock(QObject* requester, const OleDateTime& date);
    virtual bool SpareRequestC(int a, int b);
    virtual bool WriteCommand(QObject* requester, const QByteArray& commandText);
    virtual bool ReadUserCalDate(QObject* requester, const boost::shared_ptr<OleDateTime>& dateOut);
    virtual bool ReadFactoryCalDate(QObject* requester, const boost::shared_ptr<OleDateTime>& dateOut);
    virtual bool QueryCommand(QObject* requester, const QByteArray& command,
                              const boost::shared_ptr<QByteArray>& reply);
    virtual bool DownloadLog(QObject* requester, const boost::shared_ptr<QByteArray>& target, int option);
    virtual bool LoadRemoteFiles(QObject* requester, const boost::shared_ptr<QByteArray>& target, int option);
    virtual bool ClearLog(QObject* requester);
    // ClearLog, and when it is refused (the unit went while its question was open) the user is told the
    // log was not cleared. Its result.
    bool ClearLogOrTell(QObject* requester);
    virtual bool SpareRequestD(int a);
    virtual bool CancelOperation();
    virtual int SearchPort();
    virtual int GetSerialNumber();
    virtual bool SetSerialNumber(int serial);
    virtual bool Connect();
    virtual bool Disconnect();
    virtual bool HasValidSerial();
    virtual QString GetSerialNumberText();
    virtual QString GetModelName();
    virtual int GetModelCode();
    virtual int GetConnectedFirmwareVersion();
    virtual int GetLogSize();
    virtual void OnLinkConnected();
    virtual int GetLinkFlag();
    virtual int GetLinkState();
    virtual QString GetStatusText();
    virtual bool InitControls();
    virtual void OpenPort(int port);
    virtual void ClosePort();
    virtual void PollListening();
    virtual void PollFound();
    virtual void OnIdentifyReply();
    virtual void StepReadParameters();
    virtual void StepWriteParameters();
    virtual void StepSpareA();
    virtual void StepSpareB();
    virtual void StepDownloadLog();
    virtual void StepClearLog();
    virtual void StepWriteB();
    virtual void StepReadClock();
    virtual void StepSetClock();
    virtual void StepWriteA();
    virtual void StepReadUserCalDate();
    virtual void StepReadFactoryCalDate();
    virtual void CheckReplyEnd();
    virtual void StepSpareC();
    virtual void SendKeepAlive();
    virtual void CheckKeepAlive();
    virtual bool SendCommand(bool fresh);
    virtual void ReadPort();

    // ---- Listeners and state.
    // True when `listener` is already held or was appended; false for null or when 11 are held.
    bool AddListener(QObject* listener);
    int ListenerCount() const { return int(m_listeners.size()); }
    // The latest announcement of each kind told to at least one listener, oldest first.
    const CommsAnnouncements& Announcements() const { return m_announcements; }
    void SetAutoConnect(bool autoConnect) { m_autoConnect = autoConnect; }
    // The auto-connect flag, and no user Disconnect holding the link.
    bool IsAutoConnect() const { return m_autoConnect && !m_heldDisconnected; }

    // ---- The user's own Connect and Disconnect (the bar's button and menu, the frame's commands, the
    // ---- tray). After the user's Disconnect the link stays disconnected, as with auto connect off:
    // ---- a unit in range only enables the Connect button, until the user connects again or the unit
    // ---- has stayed silent for kHoldReleasePolls listening polls (taken away). Disconnects of the
    // ---- program's own (Cancel, time-outs, keep-alive) hold nothing.
    static constexpr int kHoldReleasePolls = 5;
    bool UserDisconnect();
    bool UserConnect();
    bool IsHeldDisconnected() const { return m_heldDisconnected; }
    // Sets or lifts the hold (the frame carries it over to the object that replaces this one).
    void HoldDisconnected(bool hold);

    // ---- Retirement: the main frame retires the object when it replaces it. The object lets its
    // ---- transport go (tick, port, socket or worker: OnRetired), tells no one anything more, and a
    // ---- CommsRef held across a modal step reads null (CommsRef.h). The frame releases it once none
    // ---- of its own modal steps is open.
    void Retire();
    bool IsRetired() const { return m_retired; }

    // Marks a modal step of the object's own (a message box or dialog, which runs the event loop, in
    // which the frame may replace the object). While one is open a retired object is kept alive, so
    // that the code after the step runs on a live object; that code checks IsRetired() before it
    // goes on with the unit.
    class ModalStep
    {
    public:
        explicit ModalStep(CCommsBase& comms) : m_comms(comms) { ++m_comms.m_modalSteps; }
        ~ModalStep() { --m_comms.m_modalSteps; }
        ModalStep(const ModalStep&) = delete;
        ModalStep& operator=(const ModalStep&) = delete;

    private:
        CCommsBase& m_comms;
    };
    bool InModalStep() const { return m_modalSteps > 0; }

    void EnableComms(bool enable);
    bool IsCommsEnabled() const { return m_commsEnabled; }
    bool IsBusy() const { return m_busy; }
    bool IsUnitConnected() const { return comms::IsUnitConnectedMode(m_mode); }
    bool IsInRange() const { return m_inRange; }
    int GetDeviceType() const { return m_deviceType; }
    QString GetDeviceTypeName();
    int GetMode() const { return m_mode; }
    void SetBusy(bool busy);
    void BackToListening();
    void Connected();
    void NoComms(bool error);
    void InRange();
    // The same as pressing Cancel.
    void AbortOperation() { OnCancelClicked(); }
    // True between a request's acceptance and its answer.
    bool IsRequestRunning() const { return m_requestRunning; }

    void SetLog(const boost::shared_ptr<Log>& log) { m_log = log; }
    boost::shared_ptr<Log> GetLog() const { return m_log; }
    void SetFirmwareVersion(int versionTimes100) { m_firmwareVersion = versionTimes100; }
    int GetFirmwareVersion() const { return m_firmwareVersion; }
    void SetFirmwareDate(const OleDateTime& date) { m_firmwareDate = date; }
    // An invalid stored date is first reset to 2222-02-02 02:02:02.
    OleDateTime GetFirmwareDate();
    void ReopenPort(int port) { OpenPort(port); }

    // ---- The bar's handlers (connected to its controls; tests call them directly).
    void OnCancelClicked();
    void OnConnectClicked();
    // Reads the link choice's current entry.
    void OnLinkChoiceChanged();
    // Presses on the bar itself, in screen coordinates; true when the popup menu was shown.
    bool OnLButtonDown(const QPoint& globalPos) { return ShowPopupAt(globalPos); }
    bool OnRButtonDown(const QPoint& globalPos) { return ShowPopupAt(globalPos); }
    void OnDisconnectCommand() { UserDisconnect(); }
    void OnConnectCommand() { UserConnect(); }
    void OnPreferencesCommand();
    LPARAM_T OnLogSessionAdded(WPARAM_T sessionNumber);
    LPARAM_T OnLogSessionProcessed(WPARAM_T sessionNumber);
    LPARAM_T OnLogProcessFailed(WPARAM_T code);
    LPARAM_T OnLogProcessFinished(const boost::shared_ptr<void>& payload);
    // One tick of the machine.
    void OnTick();

    LPARAM_T onRegisteredMessage(const RegisteredMessage& message) override;

    // The status text says by itself what keeps the link from working (a port that is locked, a relay
    // that does not answer): shown as it stands, without the device type's name.
    bool StatusTextStandsAlone() const { return m_statusStandsAlone; }
    // Connect is offered with no unit in range (OfferConnect).
    bool IsConnectOffered() const { return m_connectOffered; }

    // The controls (never null after construction).
    QComboBox* LinkChoice() const { return m_linkChoice; }
    CCommsProgress* Progress() const { return m_progress; }
    QLabel* RateText() const { return m_rateText; }
    QLabel* StatusText() const { return m_statusText; }
    QPushButton* CancelButton() const { return m_cancel; }
    QPushButton* ConnectButton() const { return m_connect; }
    QMenu* PopupMenu() const { return m_menu; }
    QAction* MenuAction(int command) const;
    int CurrentAnimation() const { return m_animation; }
    int ListenTicks() const { return m_listenTicks; }
    int TicksSinceCommand() const { return m_ticksSinceCommand; }

    // The press point lies in the bar's window rectangle with its left edge moved right by the
    // gripper width.
    static bool IsPopupPoint(const QRect& windowRect, const QPoint& globalPos);

signals:
    // Emitted once by Retire(), before the frame lets the object go.
    void retired();

protected:
    void customEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // The context-menu event that follows a right press on the bar ends here (the press has shown
    // the bar's own menu); elsewhere it goes on to the parents as before.
    void contextMenuEvent(QContextMenuEvent* event) override;

    // ---- For transports.
    // Stores the requester and enters the request's mode (a download notes the unit it is asked of).
    void BeginRequest(QObject* requester, int mode);
    // A transfer's busy face with Cancel enabled: Cancel greys itself when pressed, and when the unit
    // goes or the link listens again, so every transfer enables it anew.
    void ShowTransferFace();
    // Ends the running request: mode connected, busy face cleared when shown, then the answer to
    // the requester, which is forgotten. Without a running request nothing is posted.
    void FinishRequest();
    void FailRequest(int code);
    // Ends the running request without an answer (a serial download whose Log answers instead).
    void EndRequestQuietly();
    QObject* Requester() const { return m_requester; }

    void SetMode(int mode) { m_mode = mode; }
    void SetDeviceType(int deviceType) { m_deviceType = deviceType; }
    void SetModelCode(int modelCode) { m_modelCode = modelCode; }
    void SetInRangeFlag(bool inRange) { m_inRange = inRange; }
    void ResetCommandTicks() { m_ticksSinceCommand = 0; }
    // The transport's part of Retire(): the tick has stopped already; let the port, socket or worker go.
    virtual void OnRetired() {}
    // A listening poll's outcome while the user's Disconnect holds the link: kHoldReleasePolls
    // unanswered polls in a row lift the hold.
    void NoteHeldPoll(bool unitAnswered);
    // The receive buffer: at most kReceiveBufferSize bytes; the excess of an append is dropped and
    // the answer is false.
    bool AppendReceived(const QByteArray& bytes);
    const QByteArray& Received() const { return m_receive; }
    void ClearReceived() { m_receive.clear(); }
    void SetTarget(const boost::shared_ptr<QByteArray>& target) { m_target = target; }
    boost::shared_ptr<QByteArray> Target() const { return m_target; }
    void SetDateTarget(const boost::shared_ptr<OleDateTime>& target) { m_dateTarget = target; }
    boost::shared_ptr<OleDateTime> DateTarget() const { return m_dateTarget; }
    void SetRequestOption(int option) { m_requestOption = option; }
    int RequestOption() const { return m_requestOption; }
    void SetDownloadOption(std::uint8_t option) { m_downloadOption = option; }

    void PostToListeners(std::uint32_t id, WPARAM_T wParam = 0, LPARAM_T lParam = 0);
    void PlayAnimation(int animation);
    void SetStatusText(const QString& text);
    // A status text that names the port or relay and what is wrong with it (StatusTextStandsAlone).
    void SetProblemStatusText(const QString& text);
    // Offers the Connect button while no unit is in range, for a transport that looks again at once
    // when asked (Connect): the infrared link while its relay does not answer. The next return to
    // listening, connection or NoComms withdraws the offer.
    void OfferConnect();
    void LogConnection(const QString& line);

    void StartTickTimer();
    void StopTickTimer();

private:
    void BuildControls();
    void EndRequest(std::uint32_t answer, WPARAM_T code, bool answerRequester);
    void ResetLinkChoiceToSerial();
    void SelectLinkChoice(int index);
    void SetConnectIdle();
    bool ShowPopupAt(const QPoint& globalPos);
    // After a change of the bar's size: a bar hidden behind its tool bar's overflow button (the window
    // was too narrow for it) is not measured again by the tool bar by itself, and would stay hidden
    // once it fits again; the tool bar is asked to lay itself out again.
    void AskHolderForRoom();
    // A log's progress ("Session 2 Processed"), shown over the bar's status until the log is done.
    void ShowLogProgress(const QString& text);
    // Once a log is done: the connected unit's serial, or with no unit connected (a log loaded from the
    // telemetry server) the status the bar showed before the log's progress: never a connection that
    // is not there.
    void ShowStatusAfterLog();
    void RunTick();
    // "Communications"/"TypeA COM: Port", read again only when the profile has changed.
    int ProfilePort();

    // Controls.
    QComboBox* m_linkChoice = nullptr;
    CCommsProgress* m_progress = nullptr;
    QLabel* m_rateText = nullptr;
    QLabel* m_statusText = nullptr;
    QString m_restingStatus; // the status text last set by anything but a log's progress
    QPushButton* m_cancel = nullptr;
    QPushButton* m_connect = nullptr;
    QFrame* m_animationFrame = nullptr;
    QLabel* m_animationControl = nullptr; // created by the first InitControls
    QMenu* m_menu = nullptr;
    QTimer* m_tickTimer = nullptr;

    int m_deviceType = comms::DEVICE_SERIAL_UNKNOWN;
    int m_modelCode = 0;
    int m_mode = comms::COMMSMODE_INACTIVE;
    int m_ticksSinceCommand = 0;
    bool m_busy = false;
    QByteArray m_receive;
    std::vector<QPointer<QObject>> m_listeners;
    CommsAnnouncements m_announcements;
    int m_animation = 0;
    int m_firmwareVersion = 0;
    OleDateTime m_firmwareDate;
    int m_listenTicks = 0;
    bool m_inRange = false;
    boost::shared_ptr<Log> m_log;
    // The serial number of the unit the last download was asked of: only its memory is offered for
    // clearing when that download's log is stored.
    QString m_downloadedFrom;
    bool m_autoConnect = false;
    bool m_heldDisconnected = false; // the user's Disconnect holds the link
    bool m_connectOffered = false;
    bool m_statusStandsAlone = false;
    int m_silentHeldPolls = 0;
    bool m_retired = false;
    int m_modalSteps = 0;
    bool m_commsEnabled = false;
    std::uint8_t m_downloadOption = 0;
    boost::shared_ptr<QByteArray> m_target;
    QPointer<QObject> m_requester;
    bool m_requestRunning = false;
    boost::shared_ptr<OleDateTime> m_dateTarget;
    int m_requestOption = 0;

    CommsHost* m_host;
    bool m_inTick = false;
    int m_reopenTicks = 0; // ticks until the next try of a port that will not open
    int m_profilePort = 1;
    std::uint64_t m_profileRevision = 0;
    bool m_profilePortRead = false;
};
