#pragma once
// CConfigMain5400: the "Main" page of a 5400-family unit (device type 6, template 414). It edits the
// unit's logging, display, watchdog and audio settings, the TWA period, the two calibration-due
// warnings (sliders with step buttons) and the site text, in the USER block and the document's site
// text; it reads the HW_INFO limits and the LINK block's display-all-STEL/TWA option. It never keeps
// the user on the page.
//
// A stored backlight or watchdog time of 255 shows an added entry "On" and is written back as 255
// unless another entry is chosen. A calibration-due slider the user did not move writes back the
// stored day count, even when it lies outside the slider's range.
// Thread rule: user-interface thread only.

#include <cstdint>

#include "params/pages/ValueTable.h"
#include "params/sheet/ConfigPage.h"

class ConfigHost;
class QButtonGroup;

class CConfigMain5400 : public CConfigMain
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 414;
    // The site text's bytes of UTF-8: the EX_USER block's 448 bytes end with a zero byte.
    static constexpr int kSiteBytes = 447;
    static constexpr int kStepUpIcon = 426;
    static constexpr int kStepDownIcon = 427;
    enum ControlId : int
    {
        IDC_SITE = 1415,
        IDC_LOGGING_ENABLED = 1734,
        IDC_LOG_INTERVAL = 1044,
        IDC_LOG_VOLTS = 1852,
        IDC_LOG_ALL_STEL = 1040,
        IDC_ROLLING = 1037,
        IDC_STOP = 1038,
        IDC_8_HOUR = 1412,
        IDC_12_HOUR = 1413,
        IDC_BACKLIGHT = 1268,
        IDC_DISPLAY_ALL_PEAK = 1045,
        IDC_DISPLAY_ALL_STEL = 1043,
        IDC_DISABLE_AUDIO_OPTION = 1789,
        IDC_WATCHDOG = 1036,
        IDC_LEFT_RIGHT_LEDS = 1034,
        IDC_FLASHING_TOP_LEDS = 1035,
        IDC_BEEPER = 1033,
        IDC_AUTH_CAL_DUE = 1794,
        IDC_AUTH_SLIDER = 1795,
        IDC_AUTH_DAYS = 1796,
        IDC_AUTH_DOWN = 1804,
        IDC_AUTH_UP = 1805,
        IDC_USER_CAL_DUE = 1797,
        IDC_USER_SLIDER = 1798,
        IDC_USER_DAYS = 1799,
        IDC_USER_DOWN = 1807,
        IDC_USER_UP = 1806,
        IDC_LOGGING_GROUP = 1244,
        IDC_DISPLAY_GROUP = 1245,
        IDC_WATCHDOG_GROUP = 1246,
        IDC_TWA_GROUP = 1414,
        IDC_SITE_LABEL = 1782,
        IDC_LOG_INTERVAL_LABEL = 1353,
        IDC_BACKLIGHT_LABEL = 1354,
        IDC_WATCHDOG_LABEL = 1355,
        IDC_CAL_WARNING_GROUP = 1793,
    };

    explicit CConfigMain5400(ConfigHost* host = nullptr, QWidget* parent = nullptr);

    void OnSetActive() override;
    bool OnKillActive() override;

    // The page's tables: log interval seconds (a stored value not listed shows "30 seconds", no entry
    // keeps the stored value); backlight and watchdog seconds (not listed shows "5  seconds", no entry
    // stores 5), with "On" for 255 when `withOn`.
    static const ValueTable& IntervalTable();
    static const ValueTable& SecondsTable(bool withOn);
    // The label of a slider position: "1 day", else "n days" (translated words).
    static QString DaysText(int days);

    // Step button handlers: `slider` is IDC_AUTH_SLIDER or IDC_USER_SLIDER, `step` -1 or +1.
    void Step(int slider, int step);
    void OnCalDueClicked();
    void OnDisplayAllStelClicked();

    bool IsControlShown(int controlId) const;

private:
    void UpdateSliderEnables();

    ConfigHost* m_host = nullptr;
    QButtonGroup* m_rolling = nullptr;
    QButtonGroup* m_twaDay = nullptr;
    QButtonGroup* m_leds = nullptr;
    int m_authShown = 0, m_userShown = 0; // slider positions set on activation
};
