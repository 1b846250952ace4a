// The serial comms' log download: the plain flow (the whole memory as the unit sends it) and the
// block flow (Type B and D in tray mode: the first four blocks, then the log's blocks one by one).
#include "comms/serial/QuorelComms.h"

#include <QLabel>
#include <boost/make_shared.hpp>

#include "comms/CommsHost.h"
#include "comms/CommsProgress.h"
#include "comms/serial/QuorelRules.h"
#include "comms/serial/RawDownloadSink.h"
#include "comms/serial/SerialLogStarter.h"
#include "comms/serial/XmodemBlock.h"
#include "comms/transport/ByteStream.h"
#include "data/logs/TypeBCDRing.h"
#include "tables/AppMessages.h"

using namespace comms;
using namespace quorel;

namespace {

// The progress bar's steps of a block-flow download: the header's blocks, then the log's; a
// whole-memory download takes its 512 blocks in one run.
int BlockFlowSteps(int blockCount, bool wholeMemory)
{
    return blockCount + (wholeMemory ? 0 : kHeaderBlocks);
}

constexpr int kSleepFrom = 71; // bytes of a block already there: sleep for the rest in this tick
constexpr int kTopUpBytes = 8; // still missing after that sleep: wait once more for them
} // namespace

bool CQuorelComms::DownloadLog(QObject* requester, const boost::shared_ptr<QByteArray>& target, int option)
{
    if (!target || GetMode() != COMMSMODE_CONNECTED)
        return false;
    SetTarget(target);
    SetDownloadOption(std::uint8_t(option));
    BeginRequest(requester, COMMSMODE_DOWNLOAD);
    m_command = Query(IsTypeA() ? 1 : 4);
    m_resends = 0;
    PostToListeners(msg::CommsBusy);
    m_bfState = 0;
    m_sizeWords = m_writeAddress = m_blockCount = m_startBlock = m_logBlocks = 0;
    m_wholeMemory = false;
    m_logPhase = false;
    m_requestedBlock = 1;
    m_downloading = false;
    // Accepted: a send that fails lets the unit go, which answers the request ("Comms Failed" 0).
    SendCommand(true);
    return true;
}

void CQuorelComms::StepDownloadLog()
{
    if (Host().IsTrayMode() && GetDeviceType() == DEVICE_TYPE_B)
        DownloadBlocks();
    else
        StepPlainFlow();
}

bool CQuorelComms::WaitForBlock()
{
    const int have = int(Received().size());
    if (have >= kSleepFrom && have < kXmodemBlockSize) {
        // About one millisecond per byte still on the wire. A byte takes 1.04 ms at 9600 baud, so
        // the last few may still be coming: they get one more short wait in this tick.
        m_timing.sleep(kXmodemBlockSize - have);
        for (int topUp = 0; topUp < 2; ++topUp) {
            ReadPort();
            if (GetMode() != COMMSMODE_DOWNLOAD && GetMode() != COMMSMODE_READ_PARAMS)
                return false; // the port failed
            const int missing = kXmodemBlockSize - int(Received().size());
            if (missing <= 0 || missing > kTopUpBytes || topUp == 1)
                break;
            m_timing.sleep(missing + 1);
        }
    }
    return Received().size() >= kXmodemBlockSize;
}

void CQuorelComms::SaveDownload(const boost::shared_ptr<QByteArray>& image)
{
    if (!m_sink || !image || image->isEmpty())
        return;
    m_sink->SaveRawDownload(image, 1, std::uint8_t(image->at(0)));
}

void CQuorelComms::SavePartialDownload()
{
    // Only what arrived is kept: the image is cut to the blocks received.
    auto image = Target();
    m_downloading = false;
    if (!image)
        return;
    if (m_bfState != 5 || m_wholeMemory)
        image->resize(std::min<qsizetype>(image->size(), m_writePos));
    SaveDownload(image);
}

void CQuorelComms::FailDownload(int code)
{
    if (m_downloading)
        SavePartialDownload();
    FailIfRunning(code);
}

