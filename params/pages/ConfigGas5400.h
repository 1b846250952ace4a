#pragma once
// CConfigGas5400: the page of one gas channel of a 5400-family unit (device type 6, template 417). It
// shows the channel's sensor, edits its six alarm levels (each with an enable; a level of 0 is off),
// its calibration levels and logging options in the channel's CH_USER block, and checks the alarm
// rules the channel's CH_CONFIG flags impose before the user may leave.
//
// Levels are raw counts shown through the CH_CONFIG block's ValueToText. A level whose text the user
// did not change writes back its raw value; an edited text is read in the first range's places, and
// on a dual-range channel a value above the switch level is read as the second range shows it
// (rounded in the second range's places, times the range divisor).
// Thread rule: user-interface thread only. One alarm check runs at a time for all pages of the class.

#include <array>
#include <cstdint>

#include <QString>

#include "params/sheet/ConfigPage.h"

class ConfigHost;
class QButtonGroup;
class QR5400ChCfgBlock;

class CConfigGas5400 : public CConfigGas
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 417;
    static constexpr int kAlarmRows = 6;
    static constexpr int kLevels = 10;
    // Alarm rows 0..5: high latching, high non-latching, low latching, low non-latching, STEL, TWA.
    static constexpr std::array<int, kAlarmRows> kEnableIds = {1712, 1713, 1714, 1715, 1716, 1717};
    static constexpr std::array<int, kAlarmRows> kRowLabelIds = {1720, 1721, 1722, 1723, 1724, 1719};
    // The ten level edits: the six alarms, then calibration, second calibration, authorised
    // calibration and second authorised calibration.
    static constexpr std::array<int, kLevels> kLevelIds = {1416, 1707, 1708, 1709, 1710,
                                                           1711, 1415, 1736, 1737, 1738};
    enum ControlId : int
    {
        IDC_LOG_CHANNEL = 1718,
        IDC_INSTANTANEOUS = 1021,
        IDC_PEAK_HIGH = 1024,
        IDC_PEAK_LOW = 1229,
        IDC_AVERAGE = 1022,
        IDC_MODE_FRAME = 1733,
        IDC_LOGGING_GROUP = 1732,
        IDC_STEL_PERIOD = 1246,
        IDC_STEL_PERIOD_LABEL = 1743,
        IDC_STEL_FRAME = 1248,
        IDC_LOG_ALL_LABEL = 1258,
        IDC_LOG_ALL = 1259,
        IDC_ALARM_GROUP = 1725,
        IDC_CAL_GROUP = 1735,
        IDC_CAL_LABEL = 1742,
        IDC_CAL2_LABEL = 1741,
        IDC_AUTH_CAL_LABEL = 1740,
        IDC_AUTH_CAL2_LABEL = 1739,
        IDC_SENSOR_GROUP = 1783,
        IDC_SENSOR_NAME_LABEL = 1785,
        IDC_SENSOR_PART_LABEL = 1784,
        IDC_SENSOR_RANGE_LABEL = 1786,
        IDC_NDIR_LABEL = 1730,
        IDC_SENSOR_NAME = 1726,
        IDC_SENSOR_PART = 1727,
        IDC_SENSOR_RANGE = 1728,
        IDC_NDIR = 1731,
    };

    explicit CConfigGas5400(ConfigHost* host = nullptr, QWidget* parent = nullptr);

    void OnSetActive() override;
    bool OnKillActive() override;
    // Checks the alarm rules; on the first failure shows its message, sets the row's enable, focuses
    // its edit and answers false. False at once while another check runs.
    bool ValidateAlarms();

    void OnEnableClicked(int row);
    void OnLogChannelClicked();

    // The page's rules.
    // The units text of a units code: "PPM", "%VOL", "%LEL", "PPB", "%RH" (translated); empty for 5, 6
    // and any code above.
    static QString UnitsText(int unitsCode);
    // The sensor range text of a channel.
    static QString RangeText(const QR5400ChCfgBlock& channel);
    // The raw level of an edited text (see above).
    static std::int32_t LevelFromEdit(const QR5400ChCfgBlock& channel, const QString& text);

    bool IsControlShown(int controlId) const;
    // The alarm rows shown, top to bottom as the page places them.
    std::vector<int> ShownRowsInOrder() const;

private:
    QR5400ChCfgBlock* Config() const;
    bool Enabled(int row) const;
    void UpdateEnables();
    void ApplyVisibility();
    bool Fail(int row, const char* text);
    bool Fail(int row, const QString& text);

    ConfigHost* m_host = nullptr;
    QButtonGroup* m_mode = nullptr;
    std::array<QWidget*, kAlarmRows> m_rows{};
    std::array<std::int32_t, kLevels> m_shownRaw{};
    std::array<QString, kLevels> m_shownText;
};
