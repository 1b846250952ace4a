#pragma once
// CServicePage (form 122): the production and service workspace of the service mode. It shows the
// connection state (a listener of the comms object), lets the operator pick a 5300 configuration file
// or a patch file (a ".csv" name switches the page to patch mode), set the manufacturing date, the six
// sensor fitted dates and the instrument time, and runs the production sequence with its main button;
// it also reaches the parameter editor, the log clear, the set-time dialog, the log download, a read
// of the whole configuration and the Modbus register dialog.
//
// The production sequence (configuration run, patch run, "Get Total Config") is a chain of comms
// requests: each "Comms Finished" runs the next part for the current step; register reads and writes
// and the serial number operations are synchronous calls. Every register write is tested; a failure
// gives its message and stops the run where it is. Names, folders and the patch reader are the pure
// rules of service/production/ProductionRules.h.
//
// Files: configuration files are chosen from "<share>/production/production 5300/configuration
// files"; the read-back image is saved in its "outgoing instrument files" folder, or, when that cannot
// be written, in "<data folder>/LOCAL_5300_CFG_FILES"; the serial list is
// "<share>/production/production 5300/sn5300.dat", advanced under a lock file when a number is taken.
//
// Ownership: the page holds its ServiceHost by pointer (not owned; it outlives the page) and owns its
// Modbus dialog (a top-level window, no parent). The comms object is asked for at each use.
// Thread rule: user-interface thread only; connection messages arrive posted, in order.

#include <array>

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QScrollArea>
#include <QString>
#include <boost/shared_ptr.hpp>
#include <memory>

#include "docview/DocumentHooks.h"
#include "platform/RegisteredMessage.h"

class CColorStatic;
class CCommsBase;
class CModbusDlg;
class QCheckBox;
class QDateEdit;
class QPushButton;
class QTimeEdit;
class ServiceHost;

class CServicePage : public QScrollArea, public MessageReceiver, public CommandTarget
{
    Q_OBJECT
public:
    enum ControlId : int
    {
        IDD = 122,
        IDC_MAIN = 1521,
        IDC_INSTRUMENT_PARAMETERS = 32817,
        IDC_CLEAR_LOG = 32822,
        IDC_SET_DATE_TIME = 1261,
        IDC_GET_TOTAL_LOG = 1001,
        IDC_GET_TOTAL_CONFIG = 1638,
        IDC_DO_MODBUS = 1603,
        IDC_CHOOSE_FILE = 1527,
        IDC_AUTO_SENSOR_DATES = 1520,
        IDC_UPDATE_PC_TIME = 1532,
        IDC_MFG_DATE = 1504,
        IDC_INSTRUMENT_DATE = 1523,
        IDC_INSTRUMENT_TIME = 1524,
        IDC_FILE_PATH = 1526,
        IDC_STATUS_CAPTION = 1268,
        IDC_STATUS = 1267,
    };
    static constexpr std::array<int, 6> kSensorDateIds{1505, 1508, 1509, 1005, 1506, 1507};
    static constexpr int kToolBarId = 128;

    // Steps of the sequence.
    enum Step : int
    {
        STEP_START = 0,
        STEP_READ_BACK = 1,
        STEP_PATCH_READ_BACK = 2,
        STEP_CLOCK = 10,
        STEP_STOPPED = 12,
        STEP_DATES = 13,
        STEP_TOTAL_CONFIG = 20,
    };

    explicit CServicePage(ServiceHost* host, QWidget* parent = nullptr);
    ~CServicePage() override;

    // Texts, colours, the stored file path and flags (profile "Production").
    void OnInitialUpdate();
    void OnActivateView(bool activate);

    // ---- Commands.
    void OnSelectFile();
    void OnStartInstrumentConfiguration();
    void OnInstrumentParameters();
    void OnClearLog();
    void OnSetDateAndTime();
    void OnGetTotalLog();
    void OnGetTotalConfig();
    void OnDoModbus();
    void OnAutoSensorDates();
    void OnManufacturingDateChange();

    // ---- Modes and status.
    void SetPatchMode(bool patch);
    bool IsPatchMode() const { return m_patchMode; }
    // The plain status line: the comms bar's status text, a space and the device type name.
    void RestoreStatus();
    // The configuration or patch file (also the profile's "Production Config File").
    void SetConfigFilePath(const QString& path);
    QString ConfigFilePath() const { return m_configPath; }

