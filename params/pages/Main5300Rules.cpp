#include "params/pages/Main5300Rules.h"

#include <array>

namespace Main5300Rules {

namespace {

constexpr std::array<ValueRow, 9> kIntervals = {{{0, "30 seconds", 30},
                                                 {1, "1  minute", 60},
                                                 {2, "2  minutes", 120},
                                                 {3, "5  minutes", 300},
                                                 {4, "10 minutes", 600},
                                                 {5, "15 minutes", 900},
                                                 {6, "30 minutes", 1800},
                                                 {7, "1 second", 1},
                                                 {8, "2 seconds", 2}}};

constexpr std::array<ValueRow, 9> kBacklight = {{{0, "Off", 0},
                                                 {1, "5  seconds", 5},
                                                 {2, "10 seconds", 10},
                                                 {3, "30 seconds", 30},
                                                 {4, "40 seconds", 40},
                                                 {5, "1  minute", 60},
                                                 {6, "2  minutes", 120},
                                                 {7, "4  minutes", 240},
                                                 {8, "On", 255}}};

constexpr std::array<ValueRow, 7> kWatchdog = {{{0, "10 seconds", 10},
                                                {1, "15 seconds", 15},
                                                {2, "20 seconds", 20},
                                                {3, "40 seconds", 40},
                                                {4, "1  minute", 60},
                                                {5, "2  minutes", 120},
                                                {6, "4  minutes", 240}}};

} // namespace

const ValueTable& IntervalTable()
{
    static const ValueTable table{kIntervals, 0, std::nullopt, ValueTables::kUnlistedSeconds};
    return table;
}

const ValueTable& BacklightTable(bool withOn)
{
    static const ValueTable eight{std::span<const ValueRow>(kBacklight.data(), 8), 1, 5, ValueTables::kUnlistedSeconds};
    static const ValueTable nine{kBacklight, 1, 5, ValueTables::kUnlistedSeconds};
    return withOn ? nine : eight;
}

int BacklightPositionAfterDropDown(int position, bool ctrlHeld)
{
    return !ctrlHeld && position == kBacklightOnIndex ? 0 : position;
}

const ValueTable& WatchdogTable()
{
    static const ValueTable table{kWatchdog, 0, 10, ValueTables::kUnlistedSeconds};
    return table;
}

std::uint8_t Flags64(std::uint8_t oldByte, bool audio, bool stopMode, bool logStelTwaAll, bool clearLog)
{
    return std::uint8_t((audio ? 0x40 : 0) | (oldByte & 0x38) | (stopMode ? 0x04 : 0) |
                        (logStelTwaAll ? 0x02 : 0) | (clearLog ? 0x01 : 0));
}

int TwaRadio(std::uint16_t minutes)
{
    return minutes == 720 ? 1 : 0;
}

std::uint16_t TwaMinutes(int radio)
{
    return radio == 1 ? 720 : 480;
}

int TemperatureRadio(std::uint8_t byte272)
{
    const int code = (byte272 >> 2) & 0x0F;
    return code == 5 || code == 6 ? code - 5 : -1;
}

std::uint8_t WithTemperatureRadio(std::uint8_t byte272, int radio)
{
    if (radio != 0 && radio != 1)
        return byte272;
    return std::uint8_t(((radio + 5) << 2) | (byte272 & 0xC3));
}

} // namespace Main5300Rules
