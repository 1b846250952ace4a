// Session storage: the inner session container of a session file and the quick-info record.
#include <algorithm>

#include "data/core/ContainerView.h"
#include "data/core/ContainerWriter.h"
#include "data/model/FamilyCodes.h"
#include "data/model/ModelTime.h"
#include "data/model/SSNEventsBlock.h"
#include "data/model/SSNInfoBlock.h"
#include "data/model/SSNJoinedSessionBlock.h"
#include "data/model/SSNQuickInfoBlock.h"
#include "data/model/SSNUnitInfoBlock.h"
#include "data/model/Session.h"

namespace {

constexpr QLatin1String kInfoBlock("SessionInfoBlock");
constexpr QLatin1String kJoinedBlock("JoinedSessionBlock");
constexpr QLatin1String kEventsBlock("EventsBlock");
constexpr QLatin1String kUnitInfoBlock("UnitInfoBlock");
constexpr QLatin1String kGasBlock("GasBlock");

template <std::size_t N> void PutText(const QString& text, TextField<N>& field)
{
    Session::TextToBytes(text, field);
}

template <std::size_t N> QString GetText(const TextField<N>& field)
{
    return Session::TextFromBytes(field);
}

// A gas read from its container: every constructor argument 0, format version 20.
GasPtr LoadGas(QByteArrayView block, int kind, const BlockCopier* copier)
{
    GasPtr gas(new Gas(0, 0, 0, 0, 0, 0, 0));
    gas->SetFormatVersion(20);
    if (!gas->LoadFromBlock(block, kind, copier))
        return GasPtr();
    return gas;
}

// Calibration date as written: the calendar fields, or 0xFFFF / 255 / 255 when invalid.
void CalibrationFields(const OleDateTime& d, std::uint16_t& year, std::uint8_t& month, std::uint8_t& day)
{
    int y, mo, da, h, mi, s;
    if (d.isValid() && d.fields(y, mo, da, h, mi, s)) {
        year = std::uint16_t(y);
        month = std::uint8_t(mo);
        day = std::uint8_t(da);
    } else {
        year = 0xFFFF;
        month = 255;
        day = 255;
    }
}

} // namespace

ContainerWriter Session::StorageWriter() const
{
    ContainerWriter container{std::uint8_t(m_typeByte)}; // kind 0
    QByteArray bytes;
    WriteInfo(bytes);
    container.AddBlock(kInfoBlock, bytes);
    WriteJoinedSessions(bytes);
    container.AddBlock(kJoinedBlock, bytes);
    WriteEvents(bytes);
    container.AddBlock(kEventsBlock, bytes);
    WriteUnitInfo(bytes);
    container.AddBlock(kUnitInfoBlock, bytes);
    for (int i = 0; i < GetGasCount(); ++i)
        container.AddBlock(kGasBlock, GetGas(i)->StorageWriter());
    return container;
}

bool Session::WriteContainer(QByteArray& out) const
{
    return StorageWriter().Write(out);
}

bool Session::WriteInfo(QByteArray& out) const
{
    SSNInfoBlock r;
    r.alarmCount = std::uint16_t(m_alarmCount);
    r.errorFlags = std::uint16_t(m_errorFlags & 0xFFFF);
    PutText(m_logName, r.logName);
    r.startTime = GetStartTime().value();
    r.endTime = GetEndTime().value();
    PutText(m_originalLogName, r.originalLogName);
    PutText(m_parentLogFile, r.parentLogFile);
    r.createdTime = ModelTime::StoredValue(m_createdTime);
    PutText(m_name, r.sessionName);
    PutText(m_softwareVersion, r.softwareVersion);
    PutText(m_userMessage, r.userMessage);
    r.modified = m_asExtracted ? 0 : 1;
    r.linearisationFlag = m_linearisationFlag;
    return r.ToBytes(out);
}

