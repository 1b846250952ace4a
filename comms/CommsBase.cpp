#include "comms/CommsBase.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>

#include "comms/CommsHost.h"
#include "comms/CommsProgress.h"
#include "comms/CommsRef.h"
#include "comms/CommsTexts.h"
#include "comms/LinkNames.h"
#include "controls/ControlId.h"
#include "controls/ReleaseFocus.h"
#include "platform/Profile.h"
#include "platform/Prompt.h"
#include "tables/AppMessages.h"
#include "tables/Translation.h"

using namespace comms;

namespace {

NullCommsHost& nullHost()
{
    static NullCommsHost host;
    return host;
}

// 2222-02-02 02:02:02: the firmware build date of a unit that has not told its own.
const double kNoFirmwareDate = 117642.0 + 7322.0 / 86400.0;

const QString kCommunications = QStringLiteral("Communications");

bool autoConnectSetting()
{
    return Profile::GetInt(kCommunications, QStringLiteral("Auto Connect"), 1) == 1;
}

} // namespace

CCommsBase::CCommsBase(QWidget* parent)
    : QWidget(parent), m_firmwareDate(kNoFirmwareDate), m_host(&nullHost())
{
    m_receive.reserve(kReceiveBufferSize);
    BuildControls();
}

CCommsBase::~CCommsBase() = default;

void CCommsBase::BuildControls()
{
    // The controls in their left-to-right order on the bar.
    m_progress = new CCommsProgress(this);
    m_statusText = new QLabel(QStringLiteral("Invalid Comms"), this);
    SetControlId(m_statusText, IDC_STATUS_TEXT);
    m_statusText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_linkChoice = new QComboBox(this);
    SetControlId(m_linkChoice, IDC_LINK_CHOICE);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    SetControlId(m_cancel, IDC_CANCEL);
    m_rateText = new QLabel(QStringLiteral("0% 1000cps"), this);
    SetControlId(m_rateText, IDC_RATE_TEXT);
    m_rateText->setAlignment(Qt::AlignCenter);
    auto* separator = new QFrame(this);
    separator->setFrameShape(QFrame::VLine);
    m_connect = new QPushButton(QStringLiteral("Connect"), this);
    SetControlId(m_connect, IDC_CONNECT);
    m_animationFrame = new QFrame(this);
    SetControlId(m_animationFrame, IDC_ANIMATION_FRAME);
    m_animationFrame->setMinimumSize(24, 16);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(kGripperWidth + 2, 1, 2, 1);
    for (QWidget* w : std::initializer_list<QWidget*>{m_progress, m_statusText, m_linkChoice, m_cancel,
                                                      m_rateText, separator, m_connect, m_animationFrame})
        layout->addWidget(w);

    m_tickTimer = new QTimer(this);
    m_tickTimer->setInterval(kTickMs);
    connect(m_tickTimer, &QTimer::timeout, this, &CCommsBase::OnTick);

    connect(m_cancel, &QPushButton::clicked, this, &CCommsBase::OnCancelClicked);
    connect(m_connect, &QPushButton::clicked, this, &CCommsBase::OnConnectClicked);
    // Only a choice made by the user changes the link; the bar's own selections do not.
    connect(m_linkChoice, &QComboBox::activated, this, [this](int) { OnLinkChoiceChanged(); });
}

bool CCommsBase::Create(QWidget* parent)
{
    setParent(parent);
    return InitControls();
}

void CCommsBase::SetHost(CommsHost* host)
{
    m_host = host ? host : &nullHost();
}

// ---- Base answers of the operations.

// Only the 5300's link has registers: the base neither writes nor reads one.
bool CCommsBase::WriteRegister(int, int)
{
    return false;
}
bool CCommsBase::ReadRegister(int, int&)
{
    return false;
}
bool CCommsBase::IsWorkerStopped()
{
    return true;
}

bool CCommsBase::SendRequest(QObject* requester, const QByteArray& request,
                             const boost::shared_ptr<QByteArray>& reply)
{
    if (!reply)
        return false;
    return SendRequestRaw(requester, request, reply);
}

bool CCommsBase::SendRequestRaw(QObject*, const QByteArray&, const boost::shared_ptr<QByteArray>&)
{
    return false;
}
bool CCommsBase::ReadParameters(QObject*, const boost::shared_ptr<QByteArray>&, int)
{
    return false;
}

bool CCommsBase::WriteParameters(QObject* requester, const boost::shared_ptr<QByteArray>& data, int option)
{
    if (!data)
        return false;
    return WriteParametersRaw(requester, *data, option);
}

