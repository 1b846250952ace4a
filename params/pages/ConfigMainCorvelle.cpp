/*
 * Builds and runs the Main page for Corvelle units: it lays out logging, estimate, instrument,
 * temperature, calibration-warning and telemetry controls once, fills them from the document's
 * Corvelle blocks on activation, and validates and writes them back on leaving. OnSetActive reads
 * the USER, HW_INFO, OP_INFO, CH_CAL and COMMU values and picks the unit group, which decides
 * which controls are live. Edits to the log interval, the logging extras or the memory mode
 * recompute the estimated logging time. OnKillActive validates the interval, level and alarm
 * fields before storing any of them, and keeps the user on the page when a check fails. COMMU is
 * written only for a telemetry group. The member m_boxGuard marks a message box as open, so an
 * edit does not stack a second box.
 */
#include "params/pages/ConfigMainCorvelle.h"

#include <initializer_list>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include "controls/ControlId.h"
#include "params/Config.h"
#include "params/ConfigDoc.h"
#include "params/ConfigHost.h"
#include "params/pages/BitBinding.h"
#include "params/pages/CorvelleMainRules.h"
#include "params/pages/MinutesSeconds.h"
#include "params/pages/NotSetDateEdit.h"
#include "params/pages/PageControls.h"
#include "params/pages/TextFieldValidator.h"
#include "params/sheet/ConfigSheet.h"
#include "platform/Profile.h"
#include "platform/Prompt.h"
#include "sessions/TlmUnitSettings.h"
#include "tables/Translation.h"

namespace {

using PageControls::Make;
using PageControls::T;

// Shown both when activating and when trying to leave the page for an unsupported unit variant.
const char kUnsupported[] = "The Instrument Type is not supported by Trelvix-G";
// Largest unsigned 16-bit value. It caps the log interval in seconds and the range of each level
// binding.
constexpr int kMaxRaw16 = 65535;

// The controls a K7 does not use (telemetry), by id.
constexpr int kTelemetryIds[] = {1928, 1929, 1930, 1931, 1932, 1933, 1934, 1936, 1937, 1938,
                                 1939, 1940, 1942, 1943, 1959, 1960, 1998, 2000, 2001, 2004};

// Reads an edit as a whole number after trimming. Empty or non-numeric text gives 0, so a blank
// hours field counts as zero hours.
std::int64_t NumberOf(const QLineEdit* edit)
{
    bool ok = false;
    const qlonglong v = edit->text().trimmed().toLongLong(&ok);
    return ok ? v : 0;
}

// Converts an OLE date for a date edit. An invalid OLE date becomes a null QDate, which the
// due-date edit shows as not set.
QDate DateOf(const OleDateTime& date)
{
    return date.isValid() ? date.toQDateTime().date() : QDate();
}

} // namespace

// Only builds the controls. Values are loaded later by OnSetActive, once a document is attached.
CConfigMainCorvelle::CConfigMainCorvelle(ConfigHost* host, QWidget* parent)
    : CConfigMain(kTemplateId, T("Main"), parent), m_host(host)
{
    Build();
}

