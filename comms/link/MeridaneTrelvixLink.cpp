/*
 * Runs the link's requests as chains of worker operations. Each accepted request gets a new number
 * from NewRequest, and its first operation is handed over with StartOperation. HandleFinished
 * takes each "Comms Finished" result that carries that number, chooses by lParam, and starts the
 * next step: the next block to read or write, or the next FLASH piece of a download. The chain
 * ends in FinishRequest or FailRequest. m_kind names the chain that is running, and m_blockIndex
 * points one past the block last requested; a drop or a cancel raises the number so that late
 * results are ignored.
 */
#include "comms/link/MeridaneTrelvixLink.h"

#include <QLabel>
#include <QMetaObject>
#include <QPointer>
#include <QTimer>

#include "comms/CommsProgress.h"
#include "comms/LinkNames.h"
#include "data/logs/K7SerialText.h"
#include "data/params/CorvelleChCalBlock.h"
#include "data/params/CorvelleChConfigBlock.h"
#include "data/params/CorvelleHWConfigBlock.h"
#include "data/params/CorvelleOpInfoBlock.h"
#include "data/params/CorvelleUserBlock.h"
#include "data/params/TlmCommsBlock.h"
#include "platform/Prompt.h"
#include "tables/AppMessages.h"
#include "tables/Translation.h"

using namespace comms;
using namespace linkrules;

// Blocks are stored by id 0-5. m_hw and m_op are typed views of ids 0 and 4 and stay valid while
// m_blocks owns them, so any read of block 0 or 4 (at connect or during a download) also refreshes
// what StartFlash reads.
MeridaneTrelvixLink::MeridaneTrelvixLink(QWidget* parent) : CCommsBase(parent)
{
    SetDeviceType(DEVICE_LINK);
    auto hw = std::make_unique<CorvelleHWConfigBlock>();
    auto op = std::make_unique<CorvelleOpInfoBlock>();
    m_hw = hw.get();
    m_op = op.get();
    m_blocks[0] = std::move(hw);
    m_blocks[1] = std::make_unique<CorvelleUserBlock>();
    m_blocks[2] = std::make_unique<CorvelleChConfigBlock>();
    m_blocks[3] = std::make_unique<CorvelleChCalBlock>();
    m_blocks[4] = std::move(op);
    m_blocks[5] = std::make_unique<TlmCommsBlock>();
    // The single-shot timer sets the kFlashPauseMs gap between one FLASH piece arriving and the
    // next being requested.
    m_flashTimer = new QTimer(this);
    m_flashTimer->setSingleShot(true);
    m_flashTimer->setInterval(kFlashPauseMs);
    connect(m_flashTimer, &QTimer::timeout, this, &MeridaneTrelvixLink::NextFlashPiece);
}

MeridaneTrelvixLink::~MeridaneTrelvixLink() = default;

CorvelleCommonParameterBlock* MeridaneTrelvixLink::Block(int id) const
{
    // Any id outside 0-5 gives null.
    return id >= 0 && id < 6 ? m_blocks[std::size_t(id)].get() : nullptr;
}

Group MeridaneTrelvixLink::UnitGroup() const
{
    return GroupOf(LinkNames::LinkOverIrDA(), LinkNames::LinkModelName(), LinkNames::LinkBtDeviceName());
}

bool MeridaneTrelvixLink::GetDeviceClock(OleDateTime& date)
{
    // Base hook: fills in the current time but reports failure, so ReadClock fails unless a worker
    // overrides this.
    date = OleDateTime::currentTime();
    return false;
}

// Unknown states give an empty text, which OnStateChanged leaves off the status bar.
QString MeridaneTrelvixLink::StateText(int state)
{
    switch (state) {
    case 0:
        return QStringLiteral("Initializing");
    case 1:
        return QStringLiteral("Listening for K7/Tlm");
    case 2:
        return QStringLiteral("In Range");
    case 3:
        return QStringLiteral("Connecting");
    case 4:
        return QStringLiteral("Disconnecting");
    case 5:
        return QStringLiteral("Writing");
    case 6:
        return QStringLiteral("Reading");
    case 7:
        return QStringLiteral("Comms Error");
    default:
        return {};
    }
}