bool CCommsBase::WriteParametersRaw(QObject*, const QByteArray&, int)
{
    return false;
}
bool CCommsBase::SpareRequestA(int, int, int)
{
    return false;
}
bool CCommsBase::SpareRequestB(int, int, int)
{
    return false;
}
bool CCommsBase::ReadClock(QObject*, const boost::shared_ptr<OleDateTime>&)
{
    return false;
}
bool CCommsBase::SetClock(QObject*, const OleDateTime&)
{
    return false;
}
bool CCommsBase::SpareRequestC(int, int)
{
    return false;
}
bool CCommsBase::WriteCommand(QObject*, const QByteArray&)
{
    return false;
}
bool CCommsBase::ReadUserCalDate(QObject*, const boost::shared_ptr<OleDateTime>&)
{
    return false;
}
bool CCommsBase::ReadFactoryCalDate(QObject*, const boost::shared_ptr<OleDateTime>&)
{
    return false;
}
bool CCommsBase::QueryCommand(QObject*, const QByteArray&, const boost::shared_ptr<QByteArray>&)
{
    return false;
}
bool CCommsBase::DownloadLog(QObject*, const boost::shared_ptr<QByteArray>&, int)
{
    return false;
}
bool CCommsBase::LoadRemoteFiles(QObject*, const boost::shared_ptr<QByteArray>&, int)
{
    return false;
}
bool CCommsBase::ClearLogOrTell(QObject* requester)
{
    if (ClearLog(requester))
        return true;
    // Refused: the unit went while the question was open, and its log is still there.
    Prompt::current().stop(TranslateText(QStringLiteral("Clear Log Failed due to a communications error")),
                           QStringLiteral("Trelvix"));
    return false;
}

bool CCommsBase::ClearLog(QObject*)
{
    return false;
}
bool CCommsBase::SpareRequestD(int)
{
    return false;
}
bool CCommsBase::CancelOperation()
{
    return false;
}
int CCommsBase::SearchPort()
{
    return 0;
}
int CCommsBase::GetSerialNumber()
{
    return 0;
}
bool CCommsBase::SetSerialNumber(int)
{
    return false;
}
bool CCommsBase::Connect()
{
    return false;
}
bool CCommsBase::Disconnect()
{
    return false;
}
bool CCommsBase::HasValidSerial()
{
    return false;
}
QString CCommsBase::GetSerialNumberText()
{
    return {};
}
QString CCommsBase::GetModelName()
{
    return {};
}
int CCommsBase::GetModelCode()
{
    return 0;
}
int CCommsBase::GetConnectedFirmwareVersion()
{
    return 0;
}
int CCommsBase::GetLogSize()
{
    return 0;
}
void CCommsBase::OnLinkConnected() {}
int CCommsBase::GetLinkFlag()
{
    return 0;
}
int CCommsBase::GetLinkState()
{
    return 0;
}
QString CCommsBase::GetStatusText()
{
    return {};
}
void CCommsBase::OpenPort(int) {}
void CCommsBase::ClosePort() {}
void CCommsBase::PollListening() {}
void CCommsBase::PollFound() {}
void CCommsBase::OnIdentifyReply() {}
void CCommsBase::StepReadParameters() {}
void CCommsBase::StepWriteParameters() {}
void CCommsBase::StepSpareA() {}
void CCommsBase::StepSpareB() {}
void CCommsBase::StepDownloadLog() {}
void CCommsBase::StepClearLog() {}
void CCommsBase::StepWriteB() {}
void CCommsBase::StepReadClock() {}
void CCommsBase::StepSetClock() {}
void CCommsBase::StepWriteA() {}
void CCommsBase::StepReadUserCalDate() {}
void CCommsBase::StepReadFactoryCalDate() {}
void CCommsBase::CheckReplyEnd() {}
void CCommsBase::StepSpareC() {}
void CCommsBase::SendKeepAlive() {}
void CCommsBase::CheckKeepAlive() {}
bool CCommsBase::SendCommand(bool)
{
    return false;
}
void CCommsBase::ReadPort() {}