// Creates the widgets and their signal connections. It reads no document values, so it can run
// before any unit data exists.
void CConfigMainCorvelle::Build()
{
    // The helpers give each control its template id through Make. FindControlAs later looks
    // controls up by that id, as in EnableByGroup.
    const auto label = [this](int id, const char* text) { return Make<QLabel>(this, id, T(text)); };
    const auto check = [this](int id, const char* text) { return Make<QCheckBox>(this, id, T(text)); };
    // The radio helper registers each button under a choice number. CheckedRadio and CheckRadio
    // map those numbers to the stored flag bits, with 0 for the cleared bit and 1 for the set bit.
    const auto radio = [this](QButtonGroup* group, int id, int choice, const char* text) {
        auto* r = Make<QRadioButton>(this, id, T(text));
        group->addButton(r, choice);
        return r;
    };

    m_site = Make<QLineEdit>(this, IDC_SITE);
    TextFieldValidator::ApplyLanguageCodePage(m_site, 64); // USER bytes 50-113
    auto* top = new QHBoxLayout;
    top->addWidget(label(1863, "Site ID"));
    top->addWidget(m_site, 1);

    // Logging setup.
    auto* logging = Make<QGroupBox>(this, 1864, T("Logging Setup"));
    auto* lg = new QGridLayout(logging);
    m_logMinutes = Make<QLineEdit>(this, IDC_LOG_MINUTES);
    m_logSeconds = Make<QLineEdit>(this, IDC_LOG_SECONDS);
    // The minutes field takes at most 4 digits and the seconds field at most 2.
    // MinutesSeconds::Join combines them into seconds, which OnKillActive limits to kMaxRaw16.
    MinutesSeconds::MakeDigitsOnly(m_logMinutes, 4);
    MinutesSeconds::MakeDigitsOnly(m_logSeconds, 2);
    lg->addWidget(label(1896, "Log Interval"), 0, 0);
    lg->addWidget(m_logMinutes, 0, 1);
    lg->addWidget(label(1897, "mins"), 0, 2);
    lg->addWidget(m_logSeconds, 0, 3);
    lg->addWidget(label(1898, "secs"), 0, 4);
    m_memory = new QButtonGroup(this);
    lg->addWidget(radio(m_memory, IDC_STOP, 0, "Stop"), 1, 0);
    lg->addWidget(radio(m_memory, IDC_ROLLING, 1, "Rolling"), 1, 1, 1, 2);
    m_mode = new QButtonGroup(this);
    lg->addWidget(radio(m_mode, IDC_INSTANTANEOUS, 0, "Instantaneous"), 2, 0);
    lg->addWidget(radio(m_mode, IDC_AVERAGE, 1, "Average"), 2, 1, 1, 2);
    m_autoStart = check(IDC_AUTO_START, "Auto Start");
    m_logTemperature = check(IDC_LOG_TEMPERATURE, "Log Temperature");
    m_logBattery = check(IDC_LOG_BATTERY, "Log Battery Voltage");
    m_logSignal = check(IDC_LOG_SIGNAL, "Log Tlm Sig.Strn.");
    lg->addWidget(m_autoStart, 3, 0, 1, 5);
    lg->addWidget(m_logTemperature, 4, 0, 1, 5);
    lg->addWidget(m_logBattery, 5, 0, 1, 5);
    lg->addWidget(m_logSignal, 6, 0, 1, 5);

    // Estimate.
    auto* estimate = Make<QGroupBox>(this, 1866, T("Est. Logging Time"));
    auto* eg = new QHBoxLayout(estimate);
    m_estDays = Make<QLabel>(this, IDC_EST_DAYS);
    m_estHours = Make<QLabel>(this, IDC_EST_HOURS);
    m_estMinutes = Make<QLabel>(this, IDC_EST_MINUTES);
    eg->addWidget(m_estDays);
    eg->addWidget(label(1870, "Days"));
    eg->addWidget(m_estHours);
    eg->addWidget(label(1871, "Hours"));
    eg->addWidget(m_estMinutes);
    eg->addWidget(label(1872, "Minutes"));
    eg->addStretch(1);

    // Instrument setup.
    auto* instrument = Make<QGroupBox>(this, 1874, T("Instrument Setup"));
    auto* ig = new QGridLayout(instrument);
    m_keyLock = check(IDC_KEY_LOCK, "Key Lock Enable");
    m_suppress = check(IDC_SUPPRESS_NEGATIVE, "Suppress Negative");
    auto* calLevel = Make<QLineEdit>(this, IDC_CAL_LEVEL);
    m_calLevel = LevelBinding(calLevel, 1, 0, kMaxRaw16);
    ig->addWidget(m_keyLock, 0, 0, 1, 3);
    ig->addWidget(m_suppress, 1, 0, 1, 3);
    ig->addWidget(label(1878, "Calibration Level"), 2, 0);
    ig->addWidget(calLevel, 2, 1);
    ig->addWidget(label(1880, "PPM"), 2, 2);
    m_ppmHoursLabel = label(IDC_PPM_HOURS_LABEL, "Gas PPM Hours");
    m_ppmHours = Make<QLineEdit>(this, IDC_PPM_HOURS);
    MinutesSeconds::MakeDigitsOnly(m_ppmHours, 20);
    ig->addWidget(m_ppmHoursLabel, 3, 0);
    ig->addWidget(m_ppmHours, 3, 1, 1, 2);

    // Temperature.
    auto* temperature = Make<QGroupBox>(this, 1888, T("Temperature Setup"));
    auto* tg = new QHBoxLayout(temperature);
    m_temperature = new QButtonGroup(this);
    tg->addWidget(radio(m_temperature, IDC_CELSIUS, 0, "Celsius"));
    tg->addWidget(radio(m_temperature, IDC_FAHRENHEIT, 1, "Fahrenheit"));
    tg->addStretch(1);

    // Calibration warning.
    // The frame and its controls are siblings in one cell: greying the frame (opened without a unit)
    // greys its caption and border only, and the due-days slider stays usable.
    auto* calFrame = Make<QGroupBox>(this, IDC_CAL_WARNING_FRAME, T("Calibration Warning Setting"));
    auto* calBody = new QWidget(this);
    auto* cg = new QGridLayout(calBody);
    // The top margin adds the frame's caption height, so the sibling body's controls sit below the
    // caption instead of over it.
    cg->setContentsMargins(10, calFrame->fontMetrics().height() + 8, 10, 8);
    auto* cal = new QGridLayout;
    cal->addWidget(calFrame, 0, 0);
    cal->addWidget(calBody, 0, 0);
    m_lastCal = Make<QDateEdit>(this, IDC_LAST_CAL_DATE);
    m_due = Make<CNotSetDateEdit>(this, IDC_DUE_DATE);
    m_lastCal->setEnabled(false);
    m_due->setEnabled(false);
    m_dateNotSet = label(IDC_DATE_NOT_SET, "Date Currently Not Set");
    m_dateNotSet->hide();
    m_dueSlider = Make<QSlider>(this, IDC_DUE_SLIDER);
    m_dueSlider->setOrientation(Qt::Horizontal);
    m_dueSlider->setRange(1, 365);
    m_dueSlider->setMinimumWidth(140);
    m_dueDaysText = Make<QLabel>(this, IDC_DUE_DAYS_TEXT);
    auto* down = Make<QPushButton>(this, IDC_DUE_DOWN, QStringLiteral("<"));
    auto* up = Make<QPushButton>(this, IDC_DUE_UP, QStringLiteral(">"));
    down->setFixedWidth(28);
    up->setFixedWidth(28);
    cg->addWidget(label(1911, "Last Cal Date"), 0, 0);
    cg->addWidget(m_lastCal, 0, 1);
    cg->addWidget(m_dateNotSet, 0, 2, 1, 2);
    cg->addWidget(label(1912, "Calibration Due Days"), 1, 0);
    auto* sliderRow = new QHBoxLayout;
    sliderRow->addWidget(down);
    sliderRow->addWidget(m_dueSlider, 1);
    sliderRow->addWidget(up);
    sliderRow->addWidget(m_dueDaysText);
    cg->addLayout(sliderRow, 1, 1, 1, 3);
    cg->addWidget(label(1909, "Cal Due Date"), 2, 0);
    cg->addWidget(m_due, 2, 1);
    // The months-to-calibration controls of the template: never shown on this page.
    auto* monthsAdd = label(IDC_MONTHS_ADD, "Add");
    auto* monthsLabel = label(IDC_MONTHS_LABEL, "months to cal date");
    auto* monthsButton = Make<QPushButton>(this, IDC_MONTHS_BUTTON, T("Add"));
    auto* months = Make<QComboBox>(this, IDC_MONTHS_COMBO);
    for (const char* n : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "18", "24"})
        months->addItem(QString::fromLatin1(n));
    // Index 5 is the sixth entry, "6". These controls stay hidden, so this only fixes the combo's
    // initial state.
    months->setCurrentIndex(5);
    for (QWidget* w : std::initializer_list<QWidget*>{monthsAdd, monthsLabel, monthsButton, months}) {
        w->hide();
        cg->addWidget(w, 3, 0);
    }
    // Each step button moves the slider by one day through OnDueStep. The slider's valueChanged
    // then refreshes the days text and the due date.
    connect(down, &QPushButton::clicked, this, [this] { OnDueStep(-1); });
    connect(up, &QPushButton::clicked, this, [this] { OnDueStep(1); });
    connect(m_dueSlider, &QSlider::valueChanged, this, [this] { UpdateDueDays(); });

    // Telemetry communication.
    auto* comms = Make<QGroupBox>(this, 1934, T("Tlm Communication Settings"));
    auto* mg = new QGridLayout(comms);
    m_txHours = Make<QLineEdit>(this, IDC_TX_HOURS);
    m_txMinutes = Make<QLineEdit>(this, IDC_TX_MINUTES);
    MinutesSeconds::MakeDigitsOnly(m_txHours, 4);
    MinutesSeconds::MakeDigitsOnly(m_txMinutes, 4);
    mg->addWidget(label(1931, "Transmission Interval"), 0, 0);
    mg->addWidget(m_txHours, 0, 1);
    mg->addWidget(label(1932, "hours"), 0, 2);
    mg->addWidget(m_txMinutes, 0, 3);
    mg->addWidget(label(1933, "mins"), 0, 4);
    m_bandMode = Make<QRadioButton>(this, IDC_BAND_MODE, T("Frequency Band Setting"));
    m_regionMode = Make<QRadioButton>(this, IDC_REGION_MODE, T("Country Settings"));
    m_bandList = Make<QComboBox>(this, IDC_BAND_LIST);
    mg->addWidget(m_bandMode, 1, 0, 1, 2);
    mg->addWidget(m_regionMode, 1, 2, 1, 3);
    mg->addWidget(m_bandList, 2, 0, 1, 5);
    m_ftp = Make<QPushButton>(this, IDC_FTP_SETTINGS, T("TLM FTP Settings"));
    m_sim = Make<QPushButton>(this, IDC_SIM_SETTINGS, T("Tlm SIM Card Settings"));
    m_smtp = Make<QPushButton>(this, IDC_SMTP_SETTINGS, T("Tlm SMTP Settings"));
    m_smtp->hide(); // made hidden, as the template has it
    m_defaultIp = Make<QPushButton>(this, IDC_DEFAULT_IP, T("Get Default IP Address"));
    m_address = Make<QLineEdit>(this, IDC_ADDRESS);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_ftp);
    buttons->addWidget(m_sim);
    buttons->addWidget(m_smtp);
    buttons->addWidget(m_defaultIp);
    buttons->addWidget(m_address);
    mg->addLayout(buttons, 3, 0, 1, 5);
    connect(m_regionMode, &QRadioButton::clicked, this, &CConfigMainCorvelle::OnRegionMode);
    connect(m_bandMode, &QRadioButton::clicked, this, &CConfigMainCorvelle::OnBandMode);
    connect(m_defaultIp, &QPushButton::clicked, this, &CConfigMainCorvelle::OnDefaultIpAddress);
    connect(m_ftp, &QPushButton::clicked, this, &CConfigMainCorvelle::OnFtpSettings);
    connect(m_sim, &QPushButton::clicked, this, &CConfigMainCorvelle::OnGprsSettings);
    connect(m_smtp, &QPushButton::clicked, this, &CConfigMainCorvelle::OnSmtpSettings);
    // activated fires only when the user picks an item, not on setCurrentIndex from FillList. A
    // band code is therefore written back only after a real user choice.
    connect(m_bandList, &QComboBox::activated, this, [this] { m_bandChosen = true; });

    // Telemetry alarms.
    auto* alarms = Make<QGroupBox>(this, 1936, T("Tlm Alarm Settings"));
    auto* ag = new QGridLayout(alarms);
    // Each row names the member binding it fills, so the three alarm edits are created and bound
    // in one loop.
    const struct
    {
        int labelId, editId;
        const char* text;
        LevelBinding* binding;
    } levels[] = {{1943, IDC_HIGH_ALARM, "High Alarm", &m_highAlarm},
                  {1940, IDC_AVERAGE_ALARM, "Average Alarm", &m_averageAlarm},
                  {1942, IDC_LOW_ALARM, "Low Alarm", &m_lowAlarm}};
    int row = 0;
    for (const auto& l : levels) {
        auto* edit = Make<QLineEdit>(this, l.editId);
        *l.binding = LevelBinding(edit, 1, 0, kMaxRaw16);
        ag->addWidget(label(l.labelId, l.text), row, 0);
        ag->addWidget(edit, row, 1);
        ++row;
    }

    // Each logging extra changes the size of a logged record, so toggling one recomputes the
    // estimate.
    for (QAbstractButton* b :
         {static_cast<QAbstractButton*>(m_logTemperature), static_cast<QAbstractButton*>(m_logBattery),
          static_cast<QAbstractButton*>(m_logSignal)})
        connect(b, &QAbstractButton::clicked, this, [this] { UpdateLoggingTimeText(); });
    // The memory mode is passed to the estimate as a stop-when-full flag, so changing it
    // recomputes the estimate too.
    connect(m_memory, &QButtonGroup::idClicked, this, [this] { UpdateLoggingTimeText(); });
    connect(m_logMinutes, &QLineEdit::textEdited, this, &CConfigMainCorvelle::OnLogIntervalEdited);
    connect(m_logSeconds, &QLineEdit::textEdited, this, &CConfigMainCorvelle::OnLogIntervalEdited);

    auto* left = new QVBoxLayout;
    left->addWidget(logging);
    left->addWidget(estimate);
    left->addWidget(temperature);
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(instrument);
    right->addLayout(cal);
    right->addStretch(1);
    auto* tlm = new QVBoxLayout;
    tlm->addWidget(comms);
    tlm->addWidget(alarms);
    tlm->addStretch(1);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);
    columns->addLayout(tlm);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(columns, 1);
}

