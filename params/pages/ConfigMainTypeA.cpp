/*
 * The Main settings page for type A units: it builds the site, logging, instrument, temperature,
 * sensor and due-date controls, fills them from the document's image bytes and user text on each
 * activation, and writes them back when the page is left. Edit handlers check the interval and
 * calibration level as they are typed and restore the last accepted text, using baselines that
 * OnSetActive records, so activation must come before editing. Changing the temperature unit or
 * the decimal point first asks to clear the unit's log. The result of that clear arrives later as
 * a registered message. On leave, OnKillActive checks the level against the sensor's full scale
 * and the interval's length before any byte is written, so a refused leave changes nothing.
 */
#include "params/pages/ConfigMainTypeA.h"

#include <algorithm>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "comms/CommsBase.h"
#include "comms/CommsRef.h"
#include "controls/ControlId.h"
#include "data/core/TypeARange.h"
#include "params/Config.h"
#include "params/ConfigDoc.h"
#include "params/ConfigHost.h"
#include "params/pages/BitBinding.h"
#include "params/pages/LoggingEstimates.h"
#include "params/pages/MinutesSeconds.h"
#include "params/pages/NotSetDateEdit.h"
#include "params/pages/PageControls.h"
#include "params/pages/TextFieldValidator.h"
#include "params/pages/TypeAMainRules.h"
#include "params/sheet/ConfigSheet.h"
#include "platform/OleDateTime.h"
#include "platform/Profile.h"
#include "platform/Prompt.h"
#include "tables/AppMessages.h"
#include "tables/Translation.h"

using namespace PageControls;

namespace {

// The title given to every message box this page shows.
const QString kProduct = QStringLiteral("Trelvix");
const char* const kCalLevelText = "Cal Level must be higher than 0 and less than the range of the sensor";

// Reads a little-endian 16-bit value: the low byte is at offset and the high byte at offset + 1.
// For example, bytes 0x10 and 0x0E give 0x0E10, which is 3600.
std::uint16_t U16(const CConfigDoc& doc, int offset)
{
    return std::uint16_t(doc.GetImageByte(offset) | (doc.GetImageByte(offset + 1) << 8));
}

} // namespace