bool CCommsBase::InitControls()
{
    // First call only: the parts that fill the bar once per object.
    if (!m_animationControl) {
        m_cancel->setText(TranslateText(QStringLiteral("Cancel")));
        {
            const QSignalBlocker block(m_linkChoice);
            m_linkChoice->clear();
            for (int i = 0; i < kLinkChoiceCount; ++i)
                m_linkChoice->addItem(LinkChoiceText(i));
        }
        m_progress->setRange(0, 100);
        m_progress->SetStep(1);
        SetBusy(false);

        m_menu = new QMenu(this);
        auto* disconnect = m_menu->addAction(TranslateText(QStringLiteral("Disconnect")));
        disconnect->setData(int(ID_DISCONNECT));
        connect(disconnect, &QAction::triggered, this, &CCommsBase::OnDisconnectCommand);
        auto* preferences = m_menu->addAction(TranslateText(QStringLiteral("Preferences")));
        preferences->setData(int(ID_PREFERENCES));
        connect(preferences, &QAction::triggered, this, &CCommsBase::OnPreferencesCommand);

        m_animationControl = new QLabel(m_animationFrame);
        SetControlId(m_animationControl, IDC_ANIMATION);
        m_animationControl->setAlignment(Qt::AlignCenter);
        auto* frameLayout = new QHBoxLayout(m_animationFrame);
        frameLayout->setContentsMargins(0, 0, 0, 0);
        frameLayout->addWidget(m_animationControl);
        PlayAnimation(ANIM_NOT_CONNECTED);

        if (m_deviceType == DEVICE_LINK) {
            SelectLinkChoice(LinkNames::LinkOverIrDA() == 1 ? 1 : 2);
        } else {
            SelectLinkChoice(0);
            LinkNames::SetLinkOverIrDA(1);
        }
    }
    // Every call.
    MenuAction(ID_DISCONNECT)->setEnabled(false);
    SetConnectIdle();
    SetStatusText(TranslateText(QStringLiteral("Invalid Comms")));
    return true;
}

QAction* CCommsBase::MenuAction(int command) const
{
    if (!m_menu)
        return nullptr;
    for (QAction* a : m_menu->actions())
        if (a->data().toInt() == command)
            return a;
    return nullptr;
}

// ---- Listeners and state announcements.

bool CCommsBase::AddListener(QObject* listener)
{
    if (!listener)
        return false;
    for (const auto& l : m_listeners)
        if (l == listener)
            return true;
    if (int(m_listeners.size()) >= kMaxListeners)
        return false;
    m_listeners.emplace_back(listener);
    return true;
}

void CCommsBase::PostToListeners(std::uint32_t id, WPARAM_T wParam, LPARAM_T lParam)
{
    if (m_retired)
        return; // its successor speaks for the link now
    bool told = false;
    for (const auto& l : m_listeners)
        if (l && PostRegisteredMessage(l, id, wParam, lParam))
            told = true;
    // One told before any window listened (the bar's first idle face) is not kept: no window heard it.
    if (told)
        m_announcements.Note({id, wParam, lParam});
}

QString CCommsBase::GetDeviceTypeName()
{
    return DeviceTypeName(m_deviceType, m_modelCode, LinkFamilyOf(LinkNames::LinkNameInUse()));
}

OleDateTime CCommsBase::GetFirmwareDate()
{
    if (!m_firmwareDate.isValid())
        m_firmwareDate = OleDateTime(kNoFirmwareDate);
    return m_firmwareDate;
}

void CCommsBase::SetBusy(bool busy)
{
    m_busy = busy;
    // A bar button about to hide lets go of the keyboard focus first (Cancel clicked during a
    // parameter write put the start page over the editor and its unwritten changes).
    if (busy) {
        ReleaseFocusWithin(m_connect);
        ReleaseFocusWithin(m_linkChoice);
    } else {
        ReleaseFocusWithin(m_cancel);
    }
    m_progress->setVisible(busy);
    m_cancel->setVisible(busy);
    m_rateText->setVisible(busy);
    m_connect->setVisible(!busy);
    m_statusText->setVisible(!busy);
    m_linkChoice->setVisible(!busy);
    AskHolderForRoom();
    PostToListeners(busy ? msg::CommsBusy : msg::CommsIdle);
}

void CCommsBase::ShowTransferFace()
{
    SetBusy(true);
    m_cancel->setEnabled(true);
}

void CCommsBase::SetStatusText(const QString& text)
{
    m_restingStatus = text;
    m_statusStandsAlone = false;
    m_statusText->setText(text);
    AskHolderForRoom();
}

void CCommsBase::ShowLogProgress(const QString& text)
{
    m_statusText->setText(text);
    AskHolderForRoom();
}

void CCommsBase::ShowStatusAfterLog()
{
    if (IsUnitConnected())
        SetStatusText(SerialStatusText(GetSerialNumberText()));
    else {
        // The resting text comes back as it was set (a problem text stays one).
        const bool standsAlone = m_statusStandsAlone;
        SetStatusText(m_restingStatus);
        m_statusStandsAlone = standsAlone;
    }
}

void CCommsBase::SetProblemStatusText(const QString& text)
{
    SetStatusText(text);
    m_statusStandsAlone = true;
}

void CCommsBase::OfferConnect()
{
    if (IsUnitConnected())
        return;
    m_connectOffered = true;
    m_connect->setText(TranslateText(QStringLiteral("Connect")));
    m_connect->setEnabled(true);
}