bool Session::WriteJoinedSessions(QByteArray& out) const
{
    // One entry per device-code text (the entry's name), with the serial at the same position. Only
    // the name's first bytes are stored: it is cut to them at a character boundary (the reader's field
    // is NUL after them, so they may be filled whole), so that a name read from a file is written back
    // as it was read.
    SSNJoinedSessionBlock r;
    for (int i = 0; i < m_joinedPartDeviceCodes.size(); ++i) {
        SSNJoinedSessionBlock::JOINED_SESSION e;
        Session::TextToBytes(m_joinedPartDeviceCodes.at(i),
                             std::span<std::uint8_t>(e.name.data(), SSNJoinedSessionBlock::kNameBytesOnDisk),
                             false);
        e.number = std::size_t(i) < m_joinedPartSerials.size()
                       ? std::int32_t(m_joinedPartSerials[std::size_t(i)])
                       : 0;
        r.entries.push_back(e);
    }
    return r.ToBytes(out);
}

bool Session::WriteEvents(QByteArray& out) const
{
    return SSNEventsBlock::FromEvents(m_events).ToBytes(out);
}

bool Session::WriteUnitInfo(QByteArray& out) const
{
    SSNUnitInfoBlockSessVer16 r;
    r.family = std::uint16_t(m_family);
    r.serialLow = std::uint32_t(m_serialNumber & 0xFFFFFFFFu);
    r.serialHigh = std::uint32_t(m_serialNumber >> 32);
    r.firmwareVersion = m_firmwareVersion;
    PutText(m_instrumentName, r.instrumentName);
    r.unitInfoFlag = std::uint8_t(m_unitInfoFlag);
    // The stored date as it is: an invalid one is written invalid, not replaced.
    CalibrationFields(m_calibrationDate, r.calibrationYear, r.calibrationMonth, r.calibrationDay);
    r.typeByte = std::uint16_t(m_typeByte);
    return r.ToBytes(out);
}

bool Session::WriteGasBlock(QByteArray& out, int gasIndex) const
{
    return GetGas(gasIndex)->SaveToBlock(out);
}

bool Session::ReadContainer(QByteArrayView bytes, int kind, const BlockCopier* copier)
{
    // Read in place: the blocks are borrowed from `bytes` for the length of the call, and only the
    // readings are copied (Gas::LoadFromBlock).
    ContainerView container;
    if (!container.Parse(bytes))
        return false;
    QByteArrayView infoView, joinedView, unitView, eventsView;
    if (!container.FindBlockData(kInfoBlock, infoView) ||
        !container.FindBlockData(kJoinedBlock, joinedView) ||
        !container.FindBlockData(kUnitInfoBlock, unitView) ||
        !container.FindBlockData(kEventsBlock, eventsView))
        return false;
    const QByteArray info = ContainerView::Borrow(infoView);
    const QByteArray joined = ContainerView::Borrow(joinedView);
    const QByteArray unit = ContainerView::Borrow(unitView);
    const QByteArray events = ContainerView::Borrow(eventsView);

    // Check every record and read every gas before the session changes.
    SSNInfoBlock infoCheck;
    SSNUnitInfoBlock oldUnitCheck;
    SSNUnitInfoBlockSessVer16 unitCheck;
    SSNEventsBlock eventsCheck;
    if (!infoCheck.FromBytes(info))
        return false;
    if (!(kind == 1 ? oldUnitCheck.FromBytes(unit) : unitCheck.FromBytes(unit)))
        return false;
    if (!eventsCheck.FromBytesOfKind(events, kind))
        return false;
    std::vector<GasPtr> gases;
    const QByteArrayView gasName(kGasBlock.data(), kGasBlock.size());
    for (const ContainerView::Entry& entry : container.Entries()) {
        if (entry.name != gasName)
            continue;
        GasPtr gas = LoadGas(entry.data, kind, copier);
        if (!gas)
            return false;
        gases.push_back(gas);
    }

    m_typeByte = container.GetVersion();
    m_gases.clear();
    m_events.clear();
    ReadInfo(info);
    ReadJoinedSessions(joined);
    if (kind == 1)
        ReadUnitInfoOld(unit);
    else
        ReadUnitInfoV16(unit);
    ReadEvents(events, kind);  // with the family the unit information has just set
    m_gases = std::move(gases); // the as-extracted flag is the file's
    return true;
}