void MeridaneTrelvixLink::ShowBox(const QString& text, bool stop)
{
    // m_boxes holds the texts of open boxes, so a result handled inside a box's nested loop cannot
    // stack a second copy of the same box.
    if (m_boxes.contains(text))
        return;
    m_boxes << text;
    const QPointer<MeridaneTrelvixLink> self(this);
    const ModalStep step(*this); // kept alive for the code after the box
    if (stop)
        Prompt::current().stop(text, QStringLiteral("Trelvix"));
    else
        Prompt::current().information(text, QStringLiteral("Trelvix"));
    // The QPointer shows whether the object survived the modal box; members are touched only if it
    // did.
    if (self)
        m_boxes.removeAll(text);
}

// ---- Requests.

bool MeridaneTrelvixLink::CanStartRequest(bool needsFamily) const
{
    // During the connect chain (hardware then operating block) every request is refused, because
    // that chain uses m_kind and the request number.
    if (!IsUnitConnected() || IsRequestRunning() || m_kind == KIND_CONNECT_HW || m_kind == KIND_CONNECT_OP)
        return false;
    return !needsFamily || UnitGroup() != Group::Unknown;
}

void MeridaneTrelvixLink::NewRequest(int kind)
{
    // Raising the number makes results of any earlier request fail the match in HandleFinished.
    ++m_request;
    m_cancelled = false;
    m_kind = kind;
    // Stops a pause still pending from an earlier download.
    m_flashTimer->stop();
}

void MeridaneTrelvixLink::HandOverFailed()
{
    // The worker has ended or the unit is gone: the request ends here, once.
    if (IsRequestRunning())
        FailRequest(kFailOther);
    else if (IsBusy())
        SetBusy(false);
    // m_kind is cleared on every path, so HandleFinished and CanStartRequest see no chain.
    m_kind = KIND_NONE;
}

bool MeridaneTrelvixLink::RequestBlock(int id)
{
    // The block id is given to the worker first, because the operation carries only its kind and
    // the request number.
    SetBlockId(id);
    return StartOperation(OP_READ_BLOCK, m_request);
}

bool MeridaneTrelvixLink::ReadParameters(QObject* requester, const boost::shared_ptr<QByteArray>& target, int)
{
    if (!target || !CanStartRequest(true))
        return false;
    BeginRequest(requester, COMMSMODE_READ_PARAMS);
    NewRequest(KIND_READ);
    SetTarget(target);
    m_blockIndex = 0;
    // The bar's top depends on the family group, so a K7 and a Tlm read have different scales.
    Progress()->setRange(0, ProgressHigh(UnitGroup()));
    Progress()->setValue(0);
    ShowTransferFace();
    // ReadNextBlock returns false here only when the group has no identity blocks at all.
    if (!ReadNextBlock())
        HandOverFailed();
    return true;
}

// Returns false only once every identity block of the group has been requested; DownloadLog's
// chain then moves on to FLASH. A failed hand-over returns true, because HandOverFailed has
// already answered.
bool MeridaneTrelvixLink::ReadNextBlock()
{
    const Group group = UnitGroup();
    if (m_blockIndex >= IdentityBlockCount(group))
        return false;
    // Example: with a step of 20, requesting block 2 shows 40%.
    const int percent = m_blockIndex * ProgressStep(group);
    RateText()->setText(QStringLiteral("%1%2").arg(percent).arg(QLatin1Char('%')));
    // A download's bar runs 0-100 and is set from DownloadIdentityPosition when each block
    // arrives.
    if (m_kind == KIND_READ)
        Progress()->setValue(percent);
    if (!RequestBlock(m_blockIndex)) {
        HandOverFailed();
        return true; // the chain has ended with the failure
    }
    // Incremented after the request, so the result in hand belongs to block m_blockIndex - 1.
    ++m_blockIndex;
    return true;
}