void CCommsBase::AskHolderForRoom()
{
    auto* holder = qobject_cast<QToolBar*>(parentWidget());
    if (holder && holder->layout() && isHidden())
        holder->layout()->invalidate();
}

void CCommsBase::PlayAnimation(int animation)
{
    m_animation = animation;
    if (!m_animationControl)
        return;
    // The pictures: a steady lamp, amber while no unit is connected, green while one is.
    m_animationControl->setStyleSheet(animation == ANIM_CONNECTED
                                          ? QStringLiteral("background-color: #2e9d3a; border-radius: 4px;")
                                          : QStringLiteral("background-color: #d89b1c; border-radius: 4px;"));
}

void CCommsBase::LogConnection(const QString& line)
{
    m_host->LogConnection(line);
}

void CCommsBase::SelectLinkChoice(int index)
{
    const QSignalBlocker block(m_linkChoice);
    m_linkChoice->setCurrentIndex(index);
}

void CCommsBase::ResetLinkChoiceToSerial()
{
    const QSignalBlocker block(m_linkChoice);
    if (m_linkChoice->count() == 0)
        m_linkChoice->addItem(QString());
    m_linkChoice->setItemText(0, TranslateText(QStringLiteral("Type A - D")));
    m_linkChoice->setCurrentIndex(0);
}

void CCommsBase::SetConnectIdle()
{
    m_connectOffered = false;
    m_connect->setText(ConnectCaption(autoConnectSetting() && !m_heldDisconnected));
    m_connect->setEnabled(false);
}

bool CCommsBase::UserDisconnect()
{
    // Held first: the disconnect's own return to listening already shows the plain Connect button.
    const bool wasHeld = m_heldDisconnected;
    m_heldDisconnected = true;
    m_silentHeldPolls = 0;
    const bool done = Disconnect();
    if (!done) {
        m_heldDisconnected = wasHeld;
        return false;
    }
    LogConnection(QStringLiteral("CCommsBase::UserDisconnect() - held until the user connects"));
    // A unit still in range may be connected again by the user.
    if (m_inRange && !IsUnitConnected())
        m_connect->setEnabled(true);
    return true;
}

bool CCommsBase::UserConnect()
{
    m_heldDisconnected = false;
    m_silentHeldPolls = 0;
    return Connect();
}

void CCommsBase::HoldDisconnected(bool hold)
{
    m_heldDisconnected = hold;
    m_silentHeldPolls = 0;
    if (!IsUnitConnected()) {
        m_connect->setText(ConnectCaption(autoConnectSetting() && !hold));
        m_connect->setEnabled(m_inRange && !IsAutoConnect());
    }
}

void CCommsBase::NoteHeldPoll(bool unitAnswered)
{
    if (!m_heldDisconnected)
        return;
    m_silentHeldPolls = unitAnswered ? 0 : m_silentHeldPolls + 1;
    if (m_silentHeldPolls < kHoldReleasePolls)
        return;
    // The unit has been taken away: the next one in range connects as the setting says.
    LogConnection(QStringLiteral("CCommsBase::NoteHeldPoll() - unit gone, hold lifted"));
    m_inRange = false;
    HoldDisconnected(false);
}

void CCommsBase::Retire()
{
    if (m_retired)
        return;
    LogConnection(QStringLiteral("CCommsBase::Retire()"));
    m_retired = true;
    StopTickTimer();
    OnRetired();
    emit retired();
}

void CCommsBase::BackToListening()
{
    LogConnection(QStringLiteral("CCommsBase::BackToListening()"));
    if (m_deviceType < DEVICE_5300)
        ResetLinkChoiceToSerial();
    if (auto* a = MenuAction(ID_DISCONNECT))
        a->setEnabled(false);
    PlayAnimation(ANIM_NOT_CONNECTED);
    m_cancel->setEnabled(false);
    SetBusy(false);
    // A request still running when the unit is let go is answered now, not left waiting.
    if (m_requestRunning)
        EndRequest(msg::CommsFailed, kFailOther, true);
    LogConnection(QStringLiteral("mode = COMMSMODE_LISTENING"));
    m_mode = COMMSMODE_LISTENING;
    m_receive.clear();
    m_listenTicks = 0;
    SetStatusText(ListeningStatusText(m_deviceType == DEVICE_LINK ? DEVICE_TYPE_A : m_deviceType));
    m_host->ShowStartPageLinkControl(false);
    PostToListeners(msg::QuorelListening);
    if (m_deviceType == DEVICE_LINK) {
        SetStatusText(TranslateText(QStringLiteral("Listening for K7/Tlm")));
        m_host->ShowStartPageLinkControl(true);
        m_cancel->setEnabled(false);
        SetBusy(false);
    }
    SetConnectIdle();
}

