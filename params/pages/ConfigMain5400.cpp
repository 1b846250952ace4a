/*
 * Builds the 5400 Main page and maps it onto the document's USER block and EX_USER text. The
 * HW_CONFIG and source-link blocks are only read. Controls are made through Make with their ids,
 * found again by id, and given their texts on each OnSetActive from an id table. OnSetActive fills
 * the lists, checks, radios and sliders, and sets visibility and enabling from service feature 1,
 * the mandatory user-cal bit and the STEL/TWA feature flag. OnKillActive writes the USER fields
 * back. m_authShown and m_userShown hold the slider values as shown, so an unmoved slider leaves
 * its stored day count alone.
 */
#include "params/pages/ConfigMain5400.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "controls/ControlId.h"
#include "controls/LiteralText.h"
#include "controls/SXButton.h"
#include "controls/SliderEx.h"
#include "params/ConfigDoc.h"
#include "params/ConfigHost.h"
#include "params/pages/BitBinding.h"
#include "params/pages/PageControls.h"
#include "params/pages/TextFieldValidator.h"
#include "tables/Translation.h"

namespace {

using PageControls::Make;
using PageControls::T;

// Each row is a position, its text and its seconds. The rows follow position order, not seconds: 1
// and 2 seconds come last.
constexpr ValueRow kIntervalRows[] = {{0, "30 seconds", 30},   {1, "1  minute", 60},   {2, "2  minutes", 120},
                                      {3, "5  minutes", 300},  {4, "10 minutes", 600}, {5, "15 minutes", 900},
                                      {6, "30 minutes", 1800}, {7, "1 second", 1},     {8, "2 seconds", 2}};
// The last row, "On", carries 255; SecondsTable leaves it out unless withOn is set.
constexpr ValueRow kSecondsRows[] = {{0, "Off", 0},          {1, "5  seconds", 5},   {2, "10 seconds", 10},
                                     {3, "30 seconds", 30},  {4, "40 seconds", 40},  {5, "1  minute", 60},
                                     {6, "2  minutes", 120}, {7, "4  minutes", 240}, {8, "On", 255}};

using User = QR5400UserSettingsBlock;

} // namespace

const ValueTable& CConfigMain5400::IntervalTable()
{
    // Built once on first use and shared by every call.
    static const ValueTable table{kIntervalRows, 0, std::nullopt, ValueTables::kUnlistedSeconds};
    return table;
}

const ValueTable& CConfigMain5400::SecondsTable(bool withOn)
{
    // plain is the first eight rows (Off through 4 minutes); on has all nine.
    static const ValueTable plain{std::span(kSecondsRows).first(8), 1, 5, ValueTables::kUnlistedSeconds};
    static const ValueTable on{kSecondsRows, 1, 5, ValueTables::kUnlistedSeconds};
    return withOn ? on : plain;
}

QString CConfigMain5400::DaysText(int days)
{
    // Only the word is translated: 1 gives "1 day", 7 gives "7 days".
    if (days == 1)
        return QStringLiteral("1 ") + T("day");
    return QStringLiteral("%1 %2").arg(days).arg(T("days"));
}