bool MeridaneTrelvixLink::DownloadLog(QObject* requester, const boost::shared_ptr<QByteArray>& target, int)
{
    if (!target || !CanStartRequest(true))
        return false;
    BeginRequest(requester, COMMSMODE_DOWNLOAD);
    NewRequest(KIND_DOWNLOAD);
    SetTarget(target);
    // The target is emptied at the start and filled only by FinishDownload.
    target->clear();
    m_flash.clear();
    m_blockIndex = 0;
    Progress()->setRange(0, 100);
    Progress()->setValue(0);
    ShowTransferFace();
    ReadNextBlock();
    return true;
}

void MeridaneTrelvixLink::StartFlash()
{
    m_flash.clear();
    // The log area comes from the hardware block's two values, and the write address and logged
    // count from counters 0 and 1 of the operating block.
    m_area.start = std::uint32_t(m_hw->hardwareValue1);
    m_area.end = std::uint32_t(m_hw->hardwareValue2);
    m_area.writeAddress = std::uint32_t(m_op->operatingCounter[0]);
    // Read as signed 32-bit, so a counter with the top bit set is negative by the time ClampLogged
    // sees it.
    const std::int64_t logged = std::int32_t(m_op->operatingCounter[1]);
    m_done = 0;
    Progress()->setRange(0, 100);
    Progress()->setValue(0);
    RateText()->setText(QStringLiteral(" "));
    m_toRead = ClampLogged(logged, m_area);
    // Nothing to read: the bar is freed, the box is shown, and the request then fails with
    // kFailNoLog.
    if (m_toRead == 0) {
        SetBusy(false);
        ShowBox(TranslateText(QStringLiteral("No log to download")), false);
        if (IsRequestRunning())
            FailRequest(kFailNoLog);
        m_kind = KIND_NONE;
        return;
    }
    if (!IsUsableArea(m_area)) {
        // A log area the unit cannot have meant (its hardware information is damaged): nothing
        // sensible can be read from it, and an area larger than the memory would be read for hours.
        // The request is answered before the box, whose loop may outlive this object.
        if (IsRequestRunning())
            FailRequest(kFailOther);
        else
            SetBusy(false);
        m_kind = KIND_NONE;
        ShowBox(TranslateText(QStringLiteral("Log Extraction Failed due to Log Corruption")), true);
        return;
    }
    // The first piece starts at offset 0. m_pieceLength keeps its length so that NextFlashPiece
    // can advance m_done once the piece is in.
    const Piece p = NextPiece(m_toRead, 0, m_area);
    m_pieceLength = p.length;
    SetFlashRequest(std::uint32_t(p.address), std::uint32_t(p.length));
    if (!StartOperation(OP_READ_FLASH, m_request))
        HandOverFailed();
}

void MeridaneTrelvixLink::OnFlashPiece(std::uint32_t, const QByteArray& bytes)
{
    // The bytes are appended as they come, but m_done advances by the requested m_pieceLength, not
    // by bytes.size().
    m_flash += bytes;
    m_flashTimer->start(); // the pause after each piece, then NextFlashPiece
}

void MeridaneTrelvixLink::NextFlashPiece()
{
    // A cancel or a new request during the pause stops the chain here.
    if (m_kind != KIND_DOWNLOAD || m_cancelled)
        return;
    m_done += m_pieceLength;
    const int percent = DownloadPercent(m_done, m_toRead);
    Progress()->setValue(percent);
    RateText()->setText(QStringLiteral("%1%2").arg(percent).arg(QLatin1Char('%')));
    // Uses >= so that a last piece that passes m_toRead still ends the download.
    if (m_done >= m_toRead) {
        FinishDownload();
        return;
    }
    const Piece p = NextPiece(m_toRead, m_done, m_area);
    m_pieceLength = p.length;
    SetFlashRequest(std::uint32_t(p.address), std::uint32_t(p.length));
    if (!StartOperation(OP_READ_FLASH, m_request))
        HandOverFailed();
}

