#pragma once
// CLinearComplete (template 268, "Processing...."): the self-running exchange with a prepared unit
// that ends a low-range linearisation. One status text (1581); no OK or Cancel button: the dialog
// ends by itself (OK: success, Cancel: invalid parameters in the unit or a comms failure) or by
// Escape, which also aborts a request still running.
//
// Checking mode (MODE_CHECK, the default): reads the cal gas, the five points, the decimal places,
// the prepared flag and the type byte; refuses a unit that is not prepared or whose points are not
// ascending or miss the cal gas; reads the five factors and from them the phase (all 32768: second
// phase, else final phase); writes the phase name; in the final phase also clears the prepared flag
// and sets the two mode bytes to 88 and 2. After OK the caller reads AppliedLevels(), CalGas() and
// Phase().
// Writing mode (MODE_WRITE): writes the five factors given with SetFactors, then today's date, and
// reports the procedure complete.
//
// Comms: the text queries and writes of CCommsBase (QueryCommand, WriteCommand); every answer is the
// posted "Comms Finished" or "Comms Failed". The comms object is not owned and may be null (nothing
// is sent; the dialog waits for Escape). When the frame replaces it while the dialog runs, the dialog
// says "No instrument is connected" and ends as cancelled. User-interface thread only.

#include <array>
#include <optional>

#include <QByteArray>
#include <QDate>
#include <QDialog>
#include <QPointer>
#include <boost/shared_ptr.hpp>

#include "comms/CommsRef.h"
#include "platform/RegisteredMessage.h"

class CCommsBase;
class QLabel;

class CLinearComplete : public QDialog, public MessageReceiver
{
    Q_OBJECT
public:
    enum
    {
        IDD = 268,
        IDC_STATUS = 1581
    };
    enum Mode : int
    {
        MODE_CHECK = 0,
        MODE_WRITE = 1
    };
    enum Phase : int
    {
        PHASE_SECOND = 0,
        PHASE_FINAL = 1
    };
    // Comms steps: checking 0 (points) -> 1 (factors) -> 5 (phase name written) -> [final: 4 (flag
    // and mode bytes written)]; writing 2 (factors written) -> 3 (date written).
    enum Step : int
    {
        STEP_POINTS = 0,
        STEP_FACTORS = 1,
        STEP_WRITE_FACTORS = 2,
        STEP_WRITE_DATE = 3,
        STEP_FINAL_FLAGS = 4,
        STEP_PHASE_NAME = 5
    };

    explicit CLinearComplete(CCommsBase* comms, QWidget* parent = nullptr);
    ~CLinearComplete() override;

    // Set before the dialog runs.
    void SetMode(int mode) { m_mode = mode; }
    int Mode() const { return m_mode; }
    void SetFactors(const std::array<float, 5>& factors) { m_factors = factors; }
    // The date the writing mode writes (today's local date unless set).
    void SetToday(const QDate& date) { m_today = date; }

    // Results of the checking mode (display units).
    std::array<float, 5> AppliedLevels() const { return m_levels; }
    float CalGas() const { return m_calGas; }
    int Phase() const { return m_phase; }
    int DecimalPlaces() const { return m_decimals; }
    std::array<float, 5> Factors() const { return m_factors; }

    QString StatusText() const;
    int CommsStep() const { return m_step; }
    // True while a request of this dialog waits for its answer.
    bool IsWaiting() const { return m_waiting; }

    // Starts the sequence of the mode (done once, when the dialog is first shown).
    void Start();
    void done(int result) override;

    LPARAM_T onRegisteredMessage(const RegisteredMessage& message) override;

protected:
    void showEvent(QShowEvent* event) override;
    void customEvent(QEvent* event) override;

private:
    void OnCommsFinished();
    void OnCommsFailed();
    void Query(int step, const QByteArray& command);
    void Write(int step, const QByteArray& command);
    void SetStatus(const QString& text);
    void Finish(int result);
    // A request the comms object refused: answered as a failure, from the event loop.
    void Refused();

    CommsRef m_comms;
    QLabel* m_status = nullptr;
    int m_mode = MODE_CHECK;
    int m_step = STEP_POINTS;
    int m_phase = PHASE_SECOND;
    int m_decimals = 0;
    int m_preparedFlag = 0;
    int m_typeByte = 0;
    float m_calGas = 0.0f;
    std::array<float, 5> m_levels{};
    std::array<float, 5> m_factors{};
    QDate m_today;
    QByteArray m_command;
    boost::shared_ptr<QByteArray> m_reply;
    bool m_started = false;
    bool m_waiting = false;
    bool m_ended = false;
};

namespace production {

// What the checking mode read from the unit.
struct LinearCheck
{
    std::array<float, 5> appliedLevels{}; // display units
    float calGas = 0.0f;
    int phase = CLinearComplete::PHASE_SECOND;
    std::array<float, 5> factors{}; // the factors the unit holds (32768 = 1.0)
};

// Runs CLinearComplete modally in checking mode over `parent`; its results after OK, nothing
// otherwise (the dialog has said why).
std::optional<LinearCheck> RunLinearCheck(CCommsBase* comms, QWidget* parent);
// Runs CLinearComplete modally in writing mode with `factors` and the date `today`; true after OK.
bool RunLinearWrite(CCommsBase* comms, const std::array<float, 5>& factors, QWidget* parent,
                    const QDate& today = QDate::currentDate());

} // namespace production
