#pragma once
// CConfigMainCorvelle: the "Main" page of the K7, Tlm and NX loggers (device type 7, template 476).
// It edits the USER block (logging setup, instrument setup, temperature unit, calibration due days,
// site text, and for the telemetry models the transmission interval and the three telemetry alarm
// levels), shows the logging-time estimate from HW_INFO and OP_INFO, and for the Tlm and NX writes the
// FTP server address, the alarm phone numbers and the frequency band into COMMU, with what was
// confirmed in the FTP (1959), SIM-card (1960) and SMTP (1961) settings dialogs (CorvelleTlmState.h;
// button 1961 is made hidden and stays hidden, its handler complete all the same). The network
// date/time flag of USER, edited in the SIM-card dialog, is written on every leave for every model.
//
// Activation is refused (the sheet moves on) for a unit whose HW_INFO byte 89 is 3, a telemetry type
// this program does not support. Opened without a unit, the calibration-warning frame and the
// months-to-calibration controls are disabled; the due-days slider stays usable.
//
// Model group (CorvelleModel.h) from the link's kind name, which the manufacturing page settles first;
// a name in no group is handled as the K7: the telemetry controls are disabled and COMMU is untouched.
// Band: COMMU byte 483 changes only when the user chose an item of the band or region list; otherwise
// its band text stays empty and the block keeps the byte as read.
// Levels (calibration level and alarms, tenths) follow the toolkit's rule (LevelEdit.h); a log interval
// above 65535 seconds is refused on leave; a telemetry unit needs 30 minutes between transmissions.
// Thread rule: user-interface thread only.

#include <cstdint>

#include <QString>

#include "params/pages/CorvelleModel.h"
#include "params/pages/CorvelleTlmState.h"
#include "params/pages/FocusBoxGuard.h"
#include "params/pages/LevelEdit.h"
#include "params/pages/LoggingEstimates.h"
#include "params/sheet/ConfigPage.h"
#include "platform/OleDateTime.h"

class ConfigHost;
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class CNotSetDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;

class CConfigMainCorvelle : public CConfigMain
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 476;
    enum ControlId : int
    {
        IDC_SITE = 1415,
        IDC_LOG_MINUTES = 1416,
        IDC_LOG_SECONDS = 1865,
        IDC_STOP = 1420,
        IDC_ROLLING = 1421,
        IDC_AUTO_START = 1873,
        IDC_KEY_LOCK = 1875,
        IDC_SUPPRESS_NEGATIVE = 1876,
        IDC_CAL_LEVEL = 1879,
        IDC_CELSIUS = 1890,
        IDC_FAHRENHEIT = 1891,
        IDC_LOG_TEMPERATURE = 1892,
        IDC_LOG_BATTERY = 1893,
        IDC_INSTANTANEOUS = 1901,
        IDC_AVERAGE = 1902,
        IDC_LOG_SIGNAL = 1928,
        IDC_TX_HOURS = 1929,
        IDC_TX_MINUTES = 1930,
        IDC_AVERAGE_ALARM = 1937,
        IDC_LOW_ALARM = 1938,
        IDC_HIGH_ALARM = 1939,
        IDC_DUE_SLIDER = 1910,
        IDC_DUE_DAYS_TEXT = 1913,
        IDC_DUE_DOWN = 1914,
        IDC_DUE_UP = 1915,
        IDC_LAST_CAL_DATE = 1886,
        IDC_DUE_DATE = 1882,
        IDC_DATE_NOT_SET = 1885,
        IDC_EST_DAYS = 1867,
        IDC_EST_HOURS = 1868,
        IDC_EST_MINUTES = 1869,
        IDC_BAND_LIST = 1998,
        IDC_REGION_MODE = 2000,
        IDC_BAND_MODE = 2001,
        IDC_DEFAULT_IP = 1001,
        IDC_ADDRESS = 2012,
        IDC_FTP_SETTINGS = 1959,
        IDC_SIM_SETTINGS = 1960,
        IDC_SMTP_SETTINGS = 1961,
        IDC_PPM_HOURS = 2002,
        IDC_PPM_HOURS_LABEL = 2003,
        IDC_CAL_WARNING_FRAME = 1881,
        IDC_MONTHS_ADD = 1883,
        IDC_MONTHS_LABEL = 1884,
        IDC_MONTHS_BUTTON = 1887,
        IDC_MONTHS_COMBO = 1751,
    };

    explicit CConfigMainCorvelle(ConfigHost* host, QWidget* parent = nullptr);

    void OnSetActive() override;
    bool OnKillActive() override;

    // The estimate from the controls now (also shown in 1867-1869).
    LoggingEstimates::Span UpdateLoggingTimeText();
    // False (with its message) for a telemetry unit whose interval is under 30 minutes.
    bool CheckTransmissionInterval();
    // The handlers of the buttons and lists (public for the tests, as a click runs them).
    void OnRegionMode();
    void OnBandMode();
    void OnDefaultIpAddress();
    void OnDueStep(int step);
    void OnLogIntervalEdited();
    // The telemetry settings dialogs (ConfigMainCorvelleTlm.cpp).
    void OnFtpSettings();
    void OnGprsSettings();
    void OnSmtpSettings();

    CorvelleGroup Group() const { return m_group; }
    QString FtpServer() const { return m_ftpServer; }
    OleDateTime DueDate() const { return m_dueDate; }
    OleDateTime LastCalibrationDate() const { return m_lastCalDate; }
    const CorvelleTlmState& Telemetry() const { return m_tlm; }

