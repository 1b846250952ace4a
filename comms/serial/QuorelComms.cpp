#include "comms/serial/QuorelComms.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>

#include "comms/CommsMsgDlg.h"
#include "comms/CommsProgress.h"
#include "comms/CommsTexts.h"
#include "comms/serial/ComPortMap.h"
#include "comms/serial/LogImageStarter.h"
#include "comms/serial/QuorelRules.h"
#include "comms/serial/SerialPortOpener.h"
#include "comms/transport/ByteStream.h"
#include "platform/Prompt.h"
#include "tables/AppMessages.h"
#include "tables/Translation.h"

using namespace comms;
using namespace quorel;

CQuorelComms::CQuorelComms(QWidget* parent) : CCommsBase(parent), m_timing(SerialTiming::Real())
{
    m_ownMap = std::make_unique<ProfileComPortMap>();
    m_map = m_ownMap.get();
    m_ownOpener = std::make_unique<QSerialPortOpener>(*m_map);
    m_opener = m_ownOpener.get();
    m_ownStarter = std::make_unique<LogImageStarter>();
    m_logStarter = m_ownStarter.get();
    m_startMs = m_timing.nowMs();
    SetDeviceType(DEVICE_SERIAL_UNKNOWN);
}

CQuorelComms::~CQuorelComms()
{
    // The same release as closing the window; the port is closed once only.
    StopTickTimer();
    if (m_port)
        ClosePort();
    SetMode(COMMSMODE_INACTIVE);
}

void CQuorelComms::SetPortOpener(SerialPortOpener* opener)
{
    m_opener = opener ? opener : m_ownOpener.get();
}

void CQuorelComms::SetLogStarter(SerialLogStarter* starter)
{
    m_logStarter = starter ? starter : m_ownStarter.get();
}

void CQuorelComms::SetComPortMap(const ComPortMap* map)
{
    m_map = map ? map : m_ownMap.get();
    // The own opener resolves COM numbers through the map in force, so it follows the new one.
    const bool usingOwnOpener = m_opener == m_ownOpener.get();
    m_ownOpener = std::make_unique<QSerialPortOpener>(*m_map);
    if (usingOwnOpener)
        m_opener = m_ownOpener.get();
}

bool CQuorelComms::InitControls()
{
    const bool ok = CCommsBase::InitControls();
    SetProgressRange(64);
    Progress()->SetStep(1);
    m_created = true;
    StartTickTimer();
    return ok;
}

void CQuorelComms::closeEvent(QCloseEvent* event)
{
    ClosePort();
    StopTickTimer();
    SetMode(COMMSMODE_INACTIVE);
    CCommsBase::closeEvent(event);
}

// ---- The port.

bool CQuorelComms::IsPortOpen() const
{
    return m_port && m_port->IsOpen();
}

void CQuorelComms::OpenPort(int port)
{
    // The held handle is closed first: the open is exclusive, so opening the same port again while
    // it is held would fail for ever.
    if (m_port) {
        m_port->Close();
        m_port.reset();
        ClearReceived(); // bytes of the closed port belong to no later reply
    }
    QString error;
    m_port = m_opener->Open(port, error);
    if (!m_port) {
        SetMode(COMMSMODE_PORT_ERROR);
        if (!m_searching)
            ReportOpenFailure(port, error);
        return;
    }
    m_reportedOpenFailure.clear(); // a later failure is told again
    ClearReceived();
    SetMode(COMMSMODE_INACTIVE);
    if (m_created) {
        if (IsCommsEnabled())
            BackToListening();
        else
            NoComms(false);
    }
}

void CQuorelComms::ReportOpenFailure(int port, const QString& error)
{
    // The port is retried every few ticks; the user is told once of each failure, and only when the
    // device is there (an adapter that is not plugged in is waited for silently).
    const QString device = m_opener->PresentDevice(port);
    if (device.isEmpty())
        return;
    // A lock file names who holds the port (or that it was left behind, and by whom it can go).
    const std::optional<SerialPortLock> lock = m_opener->LockOf(port);
    const QString text = lock ? PortLockedText(port, device, *lock) : PortOpenFailureText(port, device, error);
    if (text == m_reportedOpenFailure)
        return;
    m_reportedOpenFailure = text;
    const QString status = lock ? PortLockedStatus(port, *lock) : PortOpenFailureStatus(port);
    // Shown after the tick that found it, so the box's event loop never runs inside a tick; the bar
    // and the start page say it too, in place of "Communications Inactive", until the port opens.
    QMetaObject::invokeMethod(
        this,
        [this, text, status] {
            if (IsRetired() || IsPortOpen() || text != m_reportedOpenFailure)
                return;
            SetProblemStatusText(status);
            PostToListeners(msg::QuorelNoComms);
            const ModalStep step(*this);
            Prompt::current().warning(text, QStringLiteral("Trelvix"));
        },
        Qt::QueuedConnection);
}

