#include "params/SetTime.h"

#include <boost/make_shared.hpp>

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "comms/CommsBase.h"
#include "controls/ControlId.h"
#include "params/SetTimeHost.h"
#include "platform/Prompt.h"
#include "tables/AppMessages.h"
#include "tables/Translation.h"

namespace {

constexpr int kHelpTopic = 22;
constexpr int kOperationSetClock = 1;
constexpr int kOperationReadClock = 2;

} // namespace

CSetTime::CSetTime(SetTimeHost& host, QWidget* parent)
    : QDialog(parent), m_host(host), m_unitClock(boost::make_shared<OleDateTime>())
{
    setWindowTitle(TranslateText(QStringLiteral("Set Time")));
    setModal(true);

    auto* group = new QGroupBox(TranslateText(QStringLiteral("Enter Date / Time")), this);
    SetControlId(group, IDC_GROUP);
    m_time = new QTimeEdit(group);
    m_time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    SetControlId(m_time, IDC_TIME);
    m_date = new QDateEdit(group);
    m_date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    m_date->setCalendarPopup(true);
    m_date->setMinimumDate(QDate(1900, 1, 1));
    m_date->setMaximumDate(QDate(9999, 12, 31));
    SetControlId(m_date, IDC_DATE);
    m_timeLabel = new QLabel(group);
    SetControlId(m_timeLabel, IDC_TIME_LABEL);
    m_dateLabel = new QLabel(group);
    SetControlId(m_dateLabel, IDC_DATE_LABEL);
    auto* grid = new QGridLayout(group);
    grid->addWidget(m_time, 0, 0);
    grid->addWidget(m_timeLabel, 0, 1);
    grid->addWidget(m_date, 1, 0);
    grid->addWidget(m_dateLabel, 1, 1);

    const int language = GetLanguageNumber();
    const bool setsUnit = language == 0 || language == 2 || language == 3 || language == 6;
    m_pcTime = new QPushButton(
        TranslateText(setsUnit ? QStringLiteral("Set unit to PC Time") : QStringLiteral("Get PC Time")),
        this);
    SetControlId(m_pcTime, IDC_PC_TIME);
    m_set = new QPushButton(TranslateText(QStringLiteral("Set Date and Time")), this);
    SetControlId(m_set, IDC_SET);
    auto* close = new QPushButton(TranslateText(QStringLiteral("Close")), this);
    SetControlId(close, IDC_CLOSE);
    m_set->setAutoDefault(false);
    m_pcTime->setAutoDefault(false);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_set);
    buttons->addWidget(m_pcTime);
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(group, 1);
    layout->addLayout(buttons);

    connect(m_set, &QPushButton::clicked, this, &CSetTime::OnSetDateTime);
    connect(m_pcTime, &QPushButton::clicked, this, &CSetTime::OnPcTime);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    ShowTime(m_host.Now());
    m_host.ApplyLanguageFont(this);
    m_host.SetHelpTopic(kHelpTopic);
    // The label names the picker's pattern, as the date's label does ("dd/mm/yyyy").
    m_timeLabel->setText(TranslateText(QStringLiteral("Time Format")) + QStringLiteral(": hh:mm:ss"));
    m_dateLabel->setText(TranslateText(QStringLiteral("dd/mm/yyyy")));
    StartReading();
}

CSetTime::~CSetTime() = default;

void CSetTime::customEvent(QEvent* event)
{
    if (!dispatchRegistered(event))
        QDialog::customEvent(event);
}

void CSetTime::ShowTime(const OleDateTime& when)
{
    m_date->setDate(QDate(when.year(), when.month(), when.day()));
    m_time->setTime(QTime(when.hour(), when.minute(), when.second()));
}

void CSetTime::SetPending(bool pending)
{
    m_set->setEnabled(!pending);
    m_pcTime->setEnabled(!pending);
}

void CSetTime::StartReading()
{
    CCommsBase* comms = m_host.Comms();
    m_host.SetCommsOperation(kOperationReadClock);
    m_request = Request::Reading;
    *m_unitClock = OleDateTime::invalid();
    if (comms && comms->ReadClock(this, m_unitClock)) {
        SetPending(true);
        return;
    }
    // Refused (no unit connected and idle): the pickers keep the computer's time.
    m_request = Request::None;
}

OleDateTime CSetTime::EnteredDateTime() const
{
    const QDate date = m_date->date();
    const QTime time = m_time->time();
    if (!date.isValid() || !time.isValid())
        return OleDateTime::invalid();
    OleDateTime when;
    if (!when.setDateTime(date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second()))
        return OleDateTime::invalid();
    return when;
}

void CSetTime::SetClock(const OleDateTime& when)
{
    CCommsBase* comms = m_host.Comms();
    m_host.SetCommsOperation(kOperationSetClock);
    m_request = Request::Setting;
    if (comms && comms->SetClock(this, when)) {
        SetPending(true);
        return;
    }
    // A refused request (no unit, an invalid date-time, a year the unit does not take) is reported
    // like a failed one, so the user is never left waiting for an answer that does not come.
    m_request = Request::None;
    Prompt::current().warning(TranslateText(QStringLiteral("***Error*** Time Not Set")));
}

void CSetTime::OnSetDateTime()
{
    SetClock(EnteredDateTime());
}

void CSetTime::OnPcTime()
{
    ShowTime(m_host.Now());
    SetClock(EnteredDateTime());
}

void CSetTime::ShowUnitClock()
{
    const OleDateTime& clock = *m_unitClock;
    if (!clock.isValid()) {
        m_date->setDate(QDate(2222, 1, 1));
        m_time->setTime(QTime(0, 0, 0));
        return;
    }
    ShowTime(clock);
}

LPARAM_T CSetTime::onRegisteredMessage(const RegisteredMessage& message)
{
    if (message.id == msg::CommsFinished) {
        const Request request = m_request;
        SetPending(false);
        if (request == Request::Setting) {
            m_host.ShowSelfClosingMessage(this, TranslateText(QStringLiteral("Time Set Successfully")));
            accept();
        } else if (request == Request::Reading) {
            ShowUnitClock();
        }
    } else if (message.id == msg::CommsFailed) {
        SetPending(false);
        if (m_request == Request::Setting)
            Prompt::current().warning(TranslateText(QStringLiteral("***Error*** Time Not Set")));
    }
    return 0;
}