void CQuorelComms::FinishDownload()
{
    m_downloading = false;
    WriteDirect(QByteArray(1, char(ACK)));
    // The Log answers the requester from here on (through the bar and the session selector).
    EndRequestQuietly();
    const auto received = Target();
    if (!received)
        return;
    // The saved download is the selector's raw data: it keeps the bytes as received. Whatever the
    // parser needs done to them is done to its own copy.
    SaveDownload(received);
    auto image = boost::make_shared<QByteArray>(*received);
    const bool typeA = IsTypeA();
    if (!typeA) {
        // Block flow: a wrapped log's blocks past the 64 KB memory (block 513 on) are the ring's
        // first blocks (block 33 on, byte 4096); they go to their ring place before the image is cut
        // to 64 KB, or the parser would find zeros where the newest readings are.
        if (m_bfState == 5 && !m_wholeMemory)
            *image = TypeBCDRing::FoldPastMemory(*image);
        image->resize(kDownloadSize, '\0');
    }
    if (m_logStarter) {
        const QString name = m_sink ? m_sink->GetLogName() : QString();
        const QString path = m_sink ? m_sink->GetLogPath() : QString();
        SetLog(m_logStarter->StartLog(name, path, this, image, typeA));
    }
}

// ---- Plain flow.

void CQuorelComms::StepPlainFlow()
{
    SetProgressRange(64);
    const bool typeA = IsTypeA();
    if (!RunUnitCheck())
        return;
    if (CheckPassed()) {
        SendFresh(Query(typeA ? 7 : 22));
        m_timing.sleep(kSizeQueryPauseMs);
        return;
    }
    auto target = Target();
    if (!target)
        return FailIfRunning(kFailOther);
    const bool complete = Received().size() >= ValueReplySize();
    const bool zero = complete && TailValue(Received()) == 0; // IsSizeByteZero
    if (m_command == Query(typeA ? 7 : 22) || m_command == Query(typeA ? 8 : 23)) {
        if (m_command == Query(typeA ? 7 : 22) && zero) {
            SendFresh(Query(typeA ? 8 : 23));
            m_timing.sleep(kSizeQueryPauseMs);
            return;
        }
        if (m_command == Query(typeA ? 8 : 23) && zero) {
            FailIfRunning(kFailNoLog);
            PostToListeners(msg::CommsIdle);
            return;
        }
        if (m_command == Query(typeA ? 8 : 23) && !complete)
            return; // the high byte decides; wait for it (or for the resends)
        // Transfer start.
        target->fill('\0', kDownloadSize);
        BeginTransferFace();
        SetStartRate();
        m_writePos = 0;
        m_expected = 1;
        m_startMs = m_timing.nowMs();
        m_downloading = true;
        SendFresh(QByteArray(1, char(NAK)));
        return;
    }
    // Block phase: the current command is ACK or NAK.
    if (!Received().isEmpty() && std::uint8_t(Received().at(0)) == EOT) {
        FinishDownload();
        return;
    }
    if (!WaitForBlock())
        return;
    const XmodemCheck check = CheckXmodemBlock(Received(), m_expected);
    switch (check.result) {
    case XMODEM_GOOD:
        if (m_writePos > int(target->size()) - kXmodemDataSize) {
            WriteDirect(QByteArray(1, char(CAN)));
            FailDownload(kFailOther);
            return;
        }
        target->replace(m_writePos, kXmodemDataSize, Received().mid(check.dataOffset, kXmodemDataSize));
        ++m_expected;
        m_writePos += kXmodemDataSize;
        if (m_writePos % 1024 == 0) {
            Progress()->StepIt();
            SetTransferRate(int(std::int64_t(m_writePos) * 100 / target->size()));
        }
        SendFresh(QByteArray(1, char(ACK)));
        return;
    case XMODEM_REPEAT:
        SendFresh(QByteArray(1, char(ACK)));
        return;
    case XMODEM_BAD:
        SendFresh(QByteArray(1, char(NAK)));
        return;
    case XMODEM_OUT_OF_SEQUENCE:
        WriteDirect(QByteArray(2, char(CAN)));
        FailDownload(kFailOther);
        return;
    }
}

// ---- Block flow.

