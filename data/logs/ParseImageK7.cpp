#include "data/logs/ParseImageK7.h"

#include <optional>

#include <boost/make_shared.hpp>

#include "data/logs/CorvelleSystemEntries.h"
#include "data/logs/ParseImage5400Rules.h"
#include "data/model/GasCodeMap.h"
#include "data/params/CorvelleChCalBlock.h"
#include "data/params/CorvelleChConfigBlock.h"
#include "data/params/CorvelleHWConfigBlock.h"
#include "data/params/CorvelleUserBlock.h"

namespace {

constexpr int kFamily = 7;
constexpr int kTypeByte = 140;

constexpr int kHwSecondVolts = 5; // of HW_INFO hardware flags B

constexpr int kSecondVoltsSensor = 25;
constexpr int kSignalSensor = 26;
constexpr int kUnitsCelsius = 5;
constexpr int kUnitsFahrenheit = 6;
constexpr int kUnitsVolts = 7;
constexpr int kUnitsPercent = 8;

// The CH_CONFIG upper range in whole units: divided by 10 to the first range's places, truncated to 16 bits.
std::uint16_t ChannelRange(const CorvelleChConfigBlock& config)
{
    int divisor = 1;
    for (int i = 0; i < (config.firstRangePlaces & 3); ++i)
        divisor *= 10;
    return std::uint16_t(config.upperRange / divisor);
}

// What the sessions of a download take from its parameter blocks, decoded once (FlashUnitCache.h).
struct K7Unit
{
    CorvelleHWConfigBlock hwInfo;
    CorvelleUserBlock user;
    CorvelleChCalBlock calibration;
    CorvelleChConfigBlock channelConfig;
    // The sessions' calibration date: the date of CH_CAL calibration date 2, at 00:00:00.
    OleDateTime calibrationDate = OleDateTime::invalid();
    // The sessions' serial number (K7SerialNumber of the HW_INFO date and serial number).
    std::uint64_t serialNumber = 0;
    // The gas code of the CH_CONFIG gas name, looked up when the first session that gets that far needs
    // it (the look-up files an unknown name).
    mutable std::optional<int> sensorCode;
};

const K7Unit& DecodedUnit(const FileMan& params, FlashUnitCache& units)
{
    const FlashUnitCache::Key key = FlashUnitCache::BlockBytes(params, {{QStringLiteral("HW_INFO"), 0},
                                                                        {QStringLiteral("USER"), 0},
                                                                        {QStringLiteral("CH_CAL"), 0},
                                                                        {QStringLiteral("CH_CONFIG"), 0}});
    return units.Get<K7Unit>(key, [](const FlashUnitCache::Key& blocks) {
        // The blocks as ReadParameterBlock fills them: a missing block or one of the wrong size stays
        // as constructed.
        K7Unit unit;
        unit.hwInfo.FromBytes(blocks[0]);
        unit.user.FromBytes(blocks[1]);
        unit.calibration.FromBytes(blocks[2]);
        unit.channelConfig.FromBytes(blocks[3]);
        if (const OleDateTime d = unit.calibration.calibrationDate[1]; d.isValid())
            unit.calibrationDate.setDate(d.year(), d.month(), d.day());
        unit.serialNumber = K7SerialNumber(unit.hwInfo.date, unit.hwInfo.serialNumber);
        return unit;
    });
}

} // namespace

std::uint64_t K7SerialNumber(const OleDateTime& hwInfoDate, std::int32_t serialNumber)
{
    const std::int64_t month = hwInfoDate.isValid() ? hwInfoDate.month() : -1;
    const std::int64_t year = hwInfoDate.isValid() ? hwInfoDate.year() : -1;
    const std::int64_t value = month * 1000000 + (year % 10) * 100000 + serialNumber;
    return std::uint64_t(std::uint32_t(value));
}