void CCommsBase::Connected()
{
    LogConnection(QStringLiteral("CCommsBase::Connected()"));
    if (auto* a = MenuAction(ID_DISCONNECT))
        a->setEnabled(true);
    PlayAnimation(ANIM_CONNECTED);
    m_mode = COMMSMODE_CONNECTED;
    LogConnection(QStringLiteral("CCommsBase::Connected() - mode = COMMSMODE_CONNECTED"));
    LogConnection(QStringLiteral(
        "CCommsBase::Connected() - Unit has successfully connected if it has reached this point"));
    m_host->ShowStartPageLinkControl(false);
    SetStatusText(ConnectedStatusText(m_deviceType, LinkFamilyOf(LinkNames::LinkNameInUse()), GetModelName(),
                                      GetSerialNumberText()));
    PostToListeners(msg::QuorelConnected);
    m_connectOffered = false;
    m_connect->setEnabled(true);
    m_connect->setText(TranslateText(QStringLiteral("Disconnect")));
}

void CCommsBase::NoComms(bool error)
{
    LogConnection(QStringLiteral("CCommsBase::NoComms - No Comms"));
    const int wasMode = m_mode;
    if (m_deviceType < DEVICE_5300) {
        ResetLinkChoiceToSerial();
        m_host->ShowStartPageLinkControl(false);
    }
    if (auto* a = MenuAction(ID_DISCONNECT))
        a->setEnabled(false);
    PlayAnimation(ANIM_NOT_CONNECTED);
    if (wasMode == COMMSMODE_DOWNLOAD || wasMode == COMMSMODE_READ_PARAMS || m_busy) {
        m_cancel->setEnabled(false);
        SetBusy(false);
    }
    // A request that loses its port is answered with a failure rather than never.
    if (m_requestRunning)
        EndRequest(msg::CommsFailed, kFailOther, true);
    if (error) {
        SetStatusText(TranslateText(QStringLiteral("ERROR: Communications now Inactive")));
        m_mode = COMMSMODE_PORT_ERROR;
    } else {
        SetStatusText(TranslateText(QStringLiteral("Communications Inactive")));
        m_mode = COMMSMODE_INACTIVE;
    }
    PostToListeners(msg::QuorelNoComms);
    m_receive.clear();
    m_inRange = false;
    // No unit is connected any more: the button that read "Disconnect" has nothing to act on.
    SetConnectIdle();
}

void CCommsBase::InRange()
{
    PostToListeners(msg::QuorelInRange);
    m_inRange = true;
    if (!IsAutoConnect())
        m_connect->setEnabled(true);
}

void CCommsBase::EnableComms(bool enable)
{
    if (enable == m_commsEnabled)
        return;
    m_commsEnabled = enable;
    if (m_mode == COMMSMODE_PORT_ERROR) {
        SetStatusText(TranslateText(QStringLiteral("Communications Inactive")));
        m_mode = COMMSMODE_INACTIVE;
        if (m_deviceType != DEVICE_LINK)
            m_host->ShowStartPageLinkControl(false);
        PostToListeners(msg::QuorelNoComms);
        return;
    }
    if (enable && m_mode == COMMSMODE_INACTIVE) {
        m_mode = COMMSMODE_LISTENING;
        PostToListeners(msg::QuorelListening);
        SetStatusText(ListeningStatusText(m_deviceType));
        m_host->ShowStartPageLinkControl(m_deviceType == DEVICE_LINK);
        return;
    }
    if (!enable && m_mode == COMMSMODE_LISTENING) {
        SetStatusText(TranslateText(QStringLiteral("Communications Inactive")));
        m_mode = COMMSMODE_INACTIVE;
        PostToListeners(msg::QuorelNoComms);
    }
}

// ---- Requests.

void CCommsBase::BeginRequest(QObject* requester, int mode)
{
    m_requester = requester;
    m_requestRunning = true;
    m_mode = mode;
    m_ticksSinceCommand = 0;
    if (mode == COMMSMODE_DOWNLOAD)
        m_downloadedFrom = GetSerialNumberText();
}

void CCommsBase::EndRequest(std::uint32_t answer, WPARAM_T code, bool answerRequester)
{
    m_mode = COMMSMODE_CONNECTED;
    if (m_busy)
        SetBusy(false);
    if (m_requestRunning && answerRequester && m_requester && !m_retired) {
        PostRegisteredMessage(m_requester, answer, code, 0);
        // The requester's box says why; the tray's "Please Wait..." balloon would otherwise stay for its
        // whole time limit, and keep the choice balloon away from a click on the icon.
        if (answer == msg::CommsFailed && m_host && m_host->IsTrayMode())
            PostRegisteredMessage(m_host->MainFrame(), msg::TrayMenuOption, msg::kTrayTransferFailed, 0);
    }
    m_requestRunning = false;
    m_requester = nullptr;
}

