#pragma once
// CConfigMain5300: the "Main" page of the 5300 (device type 4, template 233). It edits the site ID,
// the logging interval and mode, the display and backlight options, the watchdog, the TWA period and
// the start-up audio option; with service feature 6 also the temperature channel's logging and unit.
// Leaving never fails. The image fields and lists are in Main5300Rules.
//
// "Log ALL Stel TWA" (1040) is offered only while "Display ALL STEL TWA" (1043) is checked: unchecking
// 1043 remembers and clears 1040, checking it again brings the remembered state back. The backlight's
// "On" entry is offered only when the list opens with Ctrl held or the unit already holds 255.
// Thread rule: user-interface thread only.

#include <cstdint>

#include "params/sheet/ConfigPage.h"

class CCtrlDropCombo;
class ConfigHost;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;

class CConfigMain5300 : public CConfigMain
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 233;
    static constexpr int kSiteIdLength = 176;
    enum ControlId : int
    {
        IDC_SITE_ID_LABEL = 1243,
        IDC_SITE_ID = 1129,
        IDC_LOGGING_GROUP = 1244,
        IDC_INTERVAL_LABEL = 1353,
        IDC_INTERVAL = 1044,
        IDC_ROLLING = 1037,
        IDC_STOP = 1038,
        IDC_LOG_STEL_ALL = 1040,
        IDC_CLEAR_LOG = 1039,
        IDC_DISPLAY_GROUP = 1245,
        IDC_BACKLIGHT_LABEL = 1354,
        IDC_BACKLIGHT = 1268,
        IDC_DATE_DMY = 1049,
        IDC_DATE_MDY = 1050,
        IDC_DISPLAY_STEL_ALL = 1043,
        IDC_DISPLAY_PEAK_ALL = 1045,
        IDC_WATCHDOG_GROUP = 1246,
        IDC_WATCHDOG_LABEL = 1355,
        IDC_WATCHDOG = 1036,
        IDC_LEDS_LEFT_RIGHT = 1034,
        IDC_LEDS_TOP = 1035,
        IDC_BEEPER = 1033,
        IDC_TWA_GROUP = 1414,
        IDC_TWA_8 = 1412,
        IDC_TWA_12 = 1413,
        IDC_AUDIO = 1210,
        IDC_TEMPERATURE_GROUP = 1640,
        IDC_LOG_TEMPERATURE = 1639,
        IDC_CELSIUS = 1420,
        IDC_FAHRENHEIT = 1421,
    };

    explicit CConfigMain5300(ConfigHost* host, QWidget* parent = nullptr);

    void OnSetActive() override;
    bool OnKillActive() override;

    // The handlers (tests call them as the user would).
    void OnDropDownLogInterval();
    void OnDropDownBacklight(bool ctrlHeld);
    void OnDisplayAllStelTwa();

    // Whether a control is shown as the page arranges it (ignoring whether the page itself is shown).
    bool IsControlShown(int controlId) const;

private:
    bool HasTemperatureSetup() const;

    ConfigHost* m_host;
    QLineEdit* m_siteId;
    QComboBox* m_interval;
    CCtrlDropCombo* m_backlight;
    QComboBox* m_watchdog;
    QButtonGroup* m_mode;
    QButtonGroup* m_dateFormat;
    QButtonGroup* m_indication;
    QButtonGroup* m_twa;
    QButtonGroup* m_unit;
    QCheckBox* m_logStelAll;
    QCheckBox* m_clearLog;
    QCheckBox* m_displayStelAll;
    QCheckBox* m_displayPeakAll;
    QCheckBox* m_beeper;
    QCheckBox* m_audio;
    QCheckBox* m_logTemperature;
    bool m_rememberedLogStelAll = false;
};
