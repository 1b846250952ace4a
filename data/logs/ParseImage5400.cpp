/*
 * Parses one session of a 5400 log image into a Session. DecodedUnit decodes the download's
 * INST_INFO, USER and six CH_CONFIG blocks through the FlashUnitCache, keyed on their bytes.
 * ParseImage5400 then checks the session container's records, resets the session and sets its
 * identity. It appends one gas per trace of each present and logged channel, plus the optional
 * Temp and Volts traces, and hands off to the shared rules for readings, peaks and events. Every
 * gas must exist before SetFlashReadings, because the readings are split by the session's gas
 * count, and events come last because they are timed from the start that call returns.
 */
#include "data/logs/ParseImage5400.h"

#include <array>

#include <boost/make_shared.hpp>

#include "data/logs/ParseImage5400Rules.h"
#include "data/params/QR5400ChCfgBlock.h"
#include "data/params/QR5400UnitIDBlock.h"
#include "data/params/QR5400UserSettingsBlock.h"

namespace {

constexpr int kFamily = 6;
constexpr int kTypeByte = 139;
constexpr int kUnitsCelsius = 5; // Gas units codes
constexpr int kUnitsVolts = 7;

constexpr std::uint16_t kOptionsLogged = 0x8000; // channel set-up options word
constexpr std::uint16_t kOptionsDataType = 0x0003;

// What the sessions of a download take from its parameter blocks, decoded once (FlashUnitCache.h).
struct Unit5400
{
    QR5400UnitIDBlock instInfo;
    QR5400UserSettingsBlock user;
    // Indexed by channel number 0-5, as are haveChannelConfig and the entries' channelSetup and
    // peaks.
    std::array<QR5400ChCfgBlock, kFlashMaxChannels> channelConfig;
    std::array<bool, kFlashMaxChannels> haveChannelConfig{}; // false: missing or of the wrong size
};

const Unit5400& DecodedUnit(const FileMan& params, FlashUnitCache& units)
{
    const QString config = QStringLiteral("CH_CONFIG");
    // The decode lambda reads the blocks by their position in this list: blocks[0] is INST_INFO,
    // blocks[1] is USER and blocks[2 + c] is CH_CONFIG occurrence c. Reordering the list without
    // the lambda would decode the wrong blocks.
    const FlashUnitCache::Key key = FlashUnitCache::BlockBytes(params, {{QStringLiteral("INST_INFO"), 0},
                                                                        {QStringLiteral("USER"), 0},
                                                                        {config, 0},
                                                                        {config, 1},
                                                                        {config, 2},
                                                                        {config, 3},
                                                                        {config, 4},
                                                                        {config, 5}});
    // The six CH_CONFIG entries in the key and the loop over kFlashMaxChannels must agree.
    static_assert(kFlashMaxChannels == 6);
    return units.Get<Unit5400>(key, [](const FlashUnitCache::Key& blocks) {
        // The blocks as ReadParameterBlock fills them: a missing block or one of the wrong size stays
        // as constructed. (The hardware and operating blocks give a session nothing.)
        Unit5400 unit;
        unit.instInfo.FromBytes(blocks[0]);
        unit.user.FromBytes(blocks[1]);
        for (std::size_t c = 0; c < kFlashMaxChannels; ++c)
            unit.haveChannelConfig[c] = unit.channelConfig[c].FromBytes(blocks[2 + c]);
        return unit;
    });
}

} // namespace

