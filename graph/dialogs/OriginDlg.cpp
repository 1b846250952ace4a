#include "graph/dialogs/OriginDlg.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "controls/ControlId.h"
#include "graph/GraphHost.h"
#include "graph/dialogs/DialogButtons.h"
#include "platform/Prompt.h"
#include "tables/Translation.h"

OleDateTime JoinDateAndTime(const OleDateTime& date, const OleDateTime& time)
{
    return OleDateTime(date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second());
}

COriginDlg::COriginDlg(QWidget* parent)
    : QDialog(parent), m_date(OleDateTime::currentTime()), m_time(OleDateTime::currentTime())
{
    SetControlId(this, IDD);
    m_dateLabel = new QLabel(this);
    SetControlId(m_dateLabel, IDC_DATE_LABEL);
    m_timeLabel = new QLabel(this);
    SetControlId(m_timeLabel, IDC_TIME_LABEL);
    m_dateEdit = new QDateEdit(this);
    SetControlId(m_dateEdit, IDC_DATE);
    m_dateEdit->setCalendarPopup(true);
    m_dateEdit->setMinimumDate(QDate(100, 1, 1));
    m_timeEdit = new QTimeEdit(this);
    SetControlId(m_timeEdit, IDC_TIME);
    m_timeEdit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    m_set = MakeDialogButton(this, IDC_SET, true);
    m_cancel = MakeDialogButton(this, IDC_CANCEL, false);

    auto* grid = new QGridLayout;
    grid->addWidget(m_dateLabel, 0, 0);
    grid->addWidget(m_dateEdit, 0, 1);
    grid->addWidget(m_timeLabel, 1, 0);
    grid->addWidget(m_timeEdit, 1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(DialogButtonRow({}, {m_set, m_cancel}));

    connect(m_set, &QPushButton::clicked, this, &COriginDlg::OnSet);
    connect(m_cancel, &QPushButton::clicked, this, &COriginDlg::OnCancelButton);
}

int COriginDlg::DoModal()
{
    OnInitDialog();
    exec();
    return QDialog::Accepted;
}

void COriginDlg::OnInitDialog()
{
    if (GraphHost* host = GraphHost::current())
        host->ApplyLanguageFont(this);
    setWindowTitle(TranslateText(QStringLiteral("Change Session Origin")));
    m_dateLabel->setText(TranslateText(QStringLiteral("Current Session Date")) + QLatin1Char(':'));
    m_timeLabel->setText(TranslateText(QStringLiteral("Current Session Time")) + QLatin1Char(':'));
    m_set->setText(TranslateText(QStringLiteral("Set")));
    m_cancel->setText(TranslateText(QStringLiteral("Cancel")));
    UpdateData(false);
}

void COriginDlg::UpdateData(bool save)
{
    if (save) {
        const QDate d = m_dateEdit->date();
        const QTime t = m_timeEdit->time();
        m_date = OleDateTime(d.year(), d.month(), d.day(), 0, 0, 0);
        m_time = OleDateTime(1899, 12, 30, t.hour(), t.minute(), t.second());
    } else {
        if (m_date.isValid())
            m_dateEdit->setDate(QDate(m_date.year(), m_date.month(), m_date.day()));
        if (m_time.isValid())
            m_timeEdit->setTime(QTime(m_time.hour(), m_time.minute(), m_time.second()));
    }
}

void COriginDlg::OnSet()
{
    const Prompt::Answer answer = Prompt::current().yesNo(
        TranslateText(QStringLiteral("Warning! This will permanately change the origin of the graph!")),
        QStringLiteral("Trelvix"), Prompt::Icon::Warning);
    if (answer == Prompt::Answer::Yes)
        m_confirmed = true;
    UpdateData(true);
    accept();
}

void COriginDlg::OnCancelButton()
{
    UpdateData(true);
    accept();
}

void COriginDlg::reject()
{
    OnCancelButton();
}

OleDateTime COriginDlg::NewStart() const
{
    return JoinDateAndTime(m_date, m_time);
}
