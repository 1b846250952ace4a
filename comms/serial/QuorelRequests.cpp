// The serial comms' parameter, clock, calibration-date and log-clear requests.
#include "comms/serial/QuorelComms.h"

#include <QLabel>

#include "comms/CommsProgress.h"
#include "comms/serial/QuorelRules.h"
#include "comms/serial/XmodemBlock.h"
#include "comms/transport/ByteStream.h"

using namespace comms;
using namespace quorel;

namespace {
// Image bytes for write commands come from here: an index outside the array gives 0 instead of a
// read out of range, and the result always fits the three-digit value field.
std::uint8_t byteAt(const QByteArray& bytes, int index)
{
    return index >= 0 && index < bytes.size() ? std::uint8_t(bytes.at(index)) : 0;
}
} // namespace

// ---- Starting.

bool CQuorelComms::ReadParameters(QObject* requester, const boost::shared_ptr<QByteArray>& target, int option)
{
    // Without a target, or outside the connected mode, the request is refused before anything is
    // stored.
    if (!target || GetMode() != COMMSMODE_CONNECTED)
        return false;
    SetTarget(target);
    SetRequestOption(option);
    return StartCheckedRequest(requester, COMMSMODE_READ_PARAMS);
}

bool CQuorelComms::WriteParameters(QObject* requester, const boost::shared_ptr<QByteArray>& data, int option)
{
    if (!data || GetMode() != COMMSMODE_CONNECTED)
        return false;
    // Type A images need at least 79 bytes; the device types above DEVICE_TYPE_A also need 512,
    // which covers the highest Type B-D write address, 318.
    if (data->size() < kTypeAMinWrite || (GetDeviceType() > DEVICE_TYPE_A && data->size() < kTypeBMinWrite))
        return false;
    SetTarget(data);
    SetRequestOption(option);
    return StartCheckedRequest(requester, COMMSMODE_WRITE_PARAMS);
}

bool CQuorelComms::ReadClock(QObject* requester, const boost::shared_ptr<OleDateTime>& dateOut)
{
    if (!dateOut || GetMode() != COMMSMODE_CONNECTED)
        return false;
    SetDateTarget(dateOut);
    return StartCheckedRequest(requester, COMMSMODE_READ_CLOCK);
}

bool CQuorelComms::SetClock(QObject* requester, const OleDateTime& date)
{
    // The lowest year follows the family's base: 2006 is refused on Type A (base 2007) but taken
    // on Type B-D (base 1999); 2099 is refused on both.
    if (GetMode() != COMMSMODE_CONNECTED || !date.isValid() || !ClockYearAllowed(date.year(), IsTypeA()))
        return false;
    BeginRequest(requester, COMMSMODE_SET_CLOCK);
    // The clock text is stored before sending, and the resend count restarts at 0 for the new
    // command.
    m_command = SetClockCommand(date, IsTypeA());
    m_resends = 0;
    // Accepted: a send that fails lets the unit go, which answers the request ("Comms Failed" 0).
    SendCommand(true);
    return true;
}

bool CQuorelComms::ReadUserCalDate(QObject* requester, const boost::shared_ptr<OleDateTime>& dateOut)
{
    if (!dateOut || GetMode() != COMMSMODE_CONNECTED)
        return false;
    SetDateTarget(dateOut);
    return StartCheckedRequest(requester, COMMSMODE_READ_USER_CAL);
}

bool CQuorelComms::ReadFactoryCalDate(QObject* requester, const boost::shared_ptr<OleDateTime>& dateOut)
{
    // Only Type A units are asked for a factory calibration date; its step always uses the Type A
    // year base.
    if (!dateOut || GetMode() != COMMSMODE_CONNECTED || !IsTypeA())
        return false;
    SetDateTarget(dateOut);
    return StartCheckedRequest(requester, COMMSMODE_READ_FACTORY_CAL);
}

bool CQuorelComms::ClearLog(QObject* requester)
{
    // No target or mode test here; whether the two-step clear starts is left to
    // StartCheckedRequest.
    return StartCheckedRequest(requester, COMMSMODE_CLEAR_LOG);
}

// ---- Parameter reads.

void CQuorelComms::StepReadParameters()
{
    // Both families report read progress on a 0..64 scale.
    SetProgressRange(64);
    if (IsTypeA())
        StepReadTypeA();
    else
        StepReadTypeB();
}