CConfigMain5400::CConfigMain5400(ConfigHost* host, QWidget* parent)
    : CConfigMain(kTemplateId, T("Main"), parent), m_host(host)
{
    auto* top = new QHBoxLayout;
    top->addWidget(Make<QLabel>(this, IDC_SITE_LABEL));
    auto* site = Make<QLineEdit>(this, IDC_SITE);
    TextFieldValidator::Apply(site, kSiteBytes); // the EX_USER block's text, in UTF-8
    top->addWidget(site, 1);

    // Logging.
    auto* logging = Make<QGroupBox>(this, IDC_LOGGING_GROUP);
    auto* lg = new QGridLayout(logging);
    lg->addWidget(Make<QCheckBox>(logging, IDC_LOGGING_ENABLED), 0, 0, 1, 2);
    lg->addWidget(Make<QLabel>(logging, IDC_LOG_INTERVAL_LABEL), 1, 0);
    lg->addWidget(Make<QComboBox>(logging, IDC_LOG_INTERVAL), 1, 1);
    m_rolling = new QButtonGroup(this);
    auto* rolling = Make<QRadioButton>(logging, IDC_ROLLING);
    auto* stop = Make<QRadioButton>(logging, IDC_STOP);
    m_rolling->addButton(rolling, 0);
    m_rolling->addButton(stop, 1);
    lg->addWidget(rolling, 2, 0, 1, 2);
    lg->addWidget(stop, 3, 0, 1, 2);
    lg->addWidget(Make<QCheckBox>(logging, IDC_LOG_ALL_STEL), 4, 0, 1, 2);
    lg->addWidget(Make<QCheckBox>(logging, IDC_LOG_VOLTS), 5, 0, 1, 2);

    // TWA period.
    auto* twa = Make<QGroupBox>(this, IDC_TWA_GROUP);
    auto* tg = new QHBoxLayout(twa);
    m_twaDay = new QButtonGroup(this);
    // 8 hour is choice 0 and 12 hour is choice 1, matching the kDisplayTwa12Hours flag.
    for (int id : {IDC_8_HOUR, IDC_12_HOUR}) {
        auto* radio = Make<QRadioButton>(twa, id);
        m_twaDay->addButton(radio, id == IDC_8_HOUR ? 0 : 1);
        tg->addWidget(radio);
    }

    // Display.
    auto* display = Make<QGroupBox>(this, IDC_DISPLAY_GROUP);
    auto* dg = new QGridLayout(display);
    dg->addWidget(Make<QLabel>(display, IDC_BACKLIGHT_LABEL), 0, 0);
    dg->addWidget(Make<QComboBox>(display, IDC_BACKLIGHT), 0, 1);
    dg->addWidget(Make<QCheckBox>(display, IDC_DISPLAY_ALL_PEAK), 1, 0, 1, 2);
    dg->addWidget(Make<QCheckBox>(display, IDC_DISPLAY_ALL_STEL), 2, 0, 1, 2);
    dg->addWidget(Make<QCheckBox>(display, IDC_DISABLE_AUDIO_OPTION), 3, 0, 1, 2);

    // Watchdog, LEDs and beeper.
    auto* watchdog = Make<QGroupBox>(this, IDC_WATCHDOG_GROUP);
    auto* wg = new QGridLayout(watchdog);
    wg->addWidget(Make<QLabel>(watchdog, IDC_WATCHDOG_LABEL), 0, 0);
    wg->addWidget(Make<QComboBox>(watchdog, IDC_WATCHDOG), 0, 1);
    m_leds = new QButtonGroup(this);
    auto* leftRight = Make<QRadioButton>(watchdog, IDC_LEFT_RIGHT_LEDS);
    auto* flashing = Make<QRadioButton>(watchdog, IDC_FLASHING_TOP_LEDS);
    m_leds->addButton(leftRight, 0);
    m_leds->addButton(flashing, 1);
    wg->addWidget(leftRight, 1, 0, 1, 2);
    wg->addWidget(flashing, 2, 0, 1, 2);
    wg->addWidget(Make<QCheckBox>(watchdog, IDC_BEEPER), 3, 0, 1, 2);

    // Calibration warnings: a check box, then step down, slider, step up and the day count.
    auto* cal = Make<QGroupBox>(this, IDC_CAL_WARNING_GROUP);
    auto* cg = new QGridLayout(cal);
    const struct
    {
        int check, down, slider, up, days;
    } rows[] = {{IDC_AUTH_CAL_DUE, IDC_AUTH_DOWN, IDC_AUTH_SLIDER, IDC_AUTH_UP, IDC_AUTH_DAYS},
                {IDC_USER_CAL_DUE, IDC_USER_DOWN, IDC_USER_SLIDER, IDC_USER_UP, IDC_USER_DAYS}};
    // Each warning takes two grid rows: the check box, then the step and slider line.
    int line = 0;
    for (const auto& r : rows) {
        cg->addWidget(Make<QCheckBox>(cal, r.check), line, 0, 1, 4);
        auto* down = Make<CSXButton>(cal, r.down);
        auto* up = Make<CSXButton>(cal, r.up);
        for (auto* button : {down, up})
            button->setFixedSize(24, 22);
        // When an icon cannot be set, text arrows stand in for it.
        if (!down->SetIcon(kStepDownIcon, 16, 16))
            down->setText(QStringLiteral("<"));
        if (!up->SetIcon(kStepUpIcon, 16, 16))
            up->setText(QStringLiteral(">"));
        auto* slider = new CSliderEx(Qt::Horizontal, cal);
        SetControlId(slider, r.slider);
        auto* days = Make<QLabel>(cal, r.days);
        days->setMinimumWidth(70);
        cg->addWidget(down, line + 1, 0);
        cg->addWidget(slider, line + 1, 1);
        cg->addWidget(up, line + 1, 2);
        cg->addWidget(days, line + 1, 3);
        const int sliderId = r.slider;
        // The buttons step their own slider by one through Step, which finds it by the captured
        // id.
        connect(down, &QPushButton::clicked, this, [this, sliderId] { Step(sliderId, -1); });
        connect(up, &QPushButton::clicked, this, [this, sliderId] { Step(sliderId, +1); });
        // Keeps the day label current as the slider moves. OnSetActive blocks the sliders' signals
        // while setting them, so it sets the labels itself.
        connect(slider, &QSlider::valueChanged, days, [days](int value) { days->setText(DaysText(value)); });
        // Ticking a warning box only updates which slider controls are enabled.
        connect(FindControlAs<QCheckBox>(cal, r.check), &QCheckBox::clicked, this,
                [this] { OnCalDueClicked(); });
        line += 2;
    }
    cg->setColumnStretch(1, 1);
    connect(FindControlAs<QCheckBox>(display, IDC_DISPLAY_ALL_STEL), &QCheckBox::clicked, this,
            [this] { OnDisplayAllStelClicked(); });

    auto* left = new QVBoxLayout;
    left->addWidget(logging);
    left->addWidget(twa);
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(display);
    right->addWidget(watchdog);
    right->addStretch(1);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(columns);
    layout->addWidget(cal);
    layout->addStretch(1);
}