void CQuorelComms::OnRetired()
{
    // The unit is let go and the port freed for the object that replaces this one.
    if (m_port)
        ClosePort();
    SetMode(COMMSMODE_INACTIVE);
}

void CQuorelComms::ClosePort()
{
    if (!m_port)
        return;
    if (GetMode() != COMMSMODE_INACTIVE) {
        m_port->Write(QByteArray(1, kDisconnect));
        m_timing.sleep(kClosePauseMs);
    }
    m_port->Close();
    m_port.reset();
}

void CQuorelComms::ReadPort()
{
    if (!m_port)
        return; // nothing open (a port search probing a port that would not open)
    const int room = kReceiveBufferSize - int(Received().size());
    if (room <= 0)
        return;
    const QByteArray bytes = m_port->Read(room, 0);
    if (m_port->HasFailed()) {
        if (m_downloading)
            SavePartialDownload();
        NoComms(true);
        return;
    }
    AppendReceived(bytes);
}

bool CQuorelComms::WriteDirect(const QByteArray& bytes)
{
    return m_port && m_port->Write(bytes);
}

bool CQuorelComms::SendCommand(bool fresh)
{
    ClearReceived();
    // A time-out while a plain-flow block is awaited asks for that block again (NAK) rather than
    // repeating the ACK, which the unit would take as leave to send the block after it.
    if (!fresh && m_downloading && GetMode() == COMMSMODE_DOWNLOAD && m_command.size() == 1 &&
        std::uint8_t(m_command.at(0)) == ACK && !(m_bfState == 5 && !m_wholeMemory))
        m_command = QByteArray(1, char(NAK));
    const bool paced = GetDeviceType() > DEVICE_TYPE_A;
    for (char byte : m_command) {
        if (!WriteDirect(QByteArray(1, byte))) {
            if (IsCommsEnabled())
                Disconnect();
            else
                NoComms(false);
            return false;
        }
        if (paced)
            m_timing.sleep(kBytePauseMs);
    }
    if (paced)
        m_timing.sleep(kCommandEndPauseMs);
    ++m_resends;
    ResetCommandTicks();
    if (fresh)
        m_resends = 0;
    if (m_resends > kResendLimit) {
        m_resends = 0;
        TimeOut();
    }
    return true;
}

void CQuorelComms::TimeOut()
{
    if (!IsCommsEnabled()) {
        if (m_downloading)
            SavePartialDownload();
        NoComms(false);
        return;
    }
    if (m_downloading)
        SavePartialDownload();
    // The boxes run the event loop, in which the frame may replace this object: it stays alive
    // until they are closed, and a retired one lets the unit be.
    const ModalStep step(*this);
    AbortOperation(); // the Cancel handling: "Comms Failed" (4), the unit released
    Prompt::current().stop(TranslateText(QStringLiteral("Communications Time Out")),
                           QStringLiteral("Trelvix"));
    if (!IsRetired())
        Disconnect();
}

void CQuorelComms::FailIfRunning(int code)
{
    if (IsRequestRunning())
        FailRequest(code);
}

bool CQuorelComms::SendFresh(const QByteArray& command)
{
    m_command = command;
    return SendCommand(true);
}

int CQuorelComms::GetReplyValue() const
{
    return ReplyValue(Received());
}

int CQuorelComms::ValueReplySize() const
{
    return IsTypeA() ? kTypeAReplySize : kTypeBReplySize;
}

// ---- Listening, connecting, identification.

