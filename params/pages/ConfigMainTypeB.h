#pragma once
// CConfigMainTypeB: the "Main" page of the Type B, C and D loggers (device types 2 and 3, template
// 235). It edits the logging mode and interval, the key lock, the watchdog and backlight, temperature
// or battery-volts logging and the site text, and shows how long the unit can log. What it offers
// depends on the device code (image byte 0); the rules are in TypeBMainRules.
//
// Image fields: 22-23 points in use (u16); 30 flags (bit 7 stop, bit 6 key lock, bit 2 log STEL/TWA
// for all, bits 3/1/0 watchdog operation); 36 watchdog seconds; 38 backlight seconds; 40-41 log
// interval seconds (u16); 202 bits 2-5 temperature units; 204 bit 7 log temperature; 300 sensor of
// channel 1; 303 & 0x0E == 2: channel 1 has STEL/TWA alarms.
// Thread rule: user-interface thread only.

#include <cstdint>

#include "params/sheet/ConfigPage.h"

class QButtonGroup;

class CConfigMainTypeB : public CConfigMain
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 235;
    enum ControlId : int
    {
        IDC_SITE = 1129,
        IDC_KEY_LOCK = 1123,
        IDC_ROLLING = 1037,
        IDC_STOP = 1038,
        IDC_LOG_STEL_ALL = 1040,
        IDC_INTERVAL = 1044,
        IDC_MINUTES = 1309,
        IDC_MINUTES_LABEL = 1310,
        IDC_SECONDS = 1311,
        IDC_SECONDS_LABEL = 1312,
        IDC_WATCHDOG = 1036,
        IDC_WATCHDOG_OP = 1314,
        IDC_BACKLIGHT = 1041,
        IDC_CELSIUS = 1387,
        IDC_FAHRENHEIT = 1388,
        IDC_LOG_TEMPERATURE = 1302,
        IDC_EST_DAYS = 1295,
        IDC_EST_HOURS = 1296,
        IDC_EST_MINUTES = 1297,
        IDC_LOGGING_GROUP = 1244,
        IDC_DISPLAY_GROUP = 1245,
        IDC_WATCHDOG_GROUP = 1246,
        IDC_ESTIMATE_GROUP = 1294,
        IDC_TEMPERATURE_GROUP = 1386,
        IDC_BACKLIGHT_LABEL = 1248,
        IDC_INTERVAL_LABEL = 1247,
        IDC_SITE_LABEL = 1243,
        IDC_WATCHDOG_LABEL = 1249,
        IDC_WATCHDOG_OP_LABEL = 1313,
        IDC_DAYS_LABEL = 1392,
        IDC_HOURS_LABEL = 1391,
        IDC_EST_MINUTES_LABEL = 1390,
    };

    explicit CConfigMainTypeB(QWidget* parent = nullptr);

    void OnSetActive() override;
    bool OnKillActive() override;

    // The log-interval list's drop-down (Ctrl offers "1 second" and "2 seconds").
    void OnDropDownLogInterval(bool ctrlHeld);
    void UpdateLoggingTimeText();

    // Whether a control is shown as the page arranges it (ignoring whether the page itself is shown).
    bool IsControlShown(int controlId) const;

private:
    int DeviceCode() const;
    std::int64_t IntervalSeconds() const;

    QButtonGroup* m_mode = nullptr;
    QButtonGroup* m_temperature = nullptr;
};