CConfigMainTypeA::CConfigMainTypeA(ConfigHost* host, QWidget* parent)
    : CConfigMain(kTemplateId, T("Main"), parent), m_host(host)
{
    // Site ID.
    auto* siteRow = new QHBoxLayout;
    siteRow->addWidget(Label(this, IDC_SITE_ID_LABEL, "Site ID"));
    m_siteId = Control<QLineEdit>(this, IDC_SITE_ID);
    // The limit is 64 to match the unit's site field.
    TextFieldValidator::Apply(m_siteId, 64); // the unit's 64 bytes of UTF-8
    siteRow->addWidget(m_siteId, 1);

    // Logging set-up: interval, estimate, mode, auto start.
    auto* logging = Group(this, IDC_LOGGING_GROUP, "Logging Setup");
    auto* lg = new QGridLayout(logging);
    m_minutes = Control<QLineEdit>(logging, IDC_MINUTES);
    m_seconds = Control<QLineEdit>(logging, IDC_SECONDS);
    MinutesSeconds::MakeDigitsOnly(m_minutes, 6);
    MinutesSeconds::MakeDigitsOnly(m_seconds, 6);
    lg->addWidget(Label(logging, IDC_INTERVAL_LABEL, "Log Interval"), 0, 0);
    lg->addWidget(m_minutes, 0, 1);
    lg->addWidget(Label(logging, IDC_MINS_LABEL, "mins"), 0, 2);
    lg->addWidget(m_seconds, 0, 3);
    lg->addWidget(Label(logging, IDC_SECS_LABEL, "secs"), 0, 4);
    auto* estimate = Group(logging, IDC_ESTIMATE_GROUP, "Est. Logging Time");
    auto* eg = new QGridLayout(estimate);
    const int estIds[] = {IDC_EST_DAYS, IDC_EST_HOURS, IDC_EST_MINUTES};
    const int unitIds[] = {IDC_DAYS_LABEL, IDC_HOURS_LABEL, IDC_MINUTES_LABEL};
    const char* unitTexts[] = {"Days", "Hours", "Minutes"};
    for (int i = 0; i < 3; ++i) {
        auto* value = Label(estimate, estIds[i], "0");
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        eg->addWidget(value, 0, 2 * i);
        eg->addWidget(Label(estimate, unitIds[i], unitTexts[i]), 0, 2 * i + 1);
    }
    lg->addWidget(estimate, 1, 0, 1, 5);
    // Button ids are 0 for Rolling and 1 for Stop; the id is stored as image byte 5, and
    // UpdateLoggingTimeText treats id 1 as stop mode.
    m_mode = new QButtonGroup(this);
    auto* rolling = Control<QRadioButton>(logging, IDC_ROLLING, T("Rolling"));
    auto* stop = Control<QRadioButton>(logging, IDC_STOP, T("Stop"));
    m_mode->addButton(rolling, 0);
    m_mode->addButton(stop, 1);
    m_autoStart = Control<QCheckBox>(logging, IDC_AUTO_START, T("Auto Start"));
    lg->addWidget(rolling, 2, 0);
    lg->addWidget(stop, 2, 1, 1, 2);
    lg->addWidget(m_autoStart, 2, 3, 1, 2);

    // Instrument set-up.
    auto* instrument = Group(this, IDC_INSTRUMENT_GROUP, "Instrument Setup");
    auto* ig = new QGridLayout(instrument);
    m_keyLock = Control<QCheckBox>(instrument, IDC_KEY_LOCK, T("Key Lock Enable"));
    m_suppress = Control<QCheckBox>(instrument, IDC_SUPPRESS_NEGATIVE, T("Suppress Negative"));
    m_decimal = Control<QCheckBox>(instrument, IDC_DECIMAL_POINT, T("Display Decimal Point"));
    m_calLevel = Control<QLineEdit>(instrument, IDC_CAL_LEVEL);
    ig->addWidget(m_keyLock, 0, 0, 1, 3);
    ig->addWidget(m_suppress, 1, 0, 1, 3);
    ig->addWidget(m_decimal, 2, 0, 1, 3);
    ig->addWidget(Label(instrument, IDC_CAL_LEVEL_LABEL, "Calibration Level"), 3, 0);
    ig->addWidget(m_calLevel, 3, 1);
    ig->addWidget(Label(instrument, IDC_CAL_UNITS, "PPM"), 3, 2);

    // Temperature set-up.
    auto* temperature = Group(this, IDC_TEMPERATURE_GROUP, "Temperature Setup");
    auto* tg = new QGridLayout(temperature);
    // Button ids are 0 for Celsius and 1 for Fahrenheit, stored as image byte 9;
    // OnTemperatureUnitClicked relies on there being exactly two ids to switch back to the other
    // one.
    m_unit = new QButtonGroup(this);
    auto* celsius = Control<QRadioButton>(temperature, IDC_CELSIUS, T("Celsius"));
    auto* fahrenheit = Control<QRadioButton>(temperature, IDC_FAHRENHEIT, T("Fahrenheit"));
    m_unit->addButton(celsius, 0);
    m_unit->addButton(fahrenheit, 1);
    m_logTemperature = Control<QCheckBox>(temperature, IDC_LOG_TEMPERATURE, T("Log Temperature"));
    tg->addWidget(celsius, 0, 0);
    tg->addWidget(fahrenheit, 0, 1);
    tg->addWidget(m_logTemperature, 1, 0, 1, 2);

    // Sensor.
    auto* sensorGroup = Group(this, IDC_SENSOR_GROUP, "Sensor Type");
    auto* sg = new QVBoxLayout(sensorGroup);
    // Placeholder text; OnSetActive replaces it with the document's gas list and sensor text.
    m_sensor = Label(sensorGroup, IDC_SENSOR, "Unknown Sensor\nRange 0 to ???\nx");
    m_sensor->setWordWrap(true);
    sg->addWidget(m_sensor);
    auto* sensorType = Label(sensorGroup, IDC_SENSOR_TYPE_LABEL, "Sensor Type");
    // Created but never placed in a layout, and kept hidden.
    sensorType->hide();

    // User calibration due date.
    auto* due = Group(this, IDC_DUE_GROUP, "User Calibration Due Date");
    auto* dg = new QGridLayout(due);
    m_due = Control<CNotSetDateEdit>(due, IDC_DUE_DATE);
    m_due->SetRange(QDate(TypeAMainRules::kBaseYear, 1, 1), QDate(TypeAMainRules::kLastYear, 12, 31));
    m_due->SetNotSetText(T("Date Currently Not Set"));
    // Today's date is only a starting value until OnSetActive shows the document's due date.
    m_due->SetDateOrNotSet(QDate::currentDate());
    m_notSet = Label(due, IDC_DUE_NOT_SET, "Date Currently Not Set");
    m_notSet->hide();
    m_addLabel = Label(due, IDC_ADD_LABEL, "Add");
    m_addMonths = Control<QComboBox>(due, IDC_ADD_MONTHS);
    for (int i = 0; i < TypeAMainRules::kMonthEntries; ++i)
        m_addMonths->addItem(QString::number(TypeAMainRules::MonthsOfIndex(i)));
    // No month count is chosen until OnSetActive selects entry 5.
    m_addMonths->setCurrentIndex(-1);
    auto* add = Control<QPushButton>(due, IDC_ADD_BUTTON, T("Add"));
    dg->addWidget(m_due, 0, 0, 1, 3);
    dg->addWidget(m_notSet, 1, 0, 1, 3);
    dg->addWidget(m_addLabel, 2, 0);
    dg->addWidget(m_addMonths, 2, 1);
    dg->addWidget(Label(due, IDC_MONTHS_LABEL, "months to cal date"), 2, 2);
    dg->addWidget(add, 3, 0, 1, 3);

    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(logging);
    left->addWidget(instrument);
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(temperature);
    right->addWidget(sensorGroup);
    right->addWidget(due);
    right->addStretch(1);
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(siteRow);
    layout->addLayout(columns, 1);

    // The range given here only holds until the first leave, where OnKillActive replaces the upper
    // bound with one derived from the sensor's full scale.
    m_level = LevelBinding(m_calLevel, 1, 1, 65535);

    // Mode and the log-temperature box both feed the estimate, so each click recomputes it.
    connect(m_mode, &QButtonGroup::idClicked, this, [this](int) { UpdateLoggingTimeText(); });
    connect(m_logTemperature, &QCheckBox::clicked, this, [this] { UpdateLoggingTimeText(); });
    connect(m_unit, &QButtonGroup::idClicked, this, [this](int id) { OnTemperatureUnitClicked(id); });
    connect(m_decimal, &QCheckBox::clicked, this, [this] { OnDecimalPointClicked(); });
    connect(add, &QPushButton::clicked, this, [this] { OnAddMonths(); });
    connect(m_minutes, &QLineEdit::textEdited, this, [this] { OnIntervalEdited(); });
    connect(m_seconds, &QLineEdit::textEdited, this, [this] { OnIntervalEdited(); });
    connect(m_calLevel, &QLineEdit::textEdited, this, [this] { OnCalLevelEdited(); });
    // The "not set" label follows the date edit whenever its date changes.
    connect(m_due, &QDateEdit::dateChanged, this, [this] { m_notSet->setVisible(m_due->IsNotSet()); });
}