void CQuorelComms::PollListening()
{
    if (m_searching) {
        if (m_searchBox && m_searchBox->IsCancelled()) {
            m_searching = false;
            m_searchBox->reject();
            return;
        }
        if (EndsWithZ(Received())) {
            m_searching = false;
            {
                const ModalStep step(*this);
                Prompt::current().information(
                    TranslateText(QStringLiteral("Quorel unit found connected to communications port")) +
                    QStringLiteral(" # %1").arg(m_probePort));
            }
            if (m_searchBox)
                m_searchBox->accept();
            if (IsRetired())
                return;
            InRange();
            if (IsAutoConnect())
                Connect();
            return;
        }
        if (++m_tries < 2)
            return;
        do {
            ++m_probePort;
        } while (m_probePort < 255 && !m_map->IsPresent(m_probePort));
        m_tries = 0;
        if (m_probePort < 255) {
            if (m_searchBox)
                m_searchBox->SetTexts(TranslateText(QStringLiteral("Checking Communications Port")) +
                                          QStringLiteral(" # %1").arg(m_probePort),
                                      QStringLiteral("Trelvix"));
            OpenPort(m_probePort);
            SetMode(COMMSMODE_LISTENING);
            WriteDirect(QByteArray(1, kPoll));
        } else {
            m_searching = false;
            const ModalStep step(*this);
            Prompt::current().information(TranslateText(
                QStringLiteral("Could not find communications port -- Check that unit is in IrDC mode!")));
            if (m_searchBox)
                m_searchBox->reject();
        }
        return;
    }
    if (IsHeldDisconnected()) {
        // The user's Disconnect holds the link: every poll asks again, so that a unit taken away is
        // noticed and the hold ends with it.
        const bool answered = EndsWithZ(Received());
        NoteHeldPoll(answered);
        if (answered)
            InRange();
        if (!IsHeldDisconnected() && answered) {
            if (IsAutoConnect())
                Connect();
            return;
        }
        ClearReceived();
        if (m_port && !WriteDirect(QByteArray(1, kPoll)))
            NoComms(true);
        return;
    }
    if (EndsWithZ(Received())) {
        // The 'z' stays in the buffer: without auto connect "Quorel In Range" repeats every poll.
        InRange();
        if (IsAutoConnect())
            Connect();
    } else if (m_port && !WriteDirect(QByteArray(1, kPoll))) {
        NoComms(true);
    }
}

int CQuorelComms::SearchPort()
{
    CCommsMsgDlg box(this,
                     TranslateText(QStringLiteral("Checking Communications Port - Please Wait")) +
                         QStringLiteral("..."),
                     QStringLiteral("Trelvix"), true);
    m_searchBox = &box;
    m_searching = true;
    m_tries = 0;
    m_probePort = 1;
    OpenPort(1);
    SetMode(COMMSMODE_LISTENING);
    WriteDirect(QByteArray(1, kPoll));
    const ModalStep step(*this);
    const int result = box.exec();
    m_searchBox = nullptr;
    m_searching = false;
    return result == QDialog::Accepted ? m_probePort : 0;
}

bool CQuorelComms::Connect()
{
    if (GetMode() != COMMSMODE_INACTIVE && GetMode() != COMMSMODE_LISTENING)
        return false;
    SetMode(COMMSMODE_IDENTIFYING);
    m_command = Query(0);
    m_resends = 0;
    SendCommand(true);
    return true;
}

namespace {
void selectFirstEntry(QComboBox* choice, const QString& text)
{
    const QSignalBlocker block(choice);
    if (choice->count() == 0)
        choice->addItem(QString());
    choice->setItemText(0, text);
    choice->setCurrentIndex(0);
}
} // namespace

void CQuorelComms::OnIdentifyReply()
{
    const QByteArray& r = Received();
    const QByteArray cmd = m_command;
    auto value = [&](int offset) { return std::max(0, ValueAt(r, offset)); };
    const bool typeA = IsTypeA();

    if (cmd == Query(0)) {
        if (r.size() < kTypeAReplySize)
            return;
        if (r.at(kTypeAMarkOffset) == ')') {
            m_dateCode = std::uint8_t(value(kValueOffset));
            m_kindByte = m_dateCode;
            SetDeviceType(DEVICE_TYPE_A);
            SendFresh(Query(1));
            return;
        }
        SetDeviceType(DEVICE_TYPE_B);
        if (r.size() < kTypeBReplySize)
            return;
        m_modelCode = value(kTypeBIdentValueOffset);
        SetModelCode(m_modelCode);
        SendFresh(Query(3));
        return;
    }
    if (r.size() < ValueReplySize())
        return;
    const int v = value(typeA ? kValueOffset : kTypeBIdentValueOffset);
    if (cmd == Query(1) && typeA) {
        m_unitNumber = std::uint16_t(v);
        SendFresh(Query(2));
    } else if (cmd == Query(2)) {
        if (typeA) {
            m_unitNumber = std::uint16_t(m_unitNumber + v * 256);
            SendFresh(Query(3));
        } else {
            m_kindByte = std::uint8_t(v);
            SendFresh(Query(300));
        }
    } else if (cmd == Query(3)) {
        if (typeA)
            m_serialWord = std::uint16_t(v);
        else
            m_dateCode = std::uint8_t(v);
        SendFresh(Query(4));
    } else if (cmd == Query(300)) {
        m_serialWord = std::uint16_t(v);
        if (m_serialWord == 25 || m_serialWord == 89 || m_serialWord == 90)
            SetDeviceType(DEVICE_TYPE_C);
        const QString name = GetDeviceType() == DEVICE_TYPE_C ? QStringLiteral("Type C")
                             : m_modelCode == kModelCodeTypeD ? QStringLiteral("Type D")
                                                              : QStringLiteral("Type B");
        selectFirstEntry(LinkChoice(), TranslateText(name));
        Connected();
    } else if (cmd == Query(4)) {
        if (typeA) {
            m_serialWord = std::uint16_t(m_serialWord + v * 256);
            selectFirstEntry(LinkChoice(), TranslateText(QStringLiteral("Type A")));
            Connected();
        } else {
            m_unitNumber = std::uint16_t(v);
            SendFresh(Query(5));
        }
    } else if (cmd == Query(5) && !typeA) {
        m_unitNumber = std::uint16_t(m_unitNumber + v * 256);
        SendFresh(Query(2));
    }
}

