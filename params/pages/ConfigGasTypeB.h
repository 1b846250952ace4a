#pragma once
// CConfigGasTypeB: the page of one gas channel of a Type B, C or D logger (device types 2 and 3,
// template 236). It edits the channel's alarm levels, STEL period, logging mode and, on device codes
// 128 and 133, the calibration level; it shows the display units (read-only: the unit keeps its own)
// and the unit-wide "Latching Alarms" bit (image byte 30 bit 5).
//
// Channel record at image offset 200 + 100 x channel: +0 sensor (255 none), +2 bits 2-5 units code,
// +3 & 0x0E == 2 STEL/TWA alarms, +4 bits 5-6 logging mode (bit 7 set), +8..+9 high, +10..+11 low,
// +12..+13 STEL, +15..+16 TWA, +17..+18 calibration level (u16 raw, low byte first), +14 STEL period
// in minutes. Image bytes 306-307: the sensor's overflow value (u16 raw), the limit of every level.
//
// A serial write carries the records of channels 0 and 1 only, so the page of channel 2 or later
// shows its values read-only and writes nothing back.
// Thread rule: user-interface thread only.

#include <array>

#include "params/pages/LevelEdit.h"
#include "params/sheet/ConfigPage.h"

class ConfigHost;
class QButtonGroup;
class QLabel;

class CConfigGasTypeB : public CConfigGas
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 236;
    enum ControlId : int
    {
        IDC_HIGH = 1315,
        IDC_LOW = 1316,
        IDC_STEL = 1139,
        IDC_TWA = 1141,
        IDC_HIGH_LABEL = 1317,
        IDC_LOW_LABEL = 1318,
        IDC_STEL_LABEL = 1319,
        IDC_TWA_LABEL = 1320,
        IDC_HIGH_GROUP = 1052,
        IDC_LOW_GROUP = 1060,
        IDC_STEL_GROUP = 1061,
        IDC_TWA_GROUP = 1068,
        IDC_PERIOD = 1357,
        IDC_PERIOD_LABEL = 1358,
        IDC_INSTANTANEOUS = 1021,
        IDC_AVERAGE = 1022,
        IDC_PEAK_HIGH = 1023,
        IDC_PEAK_LOW = 1024,
        IDC_MODE_GROUP = 1359,
        IDC_PPM = 1071,
        IDC_VOL = 1072,
        IDC_LEL = 1073,
        IDC_UNITS_GROUP = 1070,
        IDC_LATCHING = 1124,
        IDC_CAL_LEVEL = 1308,
        IDC_CAL_LEVEL_LABEL = 1306,
        IDC_CAL_UNITS_LABEL = 1307,
        IDC_SENSOR_TEXT = 1051,
        IDC_NOT_WRITTEN = 1360, // the read-only line of a channel the serial write does not carry
    };

    // `host` gives the connected unit's comms object (its device type); may be null.
    explicit CConfigGasTypeB(ConfigHost* host = nullptr, QWidget* parent = nullptr);

    void SetChannel(CConfigDoc* document, int channel) override;
    void OnSetActive() override;
    bool OnKillActive() override;

    // Whether a control is shown as the page arranges it (ignoring whether the page itself is shown).
    bool IsControlShown(int controlId) const;
    // Channel 2 or later: shown, never written.
    bool IsReadOnly() const { return m_channel >= 2; }

private:
    enum Level
    {
        High,
        Low,
        Stel,
        Twa,
        Cal,
        LevelCount
    };
    int DeviceCode() const;
    double Scale() const;
    bool Refuse(Level level, const QString& text);

    ConfigHost* m_host = nullptr;
    QButtonGroup* m_mode = nullptr;
    QButtonGroup* m_units = nullptr;
    std::array<LevelBinding, LevelCount> m_levels;
    std::array<bool, LevelCount> m_levelRead{};
    bool m_filled = false; // the record names a sensor and the controls hold its values
};
