#pragma once
// CConfigGas5300: the page of one gas channel of the 5300 (device type 4, template 232; the sheet
// titles it with the channel's gas name). It edits the channel's instantaneous high and low alarms
// (each non-latching, latching or both), the STEL and TWA alarms, logging on/off, the logging mode
// and the STEL log period, and shows the sensor's name, range, dates and resolution. The rules are in
// Gas5300Rules; the block layout too.
//
// Levels follow the level-edit rule (LevelEdit.h): a level left as shown writes back the raw value it
// was shown from; an edited one is rounded; a value its 16-bit field cannot hold is never stored, even
// after the service-mode Yes. An edit the alarm mode excludes shows "Disabled" and stores 0; its last
// value is remembered and comes back when the mode includes it again. STEL and TWA edits disabled
// because the unit does not display STEL and TWA for all channels keep their stored levels and are
// not checked.
//
// Leaving checks every level against the sensor's range: with service feature 1 one Yes/No question;
// without it the "must be higher than 0" boxes and "Alarm Level is out of range", the page kept with
// the focus on the level. While one of the page's boxes is open, or once the sheet has set the
// discard flag, leaving is refused at once.
// Thread rule: user-interface thread only.

#include <array>
#include <cstdint>

#include "params/pages/FocusBoxGuard.h"
#include "params/pages/LevelEdit.h"
#include "params/sheet/ConfigPage.h"

class ConfigHost;
class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;

class CConfigGas5300 : public CConfigGas
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 232;
    enum ControlId : int
    {
        IDC_HIGH_GROUP = 1052,
        IDC_HIGH_LATCHING_LABEL = 1056,
        IDC_HIGH_NON_LATCHING_LABEL = 1055,
        IDC_HIGH_LATCHING = 1053,
        IDC_HIGH_NON_LATCHING = 1133,
        IDC_HIGH_MODE_NON_LATCHING = 1057,
        IDC_HIGH_MODE_LATCHING = 1058,
        IDC_HIGH_MODE_BOTH = 1059,
        IDC_LOW_GROUP = 1060,
        IDC_LOW_LATCHING_LABEL = 1063,
        IDC_LOW_NON_LATCHING_LABEL = 1064,
        IDC_LOW_LATCHING = 1054,
        IDC_LOW_NON_LATCHING = 1134,
        IDC_LOW_MODE_NON_LATCHING = 1065,
        IDC_LOW_MODE_LATCHING = 1066,
        IDC_LOW_MODE_BOTH = 1067,
        IDC_STEL_GROUP = 1061,
        IDC_STEL_LABEL = 1062,
        IDC_STEL = 1139,
        IDC_STEL_PERIOD_LABEL = 1248,
        IDC_STEL_PERIOD = 1246,
        IDC_TWA_GROUP = 1068,
        IDC_TWA_LABEL = 1069,
        IDC_TWA = 1141,
        IDC_LOGGING_GROUP = 1339,
        IDC_LOGGING_OFF = 1257,
        IDC_LOGGING_ON = 1256,
        IDC_LOG_ALL_LABEL = 1258,
        IDC_LOG_ALL = 1259,
        IDC_MODE_INSTANTANEOUS = 1021,
        IDC_MODE_AVERAGE = 1022,
        IDC_MODE_PEAK_HIGH = 1024,
        IDC_MODE_PEAK_LOW = 1229,
        IDC_SENSOR_GROUP = 1346,
        IDC_SENSOR_NAME_LABEL = 1340,
        IDC_SENSOR_NAME = 1262,
        IDC_RANGE_LABEL = 1341,
        IDC_RANGE = 1263,
        IDC_CAL_DATE_LABEL = 1342,
        IDC_CAL_DATE = 1264,
        IDC_AUTH_DATE_LABEL = 1343,
        IDC_AUTH_DATE = 1267,
        IDC_INSTALL_DATE_LABEL = 1344,
        IDC_INSTALL_DATE = 1265,
        IDC_RESOLUTION_LABEL = 1345,
        IDC_RESOLUTION = 1266,
    };
    // The six levels, in the order the leave checks take them.
    enum Level : int
    {
        HighNonLatching,
        HighLatching,
        LowNonLatching,
        LowLatching,
        Stel,
        Twa,
        kLevels
    };
    static constexpr std::array<int, kLevels> kLevelIds = {
        IDC_HIGH_NON_LATCHING, IDC_HIGH_LATCHING, IDC_LOW_NON_LATCHING, IDC_LOW_LATCHING, IDC_STEL, IDC_TWA};
    static constexpr std::array<int, kLevels> kLevelOffsets = {1, 3, 5, 7, 9, 11};

    explicit CConfigGas5300(ConfigHost* host, QWidget* parent = nullptr);

    void SetChannel(CConfigDoc* document, int channel) override;
    void OnSetActive() override;
    bool OnKillActive() override;

    // The alarm-mode buttons (tests call them as a click would): `high` the high alarm, else the low.
    void OnAlarmMode(bool high, int mode);
    void UpdateAlarmControls();
    void FocusAlarmEdit(int controlId);
    // A level edit lost the focus: an edited number is shown again as it will be stored.
    void OnLevelFocusLost(int level);

    int HighMode() const { return m_pairs[0].mode; }
    int LowMode() const { return m_pairs[1].mode; }
    bool IsControlShown(int controlId) const;
    QString ControlText(int controlId) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct AlarmPair
    {
        Level nonLatching;
        Level latching;
        int mode = -1;
        std::int64_t rememberedNonLatching = 0;
        std::int64_t rememberedLatching = 0;
        bool rememberAny; // the low alarm remembers a value of 0 too
    };
    // Whether the pair's mode leaves `level` out (it shows "Disabled" and stores 0).
    bool IsExcluded(Level level) const;
    // The raw value to store of `level` (0 when excluded).
    LevelText::Result ReadLevel(Level level) const;
    // The number an edit holds for the "higher than 0" messages (text that is no number: 0).
    double Number(Level level) const;
    void ShowDisabled(Level level);
    void ShowLevel(Level level, std::int64_t raw);
    QLineEdit* Edit(Level level) const { return m_levels[std::size_t(level)].Edit(); }
    int Firmware() const;
    bool ShowBox(const QString& text);

    ConfigHost* m_host;
    float m_scale = 1.0f;
    std::uint16_t m_flags = 0;
    int m_modeIndex = 0;
    int m_unitCode = 0;
    std::array<LevelBinding, kLevels> m_levels;
    std::array<AlarmPair, 2> m_pairs;
    QButtonGroup* m_highMode;
    QButtonGroup* m_lowMode;
    QButtonGroup* m_logging;
    QButtonGroup* m_loggingMode;
    QComboBox* m_stelPeriod;
    QLabel* m_logAll;
    FocusBoxGuard m_boxGuard;
};