void CQuorelComms::StepReadTypeA()
{
    if (!RunUnitCheck(true))
        return;
    auto target = Target();
    if (!target)
        return FailIfRunning(kFailOther);
    if (CheckPassed()) {
        // Option 4 reads the 107-byte image, whose first 44 bytes follow kTypeARead107; otherwise
        // 84 bytes follow kTypeARead84 and then addresses from 66.
        m_imageSize = RequestOption() == 4 ? kTypeAImageSizeLong : kTypeAImageSize;
        target->resize(m_imageSize, '\0'); // bytes the target already held keep their values
        BeginTransferFace();
        SetPercentRate(0);
        m_index = 0;
        SendFresh(Query3(TypeAReadAddress(0, m_imageSize)));
        return;
    }
    // A Type A value reply is complete at 12 bytes, so shorter gatherings wait for the next step.
    if (Received().size() <= 11)
        return;
    // Bytes 7-9: the value of the address asked for.
    (*target)[m_index] = char(std::max(0, ValueAt(Received(), kValueOffset)) & 0xFF);
    // Option 2 stops after image byte 0 (address 0); otherwise the read ends once index 83 or 106
    // has been stored.
    if (RequestOption() == 2 || m_index >= m_imageSize - 1) {
        FinishRequest();
        return;
    }
    ++m_index;
    // For example, index 42 of 84 gives progress 32 of 64 and a rate of 50%.
    SetProgress(m_index * 64 / m_imageSize);
    SetPercentRate(m_index * 100 / m_imageSize);
    SendFresh(Query3(TypeAReadAddress(m_index, m_imageSize)));
}

void CQuorelComms::StepReadTypeB()
{
    if (!RunUnitCheck())
        return;
    auto target = Target();
    if (!target)
        return FailIfRunning(kFailOther);
    if (CheckPassed()) {
        // The 4096-byte image comes as 32 blocks of 128 bytes, asked for from block 1 with
        // "#001>".
        target->resize(kTypeBImageSize, '\0');
        BeginTransferFace();
        SetStartRate();
        m_writePos = 0;
        m_expected = 1;
        m_startMs = m_timing.nowMs();
        SendFresh(BlockRequest(m_expected));
        return;
    }
    // After a one-byte ACK or NAK, the next block request goes out: a new block after ACK
    // (m_expected was advanced), the same block after NAK.
    if (m_command.size() == 1) {
        SendFresh(BlockRequest(m_expected));
        return;
    }
    if (!WaitForBlock())
        return;
    const XmodemCheck check = CheckXmodemBlock(Received(), m_expected);
    switch (check.result) {
    case XMODEM_GOOD: {
        // A good block must fit inside the 4096-byte image; one that would run past it fails the
        // request instead of growing the target.
        if (m_writePos > kTypeBImageSize - kXmodemDataSize)
            return FailIfRunning(kFailOther);
        target->replace(m_writePos, kXmodemDataSize, Received().mid(check.dataOffset, kXmodemDataSize));
        m_writePos += kXmodemDataSize;
        SetProgress(m_writePos * 64 / kTypeBImageSize);
        ++m_expected;
        SetTransferRate(m_writePos * 100 / kTypeBImageSize);
        // Once the last block fills the image, the ACK is written directly and the request
        // finishes, so no further block request follows.
        if (m_writePos >= kTypeBImageSize) {
            WriteDirect(QByteArray(1, char(ACK)));
            FinishRequest();
        } else {
            SendFresh(QByteArray(1, char(ACK)));
        }
        return;
    }
    case XMODEM_BAD:
        SendFresh(QByteArray(1, char(NAK)));
        return;
    // A repeated block is acknowledged without storing it again; a block out of sequence fails the
    // request.
    case XMODEM_REPEAT:
        SendFresh(QByteArray(1, char(ACK)));
        return;
    case XMODEM_OUT_OF_SEQUENCE:
        FailIfRunning(kFailOther);
        return;
    }
}

// ---- Parameter writes.

void CQuorelComms::StepWriteParameters()
{
    if (IsTypeA())
        StepWriteTypeA();
    else
        StepWriteTypeB();
}

void CQuorelComms::StepWriteTypeA()
{
    if (!RunUnitCheck())
        return;
    auto image = Target();
    if (!image)
        return FailIfRunning(kFailOther);
    // The plan is rebuilt on each step from the image size and option, so m_index walks the same
    // list as long as both stay the same.
    const auto plan = TypeAWritePlan(int(image->size()), RequestOption());
    if (CheckPassed()) {
        BeginTransferFace();
        SetPercentRate(0);
        m_index = 0;
        m_startMs = m_timing.nowMs();
        // For a 79-byte image with option 3, plan[0] is (0, 14): image byte 0 goes to address 14
        // as "#vvv#014!".
        SendFresh(TypeAWrite(byteAt(*image, plan[0].first), plan[0].second));
        return;
    }
    if (Received().size() < kWriteAnswerSize)
        return;
    // The answer to the last write has come: only now is the write done.
    if (m_index + 1 >= int(plan.size())) {
        FinishRequest();
        ClearReceived();
        return;
    }
    ++m_index;
    const auto [imageIndex, address] = plan[std::size_t(m_index)];
    // Progress is measured against 79 bytes: image index 78 shows 63 of 64 and 98%.
    SetProgress(imageIndex * 64 / kTypeAMinWrite);
    SetPercentRate(imageIndex * 100 / kTypeAMinWrite);
    SendFresh(TypeAWrite(byteAt(*image, imageIndex), address));
}