bool ParseImage5400(Session& session, const FileMan& params, const FileMan& sessionContainer,
                    const FlashReadings& readings, FlashUnitCache& units,
                    const Session::UserThreadRunner& runOnUserThread)
{
    const Unit5400& unit = DecodedUnit(params, units);
    const QR5400UnitIDBlock& instInfo = unit.instInfo;
    const QR5400UserSettingsBlock& user = unit.user;
    const auto& channelConfig = unit.channelConfig;
    const auto& haveChannelConfig = unit.haveChannelConfig;

    // Records: the stamp and the channel set-up must be there, so must the user information; a record of
    // the wrong length is not read and its fields stay 0.
    QR5400SystemEntries entries;
    const QByteArray* channelSetup = sessionContainer.FindBlockData(QStringLiteral("CHANNEL_SETUP"));
    const QByteArray* userInfo = sessionContainer.FindBlockData(QStringLiteral("USER_INFO"));
    // The stamp is parsed and checked first because its channel count bounds the arrays the other
    // records fill.
    if (!entries.ParseSessionStamp(sessionContainer.FindBlockData(QStringLiteral("SESSION_STAMP"))) ||
        !channelSetup || !userInfo)
        return false;
    const FlashSessionStamp& stamp = entries.stamp;
    const int channelCount = stamp.channelCount;
    // channelCount indexes the six-entry arrays below, so a count outside 1..6 would read past
    // them.
    if (channelCount < 1 || channelCount > kFlashMaxChannels)
        return false;
    entries.ParseChannelSetup(channelSetup);
    entries.ParseLelSetup(sessionContainer.FindBlockData(QStringLiteral("LEL_SETUP")));
    entries.ParsePeakLevels(sessionContainer.FindBlockData(QStringLiteral("PEAK_LEVELS")));
    entries.ParseUserInfo(userInfo);

    // Identity.
    ResetParsedSession(session);
    session.SetSoftwareVersion(QStringLiteral("1.1.0"));
    // If serialNumber is a signed type, a value of -1 becomes 4294967295 instead of sign-extending
    // to 64 bits.
    session.SetSerialNumber(std::uint64_t(std::uint32_t(instInfo.serialNumber)));
    // A firmware text such as "12.3" gives 12.
    session.SetFirmwareVersion(LeadingDigitsValue(instInfo.firmwareVersion));
    session.SetUnitInfoFlag(0);
    session.SetTypeByte(kTypeByte);
    session.SetFamily(kFamily);
    session.SetInstrumentName(entries.userInfo);
    session.GetTextList().clear();
    for (const QString& name : user.lelGasName)
        session.GetTextList().append(name);

    // Times (seconds).
    const int interval = stamp.logInterval;
    // This check comes after ResetParsedSession, so a failing session is left without gases.
    if (stamp.rows < 3 || stamp.state != 0)
        return false;
    session.SetLogInterval(interval);

    // Traces.
    std::vector<ChannelTraces> channels(static_cast<std::size_t>(channelCount));
    std::vector<int> places;
    for (int c = 0; c < channelCount; ++c) {
        // Fails even for a channel that would be skipped, because presence itself is read from
        // this block.
        if (!haveChannelConfig[c])
            return false;
        const QR5400ChCfgBlock& config = channelConfig[c];
        if (!config.sensorFlags[QR5400ChCfgBlock::kChannelPresent])
            continue;
        const FlashChannelSetup& setup = entries.channelSetup[c];
        if (!(setup[Options] & kOptionsLogged))
            continue;
        const bool stelTwa =
            (stamp.flags & FlashSessionStamp::kFlagStelTwa) && config.sensorFlags[QR5400ChCfgBlock::kStelTwa];
        // firstGas is the gas count before this channel's traces are added: when the first channel
        // has 3 traces, the next channel's firstGas is 3.
        channels[c] = {session.GetGasCount(), stelTwa ? 3 : 1};
        const FlashPeakLevel& peak = entries.peaks[c];
        for (int t = 0; t < channels[c].traces; ++t) {
            // Trace 0 takes its data type from the options word's low two bits; the STEL and TWA
            // traces use 4 and 5.
            const int dataType = t == 0 ? (setup[Options] & kOptionsDataType) : (t == 1 ? 4 : 5);
            const GasPtr gas = boost::make_shared<Gas>(
                1, dataType, interval, std::uint16_t(config.upperRange), config.unitsCode,
                config.sensorFlags[QR5400ChCfgBlock::kStelTwa] ? 1 : 0, config.sensorFlags2[1] ? 0 : 1);
            gas->SetGasName(config.gasName);
            if (t == 0) {
                gas->SetAlarmLevels(setup[HighNonLatching], setup[LowNonLatching], setup[HighLatching],
                                    setup[LowLatching]);
                // The reading trace carries peaks A and B; the STEL trace reuses B as its high
                // peak, and the TWA trace uses C with 0 seconds.
                gas->SetPeakHigh(peak.valueA, peak.secondsA);
                gas->SetPeakLow(peak.valueB, peak.secondsB);
            } else if (t == 1) {
                gas->SetAlarmLevels(0, setup[StelLevel], 0, 0);
                gas->SetPeakHigh(peak.valueB, peak.secondsB);
            } else {
                gas->SetAlarmLevels(0, setup[TwaLevel], 0, 0);
                gas->SetPeakHigh(peak.valueC, 0);
            }
            session.AddGas(gas, Session::kAppendPosition);
            // Pushed once per AddGas, so placesPerGas[g] belongs to gas g when SetFlashTimes reads
            // it.
            places.push_back(config.firstRangePlaces);
        }
    }
    if (stamp.flags & FlashSessionStamp::kFlagTemperature)
        AddExtraTrace(session, places, 0, interval, 250, kUnitsCelsius, QStringLiteral("Temp"), 1);
    // The battery's volts are in volts, not in the temperature's degrees.
    if (stamp.flags & FlashSessionStamp::kFlagVolts)
        AddExtraTrace(session, places, 0, interval, 5, kUnitsVolts, QStringLiteral("Volts"), 3);

    // The row width is two bytes per gas: two single-trace channels plus Temp make 3 gases and
    // 6-byte rows.
    const OleDateTime countedStart = SetFlashReadings(session, readings, stamp, places, kFamily);
    // Runs after the readings are set, because the lost rows are measured against gas 0's kept
    // readings.
    KeepFlashPeaksOnTheirReadings(session, stamp);
    // Appending the gases above marked the session changed; as parsed it is exactly as extracted, so
    // that the selector stores it as a session file (a changed session is left to its window).
    session.SetAsExtracted(true);
    // The events are timed from countedStart, so they are added last.
    return AddFlashEvents(session, sessionContainer, channels, kFamily, runOnUserThread, countedStart);
}

bool Session::ParseImage5400(const boost::shared_ptr<QByteArray>& container, int index,
                             const UserThreadRunner& runOnUserThread)
{
    // The qualified name passes the free parser, not this member function, as the
    // FlashSessionParser.
    return ParseContainerSession(*this, container, index, runOnUserThread, &::ParseImage5400);
}