void CConfigMainTypeA::OnSetActive()
{
    if (m_host)
        m_host->ApplyLanguageFont(this);
    // Without a document, or before the sheet has built its pages, only the font is applied and
    // the controls keep their earlier contents.
    if (!m_document || !ArePagesBuilt())
        return;
    const CConfigSheet* sheet = ConfigSheet();
    const auto* view = sheet ? qobject_cast<const CConfig*>(sheet->View()) : nullptr;
    // The due-date controls are usable only when the sheet's view is a CConfig for a connected
    // unit; in every other case they are disabled.
    const bool forUnit = view && view->IsForConnectedUnit();
    for (int id : {IDC_DUE_GROUP, IDC_DUE_DATE, IDC_ADD_LABEL, IDC_ADD_MONTHS, IDC_MONTHS_LABEL,
                   IDC_DUE_NOT_SET, IDC_ADD_BUTTON})
        FindControl(this, id)->setEnabled(forUnit);
    const int language =
        Profile::GetInt(QStringLiteral("Miscellaneous"), QStringLiteral("Language Number"), 0);
    // For language numbers 1, 4 and 5 the "Add" label is blanked to a single space.
    m_addLabel->setText(language == 1 || language == 4 || language == 5 ? QStringLiteral(" ") : T("Add"));
    m_addMonths->setCurrentIndex(5);

    const CConfigDoc& doc = *m_document;
    BitBinding::ShowCheck(m_decimal, doc.GetImageByte(10) != 0);
    m_level.Show(U16(doc, 6));
    // This baseline is the text that OnCalLevelEdited restores after refusing a zero.
    m_lastLevel = m_calLevel->text();

    const QString sensor = doc.GetChannelSensorName(0);
    const qsizetype br = sensor.indexOf(QLatin1Char('\n'));
    // Shows the gas list text followed by the sensor name from its first line break onward; a name
    // without a break is appended whole. For example, "X\nY" contributes "\nY".
    m_sensor->setText(doc.GetChannelGasListText(0) + (br >= 0 ? sensor.mid(br) : sensor));

    BitBinding::ShowCheck(m_logTemperature, doc.GetImageByte(8) != 0);
    BitBinding::CheckRadio(m_unit, doc.GetImageByte(9));
    BitBinding::ShowCheck(m_keyLock, doc.GetImageByte(11) != 0);
    BitBinding::ShowCheck(m_suppress, doc.GetImageByte(13) != 0);
    BitBinding::ShowCheck(m_autoStart, doc.GetImageByte(14) != 0);
    BitBinding::CheckRadio(m_mode, doc.GetImageByte(5));
    MinutesSeconds::Show(m_minutes, m_seconds, U16(doc, 15));
    // These are the baselines that OnIntervalEdited restores after refusing a zero interval.
    m_lastMinutes = m_minutes->text();
    m_lastSeconds = m_seconds->text();

    // The due date: kept by the document while a raw file is opened over a connected unit.
    OleDateTime& kept = m_document->KeptDueDate();
    QDate date;
    bool notSet = false;
    // For a raw file opened over a connected unit, the date comes from the document's kept value.
    // Otherwise it is decoded from bytes 17-19, and an invalid date or one past kLastYear is shown
    // as not set. In that case 1 January of kBaseYear is the date stored in the kept value.
    if (view && view->IsRawFileOpened() && forUnit) {
        date = kept.isValid() ? kept.toQDateTime().date() : QDate();
        notSet = !date.isValid();
    } else {
        date =
            TypeAMainRules::DecodeDueDate(doc.GetImageByte(17), doc.GetImageByte(18), doc.GetImageByte(19));
        if (!date.isValid() || date.year() > TypeAMainRules::kLastYear) {
            notSet = true;
            date = QDate(TypeAMainRules::kBaseYear, 1, 1);
        }
        kept.setDate(date.year(), date.month(), date.day());
    }
    m_due->SetDateOrNotSet(date);
    // The label is shown when either the decoding found no date or the edit itself reports not
    // set.
    m_notSet->setVisible(notSet || m_due->IsNotSet());
    m_siteId->setText(doc.GetUserText());
    UpdateLoggingTimeText();
}

