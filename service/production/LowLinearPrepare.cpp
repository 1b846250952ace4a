/*
 * Runs the prepare dialog as a chain of comms steps. The first show calls Start, which loads the
 * stored intervals and asks for the firmware version. Each answer arrives as a registered message;
 * onRegisteredMessage routes it to OnCommsFinished or OnCommsFailed, and OnCommsFinished picks the
 * next Send from m_step. The flags m_waiting, m_writing and m_overflowKnown together gate the OK
 * button through UpdateOk. OK checks the entries and starts the flat-linear, values and mode
 * writes, after which Finish stores the values in the profile and closes.
 */
#include "service/production/LowLinearPrepare.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "comms/CommsBase.h"
#include "controls/ControlId.h"
#include "data/core/ServiceSettingsText.h"
#include "platform/Paths.h"
#include "platform/Prompt.h"
#include "service/production/LinearProfile.h"
#include "service/production/LinearRules.h"
#include "tables/AppMessages.h"
#include "tables/Translation.h"

using namespace linear;

namespace {
QString T(const char* text)
{
    return TranslateText(QString::fromLatin1(text));
}

void say(const QString& text)
{
    Prompt::current().stop(text, QStringLiteral("Trelvix"));
}

// The step name shown in the failure message. Step 4 and any value outside the enum both read
// COMMS_MODE_WRITE.
QString stepName(int step)
{
    switch (step) {
    case CLowLinearPrepare::COMMS_GET_FW:
        return QStringLiteral("COMMS_GET_FW");
    case CLowLinearPrepare::COMMS_FLAT_LINEAR:
        return QStringLiteral("COMMS_FLAT_LINEAR");
    case CLowLinearPrepare::COMMS_GET_OVERFLOW:
        return QStringLiteral("COMMS_GET_OVERFLOW");
    case CLowLinearPrepare::COMMS_VALUES_WRITE:
        return QStringLiteral("COMMS_VALUES_WRITE");
    default:
        return QStringLiteral("COMMS_MODE_WRITE");
    }
}

// A typed value in the user's locale (the C form is taken too); empty or not a number: 0.
float readValue(const QLineEdit* box)
{
    const QString text = box->text().trimmed();
    bool ok = false;
    // The user's locale is tried first, so "1,5" reads as 1.5 where the comma is the decimal sign;
    // the C locale fallback then still takes "1.5".
    double v = QLocale().toDouble(text, &ok);
    if (!ok)
        v = QLocale::c().toDouble(text, &ok);
    return ok ? float(v) : 0.0f;
}

// Integer boxes restrict typing to 0..9999 through the validator. Value boxes take free text,
// which readValue interprets later.
QLineEdit* makeBox(QWidget* parent, int id, bool integer)
{
    auto* box = new QLineEdit(parent);
    SetControlId(box, id);
    if (integer) {
        box->setValidator(new QIntValidator(0, 9999, box));
        box->setMaximumWidth(60);
    } else {
        box->setMaximumWidth(90);
    }
    return box;
}
} // namespace