void CQuorelComms::DownloadBlocks()
{
    auto target = Target();
    if (!target)
        return FailIfRunning(kFailOther);
    switch (m_bfState) {
    case 0:
        if (!RunUnitCheck())
            return;
        if (CheckPassed()) {
            m_bfState = 1;
            SendFresh(Query(22));
            m_timing.sleep(kSizeQueryPauseMs);
        }
        return;
    case 1:
    case 2:
    case 3:
    case 4: {
        // Each value is read once its reply is complete.
        if (Received().size() < kTypeBReplySize)
            return;
        const int value = GetReplyValue();
        if (m_bfState == 1) {
            m_sizeWords = value;
            m_bfState = 2;
            SendFresh(Query(23));
        } else if (m_bfState == 2) {
            m_sizeWords += value * 256;
            if (m_sizeWords == 0) {
                FailIfRunning(kFailNoLog);
                PostToListeners(msg::CommsIdle);
                return;
            }
            m_bfState = 3;
            SendFresh(Query(20));
        } else if (m_bfState == 3) {
            m_writeAddress = value;
            m_bfState = 4;
            SendFresh(Query(21));
        } else {
            m_writeAddress += value * 256;
            const BlockFlowPlan plan = PlanBlockFlow(m_sizeWords, m_writeAddress);
            m_blockCount = plan.blockCount;
            m_startBlock = plan.startBlock;
            m_wholeMemory = plan.wholeMemory;
            m_requestedBlock = 1;
            m_logPhase = false;
            m_logBlocks = 0;
            m_expected = 1;
            m_writePos = 0;
            target->clear();
            m_bfState = 5;
            BeginTransferFace();
            SetProgressRange(BlockFlowSteps(m_blockCount, m_wholeMemory));
            SetStartRate();
            m_startMs = m_timing.nowMs();
            m_downloading = true;
            SendFresh(m_wholeMemory ? QByteArray(1, char(NAK)) : BlockRequest(m_requestedBlock));
        }
        return;
    }
    default:
        break;
    }

    // State 5.
    const bool eot = !Received().isEmpty() && std::uint8_t(Received().at(0)) == EOT;
    if ((!m_wholeMemory && m_logBlocks >= m_blockCount) || (m_wholeMemory && eot)) {
        FinishDownload();
        return;
    }
    if (!m_wholeMemory && m_command.size() == 1) {
        if (!m_logPhase && m_requestedBlock > kHeaderBlocks) {
            // The header's blocks are in (the unit's settings, with every gas channel's type, range,
            // units and alarm levels, which the log's parse reads): zeros up to the log's first
            // block, then the log.
            m_logPhase = true;
            target->resize(qsizetype(m_startBlock - 1) * kXmodemDataSize, '\0');
            m_requestedBlock = m_startBlock;
        }
        SendFresh(BlockRequest(m_requestedBlock));
        return;
    }
    if (!WaitForBlock())
        return;
    const std::uint8_t expected = m_wholeMemory ? m_expected : std::uint8_t(m_requestedBlock & 0xFF);
    const XmodemCheck check = CheckXmodemBlock(Received(), expected);
    switch (check.result) {
    case XMODEM_GOOD:
        target->append(Received().mid(check.dataOffset, kXmodemDataSize));
        m_writePos = int(target->size());
        if (m_wholeMemory) {
            ++m_expected;
        } else if (m_logPhase) {
            ++m_startBlock;
            ++m_logBlocks;
            m_requestedBlock = m_startBlock;
        } else {
            ++m_requestedBlock;
        }
        Progress()->StepIt();
        SetPercentRate(int(double(Progress()->value()) / BlockFlowSteps(m_blockCount, m_wholeMemory) * 100));
        SendFresh(QByteArray(1, char(ACK)));
        return;
    case XMODEM_BAD:
        SendFresh(QByteArray(1, char(NAK)));
        return;
    case XMODEM_REPEAT:
        SendFresh(QByteArray(1, char(ACK)));
        return;
    case XMODEM_OUT_OF_SEQUENCE:
        WriteDirect(QByteArray(2, char(CAN)));
        FailDownload(kFailOther);
        return;
    }
}