bool CConfigMain5400::IsControlShown(int controlId) const
{
    const QWidget* w = FindControl(this, controlId);
    return w && w->isVisibleTo(this);
}

void CConfigMain5400::UpdateSliderEnables()
{
    // Each slider, its day label and its step buttons are enabled exactly while their check box is
    // checked.
    const bool user = FindControlAs<QCheckBox>(this, IDC_USER_CAL_DUE)->isChecked();
    const bool auth = FindControlAs<QCheckBox>(this, IDC_AUTH_CAL_DUE)->isChecked();
    for (int id : {IDC_USER_SLIDER, IDC_USER_DAYS, IDC_USER_DOWN, IDC_USER_UP})
        FindControl(this, id)->setEnabled(user);
    for (int id : {IDC_AUTH_SLIDER, IDC_AUTH_DAYS, IDC_AUTH_DOWN, IDC_AUTH_UP})
        FindControl(this, id)->setEnabled(auth);
}

void CConfigMain5400::OnCalDueClicked()
{
    UpdateSliderEnables();
}

void CConfigMain5400::OnDisplayAllStelClicked()
{
    // Only visibility changes here. OnKillActive still stores the log-all bit as clear whenever
    // this box is unchecked.
    const bool on = FindControlAs<QCheckBox>(this, IDC_DISPLAY_ALL_STEL)->isChecked();
    for (int id : {IDC_LOG_ALL_STEL, IDC_TWA_GROUP, IDC_8_HOUR, IDC_12_HOUR})
        FindControl(this, id)->setVisible(on);
}