// Telemetry-only controls are live only for a telemetry group. The stop/rolling choice is live
// only for the other groups.
void CConfigMainCorvelle::EnableByGroup()
{
    const bool telemetry = IsTelemetryGroup(m_group);
    for (int id : kTelemetryIds) {
        if (auto* w = FindControlAs<QWidget>(this, id))
            w->setEnabled(telemetry);
    }
    for (QAbstractButton* b : m_memory->buttons())
        b->setEnabled(!telemetry); // a telemetry unit keeps the stored memory behaviour
    m_smtp->setEnabled(true);      // hidden in every case
}

void CConfigMainCorvelle::OnSetActive()
{
    // The gas PPM hours field appears only with service feature 1. OnKillActive writes it back
    // under the same condition.
    const bool service = m_host && m_host->HasServiceFeature(1);
    m_ppmHours->setVisible(service);
    m_ppmHoursLabel->setVisible(service);
    // Without a document or before the sheet's pages are built, only the service-feature
    // visibility is updated.
    if (!m_document || !ArePagesBuilt())
        return;
    const ConfigDocCore::CorvelleSet& b = m_document->CorvelleBlocks();
    // The flag persists, so OnKillActive refuses to leave the page with the same message.
    m_unsupported = b.hwConfig.unitVariant == CorvelleHWConfigBlock::kVariantUnsupported;
    if (m_unsupported) {
        Prompt::current().information(T(kUnsupported));
        RefuseActivation();
        return;
    }
    m_group = CorvelleCurrentGroup();
    if (m_group == CorvelleGroup::None)
        m_group = CorvelleGroup::K7; // a name in no group is handled as the K7
    EnableByGroup();

    // forUnit is true only when the sheet's view is a CConfig opened for a connected unit. It
    // enables the calibration-warning frame, the not-set label and the hidden months controls.
    const CConfigSheet* sheet = ConfigSheet();
    const auto* view = sheet ? qobject_cast<const CConfig*>(sheet->View()) : nullptr;
    const bool forUnit = view && view->IsForConnectedUnit();
    for (int id : {int(IDC_CAL_WARNING_FRAME), int(IDC_MONTHS_ADD), int(IDC_MONTHS_COMBO),
                   int(IDC_MONTHS_LABEL), int(IDC_DATE_NOT_SET), int(IDC_MONTHS_BUTTON)})
        FindControlAs<QWidget>(this, id)->setEnabled(forUnit);
    // Language 4 swaps the SIM card button for the default-IP button and the address field.
    const bool language4 = GetLanguageNumber() == 4;
    m_sim->setVisible(!language4);
    m_address->setVisible(language4);
    m_defaultIp->setVisible(language4);

    // Flags and values.
    const CorvelleUserBlock& u = b.user;
    BitBinding::ShowCheck(m_autoStart, u.optionsAFlags, CorvelleUserBlock::kAAutoStart);
    BitBinding::ShowCheck(m_logTemperature, u.optionsAFlags, CorvelleUserBlock::kALogTemperature);
    BitBinding::ShowCheck(m_logBattery, u.optionsAFlags, CorvelleUserBlock::kALogBatteryVoltage);
    BitBinding::ShowCheck(m_keyLock, u.optionsAFlags, CorvelleUserBlock::kAKeyLock);
    BitBinding::ShowCheck(m_logSignal, u.optionsAFlags, CorvelleUserBlock::kALogSignalStrength);
    BitBinding::ShowCheck(m_suppress, u.optionsBFlags, CorvelleUserBlock::kBSuppressNegative);
    // Rolling logging maps to choice 1 and stop to choice 0. The same mapping is used when storing
    // and in the logging estimate.
    BitBinding::CheckRadio(m_memory, u.optionsAFlags[CorvelleUserBlock::kARollingLog] ? 1 : 0);
    BitBinding::CheckRadio(m_mode, u.optionsAFlags[CorvelleUserBlock::kALogAverage] ? 1 : 0);
    BitBinding::CheckRadio(m_temperature, u.optionsBFlags[CorvelleUserBlock::kBFahrenheit] ? 1 : 0);
    m_site->setText(u.siteId);
    MinutesSeconds::Show(m_logMinutes, m_logSeconds, u.logIntervalSeconds);
    // Remembers the shown seconds as the last accepted value, which OnLogIntervalEdited restores
    // when both fields read zero.
    m_lastLogSeconds = NumberOf(m_logSeconds);
    // The stored interval is treated as unsigned seconds and split into whole hours and leftover
    // minutes; leftover seconds are dropped. For example, 5400 s shows 1 hour and 30 minutes.
    const std::uint32_t tx = std::uint32_t(u.transmissionIntervalSeconds);
    m_txHours->setText(QString::number(tx / 3600));
    m_txMinutes->setText(QString::number(tx / 60 % 60));
    m_calLevel.Show(u.calibrationLevel);
    m_averageAlarm.Show(u.telemetryAverageAlarm);
    m_lowAlarm.Show(u.telemetryLowAlarm);
    m_highAlarm.Show(u.telemetryHighAlarm);
    // The two 32-bit OP_INFO words form one 64-bit count. For example, a high word of 1 and a low
    // word of 5 show 4294967301.
    const std::uint64_t ppmHours = (std::uint64_t(b.opInfo.gasExposureHigh) << 32) | b.opInfo.gasExposureLow;
    m_ppmHours->setText(QString::number(ppmHours));

    // Last calibration date: the remembered date for a raw file opened for a unit, else CH_CAL.
    OleDateTime& kept = m_document->KeptDueDate();
    if (view && view->IsRawFileOpened() && forUnit) {
        m_lastCalDate = kept;
        m_lastCalValid = kept.isValid();
    } else {
        m_lastCalDate = b.chCal.calibrationDate[1];
        // A CH_CAL date counts as set only if it is valid and later than the floor date. Otherwise
        // a fixed fallback date still feeds the due-date arithmetic, but the date shows as not
        // set.
        m_lastCalValid = m_lastCalDate.isValid() && m_lastCalDate > OleDateTime(1900, 1, 1, 0, 0, 0);
        if (!m_lastCalValid)
            m_lastCalDate = OleDateTime(2008, 1, 1, 0, 0, 0);
    }
    // Writes the result back to the document's kept date, which is invalid when no calibration
    // date is set.
    kept = m_lastCalValid ? m_lastCalDate : OleDateTime::invalid();
    m_dateNotSet->setVisible(!m_lastCalValid);
    m_lastCal->setDate(DateOf(m_lastCalDate));

    // Due days: the slider, the due date, and the overdue warning for a valid calibration date.
    {
        // Blocking signals stops setValue from calling UpdateDueDays. The explicit call below then
        // runs it exactly once, even when the value does not change. Stored day counts outside 1
        // to 365 are clamped here, and that clamped value is what OnKillActive stores.
        const QSignalBlocker quiet(m_dueSlider);
        m_dueSlider->setValue(qBound(1, int(u.userWord1), 365));
    }
    UpdateDueDays();
    // Warns only when a real calibration date plus the due days lies in the past. The guard scope
    // marks a box as open while the warning shows.
    if (m_lastCalValid && m_dueDate < OleDateTime::currentTime()) {
        FocusBoxGuard::Scope open(m_boxGuard);
        Prompt::current().warning(T("Warning -- User Calibration Due"), QStringLiteral("Trelvix"));
    }

    // Telemetry values copied from COMMU (the confirmed dialog values stay).
    m_bandChosen = false;
    // The network time flag loaded here is written back into optionsBFlags by OnKillActive.
    m_tlm.Load(b.commu, u.optionsBFlags[CorvelleUserBlock::kBNetworkTimeSync]);
    if (IsTelemetryGroup(m_group)) {
        m_ftpServer = b.commu.ftpServer;
        m_alarmNumber1 = b.commu.alarmNumber1;
        m_alarmNumber2 = b.commu.alarmNumber2;
    }
    // Each activation starts in band mode, preselecting the band that matches the stored byte.
    m_bandMode->setChecked(true);
    m_regionMode->setChecked(false);
    FillList(false, CorvelleMainRules::BandIndexOfCode(CorvelleMainRules::BandCodeOfByte(b.commu.bandByte)));
    UpdateLoggingTimeText();
}