private:
    void Build();
    void EnableByGroup();
    void UpdateDueDays();
    void FillList(bool regionMode, int selected);

    ConfigHost* m_host;
    FocusBoxGuard m_boxGuard;
    CorvelleGroup m_group = CorvelleGroup::None;
    bool m_unsupported = false;

    QLineEdit* m_site = nullptr;
    QLineEdit* m_logMinutes = nullptr;
    QLineEdit* m_logSeconds = nullptr;
    QLineEdit* m_txHours = nullptr;
    QLineEdit* m_txMinutes = nullptr;
    QLineEdit* m_ppmHours = nullptr;
    QLabel* m_ppmHoursLabel = nullptr;
    QButtonGroup* m_memory = nullptr;
    QButtonGroup* m_mode = nullptr;
    QButtonGroup* m_temperature = nullptr;
    QCheckBox* m_autoStart = nullptr;
    QCheckBox* m_keyLock = nullptr;
    QCheckBox* m_suppress = nullptr;
    QCheckBox* m_logTemperature = nullptr;
    QCheckBox* m_logBattery = nullptr;
    QCheckBox* m_logSignal = nullptr;
    LevelBinding m_calLevel;
    LevelBinding m_averageAlarm;
    LevelBinding m_lowAlarm;
    LevelBinding m_highAlarm;
    QSlider* m_dueSlider = nullptr;
    QLabel* m_dueDaysText = nullptr;
    QDateEdit* m_lastCal = nullptr;
    CNotSetDateEdit* m_due = nullptr;
    QLabel* m_dateNotSet = nullptr;
    QLabel* m_estDays = nullptr;
    QLabel* m_estHours = nullptr;
    QLabel* m_estMinutes = nullptr;
    QComboBox* m_bandList = nullptr;
    QRadioButton* m_regionMode = nullptr;
    QRadioButton* m_bandMode = nullptr;
    QPushButton* m_defaultIp = nullptr;
    QLineEdit* m_address = nullptr;
    QPushButton* m_ftp = nullptr;
    QPushButton* m_sim = nullptr;
    QPushButton* m_smtp = nullptr;

    OleDateTime m_lastCalDate;
    bool m_lastCalValid = false;
    OleDateTime m_dueDate;
    QString m_ftpServer;
    QString m_alarmNumber1;
    QString m_alarmNumber2;
    CorvelleTlmState m_tlm;
    std::int64_t m_lastLogSeconds = 0;
    bool m_bandChosen = false; // the user picked an item of list 1998 since activation
};