void CConfigMain5400::Step(int slider, int step)
{
    auto* s = FindControlAs<QSlider>(this, slider);
    if (!s)
        return;
    // A step beyond the range is ignored: at the maximum, +1 leaves the value as it is. The label
    // is set again either way.
    const int next = s->value() + step;
    if (next >= s->minimum() && next <= s->maximum())
        s->setValue(next);
    FindControlAs<QLabel>(this, slider == IDC_AUTH_SLIDER ? IDC_AUTH_DAYS : IDC_USER_DAYS)
        ->setText(DaysText(s->value()));
}

void CConfigMain5400::OnSetActive()
{
    if (!m_document || !ArePagesBuilt())
        return;
    const ConfigDocCore::QR5400Set& blocks = m_document->Q5400Blocks();
    const User& user = blocks.user;
    // The ids are the numeric values of the page's control ids. A button gets LiteralText, so "&"
    // shows as itself.
    const struct
    {
        int id;
        const char* text;
    } texts[] = {{1037, "Rolling (Continual Log)"},
                 {1038, "Stop (Stop logging at end)"},
                 {1040, "Log ALL Stel TWA"},
                 {1045, "Display ALL Peak"},
                 {1034, "Left & Right LEDs"},
                 {1033, "Beeper (Audio)"},
                 {1035, "Flashing Top LEDs"},
                 {1412, "8 hour day"},
                 {1413, "12 hour day"},
                 {1043, "Display ALL STEL TWA"},
                 {1789, "Show 'Disable Audio' option on start up."},
                 {1244, "Logging"},
                 {1245, "Display"},
                 {1246, "WatchDog"},
                 {1414, "TWA Period"},
                 {1782, "Site ID"},
                 {1353, "Log Interval"},
                 {1354, "Backlight Time"},
                 {1355, "WatchDog Interval"},
                 {1793, "Calibration Warning Settings"},
                 {1794, "Auth Cal Due Alarm"},
                 {1797, "User Cal Due Alarm"},
                 {1796, "days"},
                 {1799, "days"},
                 {1734, "Logging Enabled"},
                 {1852, "Log Volts"}};
    for (const auto& t : texts) {
        QWidget* w = FindControl(this, t.id);
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            button->setText(LiteralText(T(t.text))); // no mnemonics
        else if (auto* box = qobject_cast<QGroupBox*>(w))
            box->setTitle(T(t.text));
        else if (auto* label = qobject_cast<QLabel*>(w))
            label->setText(T(t.text));
    }

    auto* interval = FindControlAs<QComboBox>(this, IDC_LOG_INTERVAL);
    // Each list is filled before Show, so Show can select within it.
    ValueTables::Fill(interval, IntervalTable());
    ValueTables::Show(interval, IntervalTable(), user.logIntervalSeconds);
    auto* backlight = FindControlAs<QComboBox>(this, IDC_BACKLIGHT);
    // Backlight and watchdog include "On" only when the stored value is already 255.
    ValueTables::Fill(backlight, SecondsTable(user.backlightSeconds == 255));
    ValueTables::Show(backlight, SecondsTable(user.backlightSeconds == 255), user.backlightSeconds);
    auto* watchdog = FindControlAs<QComboBox>(this, IDC_WATCHDOG);
    ValueTables::Fill(watchdog, SecondsTable(user.watchdogSeconds == 255));
    ValueTables::Show(watchdog, SecondsTable(user.watchdogSeconds == 255), user.watchdogSeconds);

    FindControlAs<QLineEdit>(this, IDC_SITE)->setText(m_document->ExUserText());
    const auto check = [this](int id, bool on) {
        BitBinding::ShowCheck(FindControlAs<QCheckBox>(this, id), on);
    };
    check(IDC_LOGGING_ENABLED, user.loggingFlags[User::kLogEnabled]);
    check(IDC_LOG_VOLTS, user.loggingFlags[User::kLogBatteryVolts]);
    check(IDC_LOG_ALL_STEL, user.loggingFlags[User::kLogAllStelTwa]);
    // A set rolling flag selects choice 0 (Rolling); clear selects Stop.
    BitBinding::CheckRadio(m_rolling, user.loggingFlags[User::kLogRolling] ? 0 : 1);
    BitBinding::CheckRadio(m_twaDay, user.displayFlags[User::kDisplayTwa12Hours] ? 1 : 0);
    check(IDC_DISPLAY_ALL_PEAK, user.displayFlags[User::kDisplayAllPeaks]);
    check(IDC_DISPLAY_ALL_STEL, user.displayFlags[User::kDisplayAllStelTwa]);
    check(IDC_DISABLE_AUDIO_OPTION, user.displayFlags[User::kDisplayOfferDisableAudio]);
    BitBinding::CheckRadio(m_leds, user.displayFlags[User::kDisplayFlashingTopLeds] ? 1 : 0);
    check(IDC_BEEPER, user.displayFlags[User::kDisplayBeeperOn]);
    check(IDC_AUTH_CAL_DUE, user.displayFlags[User::kDisplayAuthCalDueAlarm]);
    check(IDC_USER_CAL_DUE, user.displayFlags[User::kDisplayUserCalDueAlarm]);

    auto* auth = FindControlAs<QSlider>(this, IDC_AUTH_SLIDER);
    auto* userSlider = FindControlAs<QSlider>(this, IDC_USER_SLIDER);
    {
        // Signals are blocked so the range and value changes do not run the label handlers.
        const QSignalBlocker a(auth), u(userSlider);
        // The upper bound is at least 1, from HW_CONFIG's longest days, and QSlider clamps values
        // to its range. A stored 0 shows as 1, and a stored 400 with a longest of 365 shows 365.
        auth->setRange(1, std::max(1, blocks.hwConfig.longestAuthCalDueDays));
        auth->setValue(user.authCalDueDays);
        userSlider->setRange(1, std::max(1, blocks.hwConfig.longestUserCalDueDays));
        userSlider->setValue(user.userCalDueDays);
    }
    // These are the clamped values, so OnKillActive writes a day count only when the user moves
    // the slider away from what was shown.
    m_authShown = auth->value();
    m_userShown = userSlider->value();
    // The same words as the label the slider keeps up to date ("1 day", "n days").
    FindControlAs<QLabel>(this, IDC_AUTH_DAYS)->setText(DaysText(user.authCalDueDays));
    FindControlAs<QLabel>(this, IDC_USER_DAYS)->setText(DaysText(user.userCalDueDays));

    // Without service feature 1 the auth warning is forced on and cannot be changed; with it, the
    // box shows the stored flag and is enabled.
    const bool service = m_host && m_host->HasServiceFeature(1);
    auto* authCheck = FindControlAs<QCheckBox>(this, IDC_AUTH_CAL_DUE);
    if (!service)
        authCheck->setChecked(true);
    authCheck->setEnabled(service);
    auto* userCheck = FindControlAs<QCheckBox>(this, IDC_USER_CAL_DUE);
    userCheck->setEnabled(true);
    // The mandatory bit forces the user warning on and locks it; otherwise the box stays enabled
    // with its stored state.
    if (blocks.hwConfig.hardwareFlagsB[QR5400HWCfgBlock::kUserCalDueAlarmMandatoryBit]) {
        userCheck->setChecked(true);
        userCheck->setEnabled(false);
    }
    // Runs after both boxes are final, so the forced checks also enable their sliders.
    UpdateSliderEnables();

    FindControl(this, IDC_DISPLAY_ALL_STEL)
        ->setVisible(blocks.link.featureFlags[QR5400SourceLinkBlock::kStelTwaOptions]);
    // Log volts is offered only with service feature 1.
    FindControl(this, IDC_LOG_VOLTS)->setVisible(service);
    // The log-all box and the TWA radios appear only while the stored display-all-STEL flag is
    // set.
    const bool stel = user.displayFlags[User::kDisplayAllStelTwa];
    for (int id : {IDC_LOG_ALL_STEL, IDC_TWA_GROUP, IDC_8_HOUR, IDC_12_HOUR})
        FindControl(this, id)->setVisible(stel);
}