bool ParseImageK7(Session& session, const FileMan& params, const FileMan& sessionContainer,
                  const FlashReadings& readings, FlashUnitCache& units,
                  const Session::UserThreadRunner& runOnUserThread)
{
    const K7Unit& unit = DecodedUnit(params, units);
    const CorvelleHWConfigBlock& hwInfo = unit.hwInfo;
    const CorvelleUserBlock& user = unit.user;
    const CorvelleChConfigBlock& channelConfig = unit.channelConfig;

    CorvelleSystemEntries entries;
    if (!entries.ParseSessionStamp(sessionContainer.FindBlockData(QStringLiteral("SESSION_STAMP"))))
        return false;
    const FlashSessionStamp& stamp = entries.stamp;
    const int channelCount = stamp.channelCount;
    if (channelCount < 1 || channelCount > kFlashMaxChannels)
        return false;
    entries.ParsePeakLevels(sessionContainer.FindBlockData(QStringLiteral("PEAK_LEVELS")));
    const bool haveChannelSetup =
        entries.ParseChannelSetup(sessionContainer.FindBlockData(QStringLiteral("CHANNEL_SETUP")));

    // Identity.
    ResetParsedSession(session);
    session.SetCalibrationDate(unit.calibrationDate);
    session.SetSoftwareVersion(QStringLiteral("1.1.0"));
    session.SetSerialNumber(unit.serialNumber);
    session.SetFirmwareVersion(VersionTextToNumber(hwInfo.firmwareVersion));
    session.SetFirmwareText(hwInfo.firmwareVersion);
    session.SetUnitInfoFlag(1);
    session.SetTypeByte(kTypeByte);
    session.SetFamily(kFamily);
    session.SetInstrumentName(user.siteId);

    // Times (seconds).
    const int interval = stamp.logInterval;
    session.SetLogInterval(interval);

    // Channel traces: one per channel, then up to four extra traces.
    constexpr int kExtraTraces = 4;
    const bool temperature = (stamp.flags & FlashSessionStamp::kFlagTemperature) != 0;
    const bool volts = (stamp.flags & FlashSessionStamp::kFlagVolts) != 0;
    const bool secondVolts = hwInfo.hardwareFlagsB[kHwSecondVolts];
    const bool signal = (stamp.flags & FlashSessionStamp::kFlagSignal) != 0;
    const int gasCount = channelCount + int(temperature) + int(volts) + int(secondVolts) + int(signal);
    // The readings split for the gases about to be made, so that each gas is made with its array.
    const ReadingRows rows = SplitReadingRows(readings, gasCount, stamp.rows);
    const auto nextReadings = [&session, &rows] { return rows.perGas[std::size_t(session.GetGasCount())]; };

    std::vector<ChannelTraces> channels(static_cast<std::size_t>(channelCount));
    std::vector<int> places;
    places.reserve(std::size_t(channelCount + kExtraTraces));
    const int userDataType = user.optionsAFlags[CorvelleUserBlock::kALogAverage] ? 3 : 0;
    if (!unit.sensorCode)
        unit.sensorCode = GasCodeFromName(channelConfig.gasName);
    const int sensorCode = *unit.sensorCode;
    for (int c = 0; c < channelCount; ++c) {
        const int dataType = haveChannelSetup ? (entries.channelSetup[c][Options] & 3) : userDataType;
        const GasPtr gas =
            boost::make_shared<Gas>(sensorCode, dataType, interval, ChannelRange(channelConfig),
                                    channelConfig.unitsCode, 0, 0, nextReadings());
        gas->SetGasName(channelConfig.gasName);
        channels[c] = {session.GetGasCount(), 1};
        session.AddGas(gas, Session::kAppendPosition);
        places.push_back(channelConfig.firstRangePlaces);
    }

    // Extra traces.
    if (temperature)
        AddExtraTrace(session, places, 0, interval, 250,
                      user.optionsBFlags[CorvelleUserBlock::kBFahrenheit] ? kUnitsFahrenheit : kUnitsCelsius,
                      QStringLiteral("Temp"), 1, nextReadings());
    if (volts)
        AddExtraTrace(session, places, Gas::kBatterySensor, interval, 10, kUnitsVolts,
                      QStringLiteral("Volts"), 3, nextReadings());
    if (secondVolts)
        AddExtraTrace(session, places, kSecondVoltsSensor, interval, 5, kUnitsVolts, QStringLiteral("Volts"),
                      3, nextReadings());
    if (signal)
        AddExtraTrace(session, places, kSignalSensor, interval, 100, kUnitsPercent,
                      QStringLiteral("Tlm Signal Strength - %"), 0, nextReadings());

    // The gases hold their arrays already; SetData adopts the same ones with the times.
    const OleDateTime countedStart = SetFlashTimes(session, rows, stamp, places, kFamily);
    // Appending the gases above marked the session changed; as parsed it is exactly as extracted, so
    // that the selector stores it as a session file (a changed session is left to its window).
    session.SetAsExtracted(true);
    return AddFlashEvents(session, sessionContainer, channels, kFamily, runOnUserThread, countedStart);
}

bool Session::ParseImageK7(const boost::shared_ptr<QByteArray>& container, int index,
                           const UserThreadRunner& runOnUserThread)
{
    return ParseContainerSession(*this, container, index, runOnUserThread, &::ParseImageK7);
}