void CCommsBase::FinishRequest()
{
    EndRequest(msg::CommsFinished, 0, true);
}

void CCommsBase::FailRequest(int code)
{
    EndRequest(msg::CommsFailed, WPARAM_T(code), true);
}

void CCommsBase::EndRequestQuietly()
{
    EndRequest(0, 0, false);
}

bool CCommsBase::AppendReceived(const QByteArray& bytes)
{
    const qsizetype room = kReceiveBufferSize - m_receive.size();
    if (bytes.size() <= room) {
        m_receive.append(bytes);
        return true;
    }
    m_receive.append(bytes.left(room));
    return false;
}

// ---- The bar's handlers.

void CCommsBase::OnCancelClicked()
{
    const int wasMode = m_mode;
    m_mode = COMMSMODE_CONNECTED;
    SetBusy(false);
    m_cancel->setEnabled(false);
    // The requester hears "Comms Failed" (4) once; the transport's own cancel below finds no
    // request left to answer.
    if (m_requestRunning && m_requester && !m_retired)
        PostRegisteredMessage(m_requester, msg::CommsFailed, kFailCancelled, 0);
    m_requestRunning = false;
    m_requester = nullptr;

    if (m_deviceType == DEVICE_LINK)
        CancelOperation();
    else
        Disconnect();

    if (m_deviceType == DEVICE_TYPE_B || m_deviceType == DEVICE_TYPE_C ||
        (m_deviceType == DEVICE_TYPE_A && wasMode == COMMSMODE_DOWNLOAD)) {
        const ModalStep step(*this);
        Prompt::current().information(TranslateText(QStringLiteral("Please press Quorel Main Button")));
    }
}

void CCommsBase::OnConnectClicked()
{
    // The clicked button is disabled below: it lets go of the focus first, as in SetBusy.
    ReleaseFocusWithin(m_connect);
    if (m_mode == COMMSMODE_CONNECTED) {
        m_connect->setEnabled(false);
        m_host->ShowStartPageLinkControl(true);
        UserDisconnect();
    } else if (m_inRange || m_connectOffered) {
        m_connect->setEnabled(false);
        m_connect->setText(TranslateText(QStringLiteral("Connecting")) + QStringLiteral(".."));
        UserConnect();
    }
}

void CCommsBase::OnLinkChoiceChanged()
{
    if (IsUnitConnected()) {
        SelectLinkChoice(LinkChoiceIndex(m_deviceType, LinkNames::LinkOverIrDA()));
        return;
    }
    const int index = m_linkChoice->currentIndex();
    if (index < 0 || index >= kLinkChoiceCount)
        return;
    LinkNames::SetLinkOverIrDA(0);
    Profile::WriteInt(kCommunications, QStringLiteral("Quorel Type"), index + 1);
    // The host builds the new comms object from its event loop (CommsHost::CreateComms), once this
    // handler and the combo's signal have returned: building it destroys this bar.
    m_host->CreateComms(index + 1);
}

void CCommsBase::OnPreferencesCommand()
{
    m_host->OnPreferences();
}

bool CCommsBase::IsPopupPoint(const QRect& windowRect, const QPoint& globalPos)
{
    return windowRect.adjusted(kGripperWidth, 0, 0, 0).contains(globalPos);
}

bool CCommsBase::ShowPopupAt(const QPoint& globalPos)
{
    const QRect windowRect(mapToGlobal(QPoint(0, 0)), size());
    if (!m_menu || !IsPopupPoint(windowRect, globalPos))
        return false;
    m_menu->popup(globalPos);
    return true;
}

void CCommsBase::mousePressEvent(QMouseEvent* event)
{
    const QPoint global = event->globalPosition().toPoint();
    bool shown = false;
    if (event->button() == Qt::LeftButton)
        shown = OnLButtonDown(global);
    else if (event->button() == Qt::RightButton)
        shown = OnRButtonDown(global);
    if (shown)
        event->accept();
    else
        QWidget::mousePressEvent(event); // the gripper: the dock drags the bar
}

void CCommsBase::contextMenuEvent(QContextMenuEvent* event)
{
    // A right press shows the bar's menu (mousePressEvent); the context-menu event Qt sends after
    // it would otherwise reach the main window, whose menu of bars then replaced the bar's own.
    const QRect windowRect(mapToGlobal(QPoint(0, 0)), size());
    if (event->reason() == QContextMenuEvent::Mouse && m_menu && IsPopupPoint(windowRect, event->globalPos()))
        event->accept();
    else
        event->ignore();
}

