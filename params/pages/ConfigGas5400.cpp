/*
 * Builds the page for one gas channel and edits that channel's user settings block in the
 * document. The page has six alarm rows (enable check box, label, edit), four calibration edits,
 * the logging options and read-only sensor details. OnSetActive shows each level as text through
 * the channel's config block and keeps the shown raw value and text. OnKillActive writes an
 * unchanged text back as that exact raw value and re-parses only edited text. ValidateAlarms
 * enforces required latching alarms, the high alarms' range and high-above-low order. It runs on
 * activation, when a row is unchecked, and before and after the write on leave. A file-wide
 * g_validating flag blocks nested runs across all instances of the page until Fail or success
 * clears it.
 */
#include "params/pages/ConfigGas5400.h"

#include <cmath>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QVBoxLayout>

#include "controls/ControlId.h"
#include "data/params/AlarmOrder.h"
#include "params/ConfigDoc.h"
#include "params/ConfigHost.h"
#include "params/pages/BitBinding.h"
#include "params/pages/PageControls.h"
#include "params/pages/ValueTable.h"
#include "platform/Prompt.h"
#include "tables/NameTables.h"
#include "tables/Translation.h"

namespace {

using PageControls::Make;
using PageControls::T;

// One check for all pages of the class.
bool g_validating = false;

// The CH_CONFIG flags the page reads.
constexpr int kLowAlarms = QR5400ChCfgBlock::kLowAlarms;
constexpr int kStelTwa = QR5400ChCfgBlock::kStelTwa;

// The STEL period list over the channel's period code (options bits 4-5): codes 0, 1 and 2 are 15, 30
// and 60 minutes; code 3 is shown as read and kept.
const ValueTable& StelPeriodTable()
{
    static constexpr ValueRow kPeriods[] = {{0, "15 minutes", 0}, {1, "30 minutes", 1}, {2, "60 minutes", 2}};
    static const ValueTable table{kPeriods, -1, std::nullopt, "period code %1"};
    return table;
}

// The number a level text reads as (C locale); 0 when it holds none.
double TextNumber(const QString& text)
{
    // Parses in the C locale after trimming, so "12.5 " reads as 12.5. Text that does not parse,
    // or gives infinity or NaN, reads as 0.
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

// Indexes 0-5 are the alarm rows (high latching, high non-latching, low latching, low
// non-latching, STEL, TWA) and 6-9 the calibration levels. `index` must lie in 0..kLevels-1.
std::int32_t* UserLevel(QR5400UserChSettingsBlock& user, int index)
{
    std::int32_t* levels[CConfigGas5400::kLevels] = {
        &user.highLatchingAlarm,         &user.highNonLatchingAlarm,   &user.lowLatchingAlarm,
        &user.lowNonLatchingAlarm,       &user.stelLatchingAlarm,      &user.twaLatchingAlarm,
        &user.calibrationLevel,          &user.secondCalibrationLevel, &user.authCalibrationLevel,
        &user.secondAuthCalibrationLevel};
    return levels[index];
}

} // namespace

CConfigGas5400::CConfigGas5400(ConfigHost* host, QWidget* parent)
    : CConfigGas(kTemplateId, QString(), parent), m_host(host)
{
    // Each alarm row sits in its own line widget, kept in m_rows, so ApplyVisibility can hide the
    // whole row at once.
    auto* alarms = Make<QGroupBox>(this, IDC_ALARM_GROUP);
    auto* ag = new QVBoxLayout(alarms);
    for (int row = 0; row < kAlarmRows; ++row) {
        auto* line = new QWidget(alarms);
        auto* lg = new QHBoxLayout(line);
        lg->setContentsMargins(0, 0, 0, 0);
        auto* enable = Make<QCheckBox>(line, kEnableIds[std::size_t(row)]);
        auto* label = Make<QLabel>(line, kRowLabelIds[std::size_t(row)]);
        label->setMinimumWidth(130);
        auto* edit = Make<QLineEdit>(line, kLevelIds[std::size_t(row)]);
        edit->setMaximumWidth(100);
        lg->addWidget(enable);
        lg->addWidget(label);
        lg->addWidget(edit);
        lg->addStretch(1);
        ag->addWidget(line);
        m_rows[std::size_t(row)] = line;
        // clicked fires only on user interaction, not on a programmatic setChecked.
        connect(enable, &QCheckBox::clicked, this, [this, row] { OnEnableClicked(row); });
    }
    ag->addStretch(1);

    auto* cal = Make<QGroupBox>(this, IDC_CAL_GROUP);
    auto* cg = new QGridLayout(cal);
    const int calLabels[] = {IDC_CAL_LABEL, IDC_CAL2_LABEL, IDC_AUTH_CAL_LABEL, IDC_AUTH_CAL2_LABEL};
    // The calibration edits use the level ids after the alarm rows, so they map to UserLevel
    // indexes 6-9 and have no enable check box.
    for (int i = 0; i < 4; ++i) {
        cg->addWidget(Make<QLabel>(cal, calLabels[i]), i, 0);
        auto* edit = Make<QLineEdit>(cal, kLevelIds[std::size_t(kAlarmRows + i)]);
        edit->setMaximumWidth(100);
        cg->addWidget(edit, i, 1);
    }
    cg->setColumnStretch(2, 1);

    auto* logging = Make<QGroupBox>(this, IDC_LOGGING_GROUP);
    auto* lgv = new QVBoxLayout(logging);
    lgv->addWidget(Make<QCheckBox>(logging, IDC_LOG_CHANNEL));
    auto* frame = Make<QGroupBox>(logging, IDC_MODE_FRAME);
    auto* fg = new QGridLayout(frame);
    m_mode = new QButtonGroup(this);
    const int modes[] = {IDC_INSTANTANEOUS, IDC_PEAK_HIGH, IDC_PEAK_LOW, IDC_AVERAGE};
    // Radio ids 0-3 (Instantaneous, Peak High, Peak Low, Average) are the values stored as
    // loggedValue. value % 2 gives the row and value / 2 the column, so Peak Low (2) lands at row
    // 0, column 1.
    for (int value = 0; value < 4; ++value) {
        auto* radio = Make<QRadioButton>(frame, modes[value]);
        m_mode->addButton(radio, value);
        fg->addWidget(radio, value % 2, value / 2);
    }
    lgv->addWidget(frame);
    auto* stel = Make<QWidget>(logging, IDC_STEL_FRAME);
    auto* sg = new QGridLayout(stel);
    sg->setContentsMargins(0, 0, 0, 0);
    sg->addWidget(Make<QLabel>(stel, IDC_STEL_PERIOD_LABEL), 0, 0);
    sg->addWidget(Make<QComboBox>(stel, IDC_STEL_PERIOD), 0, 1);
    sg->addWidget(Make<QLabel>(stel, IDC_LOG_ALL_LABEL), 1, 0);
    sg->addWidget(Make<QLabel>(stel, IDC_LOG_ALL), 1, 1);
    lgv->addWidget(stel);
    lgv->addStretch(1);

    auto* sensor = Make<QGroupBox>(this, IDC_SENSOR_GROUP);
    auto* sng = new QGridLayout(sensor);
    const int sensorRows[][2] = {{IDC_SENSOR_NAME_LABEL, IDC_SENSOR_NAME},
                                 {IDC_SENSOR_PART_LABEL, IDC_SENSOR_PART},
                                 {IDC_SENSOR_RANGE_LABEL, IDC_SENSOR_RANGE},
                                 {IDC_NDIR_LABEL, IDC_NDIR}};
    for (int i = 0; i < 4; ++i) {
        sng->addWidget(Make<QLabel>(sensor, sensorRows[i][0]), i, 0);
        sng->addWidget(Make<QLabel>(sensor, sensorRows[i][1]), i, 1);
    }
    sng->setColumnStretch(1, 1);

    auto* left = new QVBoxLayout;
    left->addWidget(alarms);
    left->addWidget(cal);
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(logging);
    right->addWidget(sensor);
    right->addStretch(1);
    // The alarm and calibration column and the logging and sensor column share the width equally.
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(right, 1);

    connect(FindControlAs<QCheckBox>(this, IDC_LOG_CHANNEL), &QCheckBox::clicked, this,
            [this] { OnLogChannelClicked(); });
}

// Codes 0-4 give a translated unit name; any other code gives an empty string.
QString CConfigGas5400::UnitsText(int unitsCode)
{
    static const char* const units[] = {"PPM", "%VOL", "%LEL", "PPB", "%RH"};
    return unitsCode >= 0 && unitsCode < 5 ? T(units[unitsCode]) : QString();
}

// Both limits are divided by 10^firstRangePlaces. For example, places 1 and upper range 1000 in
// PPM give "0.0PPM - 100.0PPM". In dual range the switch level closes the first part and opens the
// second, which is printed with the second range's places.
QString CConfigGas5400::RangeText(const QR5400ChCfgBlock& channel)
{
    const QString u = UnitsText(channel.unitsCode);
    const int d = channel.firstRangePlaces, d2 = channel.secondRangePlaces;
    const float scale = std::pow(10.0f, float(d));
    const float s = float(channel.rangeSwitchLevel) / scale;
    const float t = float(channel.upperRange) / scale;
    const auto part = [&u](int places, float value) {
        return QString::number(double(value), 'f', places) + u;
    };
    if (!channel.sensorFlags[QR5400ChCfgBlock::kDualRange])
        return part(d, 0) + QStringLiteral(" - ") + part(d, t);
    return part(d, 0) + QStringLiteral(" - ") + part(d, s) + QStringLiteral(", ") + part(d2, s) +
           QStringLiteral(" - ") + part(d2, t);
}

// A text whose value lies at or below the switch level, or any text on a single-range channel or
// with a zero divisor, is read in the first range. Above the switch level it is re-read in the
// second range's places and multiplied by the divisor. A product past the int32 maximum stores 0.
std::int32_t CConfigGas5400::LevelFromEdit(const QR5400ChCfgBlock& channel, const QString& text)
{
    const std::int32_t first = channel.ValueFromText(text);
    if (!channel.sensorFlags[QR5400ChCfgBlock::kDualRange] || channel.secondRangeDivisor == 0 ||
        first <= channel.rangeSwitchLevel)
        return first;
    // Shown in the second range: the text is level / divisor in the second range's places.
    const std::int64_t second = QR5400ChCfgBlock::LevelFromText(text, channel.secondRangePlaces);
    const std::int64_t raw = second * channel.secondRangeDivisor;
    return raw > 2147483647 ? 0 : std::int32_t(raw);
}

// Null without a document or for a channel outside 0..kSlots-1; otherwise it points into the
// document's own block array.
QR5400ChCfgBlock* CConfigGas5400::Config() const
{
    if (!m_document || m_channel < 0 || m_channel >= ConfigDocCore::kSlots)
        return nullptr;
    return &m_document->Q5400Blocks().chConfig[std::size_t(m_channel)];
}

bool CConfigGas5400::IsControlShown(int controlId) const
{
    const QWidget* w = FindControl(this, controlId);
    return w && w->isVisibleTo(this);
}

// Visible alarm rows are sorted by the vertical position of their edits in page coordinates; rows
// at the same height keep row order because the pairs compare the row index second.
std::vector<int> CConfigGas5400::ShownRowsInOrder() const
{
    std::vector<std::pair<int, int>> shown;
    for (int row = 0; row < kAlarmRows; ++row) {
        const QWidget* edit = FindControl(this, kLevelIds[std::size_t(row)]);
        if (edit->isVisibleTo(this))
            shown.push_back({edit->mapTo(this, QPoint(0, 0)).y(), row});
    }
    std::sort(shown.begin(), shown.end());
    std::vector<int> rows;
    for (const auto& s : shown)
        rows.push_back(s.second);
    return rows;
}

bool CConfigGas5400::Enabled(int row) const
{
    return FindControlAs<QCheckBox>(this, kEnableIds[std::size_t(row)])->isChecked();
}

// Each row's edit and label follow its check box; the box itself stays usable.
void CConfigGas5400::UpdateEnables()
{
    for (int row = 0; row < kAlarmRows; ++row) {
        const bool on = Enabled(row);
        FindControl(this, kLevelIds[std::size_t(row)])->setEnabled(on);
        FindControl(this, kRowLabelIds[std::size_t(row)])->setEnabled(on);
    }
}

// Does nothing without a channel block. Later calls override earlier ones for ids they share: the
// STEL frame, period and log-all controls end up following the STEL/TWA condition rather than the
// logging flag.
void CConfigGas5400::ApplyVisibility()
{
    const QR5400ChCfgBlock* channel = Config();
    if (!channel)
        return;
    const QR5400UserSettingsBlock& user = m_document->Q5400Blocks().user;
    const auto show = [this](std::initializer_list<int> ids, bool on) {
        for (int id : ids)
            FindControl(this, id)->setVisible(on);
    };
    const bool logging = user.loggingFlags[QR5400UserSettingsBlock::kLogEnabled];
    show({IDC_LOGGING_GROUP, IDC_LOG_CHANNEL, IDC_INSTANTANEOUS, IDC_PEAK_LOW, IDC_AVERAGE, IDC_PEAK_HIGH,
          IDC_STEL_FRAME, IDC_STEL_PERIOD, IDC_LOG_ALL_LABEL, IDC_LOG_ALL, IDC_MODE_FRAME},
         logging);
    // The mode and STEL controls stay visible but are greyed out unless "Log this Channel" is
    // checked.
    const bool logChannel = FindControlAs<QCheckBox>(this, IDC_LOG_CHANNEL)->isChecked();
    for (int id : {IDC_INSTANTANEOUS, IDC_PEAK_LOW, IDC_AVERAGE, IDC_PEAK_HIGH, IDC_STEL_FRAME,
                   IDC_STEL_PERIOD, IDC_LOG_ALL_LABEL, IDC_LOG_ALL, IDC_MODE_FRAME})
        FindControl(this, id)->setEnabled(logChannel);

    const bool stel =
        channel->sensorFlags[kStelTwa] && user.displayFlags[QR5400UserSettingsBlock::kDisplayAllStelTwa];
    show({1710, 1724, 1716, 1711, 1719, 1717, IDC_STEL_FRAME, IDC_STEL_PERIOD, IDC_STEL_PERIOD_LABEL,
          IDC_LOG_ALL_LABEL, IDC_LOG_ALL},
         stel);
    const bool low = channel->sensorFlags[kLowAlarms];
    show({1708, 1722, 1714, 1709, 1723, 1715}, low);

    const bool second = channel->sensorFlags3[QR5400ChCfgBlock::kSecondCalibrationLevel];
    // The authentic calibration levels appear only with service feature 1, and their second level
    // also needs the second-calibration flag.
    const bool service = m_host && m_host->HasServiceFeature(1);
    show({IDC_AUTH_CAL_LABEL, 1737}, service);
    show({IDC_AUTH_CAL2_LABEL, 1738}, service && second);
    show({IDC_CAL2_LABEL, 1736}, second);

    // Rows 0 and 1 always; the visible rows follow each other in row order (the layout places them).
    const bool rowShown[kAlarmRows] = {true, true, low, low, stel, stel};
    for (int row = 0; row < kAlarmRows; ++row)
        m_rows[std::size_t(row)]->setVisible(rowShown[row]);
}

// Needs the channel block and built pages. All captions are set on every activation so they follow
// the current translation.
void CConfigGas5400::OnSetActive()
{
    QR5400ChCfgBlock* channel = Config();
    if (!channel || !ArePagesBuilt())
        return;
    const ConfigDocCore::QR5400Set& blocks = m_document->Q5400Blocks();
    const QR5400UserChSettingsBlock& user = blocks.chUser[std::size_t(m_channel)];
    // Sets a button's text, a group box's title, or otherwise a label's text, depending on the
    // control found under the id.
    const auto label = [this](int id, const QString& text) {
        if (auto* button = FindControlAs<QAbstractButton>(this, id))
            button->setText(text);
        else if (auto* box = FindControlAs<QGroupBox>(this, id))
            box->setTitle(text);
        else
            FindControlAs<QLabel>(this, id)->setText(text);
    };
    const struct
    {
        int id;
        const char* text;
    } rowTexts[] = {{1720, "High Latching"}, {1721, "High Non-Latching"},
                    {1722, "Low Latching"},  {1723, "Low Non-Latching"},
                    {1724, "STEL"},          {1719, "TWA"}};
    for (const auto& r : rowTexts)
        label(r.id, T(r.text) + QStringLiteral(":"));
    const struct
    {
        int id;
        const char* text;
    } texts[] = {{1732, "Channel Logging Options"},
                 {1718, "Log this Channel"},
                 {1021, "Instantaneous"},
                 {1229, "Peak Low"},
                 {1022, "Average"},
                 {1024, "Peak High"},
                 {1258, "Log All Stel/TWA:"},
                 {1743, "STEL Period"},
                 {1742, "Cal Level:"},
                 {1741, "Cal Level (2nd):"},
                 {1740, "Auth Cal Level:"},
                 {1739, "Auth Cal Level (2nd):"},
                 {1783, "Sensor Information"},
                 {1785, "Sensor Name:"},
                 {1784, "Sensor Part Number:"},
                 {1786, "Sensor Range:"},
                 {1730, "NDIR Sensor:"}};
    for (const auto& t : texts)
        label(t.id, T(t.text));

    auto* period = FindControlAs<QComboBox>(this, IDC_STEL_PERIOD);
    ValueTables::Fill(period, StelPeriodTable());
    // The list shows the channel's stored period code; ValueTable handles a code outside the three
    // rows.
    ValueTables::Show(period, StelPeriodTable(), user.stelPeriod);

    label(IDC_SENSOR_NAME, GetFamilySensorText(channel->sensorCode, 4));
    // The part number is the fixed prefix followed by the sensor code.
    label(IDC_SENSOR_PART, QStringLiteral("28-04%1").arg(channel->sensorCode));
    label(IDC_SENSOR_RANGE, RangeText(*channel));
    label(IDC_NDIR, channel->sensorFlags[QR5400ChCfgBlock::kNdir] ? T("Yes") : T("No"));

    auto& editable = m_document->Q5400Blocks().chUser[std::size_t(m_channel)];
    for (int i = 0; i < kLevels; ++i) {
        // The raw value and its text are kept as shown so OnKillActive can tell an untouched edit
        // and write the exact raw value back without re-rounding.
        m_shownRaw[std::size_t(i)] = *UserLevel(editable, i);
        m_shownText[std::size_t(i)] = channel->ValueToText(m_shownRaw[std::size_t(i)]);
        FindControlAs<QLineEdit>(this, kLevelIds[std::size_t(i)])->setText(m_shownText[std::size_t(i)]);
    }
    BitBinding::ShowCheck(FindControlAs<QCheckBox>(this, IDC_LOG_CHANNEL), user.logChannel);
    // Only the low two bits of loggedValue select the mode radio.
    BitBinding::CheckRadio(m_mode, user.loggedValue & 0x03);
    label(IDC_LOG_ALL, blocks.user.loggingFlags[QR5400UserSettingsBlock::kLogAllStelTwa]
                           ? QStringLiteral("On")
                           : QStringLiteral("Off"));
    const QString units = UnitsText(channel->unitsCode);
    label(IDC_ALARM_GROUP, QStringLiteral("%1 (%2 %3)").arg(T("Alarm Levels"), T("Units in"), units));
    label(IDC_CAL_GROUP, QStringLiteral("%1 (%2 %3)").arg(T("Calibration Levels"), T("Units in"), units));

    // A row starts checked only when its shown text reads nonzero, so a stored 0 means the alarm
    // is not set.
    for (int row = 0; row < kAlarmRows; ++row)
        BitBinding::ShowCheck(FindControlAs<QCheckBox>(this, kEnableIds[std::size_t(row)]),
                              TextNumber(m_shownText[std::size_t(row)]) != 0.0);
    UpdateEnables();
    ApplyVisibility();
    // Validation runs at once, so a missing required alarm is reported, and its row checked, as
    // soon as the page opens.
    ValidateAlarms();
}

bool CConfigGas5400::Fail(int row, const char* text)
{
    return Fail(row, QString::fromLatin1(text));
}

// Shows the message, re-checks the row's enable box, focuses and selects its edit, and clears
// g_validating so the next validation can run. It always returns false.
bool CConfigGas5400::Fail(int row, const QString& text)
{
    Prompt::current().information(text);
    BitBinding::ShowCheck(FindControlAs<QCheckBox>(this, kEnableIds[std::size_t(row)]), true);
    UpdateEnables();
    auto* edit = FindControlAs<QLineEdit>(this, kLevelIds[std::size_t(row)]);
    edit->setFocus();
    edit->selectAll();
    g_validating = false;
    return false;
}

// A nested call while a validation is running returns false. The checks run in a fixed order and
// the first failure reports and stops. Without a channel block everything passes.
bool CConfigGas5400::ValidateAlarms()
{
    if (g_validating)
        return false;
    const QR5400ChCfgBlock* channel = Config();
    if (!channel)
        return true;
    g_validating = true;
    const auto& f = channel->sensorFlags;
    if (f[QR5400ChCfgBlock::kHighLatchingRequired] && !Enabled(0))
        return Fail(0, "Latching High Alarm must be set!!!");
    if (f[kLowAlarms] && f[QR5400ChCfgBlock::kLowLatchingRequired] && !Enabled(2))
        return Fail(2, "Low Latching Alarm must be set!!!");
    if (f[kStelTwa] && f[QR5400ChCfgBlock::kStelTwaLatchingRequired]) {
        if (!Enabled(4))
            return Fail(4, "STEL Latching Alarm must be set!!!");
        if (!Enabled(5))
            return Fail(5, "TWA Latching Alarm must be set!!!");
    }
    // limit = upperRange / 10^firstRangePlaces. For example, 1000 with 1 place gives 100.0, and a
    // high alarm passes only for 0 ≤ value < 100, so 100 itself fails. Only rows 0 and 1 are
    // range-checked, and their text is read whether or not the row is checked.
    const double limit = double(channel->upperRange) / std::pow(10.0, channel->firstRangePlaces);
    const auto within = [this, limit](int row) {
        const double value = TextNumber(FindControlAs<QLineEdit>(this, kLevelIds[std::size_t(row)])->text());
        return value < limit && value >= 0.0;
    };
    if (!within(0))
        return Fail(0, "Latching High Alarm must be below the sensor overflow value and greater than 0!!!");
    if (!within(1))
        return Fail(1,
                    "Non Latching High Alarm must be below the sensor overflow value and greater than 0!!!");
    // No set high alarm below a set low alarm (rows 2 and 3 exist with the low-alarms flag).
    if (f[kLowAlarms]) {
        const auto level = [this](int row, const char* field) {
            const QString text = FindControlAs<QLineEdit>(this, kLevelIds[std::size_t(row)])->text().trimmed();
            return AlarmOrder::Level{QString::fromLatin1(field), Enabled(row) ? TextNumber(text) : 0.0, text};
        };
        if (const std::optional<AlarmOrder::Inversion> inverted =
                AlarmOrder::Refusal({level(0, "High Latching Alarm"), level(1, "High Non-Latching Alarm")},
                                    {level(2, "Low Latching Alarm"), level(3, "Low Non-Latching Alarm")}))
            return Fail(int(inverted->high), inverted->message); // rows 0 and 1 are the high alarms
    }
    // Reached only when every check passed.
    g_validating = false;
    return true;
}

// Unchecking re-validates, which may check the row again through Fail if the alarm is required;
// checking moves the focus to the row's edit.
void CConfigGas5400::OnEnableClicked(int row)
{
    UpdateEnables();
    if (!Enabled(row)) {
        ValidateAlarms();
    } else {
        auto* edit = FindControlAs<QLineEdit>(this, kLevelIds[std::size_t(row)]);
        edit->setFocus();
        edit->selectAll();
    }
}

void CConfigGas5400::OnLogChannelClicked()
{
    ApplyVisibility();
}

// Leaving is allowed without a channel block or built pages, and once the sheet has discarded.
bool CConfigGas5400::OnKillActive()
{
    const QR5400ChCfgBlock* channel = Config();
    if (!channel || !ArePagesBuilt() || IsDiscarded())
        return true;
    // A row whose text reads 0 is unchecked first, so a typed 0 counts as "not set" and meets the
    // required-alarm checks.
    for (int row = 0; row < kAlarmRows; ++row) {
        if (TextNumber(FindControlAs<QLineEdit>(this, kLevelIds[std::size_t(row)])->text()) == 0.0)
            BitBinding::ShowCheck(FindControlAs<QCheckBox>(this, kEnableIds[std::size_t(row)]), false);
    }
    UpdateEnables();
    if (!ValidateAlarms())
        return false;

    QR5400UserChSettingsBlock& user = m_document->Q5400Blocks().chUser[std::size_t(m_channel)];
    // The period list's selection replaces stelPeriod; the current value is passed as the
    // fallback.
    user.stelPeriod = std::int32_t(
        ValueTables::Read(FindControlAs<QComboBox>(this, IDC_STEL_PERIOD), StelPeriodTable(), user.stelPeriod));
    for (int i = 0; i < kLevels; ++i) {
        const QString text = FindControlAs<QLineEdit>(this, kLevelIds[std::size_t(i)])->text();
        // For example, a level shown as "12.5" from raw 125 writes 125 back unchanged; only edited
        // text goes through LevelFromEdit.
        std::int32_t raw =
            text == m_shownText[std::size_t(i)] ? m_shownRaw[std::size_t(i)] : LevelFromEdit(*channel, text);
        // An unchecked alarm row stores 0 whatever its edit holds; calibration levels (indexes 6
        // and up) have no such rule.
        if (i < kAlarmRows && !Enabled(i))
            raw = 0;
        *UserLevel(user, i) = raw;
    }
    user.logChannel = BitBinding::ReadCheck(FindControlAs<QCheckBox>(this, IDC_LOG_CHANNEL));
    const int mode = BitBinding::CheckedRadio(m_mode);
    if (mode >= 0)
        user.loggedValue = mode;
    // Validation runs again after the write and decides the result; the document already holds the
    // new values even if it fails.
    return ValidateAlarms();
}
