#pragma once
// CLowLinearPrepare (template 266, "Prepare Low Range Linearisation"): prepares the connected Type D
// unit for a low-range linearisation. On opening it reads the firmware version (5 or higher needed)
// and the sensor's overflow limit and decimal places, and shows the stored cal gas, points and step
// intervals. OK (enabled once the overflow reply is in, disabled while a write sequence runs) checks
// the entries and sends the flat-linear text of the service settings ("FLT"), the values (cal gas,
// five points, five intervals) and the mode "Prepare Mode" with mode bytes 8 and 7; then it stores
// the values in the profile (section "Low Linear Key") and ends with OK.
//
// Comms: the text queries and writes of CCommsBase; answers are the posted "Comms Finished" and
// "Comms Failed". Closing the dialog while a request runs aborts it. A failed step says which
// ("Comms failed during - ..."); after a failure OK starts again at the flat-linear write.
// The comms object is not owned and may be null (nothing is sent). When the frame replaces it while
// the dialog is open, a step waiting for an answer ends and every later step says "No instrument is
// connected". User-interface thread only.

#include <array>
#include <functional>

#include <QByteArray>
#include <QDialog>
#include <QPointer>
#include <boost/shared_ptr.hpp>

#include "comms/CommsRef.h"
#include "platform/RegisteredMessage.h"

class CCommsBase;
class QLineEdit;
class QPushButton;

class CLowLinearPrepare : public QDialog, public MessageReceiver
{
    Q_OBJECT
public:
    enum
    {
        IDD = 266,
        IDC_CAL_GAS = 1415
    };
    static constexpr std::array<int, 5> kStepIds{1416, 1577, 1578, 1579, 1580};
    static constexpr std::array<int, 5> kMinuteIds{1417, 1419, 1421, 1423, 1425};
    static constexpr std::array<int, 5> kSecondIds{1418, 1420, 1422, 1424, 1426};

    enum CommsStep : int
    {
        COMMS_GET_FW = 0,
        COMMS_FLAT_LINEAR = 1,
        COMMS_GET_OVERFLOW = 2,
        COMMS_VALUES_WRITE = 3,
        COMMS_MODE_WRITE = 4
    };

    // `settings` returns the service settings entry of a key (CTrelvixApp::GetServiceIniValue);
    // null reads nothing.
    CLowLinearPrepare(CCommsBase* comms, std::function<QString(const QString&)> settings,
                      QWidget* parent = nullptr);
    ~CLowLinearPrepare() override;

    // The service settings file `settings` reads, named when its "FLT" entry is missing or unusable
    // (default: "QelServ.ini" in the install folder).
    void SetSettingsFilePath(const QString& path) { m_settingsFile = path; }
    QString SettingsFilePath() const;

    // Reads the stored intervals and asks for the firmware version (done once, when first shown).
    void Start();
    // The OK button: checks, then the write sequence.
    void OnOK();
    void done(int result) override;

    int CommsStep() const { return m_step; }
    bool IsWaiting() const { return m_waiting; }
    int DecimalPlaces() const { return m_decimals; }
    float SensorOverflow() const { return m_overflow; }

    QLineEdit* CalGasBox() const { return m_calGasBox; }
    QLineEdit* StepBox(int k) const { return m_stepBoxes[std::size_t(k)]; }
    QLineEdit* MinutesBox(int k) const { return m_minuteBoxes[std::size_t(k)]; }
    QLineEdit* SecondsBox(int k) const { return m_secondBoxes[std::size_t(k)]; }
    QPushButton* OkButton() const { return m_ok; }

    LPARAM_T onRegisteredMessage(const RegisteredMessage& message) override;

protected:
    void showEvent(QShowEvent* event) override;
    void customEvent(QEvent* event) override;

private:
    void OnCommsFinished();
    void OnCommsFailed();
    void Send(int step, const QByteArray& command, bool query);
    void StepFailed(int step);
    void ShowValues();
    bool ReadIntervals(std::array<int, 5>& seconds);
    void UpdateOk();
    void Finish();

    CommsRef m_comms;
    std::function<QString(const QString&)> m_settings;
    QString m_settingsFile;
    QLineEdit* m_calGasBox = nullptr;
    std::array<QLineEdit*, 5> m_stepBoxes{};
    std::array<QLineEdit*, 5> m_minuteBoxes{};
    std::array<QLineEdit*, 5> m_secondBoxes{};
    QPushButton* m_ok = nullptr;

    int m_step = COMMS_GET_FW;
    bool m_started = false;
    bool m_waiting = false;
    bool m_overflowKnown = false;
    bool m_writing = false;
    int m_decimals = 0;
    float m_overflow = 0.0f;
    float m_calGas = 0.0f;
    std::array<float, 5> m_points{};
    std::array<int, 5> m_intervals{}; // seconds
    QByteArray m_command;
    boost::shared_ptr<QByteArray> m_reply;
};