// ---- Messages from the Log of a download.

LPARAM_T CCommsBase::OnLogSessionAdded(WPARAM_T sessionNumber)
{
    ShowLogProgress(SessionStatusText(static_cast<long long>(LPARAM_T(sessionNumber)), false));
    return 1;
}

LPARAM_T CCommsBase::OnLogSessionProcessed(WPARAM_T sessionNumber)
{
    ShowLogProgress(SessionStatusText(static_cast<long long>(LPARAM_T(sessionNumber)), true));
    return 1;
}

LPARAM_T CCommsBase::OnLogProcessFailed(WPARAM_T code)
{
    ShowStatusAfterLog();
    const ModalStep step(*this);
    if (m_host && m_host->IsTrayMode())
        SendRegisteredMessage(m_host->MainFrame(), msg::TrayMenuOption, msg::kTrayTransferFailed, 0);
    if (code == WPARAM_T(kFailNoLog))
        Prompt::current().stop(TranslateText(QStringLiteral("Log too small!")) + QStringLiteral("\r\n") +
                                   TranslateText(QStringLiteral("No log to download")),
                               QStringLiteral("Trelvix"));
    else
        Prompt::current().information(TranslateText(QStringLiteral("Log process failed")));
    // The raw download file stays: it is the only copy of what the unit sent.
    m_log.reset();
    m_target.reset();
    return 1;
}

LPARAM_T CCommsBase::OnLogProcessFinished(const boost::shared_ptr<void>& payload)
{
    ShowStatusAfterLog();
    // The bar's own Log; a Log that reached the bar without SetLog travels as the payload.
    boost::shared_ptr<Log> log = m_log ? m_log : boost::static_pointer_cast<Log>(payload);
    m_log.reset();
    m_target.reset();
    // The shell outlives this object, which its boxes may see replaced: the log reaches the session
    // selector all the same.
    CommsHost& host = *m_host;
    const ModalStep step(*this);
    if (log)
        host.SaveLogAsContainer(log);
    if (host.IsTrayMode())
        SendRegisteredMessage(host.MainFrame(), msg::TrayMenuOption, 6, 0);
    if (log && host.LogErrorFlags(log) == 16)
        Prompt::current().information(
            TranslateText(QStringLiteral("One or more sessions were too small to display")));
    host.ShowSessionSelector();
    QObject* const selector = host.SessionSelectorView();
    PostRegisteredMessage(selector, msg::LogProcessFinished, 0, 0, log);
    // The selector takes the log over now: it stores every session as a session file and lists them
    // before the clear question is asked. Left in the queue, that work ran inside the question's own
    // event loop, before the box was painted: a blank box and a deaf window until every file was
    // written, and the unit's memory could be offered for clearing before its sessions were stored.
    if (selector)
        QCoreApplication::sendPostedEvents(selector, RegisteredMessageEvent::eventType());
    if (!m_retired && IsK7LinkName(LinkNames::LinkNameInUse())) {
        // Neither the raw download file nor the session files hold the log: the unit's memory is its
        // only copy, and it is not offered for clearing.
        if (log && !host.LogHeldOnDisk(log)) {
            Prompt::current().stop(TranslateText(QStringLiteral(
                                       "The Quorel's memory was not cleared: the log could not be saved.")),
                                   QStringLiteral("Trelvix"));
            return 1;
        }
        const auto answer = Prompt::current().destructiveYesNo(
            TranslateText(QStringLiteral("Do you wish to clear the Quorel's memory?")),
            TranslateText(QStringLiteral("Clear Log")), Prompt::Icon::Question);
        if (answer != Prompt::Answer::Yes)
            return 1;
        if (m_retired) { // replaced while the question was open: its unit is no longer connected
            CommsRef::TellGone();
        } else if (IsUnitConnected() && GetSerialNumberText() != m_downloadedFrom) {
            // Another unit came in range while the question was open: its log was never downloaded.
            Prompt::current().stop(
                TranslateText(QStringLiteral("The Quorel's memory was not cleared: the Quorel "
                                             "connected now (%1) is not the one whose log was "
                                             "downloaded (%2)."))
                    .arg(GetSerialNumberText(), m_downloadedFrom),
                QStringLiteral("Trelvix"));
        } else {
            // The main window answers the clear as a clear, whatever it asked the unit before.
            host.SetCommsOperation(0);
            ClearLogOrTell(host.MainFrame());
        }
    }
    return 1;
}