bool CConfigMain5400::OnKillActive()
{
    // Leaving never fails. Without a document or built pages, nothing is written.
    if (!m_document || !ArePagesBuilt())
        return true;
    User& user = m_document->Q5400Blocks().user;
    const auto checked = [this](int id) { return BitBinding::ReadCheck(FindControlAs<QCheckBox>(this, id)); };
    user.loggingFlags[User::kLogEnabled] = checked(IDC_LOGGING_ENABLED);
    const QString site = FindControlAs<QLineEdit>(this, IDC_SITE)->text();
    // The EX_USER text is replaced only when the user changed it.
    if (site != m_document->ExUserText())
        m_document->ExUserText() = site;
    // Both seconds lists are read through the table with "On", and the current stored value is
    // passed as Read's fallback.
    user.backlightSeconds = std::int32_t(ValueTables::Read(FindControlAs<QComboBox>(this, IDC_BACKLIGHT),
                                                           SecondsTable(true), user.backlightSeconds));
    user.displayFlags[User::kDisplayAllPeaks] = checked(IDC_DISPLAY_ALL_PEAK);
    user.displayFlags[User::kDisplayAllStelTwa] = checked(IDC_DISPLAY_ALL_STEL);
    user.logIntervalSeconds = std::int32_t(ValueTables::Read(FindControlAs<QComboBox>(this, IDC_LOG_INTERVAL),
                                                             IntervalTable(), user.logIntervalSeconds));
    // The log-all bit is stored set only when both boxes are checked.
    user.loggingFlags[User::kLogAllStelTwa] = checked(IDC_LOG_ALL_STEL) && checked(IDC_DISPLAY_ALL_STEL);
    const int rolling = BitBinding::CheckedRadio(m_rolling);
    // A radio group with no checked button leaves its flag as stored.
    if (rolling >= 0)
        user.loggingFlags[User::kLogRolling] = rolling == 0;
    const int day = BitBinding::CheckedRadio(m_twaDay);
    if (day >= 0)
        user.displayFlags[User::kDisplayTwa12Hours] = day == 1;
    user.displayFlags[User::kDisplayBeeperOn] = checked(IDC_BEEPER);
    user.watchdogSeconds = std::int32_t(ValueTables::Read(FindControlAs<QComboBox>(this, IDC_WATCHDOG),
                                                          SecondsTable(true), user.watchdogSeconds));
    const int leds = BitBinding::CheckedRadio(m_leds);
    if (leds >= 0)
        user.displayFlags[User::kDisplayFlashingTopLeds] = leds == 1;
    user.displayFlags[User::kDisplayOfferDisableAudio] = checked(IDC_DISABLE_AUDIO_OPTION);
    // Without service feature 1 the auth box was forced on at activation, so the flag is stored
    // set.
    user.displayFlags[User::kDisplayAuthCalDueAlarm] = checked(IDC_AUTH_CAL_DUE);
    user.displayFlags[User::kDisplayUserCalDueAlarm] = checked(IDC_USER_CAL_DUE);
    const int auth = FindControlAs<QSlider>(this, IDC_AUTH_SLIDER)->value();
    // Each day count is written only if its slider moved from the value shown at activation.
    if (auth != m_authShown)
        user.authCalDueDays = auth;
    const int days = FindControlAs<QSlider>(this, IDC_USER_SLIDER)->value();
    if (days != m_userShown)
        user.userCalDueDays = days;
    // While hidden, the box still holds the state OnSetActive gave it, so the stored bit is
    // written back unchanged.
    user.loggingFlags[User::kLogBatteryVolts] = checked(IDC_LOG_VOLTS);
    return true;
}