// Each item's data is its own row index, because count() is read before the item is added. Passing
// -1 leaves no item selected.
void CConfigMainCorvelle::FillList(bool regionMode, int selected)
{
    m_bandList->clear();
    for (const QString& item : regionMode ? CorvelleMainRules::RegionItems() : CorvelleMainRules::BandItems())
        m_bandList->addItem(item, m_bandList->count());
    m_bandList->setCurrentIndex(selected);
}

// With no document the list is filled with nothing selected.
void CConfigMainCorvelle::OnRegionMode()
{
    m_bandMode->setChecked(false);
    m_regionMode->setChecked(true);
    m_bandChosen = false;
    FillList(true, m_document
                       ? CorvelleMainRules::RegionIndexOfByte(m_document->CorvelleBlocks().commu.bandByte)
                       : -1);
}

void CConfigMainCorvelle::OnBandMode()
{
    m_regionMode->setChecked(false);
    m_bandMode->setChecked(true);
    m_bandChosen = false;
    // The stored byte unadjusted: only exactly 4 or 5 preselects.
    const std::uint8_t stored = m_document ? m_document->CorvelleBlocks().commu.bandByte : 0;
    FillList(false, stored == 4 ? 1 : stored == 5 ? 0 : -1);
}

// Sets only the stored FTP server from the profile. The value reaches COMMU only when a telemetry
// group leaves the page.
void CConfigMainCorvelle::OnDefaultIpAddress()
{
    m_ftpServer = Profile::GetString(QStringLiteral("Miscellaneous"), QStringLiteral("IP Address"));
}