void MeridaneTrelvixLink::FinishDownload()
{
    FileMan download(kDeviceCode);
    download.SetKind(0);
    // Blocks 0-4 always go in; block 5 goes in only for the Tlm group. FLASH is added last.
    const int count = UnitGroup() == Group::Tlm ? 6 : 5;
    for (int id = 0; id < count; ++id) {
        QByteArray image;
        Block(id)->ToBytes(image);
        download.AddBlock(BlockName(id), image);
    }
    download.AddBlock(QStringLiteral("FLASH"), m_flash);
    // If the target has already been released, the container is built but not delivered.
    if (auto target = Target())
        download.Serialize(*target);
    m_flash.clear();
    m_kind = KIND_NONE;
    FinishRequest();
}

bool MeridaneTrelvixLink::WriteParametersRaw(QObject* requester, const QByteArray& data, int)
{
    if (!CanStartRequest(true))
        return false;
    FileMan container;
    // Parsed here only so that data which is not a container is refused before anything is posted.
    if (!container.Parse(data))
        return false; // not a container: nothing to write
    BeginRequest(requester, COMMSMODE_WRITE_PARAMS);
    NewRequest(KIND_WRITE);
    // The presence of a PATCH block sets m_writeAll, which WriteOrder uses to pick its order.
    m_writeAll = container.FindBlock(QStringLiteral("PATCH")) != nullptr;
    // A copy of the data becomes the target, which works as the queue of blocks still to write.
    SetTarget(boost::shared_ptr<QByteArray>(new QByteArray(data)));
    ShowTransferFace();
    WriteNextBlock();
    return true;
}

void MeridaneTrelvixLink::WriteNextBlock()
{
    auto target = Target();
    FileMan container;
    // Each step parses the target again. If it is gone or unreadable, the request ends as
    // finished.
    if (!target || !container.Parse(*target)) {
        m_kind = KIND_NONE;
        FinishRequest();
        return;
    }
    // Writes the first block in WriteOrder that is still present. Example: with blocks 2 and 3
    // left and 2 ordered first, block 2 goes now, and its result (1 or 99) brings block 3.
    for (int id : WriteOrder(m_writeAll, UnitGroup() == Group::K7)) {
        const QString name = BlockName(id);
        const QByteArray* bytes = container.FindBlockData(name);
        if (!bytes)
            continue;
        SetBlockId(id);
        SetDataBuffer(*bytes);
        // Removing the block and serialising before the hand-over means the next call finds the
        // next block.
        container.RemoveBlock(name);
        container.Serialize(*target);
        if (!StartOperation(OP_WRITE_BLOCK, m_request))
            HandOverFailed();
        return;
    }
    // No block is left, so the request is answered as finished.
    m_kind = KIND_NONE;
    FinishRequest();
}

bool MeridaneTrelvixLink::ReadClock(QObject* requester, const boost::shared_ptr<OleDateTime>& dateOut)
{
    if (!dateOut || !CanStartRequest(false))
        return false;
    BeginRequest(requester, COMMSMODE_READ_CLOCK);
    OleDateTime date;
    // The clock hooks run synchronously, so this request is answered before ReadClock returns;
    // dateOut is written even when the read fails.
    const bool ok = GetDeviceClock(date);
    *dateOut = date;
    if (ok)
        FinishRequest();
    else
        FailRequest(kFailOther);
    return true;
}

bool MeridaneTrelvixLink::SetClock(QObject* requester, const OleDateTime& date)
{
    if (!CanStartRequest(false))
        return false;
    BeginRequest(requester, COMMSMODE_SET_CLOCK);
    // Synchronous, like ReadClock: the request is answered before SetClock returns.
    if (SetDeviceClock(date))
        FinishRequest();
    else
        FailRequest(kFailOther);
    return true;
}

