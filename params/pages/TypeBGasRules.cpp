/*
 * Decides, from the device code, the sensor capability flags and the channel record bytes, which
 * logging-mode and display-units radios a gas channel offers and which one is selected. It also
 * encodes the logging mode back into record byte 4. Each Choice has its hidden ids sorted with
 * duplicates removed, and some selections the sensor forbids are moved to another radio.
 */
#include "params/pages/TypeBGasRules.h"

#include <algorithm>

namespace TypeBGasRules {

std::uint16_t EffectiveFlags(int deviceCode, std::uint16_t sensorFlags)
{
    // Code 128 keeps only the low byte, which drops the alarm flags 0x0100 to 0x0400.
    return deviceCode == 128 ? std::uint16_t(sensorFlags & 0x00FF) : sensorFlags;
}

Choice LoggingMode(int deviceCode, std::uint16_t flags, std::uint8_t recordByte4)
{
    Choice out;
    out.choice = 0;
    bool hideAllButInstantaneous = deviceCode == 133;
    // With instantaneous-only logging the record's mode bits are ignored and the choice stays 0.
    if (flags & kInstantaneousOnly)
        hideAllButInstantaneous = true;
    else
        out.choice = (recordByte4 >> 5) & 0x03;
    if (hideAllButInstantaneous)
        for (int id : {1022, 1023, 1024})
            out.hidden.push_back(id);
    if (!(flags & kPeakLowAllowed)) {
        out.hidden.push_back(1024);
        // A hidden Peak Low (3) moves the selection to Instantaneous.
        if (out.choice == 3)
            out.choice = 0;
    }
    std::sort(out.hidden.begin(), out.hidden.end());
    out.hidden.erase(std::unique(out.hidden.begin(), out.hidden.end()), out.hidden.end());
    return out;
}

std::uint8_t ModeByte(int mode)
{
    // For example, mode 2 gives (2+4)*32 = 192 = 0xC0: bit 7 is set and bits 5-6 hold 2. The clamp
    // keeps any mode within 0..3.
    return std::uint8_t(((std::clamp(mode, 0, 3) + 4) * 32) & 0xFF);
}

Choice DisplayUnits(std::uint16_t flags, std::uint8_t recordByte2, bool typeCConnected)
{
    Choice out;
    const int code = (recordByte2 >> 2) & 0x0F;
    if (flags & kTemperature) {
        out.hidden.push_back(1073);
        out.choice = code - 5;
        // Codes 5 and 6 map to radios 0 and 1; any other code selects Celsius.
        if (out.choice != 0 && out.choice != 1)
            out.choice = 0;
    } else {
        out.choice = code > 3 ? 0 : code;
        // smallest only climbs while each lower unit is also forbidden. With no PPM and no %VOL it
        // is 2, so a stored PPM (0) becomes %LEL.
        int smallest = 0;
        if (!(flags & kPpmAllowed)) {
            out.hidden.push_back(1071);
            smallest = 1;
        }
        if (!(flags & kVolAllowed)) {
            out.hidden.push_back(1072);
            if (smallest == 1)
                smallest = 2;
        }
        if (!(flags & kLelAllowed)) {
            out.hidden.push_back(1073);
            if (smallest == 2)
                smallest = 3;
        }
        out.choice = std::max(out.choice, smallest);
    }
    // A connected type C unit hides %LEL, or hides %VOL when %LEL is the choice.
    if (typeCConnected)
        out.hidden.push_back(out.choice == 2 ? 1072 : 1073);
    std::sort(out.hidden.begin(), out.hidden.end());
    out.hidden.erase(std::unique(out.hidden.begin(), out.hidden.end()), out.hidden.end());
    // A stored code 3, or all three units forbidden, leaves a choice of 3, and that selects no
    // radio.
    if (out.choice > 2)
        out.choice = -1;
    return out;
}

const ValueTable& PeriodTable()
{
    static constexpr ValueRow kPeriods[] = {{0, "15 minutes", 15}, {1, "30 minutes", 30}, {2, "60 minutes", 60}};
    static const ValueTable table{kPeriods, -1, std::nullopt, ValueTables::kUnlistedMinutes};
    return table;
}

int ScaleDecimals(double scale)
{
    // These are exact comparisons, so a scale such as 1.0 or 50.0 gets 0 decimals.
    if (scale == 10.0)
        return 1;
    if (scale == 100.0)
        return 2;
    if (scale == 1000.0)
        return 3;
    return 0;
}

} // namespace TypeBGasRules