// Clamped to the slider's range. At either end the value does not change, so valueChanged does not
// fire.
void CConfigMainCorvelle::OnDueStep(int step)
{
    m_dueSlider->setValue(
        qBound(m_dueSlider->minimum(), m_dueSlider->value() + step, m_dueSlider->maximum()));
}

// The due date is the last calibration date plus the slider's days. For example, 30 days after the
// last calibration gives the shown due date. It is shown only when the calibration date is set,
// and otherwise displays as not set.
void CConfigMainCorvelle::UpdateDueDays()
{
    const int days = m_dueSlider->value();
    m_dueDaysText->setText(CorvelleMainRules::DueDaysText(days));
    m_dueDate = m_lastCalDate + OleDateTimeSpan(double(days));
    m_due->SetDateOrNotSet(m_lastCalValid ? DateOf(m_dueDate) : QDate());
}

// Both fields at zero restore only the seconds field to the last accepted seconds. For example, 0
// min 5 s edited to 0 min 0 s goes back to 5. The stop box is skipped while another box from this
// page is open.
void CConfigMainCorvelle::OnLogIntervalEdited()
{
    const MinutesSeconds::Pair pair = MinutesSeconds::Read(m_logMinutes, m_logSeconds);
    if (pair.minutes == 0 && pair.seconds == 0) {
        if (!m_boxGuard.IsOpen()) {
            FocusBoxGuard::Scope open(m_boxGuard);
            Prompt::current().stop(T("Logging interval must be higher than 0"), QStringLiteral("Trelvix"));
        }
        m_logSeconds->setText(QString::number(m_lastLogSeconds));
    } else {
        m_lastLogSeconds = pair.seconds;
    }
    UpdateLoggingTimeText();
}

