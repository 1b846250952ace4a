#pragma once
// The modal "Set Time" dialog: reads the connected unit's clock into its pickers and sets the clock to
// the entered date and time or to the computer's time, through the comms object's clock requests.
// Works with every instrument family.
//
// Controls (ids kept): 1004 time picker, 1005 date picker, 1001 "Set Date and Time", 1014 "Set unit to
// PC Time" / "Get PC Time", 1 "Close", 1290 group, 1449 and 1450 format labels.
// Both buttons are disabled while a request is pending; a request the comms object refuses gets the
// same answer as a failed one.
// Thread rule: user-interface thread; the comms answers arrive as registered messages.

#include <boost/shared_ptr.hpp>

#include <QDialog>

#include "platform/OleDateTime.h"
#include "platform/RegisteredMessage.h"

class QDateEdit;
class QLabel;
class QPushButton;
class QTimeEdit;
class SetTimeHost;

class CSetTime : public QDialog, public MessageReceiver
{
    Q_OBJECT
public:
    enum
    {
        IDC_SET = 1001,
        IDC_TIME = 1004,
        IDC_DATE = 1005,
        IDC_PC_TIME = 1014,
        IDC_GROUP = 1290,
        IDC_TIME_LABEL = 1449,
        IDC_DATE_LABEL = 1450,
        IDC_CLOSE = 1
    };
    enum class Request
    {
        None,
        Reading,
        Setting
    };

    explicit CSetTime(SetTimeHost& host, QWidget* parent = nullptr);
    ~CSetTime() override;

    Request GetRequest() const { return m_request; }
    // The date-time the pickers hold (invalid when a picker holds no valid value).
    OleDateTime EnteredDateTime() const;

    // Commands.
    void OnSetDateTime();
    void OnPcTime();

    LPARAM_T onRegisteredMessage(const RegisteredMessage& message) override;

protected:
    void customEvent(QEvent* event) override;

private:
    void StartReading();
    void SetClock(const OleDateTime& when);
    void ShowUnitClock();
    void SetPending(bool pending);
    void ShowTime(const OleDateTime& when);

    SetTimeHost& m_host;
    Request m_request = Request::None;
    boost::shared_ptr<OleDateTime> m_unitClock;
    QTimeEdit* m_time = nullptr;
    QDateEdit* m_date = nullptr;
    QPushButton* m_set = nullptr;
    QPushButton* m_pcTime = nullptr;
    QLabel* m_timeLabel = nullptr;
    QLabel* m_dateLabel = nullptr;
};