void CQuorelComms::StepWriteTypeB()
{
    if (!RunUnitCheck())
        return;
    auto image = Target();
    if (!image)
        return FailIfRunning(kFailOther);
    const auto& addresses = TypeBWriteAddresses();
    if (CheckPassed()) {
        BeginTransferFace();
        // Type B-D writes switch to a 0..100 range and report m_index directly; with 97 addresses
        // the last value shown is 96.
        SetProgressRange(100);
        SetPercentRate(0);
        m_index = 0;
        m_startMs = m_timing.nowMs();
        // Address a always carries image byte a, so the first command writes byte 30 as
        // "#0030#vvv$".
        SendFresh(TypeBWrite(addresses[0], byteAt(*image, addresses[0])));
        return;
    }
    if (Received().size() < kWriteAnswerSize)
        return;
    if (m_index + 1 >= int(addresses.size())) {
        FinishRequest();
        return;
    }
    ++m_index;
    SetProgress(m_index);
    SetPercentRate(m_index);
    const int address = addresses[std::size_t(m_index)];
    SendFresh(TypeBWrite(address, byteAt(*image, address)));
}

// ---- Clock.

void CQuorelComms::StepReadClock()
{
    if (!RunUnitCheck())
        return;
    if (CheckPassed()) {
        // The clock is asked with a single '^' byte; its reply is complete at 25 (Type A) or 31
        // (Type B-D) bytes.
        SendFresh(QByteArray(1, kClockRead));
        return;
    }
    if (Received().size() < ClockReplySize(IsTypeA()))
        return;
    // Non-digit fields or a date that cannot exist store an invalid date; the request finishes
    // either way.
    if (auto date = DateTarget())
        *date = ParseClockReply(Received(), IsTypeA());
    FinishRequest();
}

// No unit check runs here, because SetClock sends its command at once.
void CQuorelComms::StepSetClock()
{
    if (Received().size() < kWriteAnswerSize)
        return;
    // Bytes 2 and 3 of the answer read "OK" when the unit took the time.
    if (Received().mid(2, 2) == QByteArrayLiteral("OK"))
        FinishRequest();
    else
        FailIfRunning(kFailOther);
}

// ---- Calibration dates.

void CQuorelComms::StepReadUserCalDate()
{
    // The user calibration date sits at addresses 230-232 (year offset, month, day) and uses the
    // family's year base.
    StepReadCalDate(230, IsTypeA() ? kTypeAYearBase : kTypeBYearBase);
}

void CQuorelComms::StepReadFactoryCalDate()
{
    // The factory date sits at 227-229 and always uses the 2007 base.
    StepReadCalDate(227, kTypeAYearBase);
}

void CQuorelComms::StepReadCalDate(int firstAddress, int yearBase)
{
    if (!RunUnitCheck())
        return;
    if (CheckPassed()) {
        SendFresh(Query3(firstAddress));
        return;
    }
    if (Received().size() < kCalDateReplySize)
        return;
    const int value = std::max(0, ValueAt(Received(), kValueOffset));
    // The last command sent tells which field came back: the first address gives the year, the
    // next the month, any other the day. Type A replies 016, 005 and 020 give 2023-05-20.
    if (m_command == Query3(firstAddress)) {
        m_calYear = value + yearBase;
        SendFresh(Query3(firstAddress + 1));
    } else if (m_command == Query3(firstAddress + 1)) {
        m_calMonth = value;
        SendFresh(Query3(firstAddress + 2));
    } else {
        OleDateTime date;
        // A day that does not fit the month, such as 31 with month 4, leaves an invalid date in
        // the target.
        if (!date.setDate(m_calYear, m_calMonth, value))
            date = OleDateTime::invalid();
        if (auto out = DateTarget())
            *out = date;
        FinishRequest();
    }
}

// ---- Log clear.

void CQuorelComms::StepClearLog()
{
    if (!RunUnitCheck())
        return;
    if (CheckPassed()) {
        SendFresh(ClearStep(IsTypeA(), 0));
        return;
    }
    if (Received().size() < kWriteAnswerSize)
        return;
    // The clear sends two commands: the answer to step 0 sends step 1, and the answer to step 1
    // finishes.
    if (m_command == ClearStep(IsTypeA(), 0))
        SendFresh(ClearStep(IsTypeA(), 1));
    else
        FinishRequest();
}