// Without a document the default span is shown. The estimate uses the HW_INFO values, the extras
// count, the stop/rolling choice, an OP_INFO counter and the interval in seconds, and is split
// into days, hours and minutes.
LoggingEstimates::Span CConfigMainCorvelle::UpdateLoggingTimeText()
{
    LoggingEstimates::Span span;
    if (m_document) {
        const ConfigDocCore::CorvelleSet& b = m_document->CorvelleBlocks();
        const int extras =
            CorvelleMainRules::ExtraValues(m_logTemperature->isChecked(), m_logBattery->isChecked(),
                                           m_logSignal->isChecked(), b.hwConfig.hardwareFlagsB);
        const double days = LoggingEstimates::CorvelleDays(
            std::uint32_t(b.hwConfig.hardwareValue1), std::uint32_t(b.hwConfig.hardwareValue2),
            BitBinding::CheckedRadio(m_memory) == 0, std::uint32_t(b.opInfo.operatingCounter[1]), extras,
            MinutesSeconds::Join(MinutesSeconds::Read(m_logMinutes, m_logSeconds)));
        span = LoggingEstimates::Split(days);
    }
    m_estDays->setText(QString::number(span.days));
    m_estHours->setText(QString::number(span.hours));
    m_estMinutes->setText(QString::number(span.minutes));
    return span;
}