// Only the widgets are built here; nothing is sent until the dialog is first shown.
CLowLinearPrepare::CLowLinearPrepare(CCommsBase* comms, std::function<QString(const QString&)> settings,
                                     QWidget* parent)
    : QDialog(parent), m_comms(comms), m_settings(std::move(settings)), m_reply(new QByteArray)
{
    SetControlId(this, IDD);
    setWindowTitle(T("Prepare Low Range Linearisation"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(T("Cal Gas Level"), this), 0, 0);
    m_calGasBox = makeBox(this, IDC_CAL_GAS, false);
    grid->addWidget(m_calGasBox, 0, 1);
    grid->addWidget(new QLabel(T("Linearisation Point"), this), 1, 1);
    grid->addWidget(new QLabel(T("Step Interval (Minutes)"), this), 1, 2);
    grid->addWidget(new QLabel(T("Step Interval (Seconds)"), this), 1, 3);
    for (int k = 0; k < 5; ++k) {
        const std::size_t i = std::size_t(k);
        grid->addWidget(new QLabel(T("Step") + QStringLiteral(" %1").arg(k + 1), this), k + 2, 0);
        m_stepBoxes[i] = makeBox(this, kStepIds[i], false);
        m_minuteBoxes[i] = makeBox(this, kMinuteIds[i], true);
        m_secondBoxes[i] = makeBox(this, kSecondIds[i], true);
        grid->addWidget(m_stepBoxes[i], k + 2, 1);
        grid->addWidget(m_minuteBoxes[i], k + 2, 2);
        grid->addWidget(m_secondBoxes[i], k + 2, 3);
    }
    layout->addLayout(grid);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setText(T("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(T("Cancel"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CLowLinearPrepare::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // OK starts disabled because the overflow reply has not arrived yet.
    UpdateOk();
}

CLowLinearPrepare::~CLowLinearPrepare()
{
    // An abort is sent only when a request is still outstanding and a comms object exists.
    if (m_waiting && m_comms)
        m_comms->AbortOperation();
}

void CLowLinearPrepare::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // m_started keeps a hide and reshow from querying the unit again.
    if (!m_started)
        Start();
}

void CLowLinearPrepare::customEvent(QEvent* event)
{
    if (!dispatchRegistered(event))
        QDialog::customEvent(event);
}

void CLowLinearPrepare::Start()
{
    if (m_started)
        return;
    m_started = true;
    // Stored intervals are in seconds and are split into the two boxes, so 125 shows as 2 minutes
    // and 5 seconds.
    const auto intervals = StoredStepIntervals();
    for (int k = 0; k < 5; ++k) {
        const std::size_t i = std::size_t(k);
        m_intervals[i] = intervals[i];
        m_minuteBoxes[i]->setText(QString::number(intervals[i] / 60));
        m_secondBoxes[i]->setText(QString::number(intervals[i] % 60));
    }
    // When the comms object goes away during a request, the waiting and writing flags are cleared
    // here. Otherwise the next Send finds HasGone and reports it.
    m_comms.OnGone(this, [this] {
        if (!m_waiting)
            return; // the next step tells
        m_waiting = false;
        m_writing = false;
        UpdateOk();
        CommsRef::TellGone();
    });
    // The reply's first byte is read as the firmware version in OnCommsFinished.
    Send(COMMS_GET_FW, QueryText({1}), true);
}

void CLowLinearPrepare::UpdateOk()
{
    // OK is usable only after a successful overflow read, and only while no request or write
    // sequence is running.
    m_ok->setEnabled(m_overflowKnown && !m_writing && !m_waiting);
}

void CLowLinearPrepare::Send(int step, const QByteArray& command, bool query)
{
    // m_step is recorded before sending so the reply handler and failure text refer to this step.
    // m_command is kept because the mode write resends it.
    m_step = step;
    m_command = command;
    m_reply.reset(new QByteArray); // an answer to an earlier request never lands in this one
    if (m_comms.HasGone()) {
        m_waiting = false;
        m_writing = false;
        UpdateOk();
        CommsRef::TellGone();
        return;
    }
    // A query passes the reply buffer; a write does not. A null comms object counts as a refusal
    // and takes the failure path.
    const bool accepted = m_comms && (query ? m_comms->QueryCommand(this, m_command, m_reply)
                                            : m_comms->WriteCommand(this, m_command));
    m_waiting = accepted;
    UpdateOk();
    if (!accepted) {
        // Refused: the step's failure, told from the event loop (not inside the caller's handler).
        QTimer::singleShot(0, this, [this, step] {
            if (isVisible() && !m_waiting && m_step == step)
                StepFailed(step);
        });
    }
}

LPARAM_T CLowLinearPrepare::onRegisteredMessage(const RegisteredMessage& message)
{
    if (message.id != msg::CommsFinished && message.id != msg::CommsFailed)
        return 0;
    // The message is still reported as handled, so the answer to an aborted request is consumed
    // silently.
    if (!m_waiting)
        return 1; // the late answer of an aborted request
    m_waiting = false;
    if (message.id == msg::CommsFinished)
        OnCommsFinished();
    else
        OnCommsFailed();
    return 1;
}

void CLowLinearPrepare::OnCommsFailed()
{
    StepFailed(m_step);
}

void CLowLinearPrepare::StepFailed(int step)
{
    say(T("Comms failed during - ") + stepName(step));
    // A failure during a read step leaves m_overflowKnown unchanged, so OK stays disabled if the
    // overflow read never succeeded.
    if (m_writing)
        m_step = COMMS_FLAT_LINEAR; // OK starts the writes again
    m_writing = false;
    UpdateOk();
}

void CLowLinearPrepare::OnCommsFinished()
{
    switch (m_step) {
    case COMMS_GET_FW: {
        if (m_reply->isEmpty())
            return StepFailed(COMMS_GET_FW);
        // The byte is read unsigned, so 0xFF gives 255 rather than -1.
        const int version = std::uint8_t(m_reply->at(0));
        // Versions 0 to 4 end the dialog with Accepted after the message, without reading the
        // overflow.
        if (version <= 4) {
            say(T("LowRange cannot be linearised with current firmware version\r\nVersion must be 5 or "
                  "higher.  "
                  "Current unit firmware version number = %d")
                    .replace(QStringLiteral("%d"), QString::number(version)));
            QDialog::done(QDialog::Accepted);
            return;
        }
        // ReadOverflowReply parses this reply into the sensor's decimal places and overflow limit.
        Send(COMMS_GET_OVERFLOW, QueryText({306, 307, 302, 2}), true);
        return;
    }
    case COMMS_GET_OVERFLOW: {
        const auto overflow = ReadOverflowReply(*m_reply);
        if (!overflow)
            return StepFailed(COMMS_GET_OVERFLOW);
        m_decimals = overflow->decimals;
        m_overflow = overflow->overflow;
        // The stored values are shown with the decimals just read, before OK is enabled.
        ShowValues();
        m_overflowKnown = true;
        UpdateOk();
        return;
    }
    case COMMS_FLAT_LINEAR:
        // A fresh command: the flat-linear text is not sent again.
        Send(COMMS_VALUES_WRITE, ValuesWrite(m_calGas, m_points, m_intervals, m_decimals), false);
        return;
    case COMMS_VALUES_WRITE:
        // The value writes go again, ahead of the mode text and mode bytes.
        Send(COMMS_MODE_WRITE, m_command + ModeText(QStringLiteral("Prepare Mode"), true), false);
        return;
    case COMMS_MODE_WRITE:
        // Finish runs only after all three writes have been answered without failure.
        Finish();
        return;
    default:
        return;
    }
}

void CLowLinearPrepare::ShowValues()
{
    // Index 0 holds the cal gas and indexes 1 to 5 the points. Each is shown with m_decimals fixed
    // digits in the user's locale; with 2 decimals, 12.5 shows as 12.50 in the C locale.
    const auto counts = StoredCountValues();
    const QLocale locale;
    m_calGasBox->setText(locale.toString(double(FromCounts(counts[0], m_decimals)), 'f', m_decimals));
    for (int k = 0; k < 5; ++k)
        m_stepBoxes[std::size_t(k)]->setText(
            locale.toString(double(FromCounts(counts[std::size_t(k) + 1], m_decimals)), 'f', m_decimals));
}

bool CLowLinearPrepare::ReadIntervals(std::array<int, 5>& seconds)
{
    for (int k = 0; k < 5; ++k) {
        const std::size_t i = std::size_t(k);
        bool okMinutes = false, okSeconds = false;
        // An empty or non-integer box fails toInt, giving the "Enter an integer." message.
        const int minutes = m_minuteBoxes[i]->text().trimmed().toInt(&okMinutes);
        const int secs = m_secondBoxes[i]->text().trimmed().toInt(&okSeconds);
        if (!okMinutes || !okSeconds) {
            // When both boxes are bad, the minutes box gets the focus.
            QLineEdit* bad = okMinutes ? m_secondBoxes[i] : m_minuteBoxes[i];
            Prompt::current().stop(T("Enter an integer."), QStringLiteral("Trelvix"));
            bad->setFocus();
            bad->selectAll();
            return false;
        }
        // 1092 minutes 15 seconds is 65535 seconds.
        seconds[i] = IntervalSeconds(minutes, secs);
        if (seconds[i] > kMaxCounts) {
            // The unit keeps each interval in a 16-bit word of seconds.
            Prompt::current().stop(T("A step interval can be at most 1092 minutes 15 seconds."),
                                   QStringLiteral("Trelvix"));
            m_minuteBoxes[i]->setFocus();
            m_minuteBoxes[i]->selectAll();
            return false;
        }
    }
    return true;
}

QString CLowLinearPrepare::SettingsFilePath() const
{
    // A path given through SetSettingsFilePath wins over the install-folder default.
    if (!m_settingsFile.isEmpty())
        return m_settingsFile;
    return Paths::InstallFolder() + QLatin1Char('/') + QLatin1String(servicesettings::kFileName);
}

void CLowLinearPrepare::OnOK()
{
    // The button is disabled until the overflow reply and while a write sequence runs.
    if (!m_overflowKnown || m_writing || m_waiting)
        return;
    // Intervals are checked first, so a bad interval stops OK before the values are judged.
    std::array<int, 5> intervals{};
    if (!ReadIntervals(intervals))
        return;
    // An unreadable box becomes 0, and PrepareInputError then judges it against the overflow and
    // decimals.
    const float calGas = readValue(m_calGasBox);
    std::array<float, 5> points{};
    for (int k = 0; k < 5; ++k)
        points[std::size_t(k)] = readValue(m_stepBoxes[std::size_t(k)]);
    const QString error = PrepareInputError(calGas, points, m_overflow, m_decimals);
    if (!error.isEmpty()) {
        say(TranslateText(error));
        return;
    }
    // A null settings function reads as an empty entry.
    const QString entry = m_settings ? m_settings(QStringLiteral("FLT")) : QString();
    const auto flat = FlatLinearCommand(entry);
    if (!flat) {
        // Where the entry belongs, so that the technician can have the site's file put in place.
        say(T("The flat-linear command (\"FLT\") is missing from the service settings or is not a list of "
              "parameter writes. Nothing was sent to the instrument.\n\nThe service settings file %1 "
              "must hold this entry: have the site's file put there, then press OK again.")
                .arg(QDir::toNativeSeparators(SettingsFilePath())));
        return;
    }
    // The members are set only after every check passes. Setting m_writing before Send lets the
    // UpdateOk inside Send disable OK.
    m_calGas = calGas;
    m_points = points;
    m_intervals = intervals;
    m_writing = true;
    Send(COMMS_FLAT_LINEAR, *flat, false);
}

void CLowLinearPrepare::Finish()
{
    // counts[0] is the cal gas; the rest start at zero and are filled with the five points.
    std::array<int, 6> counts{ToCounts(m_calGas, m_decimals)};
    for (int k = 0; k < 5; ++k)
        counts[std::size_t(k) + 1] = ToCounts(m_points[std::size_t(k)], m_decimals);
    // The profile is written only after every write succeeded, so a failed sequence leaves the
    // stored values as they were.
    StoreCountValues(counts, m_decimals);
    StoreStepIntervals(m_intervals);
    m_writing = false;
    Prompt::current().information(
        T("Perform linearisation calibration, return LowRange and download log, select session containing "
          "linearisarion program response, execute 'Complete Low Range Linearisation'"),
        QStringLiteral("Trelvix"));
    // The base done is called directly. No request is waiting at this point, so the override would
    // have nothing to abort.
    QDialog::done(QDialog::Accepted);
}

// Cancel reaches here through reject, as does OK's successful close through Finish.
void CLowLinearPrepare::done(int result)
{
    // Closing while a request runs aborts it; its late answer is ignored.
    if (m_waiting && m_comms) {
        // Clearing m_waiting before the abort makes onRegisteredMessage drop the late answer.
        m_waiting = false;
        m_comms->AbortOperation();
    }
    m_writing = false;
    QDialog::done(result);
}