void CConfigMainTypeA::UpdateLoggingTimeText()
{
    // The interval in seconds is built from both fields. The in-use figure comes from image bytes
    // 1-2, or is 0 without a document.
    const std::int64_t interval = MinutesSeconds::Join(MinutesSeconds::Read(m_minutes, m_seconds));
    const bool stopMode = BitBinding::CheckedRadio(m_mode) == 1;
    const std::int64_t inUse = m_document ? U16(*m_document, 1) : 0;
    const double days =
        LoggingEstimates::TypeADays(interval, BitBinding::ReadCheck(m_logTemperature), stopMode, inUse);
    const LoggingEstimates::Span span = LoggingEstimates::Split(days);
    FindControlAs<QLabel>(this, IDC_EST_DAYS)->setText(QString::number(span.days));
    FindControlAs<QLabel>(this, IDC_EST_HOURS)->setText(QString::number(span.hours));
    FindControlAs<QLabel>(this, IDC_EST_MINUTES)->setText(QString::number(span.minutes));
}

void CConfigMainTypeA::OnIntervalEdited()
{
    const MinutesSeconds::Pair pair = MinutesSeconds::Read(m_minutes, m_seconds);
    // A zero interval is refused with a stop box. The guard stops a second box from opening while
    // one is shown, and the scope marks the guard open only while the box is up.
    if (pair.minutes == 0 && pair.seconds == 0 && !m_boxGuard.IsOpen()) {
        {
            FocusBoxGuard::Scope open(m_boxGuard);
            Prompt::current().stop(T("Logging interval must be higher than 0"), kProduct);
        }
        // The edited value goes back to what it was.
        m_minutes->setText(m_lastMinutes);
        m_seconds->setText(m_lastSeconds);
    }
    // The baselines are updated after any restore, so a refused entry never becomes the new
    // baseline.
    m_lastMinutes = m_minutes->text();
    m_lastSeconds = m_seconds->text();
    UpdateLoggingTimeText();
}