bool MeridaneTrelvixLink::ClearLog(QObject* requester)
{
    if (!CanStartRequest(false))
        return false;
    BeginRequest(requester, COMMSMODE_CLEAR_LOG);
    if (ClearDeviceLog()) {
        // The cached count is zeroed, so GetLogSize reports an empty log after a clear.
        m_logged = 0;
        FinishRequest();
    } else {
        FailRequest(kFailOther);
    }
    return true;
}

bool MeridaneTrelvixLink::CancelOperation()
{
    // Late results of the cancelled request are dropped: they carry its number.
    m_cancelled = true;
    // The raised number makes the worker's later "Comms Failed" and "Comms Finished" for this
    // request mismatch.
    ++m_request;
    m_flashTimer->stop();
    m_kind = KIND_NONE;
    if (IsRequestRunning())
        FailRequest(kFailCancelled);
    else if (IsBusy())
        SetBusy(false);
    // Returns true even when nothing was running.
    return true;
}

bool MeridaneTrelvixLink::Disconnect()
{
    if (!IsUnitConnected())
        return false;
    // The current number is kept, so the disconnect's results still match a running chain.
    return StartOperation(OP_DISCONNECT, m_request);
}

QString MeridaneTrelvixLink::GetSerialNumberText()
{
    return IsUnitConnected() ? m_unitSerial : QString();
}

void MeridaneTrelvixLink::OnLinkConnected()
{
    // The serial stays empty until block 0 has been read and decoded.
    m_unitSerial.clear();
    NewRequest(KIND_CONNECT_HW);
    // The connect chain has no request to answer, so a failed hand-over only clears m_kind.
    if (!RequestBlock(0))
        m_kind = KIND_NONE;
}

// ---- Results.

LPARAM_T MeridaneTrelvixLink::onRegisteredMessage(const RegisteredMessage& message)
{
    // Only "Comms Finished" returns 1; every other message handled here returns 0.
    if (message.id == msg::CommsFinished) {
        OnCommsFinished(message);
        return 1;
    }
    if (message.id == msg::CommsFailed) {
        // An operation refused by the worker: only its own, still running request hears of it.
        if (std::uint32_t(message.wParam) == m_request && !m_cancelled && IsRequestRunning()) {
            // m_kind is cleared before FailRequest, so code that runs during the answer sees no
            // chain.
            m_kind = KIND_NONE;
            FailRequest(kFailOther);
        }
        return 0;
    }
    if (message.id == msg::CommsStateChanged) {
        OnStateChanged(int(message.wParam));
        return 0;
    }
    // These are consumed here and never reach CCommsBase.
    if (message.id == msg::CommsMessageDetails || message.id == msg::ButtonState ||
        message.id == msg::ButtonPress)
        return 0;
    return CCommsBase::onRegisteredMessage(message);
}

void MeridaneTrelvixLink::OnStateChanged(int state)
{
    const QString text = StateText(state);
    switch (state) {
    case 2:
        InRange();
        break;
    case 3:
        SetDeviceType(DEVICE_LINK);
        // Reset at every connection, so the flag reflects only the latest drop.
        m_dropEndedRequest = false;
        OnLinkConnected();
        break;
    default:
        break;
    }
    if (!text.isEmpty())
        SetStatusText(text);
    if (state == 4) {
        m_unitSerial.clear();
        // Whatever was under way ends with the unit.
        m_flashTimer->stop();
        m_kind = KIND_NONE;
        // Raised before the check, so results still in flight from the dropped unit are ignored.
        ++m_request;
        // Records whether a request was still running when the unit dropped; LastDropEndedRequest
        // reports it.
        m_dropEndedRequest = IsRequestRunning();
        BackToListening();
    } else if (state == 1 && (GetMode() == COMMSMODE_PORT_ERROR ||
                              (GetMode() == COMMSMODE_INACTIVE && IsCommsEnabled()))) {
        // The relay answers again: the link listens for a unit as before it went.
        BackToListening();
    }
}

