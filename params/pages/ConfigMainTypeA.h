#pragma once
// CConfigMainTypeA: the "Main" page of the Type A loggers (template 159, one sensor, 84-byte image). It
// edits the site ID, the logging interval and mode, auto start, key lock, negative suppression, the
// decimal point, the calibration level, the temperature unit and logging, and the user calibration due
// date, and shows how long the unit can log with the chosen settings. The temperature unit and the
// decimal point change the log's format: for an image read from a unit the page asks to clear the
// unit's log first and clears it through the comms object, answered with "Comms Finished" or
// "Comms Failed" to this page.
//
// Image fields (little-endian): 0 sensor code (read only), 1-2 log data points in use, 5 logging mode
// (0 rolling, 1 stop), 6-7 calibration level x 10, 8 temperature logging, 9 temperature unit
// (0 Celsius, 1 Fahrenheit), 10 decimal point, 11 key lock, 13 suppress negative, 14 auto start,
// 15-16 interval in seconds, 17-19 due date (TypeAMainRules), 20-83 site ID (the document's user text).
// Thread rule: user-interface thread only.

#include <QDate>

#include "params/pages/FocusBoxGuard.h"
#include "params/pages/LevelEdit.h"
#include "params/sheet/ConfigPage.h"
#include "platform/RegisteredMessage.h"

class ConfigHost;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class CNotSetDateEdit;

class CConfigMainTypeA : public CConfigMain, public MessageReceiver
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 159;
    enum ControlId : int
    {
        IDC_SITE_ID_LABEL = 1243,
        IDC_SITE_ID = 1129,
        IDC_LOGGING_GROUP = 1244,
        IDC_INTERVAL_LABEL = 1353,
        IDC_MINUTES = 1309,
        IDC_SECONDS = 1311,
        IDC_MINS_LABEL = 1310,
        IDC_SECS_LABEL = 1312,
        IDC_ESTIMATE_GROUP = 1294,
        IDC_EST_DAYS = 1295,
        IDC_EST_HOURS = 1296,
        IDC_EST_MINUTES = 1297,
        IDC_DAYS_LABEL = 1392,
        IDC_HOURS_LABEL = 1391,
        IDC_MINUTES_LABEL = 1390,
        IDC_ROLLING = 1037,
        IDC_STOP = 1038,
        IDC_AUTO_START = 1293,
        IDC_INSTRUMENT_GROUP = 1298,
        IDC_KEY_LOCK = 1123,
        IDC_SUPPRESS_NEGATIVE = 1299,
        IDC_DECIMAL_POINT = 1389,
        IDC_CAL_LEVEL_LABEL = 1306,
        IDC_CAL_LEVEL = 1308,
        IDC_CAL_UNITS = 1307,
        IDC_TEMPERATURE_GROUP = 1303,
        IDC_CELSIUS = 1304,
        IDC_FAHRENHEIT = 1305,
        IDC_LOG_TEMPERATURE = 1302,
        IDC_SENSOR_GROUP = 1529,
        IDC_SENSOR = 1051,
        IDC_SENSOR_TYPE_LABEL = 1335,
        IDC_DUE_GROUP = 1488,
        IDC_DUE_DATE = 1005,
        IDC_DUE_NOT_SET = 1485,
        IDC_ADD_LABEL = 1489,
        IDC_ADD_MONTHS = 1487,
        IDC_MONTHS_LABEL = 1490,
        IDC_ADD_BUTTON = 1486,
    };

    explicit CConfigMainTypeA(ConfigHost* host, QWidget* parent = nullptr);

    void OnSetActive() override;
    bool OnKillActive() override;

    // The estimate from the controls into 1295-1297.
    void UpdateLoggingTimeText();
    // The handlers (tests call them as a click would).
    void OnTemperatureUnitClicked(int unit);
    void OnDecimalPointClicked();
    void OnAddMonths();
    bool LogCleared() const { return m_logCleared; }

    LPARAM_T onRegisteredMessage(const RegisteredMessage& message) override;

protected:
    void customEvent(QEvent* event) override;

private:
    bool AskToClearLog();
    void OnIntervalEdited();
    void OnCalLevelEdited();

    ConfigHost* m_host;
    QLineEdit* m_siteId;
    QLineEdit* m_minutes;
    QLineEdit* m_seconds;
    QLineEdit* m_calLevel;
    QButtonGroup* m_mode;
    QButtonGroup* m_unit;
    QCheckBox* m_autoStart;
    QCheckBox* m_keyLock;
    QCheckBox* m_suppress;
    QCheckBox* m_decimal;
    QCheckBox* m_logTemperature;
    QLabel* m_sensor;
    QLabel* m_notSet;
    QLabel* m_addLabel;
    QComboBox* m_addMonths;
    CNotSetDateEdit* m_due;
    LevelBinding m_level;
    QString m_lastMinutes;
    QString m_lastSeconds;
    QString m_lastLevel;
    bool m_logCleared = false;
    FocusBoxGuard m_boxGuard;
};