    // ---- The production sequence.
    void ConfigureStep();
    void DoPatch();
    bool ReadUnitParameters();
    int Step() const { return m_step; }
    int PatchedCount() const { return m_patchedCount; }
    const QByteArray& UnitImage() const { return *m_unitImage; }
    QString LastSavedPath() const { return m_lastSavedPath; }

    // ---- Folders of the sequence.
    QString ConfigFolder() const;
    QString OutgoingFolder() const;
    QString SerialListPath() const;
    QString LocalFolder() const;

    LPARAM_T onRegisteredMessage(const RegisteredMessage& message) override;
    // File Open and the first recent file do nothing while the page is the active view.
    bool OnCommand(int id) override;

    // ---- Controls, for tests.
    QPushButton* Button(int id) const;
    CColorStatic* StatusLine() const { return m_status; }
    CModbusDlg* ModbusDialog() const { return m_modbusDlg.get(); }
    QDateEdit* ManufacturingDate() const { return m_mfgDate; }
    QDateEdit* SensorDate(int k) const { return m_sensorDates[k]; }
    QDateEdit* InstrumentDate() const { return m_instrumentDate; }
    QTimeEdit* InstrumentTime() const { return m_instrumentTime; }
    QCheckBox* AutoSensorDatesBox() const { return m_autoSensorDates; }
    QCheckBox* UpdatePcTimeBox() const { return m_updatePcTime; }
    QWidget* Form() const { return m_form; }

protected:
    void customEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void saveProfile();
    CCommsBase* comms() const;
    void setStatus(const QString& text, const QColor& colour);
    void setConnectedButtons(bool enable);
    void onConnectFinished();
    LPARAM_T onCommsFinished();
    void commError();
    // Stops a run that could not even start on its file: a stop box, the plain status, step 12.
    void stopOnFile(const QString& text);
    // Stops a run after it named a step on the status line: the message, then the plain status.
    void stopRun(const char* text);

    // Sequence parts.
    bool writeRegister(int address, int value);
    bool writeBytes(int firstRegister, const QByteArray& bytes);
    void configureStart();
    void configureDates();
    bool writeSensorFittedDates();
    bool assignSerialNumber();
    void setUnitClock();
    void startReadBack(int step);
    bool updateSerialList();
    // Takes the next free number from the serial list (advancing it); false with its reason when none.
    bool takeListedSerial(int& number);
    bool saveUnitImage(bool& local);
    void finishRun(bool patch);

    ServiceHost* m_host;
    QWidget* m_form = nullptr;
    CColorStatic* m_status = nullptr;
    CColorStatic* m_statusCaption = nullptr;
    CColorStatic* m_filePath = nullptr;
    QPushButton* m_main = nullptr;
    QPushButton* m_instrumentParameters = nullptr;
    QPushButton* m_clearLog = nullptr;
    QPushButton* m_setDateTime = nullptr;
    QPushButton* m_getTotalLog = nullptr;
    QPushButton* m_getTotalConfig = nullptr;
    QPushButton* m_doModbus = nullptr;
    QPushButton* m_chooseFile = nullptr;
    QCheckBox* m_autoSensorDates = nullptr;
    QCheckBox* m_updatePcTime = nullptr;
    QDateEdit* m_mfgDate = nullptr;
    std::array<QDateEdit*, 6> m_sensorDates{};
    QDateEdit* m_instrumentDate = nullptr;
    QTimeEdit* m_instrumentTime = nullptr;
    QList<QWidget*> m_configurationControls; // enabled in configuration mode only
    // A window of its own over the main window (the page is its Qt parent, so that it stays in front of
    // the main window when a message box of its own closes). Deleted here, before the page's children.
    std::unique_ptr<CModbusDlg> m_modbusDlg;

    QString m_configPath;
    bool m_patchMode = false;
    int m_step = STEP_START;
    QByteArray m_configImage;
    boost::shared_ptr<QByteArray> m_unitImage{new QByteArray};
    int m_serialToSet = 0;
    bool m_unitNotNew = false;
    int m_patchedCount = 0;
    QString m_lastSavedPath;
    bool m_profileSaved = false;
};