QString CQuorelComms::GetSerialNumberText()
{
    if (IsTypeA()) {
        bool valid = true;
        const QString text = TypeASerialText(m_kindByte, m_serialWord, m_unitNumber, valid);
        if (!valid)
            m_validSerial = false;
        return text;
    }
    return TypeBSerialText(m_modelCode, m_dateCode, m_kindByte, m_serialWord, m_unitNumber);
}

// ---- Keep-alive, disconnect, cancel.

void CQuorelComms::SendKeepAlive()
{
    ClearReceived();
    if (!WriteDirect(QByteArray(1, kPoll)))
        NoComms(true);
}

void CQuorelComms::CheckKeepAlive()
{
    if (EndsWithZ(Received()))
        return;
    if (IsCommsEnabled())
        Disconnect();
    else
        NoComms(false);
}

void CQuorelComms::CheckReplyEnd()
{
    if (!EndsWithZ(Received()))
        SetMode(COMMSMODE_CONNECTED);
}

bool CQuorelComms::Disconnect()
{
    if (m_downloading)
        SavePartialDownload();
    WriteDirect(QByteArray(1, kDisconnect));
    PostToListeners(msg::QuorelDisconnecting);
    if (IsCommsEnabled())
        BackToListening();
    else
        NoComms(false);
    return true;
}

bool CQuorelComms::CancelOperation()
{
    ClearReceived();
    if (!WriteDirect(QByteArray(1, char(NAK))))
        NoComms(true);
    return true;
}

// ---- The bar's transfer face.

void CQuorelComms::SetRate(const QString& text)
{
    RateText()->setText(text);
}

void CQuorelComms::SetPercentRate(int percent)
{
    SetRate(QStringLiteral("%1%").arg(percent));
}

void CQuorelComms::SetStartRate()
{
    SetRate(QStringLiteral("0%    0 ") + TranslateText(QStringLiteral("cps")));
}

void CQuorelComms::SetTransferRate(int percent)
{
    const std::int64_t ms = std::max<std::int64_t>(1, m_timing.nowMs() - m_startMs);
    SetRate(QString::asprintf("%d%% %4d ", percent, int(m_writePos * 1000 / ms)) +
            TranslateText(QStringLiteral("cps")));
}

void CQuorelComms::SetProgress(int position)
{
    Progress()->setValue(position);
}

void CQuorelComms::SetProgressRange(int high)
{
    Progress()->setRange(0, high);
}

void CQuorelComms::BeginTransferFace()
{
    ShowTransferFace();
    SetProgress(0);
}

// ---- The unit-number check.

bool CQuorelComms::IsCheckCommand() const
{
    if (m_command.size() != 3 || m_command.at(0) != '#' || m_command.at(2) != '?')
        return false;
    const char c = m_command.at(1);
    return IsTypeA() ? (c == '1' || c == '2') : (c == '4' || c == '5');
}

bool CQuorelComms::CheckUnitNumberReply()
{
    if (!IsCheckCommand())
        return true;
    if (Received().size() < ValueReplySize())
        return true; // wait
    const int v = TailValue(Received());
    const bool low = m_command.at(1) == (IsTypeA() ? '1' : '4');
    if (low) {
        if (v != (m_unitNumber & 0xFF))
            return false;
        SendFresh(Query(IsTypeA() ? 2 : 5));
        return true;
    }
    if (v != (m_unitNumber >> 8))
        return false;
    m_command[1] = 'Y';
    return true;
}

bool CQuorelComms::RunUnitCheck(bool typeARead)
{
    if (!IsCheckCommand())
        return true;
    if (!CheckUnitNumberReply()) {
        if (typeARead) {
            FailIfRunning(kFailOtherUnit);
        } else {
            if (IsCommsEnabled())
                Disconnect();
            else
                NoComms(false);
            FailIfRunning(kFailOther);
        }
        return false;
    }
    return CheckPassed();
}

bool CQuorelComms::StartCheckedRequest(QObject* requester, int mode)
{
    if (GetMode() != COMMSMODE_CONNECTED)
        return false;
    BeginRequest(requester, mode);
    m_command = Query(IsTypeA() ? 1 : 4);
    m_resends = 0;
    // Accepted: a send that fails lets the unit go, which answers the request ("Comms Failed" 0).
    SendCommand(true);
    return true;
}
