#include "service/production/LinearComplete.h"

#include <QLabel>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "comms/CommsBase.h"
#include "controls/ControlId.h"
#include "platform/Prompt.h"
#include "service/production/LinearRules.h"
#include "tables/AppMessages.h"
#include "tables/Translation.h"

using namespace linear;

namespace {
QString T(const char* text)
{
    return TranslateText(QString::fromLatin1(text));
}
} // namespace

CLinearComplete::CLinearComplete(CCommsBase* comms, QWidget* parent)
    : QDialog(parent), m_comms(comms), m_today(QDate::currentDate()), m_reply(new QByteArray)
{
    SetControlId(this, IDD);
    setWindowTitle(T("Processing...."));
    auto* layout = new QVBoxLayout(this);
    m_status = new QLabel(T("Reading / Writing"), this);
    SetControlId(m_status, IDC_STATUS);
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setMinimumWidth(300);
    layout->addWidget(m_status);
}

CLinearComplete::~CLinearComplete()
{
    // A request still running must not answer into a dialog that has gone.
    if (m_waiting && m_comms)
        m_comms->AbortOperation();
}

QString CLinearComplete::StatusText() const
{
    return m_status->text();
}

void CLinearComplete::SetStatus(const QString& text)
{
    m_status->setText(text);
}

void CLinearComplete::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_started)
        Start();
}

void CLinearComplete::customEvent(QEvent* event)
{
    if (!dispatchRegistered(event))
        QDialog::customEvent(event);
}

void CLinearComplete::Start()
{
    if (m_started)
        return;
    m_started = true;
    m_comms.OnGone(this, [this] {
        if (m_ended)
            return;
        m_waiting = false; // the unit's answer will not come
        CommsRef::TellGone();
        Finish(QDialog::Rejected);
    });
    if (m_mode == MODE_CHECK) {
        Query(STEP_POINTS, QueryText(PointsQueryParameters(), true));
        SetStatus(T("Checking Linear points"));
    } else {
        Write(STEP_WRITE_FACTORS, FactorsWrite(m_factors));
        SetStatus(T("Writing values to instrument..."));
    }
}

void CLinearComplete::Query(int step, const QByteArray& command)
{
    m_step = step;
    m_command = command;
    m_reply.reset(new QByteArray); // an answer to an earlier request never lands in this one
    m_waiting = m_comms && m_comms->QueryCommand(this, m_command, m_reply);
    if (!m_waiting)
        Refused();
}

void CLinearComplete::Write(int step, const QByteArray& command)
{
    m_step = step;
    m_command = command;
    m_waiting = m_comms && m_comms->WriteCommand(this, m_command);
    if (!m_waiting)
        Refused();
}

void CLinearComplete::Refused()
{
    if (m_comms.HasGone())
        return; // the watch set at the start tells the user and ends the dialog
    QTimer::singleShot(0, this, [this] {
        if (!m_ended)
            OnCommsFailed();
    });
}

LPARAM_T CLinearComplete::onRegisteredMessage(const RegisteredMessage& message)
{
    if (message.id != msg::CommsFinished && message.id != msg::CommsFailed)
        return 0;
    if (m_ended || !m_waiting)
        return 1; // an answer after the end (an aborted request) changes nothing
    m_waiting = false;
    if (message.id == msg::CommsFinished)
        OnCommsFinished();
    else
        OnCommsFailed();
    return 1;
}

void CLinearComplete::OnCommsFailed()
{
    Prompt::current().stop(T("Communications Error!! Arboting linearisation function"),
                           QStringLiteral("Trelvix"));
    Finish(QDialog::Rejected);
}

void CLinearComplete::OnCommsFinished()
{
    switch (m_step) {
    case STEP_POINTS: {
        const auto points = ReadPointsReply(*m_reply);
        if (!points) {
            OnCommsFailed(); // a short reply: nothing can be judged from it
            return;
        }
        m_calGas = points->calGas;
        m_levels = points->levels;
        m_decimals = points->decimals;
        m_preparedFlag = points->preparedFlag;
        m_typeByte = points->typeByte;
        if (!PointsValid(*points)) {
            Prompt::current().stop(T("Invalid linearisation parameters in instrument, Repeat 'Prepare for "
                                     "LowRange Linearisation' function"),
                                   QStringLiteral("Trelvix"));
            Finish(QDialog::Rejected);
            return;
        }
        SetStatus(T("Checking Linear points"));
        std::vector<int> factors;
        for (int p = 387; p <= 396; ++p)
            factors.push_back(p);
        Query(STEP_FACTORS, QueryText(factors, true));
        SetStatus(T("Checking Factory parameters..."));
        return;
    }
    case STEP_FACTORS: {
        const auto factors = ReadFactorsReply(*m_reply);
        if (!factors) {
            OnCommsFailed();
            return;
        }
        for (int k = 0; k < 5; ++k)
            m_factors[std::size_t(k)] = float((*factors)[std::size_t(k)]);
        m_phase = PhaseOf(*factors);
        // A fresh command: the phase name alone.
        Write(STEP_PHASE_NAME, ModeText(PhaseName(m_phase), false));
        return;
    }
    case STEP_PHASE_NAME:
        if (m_phase == PHASE_SECOND) {
            Finish(QDialog::Accepted);
            return;
        }
        Write(STEP_FINAL_FLAGS, FinalFlagsWrite());
        SetStatus(T("Writing values to instrument..."));
        return;
    case STEP_FINAL_FLAGS:
        Finish(QDialog::Accepted);
        return;
    case STEP_WRITE_FACTORS:
        Write(STEP_WRITE_DATE, DateWrite(m_today));
        return;
    case STEP_WRITE_DATE:
        Prompt::current().information(
            T("Linearistaion parameters successfully written to LowRange.  Procedure "
              "Complete.\r\nPlease confim linearity by applying test gas."),
            QStringLiteral("Trelvix"));
        Finish(QDialog::Accepted);
        return;
    default:
        return;
    }
}

void CLinearComplete::Finish(int result)
{
    m_ended = true;
    QDialog::done(result);
}

void CLinearComplete::done(int result)
{
    // Escape (or any close) while a request runs aborts it: its late answer is ignored.
    if (m_waiting && m_comms) {
        m_waiting = false;
        m_ended = true;
        m_comms->AbortOperation();
    }
    m_ended = true;
    QDialog::done(result);
}

namespace production {

std::optional<LinearCheck> RunLinearCheck(CCommsBase* comms, QWidget* parent)
{
    CLinearComplete dialog(comms, parent);
    dialog.SetMode(CLinearComplete::MODE_CHECK);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    LinearCheck out;
    out.appliedLevels = dialog.AppliedLevels();
    out.calGas = dialog.CalGas();
    out.phase = dialog.Phase();
    out.factors = dialog.Factors();
    return out;
}

bool RunLinearWrite(CCommsBase* comms, const std::array<float, 5>& factors, QWidget* parent,
                    const QDate& today)
{
    CLinearComplete dialog(comms, parent);
    dialog.SetToday(today);
    dialog.SetMode(CLinearComplete::MODE_WRITE);
    dialog.SetFactors(factors);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace production