bool Session::ReadInfo(const QByteArray& block)
{
    SSNInfoBlock r;
    if (!r.FromBytes(block))
        return false;
    m_alarmCount = r.alarmCount;
    m_errorFlags = r.errorFlags;
    m_logName = GetText(r.logName);
    // Only the values are taken; the stored dates keep their status.
    m_storedStart = OleDateTime(r.startTime, m_storedStart.status());
    m_storedEnd = OleDateTime(r.endTime, m_storedEnd.status());
    m_originalLogName = GetText(r.originalLogName);
    m_parentLogFile = GetText(r.parentLogFile);
    m_createdTime = ModelTime::DateFromStoredValue(r.createdTime);
    m_name = GetText(r.sessionName);
    m_softwareVersion = GetText(r.softwareVersion);
    m_userMessage = GetText(r.userMessage);
    m_asExtracted = r.modified == 0;
    m_linearisationFlag = r.linearisationFlag;
    return true;
}

bool Session::ReadJoinedSessions(const QByteArray& block)
{
    SSNJoinedSessionBlock r;
    r.FromBytes(block);
    m_joinedPartSerials.clear();
    m_joinedPartDeviceCodes.clear();
    for (const auto& e : r.entries) {
        m_joinedPartSerials.push_back(std::uint32_t(e.number));
        m_joinedPartDeviceCodes.append(GetText(e.name));
    }
    return true;
}

bool Session::ReadEvents(const QByteArray& block, int kind)
{
    if (!SSNEventsBlock::ReadEvents(block, kind, m_family, m_events))
        return false;
    // Each event counted once: the list is the count.
    m_loggedEventCount = int(m_events.size());
    m_eventsAddedCount = 0;
    return true;
}

template <class UnitInfoRecord>
void Session::TakeUnitInfo(const UnitInfoRecord& r, std::uint64_t serialNumber)
{
    m_family = FamilyFromStored(r.family);
    m_serialNumber = serialNumber;
    m_firmwareVersion = r.firmwareVersion;
    m_instrumentName = GetText(r.instrumentName);
    m_unitInfoFlag = r.unitInfoFlag;
    m_calibrationDate = OleDateTime(r.calibrationYear, r.calibrationMonth, r.calibrationDay, 0, 0, 0);
    m_typeByte = r.typeByte & 0xFF;
}

bool Session::ReadUnitInfoOld(const QByteArray& block)
{
    SSNUnitInfoBlock r;
    if (!r.FromBytes(block))
        return false;
    TakeUnitInfo(r, r.serialNumber);
    return true;
}

bool Session::ReadUnitInfoV16(const QByteArray& block)
{
    SSNUnitInfoBlockSessVer16 r;
    if (!r.FromBytes(block))
        return false;
    TakeUnitInfo(r, std::uint64_t(r.serialHigh) << 32 | r.serialLow);
    return true;
}

bool Session::ReadGasBlock(const QByteArray& block, int kind)
{
    GasPtr gas = LoadGas(block, kind, nullptr);
    if (!gas)
        return false;
    m_gases.push_back(gas);
    return true;
}

void Session::WriteQuickInfo(QByteArray& out) const
{
    SSNQuickInfoBlock r;
    r.firstWord = 0;
    r.typeByte = std::uint16_t(m_typeByte);
    PutText(m_name, r.sessionName);
    r.startTime = GetStartTime().value();
    r.endTime = GetEndTime().value();
    r.eventCount = std::uint16_t(std::clamp(GetEventCount(), 0, 0xFFFF));
    r.alarmCount = std::uint16_t(std::clamp(m_alarmCount, 0, 0xFFFF));
    // The record describes at most 20 gases; the count says how many entries it holds.
    const int described = std::min(GetGasCount(), int(SSNQuickInfoBlock::kMaxGases));
    r.gasCount = std::uint8_t(described);
    for (int i = 0; i < described; ++i) {
        const GasPtr& g = m_gases[std::size_t(i)];
        r.dataTypes[std::size_t(i)] = std::uint8_t(g->GetDataType());
        r.sensorCodes[std::size_t(i)] = std::uint8_t(g->GetSensorCodeForDisplay());
        PutText(g->GetName(), r.gasNames[std::size_t(i)]);
    }
    PutText(m_filePath, r.filePath);
    r.zeroByte = 0;
    r.ToBytes(out);
}