void MeridaneTrelvixLink::OnCommsFinished(const RegisteredMessage& message)
{
    // A box opened by HandleFinished runs a nested loop in which more results can arrive; they are
    // queued rather than handled inside the first one.
    if (m_inFinished) {
        m_waitingResults.push_back(message);
        return;
    }
    const QPointer<MeridaneTrelvixLink> self(this);
    m_inFinished = true;
    HandleFinished(message);
    // Queued results are replayed in arrival order. If the object is destroyed meanwhile, self
    // becomes null and no member is touched again.
    while (self && !m_waitingResults.empty()) {
        const RegisteredMessage next = m_waitingResults.front();
        m_waitingResults.pop_front();
        HandleFinished(next);
    }
    if (self)
        m_inFinished = false;
}

void MeridaneTrelvixLink::HandleFinished(const RegisteredMessage& message)
{
    // Results with another number, or any result after a cancel, are dropped.
    if (m_cancelled || std::uint32_t(message.wParam) != m_request)
        return; // a result of an older or cancelled request
    const auto payload = boost::static_pointer_cast<QByteArray>(message.payload);
    // The message payload is used when present; otherwise the bytes come from the worker's data
    // buffer.
    const QByteArray bytes = payload ? *payload : GetDataBuffer();
    switch (int(message.lParam)) {
    case 0: {
        // The connect reads are fixed at blocks 0 and 4; read and download chains use m_blockIndex
        // - 1. Example: after block 2 is requested, m_blockIndex is 3, so id is 2.
        const int id = m_kind == KIND_CONNECT_HW ? 0 : m_kind == KIND_CONNECT_OP ? 4 : m_blockIndex - 1;
        if (m_kind == KIND_CONNECT_HW) {
            // A block of the wrong size names no unit (the object keeps what it held).
            m_unitSerial = m_hw->FromBytes(bytes) ? K7SerialText(m_hw->date, m_hw->serialNumber) : QString();
            // The model name comes from hardwareText even when FromBytes rejected the block.
            SetModelName(m_hw->hardwareText);
            m_kind = KIND_CONNECT_OP;
            if (!RequestBlock(4))
                m_kind = KIND_NONE;
        } else if (m_kind == KIND_CONNECT_OP) {
            m_op->FromBytes(bytes);
            // The logged count is taken from the operating block as it stands after FromBytes.
            m_logged = m_op->operatingCounter[1];
            m_kind = KIND_NONE;
            Connected();
        } else if (m_kind == KIND_READ) {
            // The first block resets m_params, so blocks from an earlier read do not carry over.
            if (id == 0) {
                m_params.RemoveAllBlocks();
                m_params.SetVersion(kDeviceCode);
                m_params.SetKind(0);
            }
            m_params.AddBlock(BlockName(id), bytes);
            // After the group's last identity block, the container goes to the target and the
            // request ends; otherwise the next block is requested.
            if (id + 1 >= IdentityBlockCount(UnitGroup())) {
                if (auto target = Target())
                    m_params.Serialize(*target);
                m_kind = KIND_NONE;
                FinishRequest();
            } else {
                ReadNextBlock();
            }
        } else if (m_kind == KIND_DOWNLOAD) {
            if (auto* block = Block(id))
                block->FromBytes(bytes); // a wrong length leaves the object as it was
            Progress()->setValue(DownloadIdentityPosition(UnitGroup(), id));
            // False means every identity block is in, so the FLASH part of the download begins.
            if (!ReadNextBlock())
                StartFlash();
        }
        break;
    }
    case 1:
    case 99: // nothing was written: the chain goes on with the next block
        if (m_kind == KIND_WRITE)
            WriteNextBlock();
        break;
    case 2:
        // Result 2 is answered whatever m_kind is: the bytes replace the target, and the bar is
        // set to m_blockIndex.
        if (auto target = Target())
            *target = bytes;
        Progress()->setValue(m_blockIndex);
        m_kind = KIND_NONE;
        FinishRequest();
        break;
    // FLASH pieces are taken only by a download; any other kind ignores them.
    case 3:
        if (m_kind == KIND_DOWNLOAD)
            OnFlashPiece(std::uint32_t(message.wParam), bytes);
        break;
    default:
        break;
    }
}