LPARAM_T CCommsBase::onRegisteredMessage(const RegisteredMessage& message)
{
    if (message.id == msg::LogSessionAdded)
        return OnLogSessionAdded(message.wParam);
    if (message.id == msg::LogSessionProcessed)
        return OnLogSessionProcessed(message.wParam);
    if (message.id == msg::LogProcessFailed)
        return OnLogProcessFailed(message.wParam);
    if (message.id == msg::LogProcessFinished)
        return OnLogProcessFinished(message.payload);
    return 0;
}

void CCommsBase::customEvent(QEvent* event)
{
    if (!dispatchRegistered(event))
        QWidget::customEvent(event);
}

// ---- The tick.

void CCommsBase::StartTickTimer()
{
    m_tickTimer->start();
}

void CCommsBase::StopTickTimer()
{
    m_tickTimer->stop();
}

int CCommsBase::ProfilePort()
{
    // Read again only when the profile has changed since the last read.
    const std::uint64_t revision = Profile::Revision();
    if (!m_profilePortRead || revision != m_profileRevision) {
        m_profilePort = Profile::GetInt(kCommunications, QStringLiteral("TypeA COM: Port"), 1);
        m_profileRevision = revision;
        m_profilePortRead = true;
    }
    return m_profilePort;
}

void CCommsBase::OnTick()
{
    // A message box raised by a step runs a nested event loop; ticks arriving meanwhile are dropped.
    // A retired object does nothing more.
    if (m_inTick || m_retired)
        return;
    m_inTick = true;
    const QPointer<CCommsBase> self(this);
    RunTick();
    if (self)
        m_inTick = false;
}

void CCommsBase::RunTick()
{
    // 1, 2: resend the current command when its answer is overdue.
    if (IsRequestMode(m_mode)) {
        if (++m_ticksSinceCommand >= kRequestResendTicks) {
            m_ticksSinceCommand = 0;
            SendCommand(false);
        }
    } else if (m_mode == COMMSMODE_IDENTIFYING) {
        if (++m_ticksSinceCommand >= kIdentifyResendTicks) {
            m_ticksSinceCommand = 0;
            SendCommand(false);
        }
    }
    // The last resend's time-out runs message boxes, in whose event loop the frame may replace this
    // object (tray mode rebuilds it after a disconnect): a retired object lets the port be, which
    // the object in its place has opened.
    if (m_retired)
        return;
    // 3.
    if (m_mode == COMMSMODE_LISTENING || m_mode == COMMSMODE_CONNECTED)
        ++m_listenTicks;
    else
        m_listenTicks = 0;
    // 4, 5. A port that will not open is tried again about once a second (at once on the first
    // tick without a port), not on every tick.
    if (m_mode == COMMSMODE_INACTIVE || m_mode == COMMSMODE_PORT_ERROR) {
        if (--m_reopenTicks <= 0) {
            m_reopenTicks = kReopenTicks;
            ReopenPort(ProfilePort());
        }
    } else {
        m_reopenTicks = 0;
        ReadPort();
    }
    // 6: one step for the mode as it now stands.
    switch (m_mode) {
    case COMMSMODE_LISTENING:
        if (m_listenTicks == kListenPollTicks) {
            m_listenTicks = 0;
            PollListening();
        }
        break;
    case COMMSMODE_IDENTIFYING:
        OnIdentifyReply();
        break;
    case COMMSMODE_CONNECTED:
        if (m_listenTicks > kKeepAliveCheckTicks) {
            CheckKeepAlive();
            m_listenTicks = 0;
            m_receive.clear();
        }
        if (m_listenTicks == kKeepAliveSendTick)
            SendKeepAlive();
        break;
    case COMMSMODE_READ_PARAMS:
        StepReadParameters();
        break;
    case COMMSMODE_WRITE_PARAMS:
        StepWriteParameters();
        break;
    case COMMSMODE_SPARE_A:
        StepSpareA();
        break;
    case COMMSMODE_SPARE_B:
        StepSpareB();
        break;
    case COMMSMODE_DOWNLOAD:
        StepDownloadLog();
        break;
    case COMMSMODE_READ_CLOCK:
        StepReadClock();
        break;
    case COMMSMODE_SET_CLOCK:
        StepSetClock();
        break;
    case COMMSMODE_SPARE_C:
        StepSpareC();
        break;
    case COMMSMODE_CLEAR_LOG:
        StepClearLog();
        break;
    case COMMSMODE_READ_USER_CAL:
        StepReadUserCalDate();
        break;
    case COMMSMODE_READ_FACTORY_CAL:
        StepReadFactoryCalDate();
        break;
    case COMMSMODE_WRITE_A:
        StepWriteA();
        break;
    case COMMSMODE_WRITE_B:
        StepWriteB();
        break;
    default:
        break;
    }
}
