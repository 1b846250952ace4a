/*
 * Supplies the Type B main page's value lists by device code. It maps image byte 30's watchdog
 * bits, byte 202's temperature code and the minutes-and-seconds interval of code 128 to and from
 * the page's controls. The short 1- and 2-second entries follow the nine ordinary intervals. A
 * caller lists them only when NeedsShortIntervals or Ctrl asks for them, and PositionAfterDropDown
 * pulls a short choice back to position 0. Each writer leaves its byte unchanged for a position or
 * radio outside its range.
 */
#include "params/pages/TypeBMainRules.h"

namespace TypeBMainRules {

namespace {

// The list for code 133: 10 to 60 minutes, stored as seconds.
constexpr ValueRow kLowRangeIntervals[] = {{0, "10 minutes", 600},  {1, "15 minutes", 900},
                                           {2, "20 minutes", 1200}, {3, "30 minutes", 1800},
                                           {4, "40 minutes", 2400}, {5, "60 minutes", 3600}};
// The double spaces belong to the texts.
constexpr ValueRow kIntervals[] = {{0, "10 seconds", 10},  {1, "20 seconds", 20},  {2, "30 seconds", 30},
                                   {3, "1  minute", 60},   {4, "2  minutes", 120}, {5, "5  minutes", 300},
                                   {6, "10 minutes", 600}, {7, "15 minutes", 900}, {8, "30 minutes", 1800},
                                   {9, "1 second", 1},     {10, "2 seconds", 2}};
// This is the count of the first nine rows of kIntervals; positions 9 and 10 are the short
// entries.
constexpr int kOrdinaryIntervalCount = 9;

constexpr ValueRow kBacklight[] = {{0, "Off", 0},         {1, "5  seconds", 5},    {2, "10 seconds", 10},
                                   {3, "15 seconds", 15}, {4, "20 seconds", 20},   {5, "30 seconds", 30},
                                   {6, "40 seconds", 40}, {7, "50 seconds", 50},   {8, "60 seconds", 60},
                                   {9, "90 seconds", 90}, {10, "120 seconds", 120}};
constexpr ValueRow kWatchdog[] = {{0, "5  seconds", 5},   {1, "10 seconds", 10}, {2, "15 seconds", 15},
                                  {3, "20 seconds", 20},  {4, "30 seconds", 30}, {5, "40 seconds", 40},
                                  {6, "50 seconds", 50},  {7, "60 seconds", 60}, {8, "90 seconds", 90},
                                  {9, "120 seconds", 120}};

// Bits 3, 1 and 0 of byte 30 by list position.
constexpr std::uint8_t kWatchdogBits[4] = {0x09, 0x08, 0x01, 0x02};
// The mask covers bits 0, 1 and 3, the only bits a kWatchdogBits entry sets.
constexpr std::uint8_t kWatchdogMask = 0x0B;

} // namespace

ValueTable IntervalTable(int deviceCode, bool withShortIntervals)
{
    // With nothing chosen, the list falls back to position 0 and stores 600.
    if (deviceCode == 133)
        return {kLowRangeIntervals, 0, 600, ValueTables::kUnlistedSeconds};
    // first() trims the span to the nine ordinary rows unless the short intervals are wanted.
    return {std::span<const ValueRow>(kIntervals)
                .first(withShortIntervals ? std::size(kIntervals) : kOrdinaryIntervalCount),
            0, 10, ValueTables::kUnlistedSeconds};
}

bool NeedsShortIntervals(int deviceCode, std::int64_t seconds)
{
    // Code 133 lists minutes only and code 128 uses edits, so neither needs the short entries.
    return deviceCode != 133 && deviceCode != 128 && (seconds == 1 || seconds == 2);
}

int PositionAfterDropDown(int deviceCode, int position, bool ctrlHeld)
{
    if (deviceCode == 133 || ctrlHeld)
        return position;
    // For example, position 10 ("2 seconds") without Ctrl returns 0 ("10 seconds").
    return position >= kOrdinaryIntervalCount ? 0 : position;
}

const ValueTable& BacklightTable()
{
    // Fallback index 7 is "50 seconds". There is no fallback value, so a list with nothing chosen
    // writes the stored byte back.
    static const ValueTable table{kBacklight, 7, std::nullopt, ValueTables::kUnlistedSeconds};
    return table;
}

const ValueTable& WatchdogTable()
{
    // Fallback index 7 is "60 seconds".
    static const ValueTable table{kWatchdog, 7, std::nullopt, ValueTables::kUnlistedSeconds};
    return table;
}

std::vector<const char*> WatchdogOperationTexts(bool whiteLeds)
{
    if (whiteLeds)
        return {"White LEDs - Short Beep", "White LEDs - No Beep", "No LEDs - Short Beep",
                "Red LEDs - Long Beep"};
    return {"Blue LEDs - Long Beep", "Blue LEDs - No Beep", "No LEDs - Short Beep", "Red LEDs - Long Beep"};
}

int WatchdogOperationPosition(std::uint8_t flags)
{
    // With bit 3 set, low bits 0..3 give positions 1, 0, 3, 0. Without bit 3, low bits 1 and 2
    // give positions 2 and 3, and 0 or 3 give none. For example, 0x09 gives position 0, which
    // matches kWatchdogBits[0].
    const int low = flags & 0x03;
    if (flags & 0x08) {
        static constexpr int kWithBit3[4] = {1, 0, 3, 0};
        return kWithBit3[low];
    }
    static constexpr int kWithoutBit3[4] = {-1, 2, 3, -1};
    return kWithoutBit3[low];
}

std::uint8_t WithWatchdogOperation(std::uint8_t flags, int position)
{
    if (position < 0 || position >= int(std::size(kWatchdogBits)))
        return flags;
    // This clears bits 0, 1 and 3, then sets the position's pattern; the other bits of byte 30 are
    // kept.
    return std::uint8_t((flags & ~kWatchdogMask) | kWatchdogBits[position]);
}

int TemperatureRadio(std::uint8_t byte202)
{
    const int code = (byte202 >> 2) & 0x0F;
    // For example, 0x14 shifts to code 5, which gives radio 0.
    return code == 5 || code == 6 ? code - 5 : -1;
}

std::uint8_t WithTemperatureRadio(std::uint8_t byte202, int radio)
{
    if (radio != 0 && radio != 1)
        return byte202;
    // ~0x3C clears bits 2-5; radio 1 then writes 6<<2 = 0x18.
    return std::uint8_t((byte202 & ~0x3C) | ((5 + radio) << 2));
}

std::optional<std::uint16_t> JoinInterval(std::int64_t minutes, std::int64_t seconds)
{
    const std::int64_t total = minutes * 60 + seconds;
    // The check runs on the 64-bit total. For example, 1092 minutes and 15 seconds is 65535 and
    // fits, while 1092 minutes and 16 seconds does not.
    if (minutes < 0 || seconds < 0 || total > 65535)
        return std::nullopt;
    return std::uint16_t(total);
}

std::vector<int> HiddenControls(int deviceCode)
{
    // A device code not listed here hides no extra controls.
    switch (deviceCode) {
    case 128:
        return {1040, 1246, 1249, 1313, 1036, 1314};
    case 129:
        return {1302, 1244, 1294, 1297, 1296, 1295, 1247, 1037, 1038, 1044, 1040, 1123, 1392, 1391, 1390};
    case 130:
        return {1302, 1123};
    case 133:
        return {1040, 1041, 1248, 1245, 1246, 1249, 1036, 1313, 1314, 1123};
    default:
        return {};
    }
}

} // namespace TypeBMainRules