void CConfigMainTypeA::OnCalLevelEdited()
{
    // The lower bound of 0 lets a typed zero parse as valid so it can be caught here. Text that
    // fails to parse is not refused now; it becomes the new baseline and is rejected by
    // OnKillActive.
    const LevelText::Result r = LevelText::FromText(m_calLevel->text(), 1, 0, 65535);
    if (r.status == LevelText::Parse::Ok && r.raw == 0 && !m_boxGuard.IsOpen()) {
        {
            FocusBoxGuard::Scope open(m_boxGuard);
            Prompt::current().stop(T(kCalLevelText), kProduct);
        }
        m_calLevel->setText(m_lastLevel);
        return;
    }
    m_lastLevel = m_calLevel->text();
}

bool CConfigMainTypeA::AskToClearLog()
{
    // Returning true lets the change stand. No question is asked without a document, for a
    // document not read from the instrument, or once a clear has been reported finished.
    if (!m_document || !m_document->IsFromInstrument() || m_logCleared)
        return true;
    // The reference is taken before the question, because the question runs the event loop and the
    // comms object may be replaced meanwhile.
    const CommsRef unit(m_host ? m_host->Comms() : nullptr);
    const Prompt::Answer answer = Prompt::current().destructiveOkCancel(
        T("The Instrument Log will be cleared, Do you want to continue?"),
        T("Some options require units log to be cleared"));
    if (answer != Prompt::Answer::Ok)
        return false;
    // The question ran the event loop: a comms object replaced meanwhile has no unit to clear.
    if (unit.HasGone()) {
        CommsRef::TellGone();
        return false;
    }
    // A clear the comms object refuses (the unit went while the question was open) is answered as a
    // failed one: the log is still in the unit, and the next such change asks again.
    CCommsBase* comms = unit.get();
    // Even a failed clear returns true, so the change is kept while the log stays uncleared.
    if (!comms || !comms->ClearLog(this))
        Prompt::current().stop(T("The Quorel log clear failed due to a communications error"), kProduct);
    return true;
}

void CConfigMainTypeA::OnTemperatureUnitClicked(int unit)
{
    // A refused clear puts the selection back on the other unit, for example from 0 to 1.
    if (!AskToClearLog())
        BitBinding::CheckRadio(m_unit, unit == 0 ? 1 : 0);
}

void CConfigMainTypeA::OnDecimalPointClicked()
{
    // A refused clear flips the box back to its previous state.
    if (!AskToClearLog())
        m_decimal->setChecked(!m_decimal->isChecked());
}

void CConfigMainTypeA::OnAddMonths()
{
    const int months = TypeAMainRules::MonthsOfIndex(m_addMonths->currentIndex());
    // The chosen month count is added to the current date. A result that is invalid or past
    // kLastYear leaves the date not set.
    const QDate date = TypeAMainRules::AddMonths(m_due->DateOrInvalid(), months);
    m_due->SetDateOrNotSet(date.isValid() && date.year() <= TypeAMainRules::kLastYear ? date : QDate());
    m_notSet->setVisible(m_due->IsNotSet());
}