// Returns true when the interval passes CorvelleMainRules::TransmissionIntervalOk for the unit
// type; otherwise it shows a stop box and returns false.
bool CConfigMainCorvelle::CheckTransmissionInterval()
{
    // A connected Tlm is held to the interval whatever the loaded HW_INFO says: a K7's parameter file
    // opened over it brings the K7's HW_INFO (telemetry type 0), while the interval goes to the Tlm
    // (whose group also makes the interval's controls live).
    std::uint8_t type = m_document ? m_document->CorvelleBlocks().hwConfig.unitVariant : 0;
    // Raising type 0 to 1 for the telemetry group applies the telemetry rule to such a unit.
    if (type == 0 && m_group == CorvelleGroup::Tlm)
        type = 1;
    if (CorvelleMainRules::TransmissionIntervalOk(type, NumberOf(m_txHours), NumberOf(m_txMinutes)))
        return true;
    FocusBoxGuard::Scope open(m_boxGuard);
    Prompt::current().stop(T("Transmission interval must be more than 30 minutes"), T("Validation Error"));
    return false;
}

// Returns true to let the page close, also when nothing is loaded. Every check runs before any
// field is stored, so a refusal leaves the document unchanged.
bool CConfigMainCorvelle::OnKillActive()
{
    if (!m_document || !ArePagesBuilt() || !IsCreated())
        return true;
    if (m_unsupported) {
        Prompt::current().information(T(kUnsupported));
        return false;
    }
    if (!CheckTransmissionInterval())
        return false;
    // The minutes and seconds are joined into seconds, for example 2 min 5 s gives 125. That value
    // must fit 16 bits before it is stored.
    const std::int64_t logInterval = MinutesSeconds::Join(MinutesSeconds::Read(m_logMinutes, m_logSeconds));
    if (logInterval > kMaxRaw16) {
        Prompt::current().stop(T("Logging interval must not be more than 65535 seconds"),
                               QStringLiteral("Trelvix"));
        return false;
    }
    // For example, 2 hours and 15 minutes give 8100 seconds.
    const std::int64_t transmission = NumberOf(m_txHours) * 3600 + NumberOf(m_txMinutes) * 60;
    if (transmission > std::int64_t(UINT32_MAX)) {
        Prompt::current().stop(T("Transmission interval is too long"), T("Validation Error"));
        return false;
    }
    // The array order fixes the indices used below: 0 is the calibration level, 1 average, 2 low
    // and 3 high.
    const LevelBinding* const bindings[] = {&m_calLevel, &m_averageAlarm, &m_lowAlarm, &m_highAlarm};
    std::int64_t raw[4] = {};
    for (int i = 0; i < 4; ++i) {
        const LevelText::Result r = bindings[i]->Read();
        // The first field that fails to parse gets the message and the focus, and nothing is
        // stored.
        if (r.status != LevelText::Parse::Ok) {
            Prompt::current().stop(T("Please enter a value between 0.0 and 6553.5"),
                                   QStringLiteral("Trelvix"));
            bindings[i]->Edit()->setFocus();
            return false;
        }
        raw[i] = r.raw;
    }
    // The telemetry alarms go out to the unit only in order; a K7 keeps them greyed and as read.
    if (IsTelemetryGroup(m_group)) {
        // Passes the raw high alarm and then the low alarm. A returned message means the order is
        // refused, and the high alarm field is focused and selected.
        if (const std::optional<QString> refused =
                TlmUnitSettings::AlarmOrderRefusal(unsigned(raw[3]), unsigned(raw[2]))) {
            {
                FocusBoxGuard::Scope open(m_boxGuard);
                Prompt::current().stop(TranslateText(*refused), T("Validation Error"));
            }
            m_highAlarm.Edit()->setFocus();
            m_highAlarm.Edit()->selectAll();
            return false;
        }
    }
    ConfigDocCore::CorvelleSet& b = m_document->CorvelleBlocks();
    // The 64-bit count is split back into low and high words. Text that does not parse leaves both
    // words as read.
    if (m_host && m_host->HasServiceFeature(1)) {
        bool ok = false;
        const qulonglong ppm = m_ppmHours->text().toULongLong(&ok);
        if (ok) {
            b.opInfo.gasExposureLow = std::uint32_t(ppm);
            b.opInfo.gasExposureHigh = std::uint32_t(ppm >> 32);
        }
    }
    CorvelleUserBlock& u = b.user;
    BitBinding::StoreCheck(m_autoStart, u.optionsAFlags, CorvelleUserBlock::kAAutoStart);
    BitBinding::StoreCheck(m_logTemperature, u.optionsAFlags, CorvelleUserBlock::kALogTemperature);
    BitBinding::StoreCheck(m_logBattery, u.optionsAFlags, CorvelleUserBlock::kALogBatteryVoltage);
    BitBinding::StoreCheck(m_keyLock, u.optionsAFlags, CorvelleUserBlock::kAKeyLock);
    BitBinding::StoreCheck(m_logSignal, u.optionsAFlags, CorvelleUserBlock::kALogSignalStrength);
    BitBinding::StoreCheck(m_suppress, u.optionsBFlags, CorvelleUserBlock::kBSuppressNegative);
    // A group with no checked button returns a negative id, and the stored flag is then kept.
    if (const int id = BitBinding::CheckedRadio(m_memory); id >= 0)
        u.optionsAFlags[CorvelleUserBlock::kARollingLog] = id == 1;
    if (const int id = BitBinding::CheckedRadio(m_mode); id >= 0)
        u.optionsAFlags[CorvelleUserBlock::kALogAverage] = id == 1;
    if (const int id = BitBinding::CheckedRadio(m_temperature); id >= 0)
        u.optionsBFlags[CorvelleUserBlock::kBFahrenheit] = id == 1;
    u.siteId = m_site->text();
    u.logIntervalSeconds = std::int32_t(logInterval);
    u.transmissionIntervalSeconds = std::int32_t(std::uint32_t(transmission));
    u.calibrationLevel = std::int32_t(raw[0]);
    u.telemetryAverageAlarm = std::int32_t(raw[1]);
    u.telemetryLowAlarm = std::int32_t(raw[2]);
    u.telemetryHighAlarm = std::int32_t(raw[3]);
    // Stores the slider's day count, always from 1 to 365.
    u.userWord1 = m_dueSlider->value();
    u.optionsBFlags[CorvelleUserBlock::kBNetworkTimeSync] = m_tlm.networkTime;

    // Only telemetry groups write the FTP server, the telemetry dialog values, the band text and
    // the alarm numbers into COMMU.
    if (IsTelemetryGroup(m_group)) {
        b.commu.ftpServer = m_ftpServer;
        m_tlm.Write(b.commu);
        const std::optional<int> code =
            m_bandChosen
                ? CorvelleMainRules::ChosenBandCode(m_regionMode->isChecked(), m_bandList->currentIndex())
                : std::nullopt;
        // No choice made: the band text stays empty and the block keeps byte 483 as read.
        b.commu.bandText = code ? QString::number(*code) : QString();
        b.commu.alarmNumber1 = m_alarmNumber1;
        b.commu.alarmNumber2 = m_alarmNumber2;
    }
    return true;
}