LPARAM_T CConfigMainTypeA::onRegisteredMessage(const RegisteredMessage& message)
{
    // Once the clear is confirmed finished, AskToClearLog stops asking for the rest of the page's
    // life.
    if (message.id == msg::CommsFinished) {
        Prompt::current().information(T("The Quorel log has been cleared"), kProduct);
        m_logCleared = true;
    } else if (message.id == msg::CommsFailed) {
        Prompt::current().stop(T("The Quorel log clear failed due to a communications error"), kProduct);
    }
    return 0;
}

void CConfigMainTypeA::customEvent(QEvent* event)
{
    // Events that are not registered messages go to the base class.
    if (!dispatchRegistered(event))
        CConfigMain::customEvent(event);
}

bool CConfigMainTypeA::OnKillActive()
{
    if (!m_document)
        return true;
    CConfigDoc& doc = *m_document;
    // The upper bound is ten times the full scale for the sensor code in image byte 0, capped at
    // 65535. For example, a full scale of 100 gives 1000, and one of 7000 gives 65535.
    const int fullScale = kestrane::utils::devices::TypeARange().GetFullScale(doc.GetImageByte(0));
    m_level.SetRange(1, std::min<std::int64_t>(std::int64_t(fullScale) * 10, 65535));
    const LevelText::Result level = m_level.Read();
    // A level that fails keeps the sheet on this page with the focus in the field.
    if (level.status != LevelText::Parse::Ok) {
        Prompt::current().information(QString::fromLatin1(kCalLevelText), kProduct);
        m_calLevel->setFocus();
        return false;
    }
    const std::int64_t interval = MinutesSeconds::Join(MinutesSeconds::Read(m_minutes, m_seconds));
    // The focus goes to the minutes field and the page is not left.
    if (TypeAMainRules::CheckInterval(interval) == TypeAMainRules::Interval::TooLong) {
        Prompt::current().stop(T("Logging interval must be 65535 seconds or less"), kProduct);
        m_minutes->setFocus();
        return false;
    }
    // The level is written little-endian, low byte first, into bytes 6-7.
    doc.SetImageByte(6, std::uint8_t(level.raw & 0xFF));
    doc.SetImageByte(7, std::uint8_t(level.raw >> 8));
    doc.SetImageByte(8, BitBinding::ReadCheck(m_logTemperature) ? 1 : 0);
    // When no button is checked, the id is -1 and byte 9 keeps the value that was read.
    if (const int unit = BitBinding::CheckedRadio(m_unit); unit >= 0)
        doc.SetImageByte(9, std::uint8_t(unit));
    doc.SetImageByte(10, BitBinding::ReadCheck(m_decimal) ? 1 : 0);
    doc.SetImageByte(11, BitBinding::ReadCheck(m_keyLock) ? 1 : 0);
    doc.SetImageByte(13, BitBinding::ReadCheck(m_suppress) ? 1 : 0);
    doc.SetImageByte(14, BitBinding::ReadCheck(m_autoStart) ? 1 : 0);
    if (const int mode = BitBinding::CheckedRadio(m_mode); mode >= 0)
        doc.SetImageByte(5, std::uint8_t(mode));
    // The interval is written little-endian into bytes 15-16, the same order U16 reads it.
    doc.SetImageByte(16, std::uint8_t(interval >> 8));
    doc.SetImageByte(15, std::uint8_t(interval & 0xFF));
    // A not-set date is encoded from an invalid QDate, and the kept value is marked invalid so
    // that a later activation over a raw file shows it as not set.
    const QDate due = m_due->DateOrInvalid();
    const auto bytes = TypeAMainRules::EncodeDueDate(due);
    for (int i = 0; i < 3; ++i)
        doc.SetImageByte(17 + i, bytes[std::size_t(i)]);
    OleDateTime& kept = doc.KeptDueDate();
    if (due.isValid())
        kept.setDate(due.year(), due.month(), due.day());
    else
        kept.setStatus(OleDateTime::Invalid);
    // An unchanged site keeps the field's bytes as read (those after its end included).
    if (m_siteId->text() != doc.GetUserText())
        doc.SetUserText(m_siteId->text());
    return true;
}
