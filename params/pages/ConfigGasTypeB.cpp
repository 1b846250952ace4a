/*
 * Builds and runs the settings page of one gas channel on the type B units. The constructor lays
 * out the alarm level edits, the STEL period, the logging mode, the display units, the latching
 * check and the calibration row, and SetChannel names the channel's sensor. OnSetActive decodes
 * the channel's text record (little-endian 16-bit levels at fixed offsets) and shows only the rows
 * that the image's device code and the sensor flags allow, remembering which levels it read.
 * OnKillActive checks those levels and refuses on the first bad one; only after every check passes
 * does it write the record bytes back, so OnSetActive must have run for the current channel first.
 */
#include "params/pages/ConfigGasTypeB.h"

#include <type_traits>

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

#include "comms/CommsBase.h"
#include "controls/ControlId.h"
#include "data/params/AlarmOrder.h"
#include "params/ConfigDoc.h"
#include "params/ConfigHost.h"
#include "params/pages/BitBinding.h"
#include "params/pages/PageControls.h"
#include "params/pages/TypeBGasRules.h"
#include "platform/Prompt.h"
#include "tables/Translation.h"

namespace {

using PageControls::Make;
using PageControls::T;

constexpr int kRecord = 200;
constexpr int kRecordSize = 100;
// The image bit that the latching check box is shown from and stored to through BitBinding.
constexpr ImageBit kLatching{30, 5};
// The offset of the overflow limit in the image: bytes 306 and 307 are read little-endian as the
// upper bound of every level, so 0x10 and 0x27 give 10000.
constexpr int kOverflow = 306;

// The controls the rules may hide; shown again on every activation.
constexpr int kArrangedControls[] = {1315, 1316, 1139, 1141, 1317, 1318, 1319, 1320, 1052,
                                     1060, 1061, 1068, 1357, 1358, 1021, 1022, 1023, 1024,
                                     1359, 1071, 1072, 1073, 1124, 1306, 1307, 1308};
// The controls of each level (edit, label, group box).
constexpr int kHighRow[] = {1315, 1052, 1317};
constexpr int kLowRow[] = {1316, 1060, 1318};
// These rows are hidden together: a channel shows both the STEL and TWA rows or neither.
constexpr int kStelTwaRows[] = {1061, 1139, 1357, 1358, 1319, 1068, 1141, 1320};
constexpr int kCalRow[] = {1306, 1308, 1307};

// Shown when the calibration level fails its range. That range starts at 1, so a calibration level
// of 0 gets this text.
const char* const kCalLevelText = "Cal Level must be higher than 0 and less than the sensor overflow limit!";
const char* const kLevelText = "Alarm level is out of range.";

// Builds one level row: a group box with its label in column 0 and its edit in column 1 of a grid.
// The edit is found later by its id, not through the returned box.
QGroupBox* LevelGroup(QWidget* parent, int groupId, int labelId, int editId)
{
    auto* group = Make<QGroupBox>(parent, groupId);
    auto* layout = new QGridLayout(group);
    layout->addWidget(Make<QLabel>(group, labelId), 0, 0);
    layout->addWidget(Make<QLineEdit>(group, editId), 0, 1);
    return group;
}

} // namespace

CConfigGasTypeB::CConfigGasTypeB(ConfigHost* host, QWidget* parent)
    : CConfigGas(kTemplateId, QString(), parent), m_host(host)
{
    // Placeholder text until SetChannel replaces it with the channel's sensor name and resolution.
    auto* sensor =
        Make<QLabel>(this, IDC_SENSOR_TEXT, QStringLiteral("Temperature Sensor\nRange -20C to +50C"));
    auto* notWritten =
        Make<QLabel>(this, IDC_NOT_WRITTEN, T("These settings are not written to the instrument"));
    QFont bold = notWritten->font();
    bold.setBold(true);
    notWritten->setFont(bold);
    // Stays hidden until OnSetActive finds the page read-only.
    notWritten->setVisible(false);

    auto* stel = Make<QGroupBox>(this, IDC_STEL_GROUP);
    auto* sg = new QGridLayout(stel);
    sg->addWidget(Make<QLabel>(stel, IDC_STEL_LABEL), 0, 0);
    sg->addWidget(Make<QLineEdit>(stel, IDC_STEL), 0, 1);
    sg->addWidget(Make<QLabel>(stel, IDC_PERIOD_LABEL), 1, 0);
    sg->addWidget(Make<QComboBox>(stel, IDC_PERIOD), 1, 1);

    auto* left = new QVBoxLayout;
    left->addWidget(LevelGroup(this, IDC_HIGH_GROUP, IDC_HIGH_LABEL, IDC_HIGH));
    left->addWidget(LevelGroup(this, IDC_LOW_GROUP, IDC_LOW_LABEL, IDC_LOW));
    left->addWidget(stel);
    left->addWidget(LevelGroup(this, IDC_TWA_GROUP, IDC_TWA_LABEL, IDC_TWA));
    left->addStretch(1);

    auto* mode = Make<QGroupBox>(this, IDC_MODE_GROUP);
    auto* mg = new QVBoxLayout(mode);
    m_mode = new QButtonGroup(this);
    int id = 0;
    // Radio ids follow this list (Instantaneous 0, Average 1, Peak High 2, Peak Low 3). The choice
    // checked and read through m_mode is one of these ids.
    for (int control : {IDC_INSTANTANEOUS, IDC_AVERAGE, IDC_PEAK_HIGH, IDC_PEAK_LOW}) {
        auto* radio = Make<QRadioButton>(mode, control);
        m_mode->addButton(radio, id++);
        mg->addWidget(radio);
    }
    auto* units = Make<QGroupBox>(this, IDC_UNITS_GROUP);
    auto* ug = new QVBoxLayout(units);
    m_units = new QButtonGroup(this);
    id = 0;
    // The ids are PPM 0, %VOL 1 and %LEL 2; DisplayUnits' choice is checked against them.
    for (int control : {IDC_PPM, IDC_VOL, IDC_LEL}) {
        auto* radio = Make<QRadioButton>(units, control);
        radio->setEnabled(false); // shown only: the unit keeps its display units
        m_units->addButton(radio, id++);
        ug->addWidget(radio);
    }
    auto* cal = new QHBoxLayout;
    cal->addWidget(Make<QLabel>(this, IDC_CAL_LEVEL_LABEL));
    cal->addWidget(Make<QLineEdit>(this, IDC_CAL_LEVEL));
    cal->addWidget(Make<QLabel>(this, IDC_CAL_UNITS_LABEL));

    auto* right = new QVBoxLayout;
    right->addWidget(mode);
    right->addWidget(units);
    right->addWidget(Make<QCheckBox>(this, IDC_LATCHING));
    right->addLayout(cal);
    right->addStretch(1);

    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(sensor);
    layout->addWidget(notWritten);
    layout->addLayout(columns);
    layout->addStretch(1);

    // m_levels is filled by position here but indexed by Level later, so this order has to follow
    // the Level enumerators' values.
    const int edits[LevelCount] = {IDC_HIGH, IDC_LOW, IDC_STEL, IDC_TWA, IDC_CAL_LEVEL};
    for (int i = 0; i < LevelCount; ++i)
        m_levels[std::size_t(i)] = LevelBinding(FindControlAs<QLineEdit>(this, edits[i]), 0, 0, 65535);
}

void CConfigGasTypeB::SetChannel(CConfigDoc* document, int channel)
{
    CConfigGas::SetChannel(document, channel);
    if (!document)
        return;
    const double scale = Scale();
    FindControlAs<QLabel>(this, IDC_SENSOR_TEXT)
        ->setText(QStringLiteral("%1\n%2: %3 %4")
                      .arg(document->GetChannelSensorName(channel), T("Resolution"))
                      .arg(TypeBGasRules::ScaleDecimals(scale))
                      .arg(T("decimal places")));
}

// Image byte 0 is the device code that picks the rows shown; it is 0 without a document.
int CConfigGasTypeB::DeviceCode() const
{
    return m_document ? m_document->GetImageByte(0) : 0;
}

// The channel's power of ten as a double, or 1.0 without a document. SetChannel turns it into the
// number of decimal places shown.
double CConfigGasTypeB::Scale() const
{
    return m_document ? double(m_document->GetChannelPower10(m_channel)) : 1.0;
}

// Checks visibility relative to the page, so the answer holds while the page itself is hidden. An
// unknown id answers false.
bool CConfigGasTypeB::IsControlShown(int controlId) const
{
    const QWidget* w = FindControl(this, controlId);
    return w && w->isVisibleTo(this);
}

void CConfigGasTypeB::OnSetActive()
{
    if (m_host)
        m_host->ApplyLanguageFont(this);
    if (!m_document || !ArePagesBuilt())
        return;
    const CConfigDoc& doc = *m_document;
    const QByteArray record = doc.GetChannelText(m_channel);
    // Bytes past the record's end read as 0, so a short record shows zero levels.
    const auto at = [&record](int i) {
        return i < record.size() ? std::uint8_t(record[i]) : std::uint8_t(0);
    };
    // Little-endian: bytes 0x2C and 0x01 give 300.
    const auto u16 = [&at](int i) { return std::int64_t(at(i) | (at(i + 1) << 8)); };
    // A record marked as having no sensor leaves the controls as they were and m_filled false, so
    // OnKillActive accepts without writing anything.
    m_filled = at(0) != ConfigDocCore::kNoSensor;
    if (!m_filled)
        return;

    const struct
    {
        int id;
        const char* text;
    } texts[] = {{1317, "Level"},
                 {1318, "Level"},
                 {1319, "Level"},
                 {1320, "Level"},
                 {1358, "Period"},
                 {1021, "Instantaneous"},
                 {1022, "Average"},
                 {1024, "Peak Low"},
                 {1023, "Peak High"},
                 {1071, "PPM"},
                 {1072, "%VOL"},
                 {1073, "%LEL"},
                 {1124, "Latching Alarms"},
                 {1306, "Calibration Level"},
                 {1307, "PPM"}};
    // Each id gets its translated text as a button if it is one, otherwise as a label.
    for (const auto& t : texts) {
        if (auto* button = FindControlAs<QAbstractButton>(this, t.id))
            button->setText(T(t.text));
        else
            FindControlAs<QLabel>(this, t.id)->setText(T(t.text));
    }
    const struct
    {
        int id;
        const char* text;
    } groups[] = {{1052, "Instantaneous High Alarm"},
                  {1060, "Instantaneous Low Alarm"},
                  {1359, "Logging Mode"},
                  {1070, "Display Units"},
                  {1061, "STEL Alarm"},
                  {1068, "TWA Alarm"}};
    for (const auto& g : groups)
        FindControlAs<QGroupBox>(this, g.id)->setTitle(T(g.text));
    auto* period = FindControlAs<QComboBox>(this, IDC_PERIOD);
    ValueTables::Fill(period, TypeBGasRules::PeriodTable());

    // Every control the rules may hide is shown first, so rows hidden for an earlier channel or
    // device come back before this channel's rules hide them again.
    for (int id : kArrangedControls)
        FindControl(this, id)->setVisible(true);
    const auto hide = [this](const auto& ids) {
        for (int id : ids)
            FindControl(this, id)->setVisible(false);
    };

    const int code = doc.GetImageByte(0);
    if (code == 133 || code == 128)
        FindControl(this, IDC_LATCHING)->setVisible(false);
    BitBinding::ShowCheck(FindControlAs<QCheckBox>(this, IDC_LATCHING), doc, kLatching);
    const std::uint16_t flags = TypeBGasRules::EffectiveFlags(code, doc.GetChannelSensorFlags(m_channel));

    const TypeBGasRules::Choice mode = TypeBGasRules::LoggingMode(code, flags, at(4));
    hide(mode.hidden);
    BitBinding::CheckRadio(m_mode, mode.choice);

    const CCommsBase* comms = m_host ? m_host->Comms() : nullptr;
    // Device type 3 on the connection is passed to DisplayUnits; without a host or a connection it
    // counts as false.
    const bool typeC = comms && comms->GetDeviceType() == 3;
    const TypeBGasRules::Choice units = TypeBGasRules::DisplayUnits(flags, at(2), typeC);
    hide(units.hidden);
    auto* ppm = FindControlAs<QRadioButton>(this, IDC_PPM);
    auto* vol = FindControlAs<QRadioButton>(this, IDC_VOL);
    // Temperature channels rename the first two unit buttons.
    if (flags & TypeBGasRules::kTemperature) {
        ppm->setText(T("Celsius"));
        vol->setText(T("Fahrenheit"));
    }
    BitBinding::CheckRadio(m_units, units.choice);

    const int decimals = doc.GetChannelDecimals(m_channel);
    const std::int64_t overflow = doc.GetImageByte(kOverflow) | (doc.GetImageByte(kOverflow + 1) << 8);
    for (LevelBinding& level : m_levels) {
        level.SetDecimals(decimals);
        level.SetRange(0, overflow);
    }
    // Only the calibration level starts at 1, so 0 is out of range for it but allowed as "off" for
    // the alarms.
    m_levels[Cal].SetRange(1, overflow);
    m_levelRead.fill(false);
    // Records whether each level came from the record. A level that was not read shows 0, and
    // OnKillActive neither checks it nor keeps its text.
    const auto show = [this](Level level, std::int64_t raw, bool read) {
        m_levelRead[level] = read;
        m_levels[level].Show(read ? raw : 0);
    };
    // Record offsets used here and in OnKillActive: units 2, mode 4, high 8-9, low 10-11, STEL
    // 12-13, period 14, TWA 15-16, calibration 17-18.
    show(High, u16(8), flags & TypeBGasRules::kHighAlarm);
    if (!(flags & TypeBGasRules::kHighAlarm))
        hide(kHighRow);
    show(Low, u16(10), flags & TypeBGasRules::kLowAlarm);
    if (!(flags & TypeBGasRules::kLowAlarm))
        hide(kLowRow);
    // STEL and TWA also need bits 1-3 of byte 3 to mask to 2. For example, 0x03 masks to 0x02 and
    // shows them, while 0x06 stays 0x06 and hides them.
    const bool stelTwa = (flags & TypeBGasRules::kStelTwa) && (at(3) & 0x0E) == 2;
    show(Stel, u16(12), stelTwa);
    show(Twa, u16(15), stelTwa);
    if (stelTwa)
        ValueTables::Show(period, TypeBGasRules::PeriodTable(), at(14));
    else
        period->setCurrentIndex(-1);
    if (!stelTwa)
        hide(kStelTwaRows);
    const bool cal = code == 128 || code == 133;
    show(Cal, u16(17), cal);
    if (!cal)
        hide(kCalRow);
    // Code 129 hides the logging mode group and its radios, but byte 4 is still written back from
    // the radio group on leaving.
    if (code == 129)
        hide(std::initializer_list<int>{IDC_MODE_GROUP, IDC_INSTANTANEOUS, IDC_AVERAGE, IDC_PEAK_HIGH,
                                        IDC_PEAK_LOW});

    // A read-only page shows the notice and locks every level edit, the period, latching and mode
    // controls; OnKillActive then writes nothing.
    const bool editable = !IsReadOnly();
    FindControl(this, IDC_NOT_WRITTEN)->setVisible(!editable);
    for (int id : {IDC_HIGH, IDC_LOW, IDC_STEL, IDC_TWA, IDC_CAL_LEVEL})
        FindControlAs<QLineEdit>(this, id)->setReadOnly(!editable);
    for (int id : {IDC_PERIOD, IDC_LATCHING, IDC_INSTANTANEOUS, IDC_AVERAGE, IDC_PEAK_HIGH, IDC_PEAK_LOW})
        FindControl(this, id)->setEnabled(editable);
}

// Shows the message, then enables and focuses the level's edit with its text selected. It always
// answers false, so the caller keeps the page.
bool CConfigGasTypeB::Refuse(Level level, const QString& text)
{
    Prompt::current().information(text);
    QLineEdit* edit = m_levels[level].Edit();
    edit->setEnabled(true);
    edit->setFocus();
    edit->selectAll();
    return false;
}

bool CConfigGasTypeB::OnKillActive()
{
    // Leaving is allowed without writing when nothing is loaded, the page's changes are discarded,
    // or the page is read-only.
    if (!m_document || !ArePagesBuilt() || IsDiscarded() || !m_filled || IsReadOnly())
        return true;
    CConfigDoc& doc = *m_document;
    const int code = doc.GetImageByte(0);
    const bool cal = code == 128 || code == 133;

    // The calibration level is checked first, then the alarm levels in their order. A level the page
    // did not read (its row hidden) is stored as 0.
    std::array<std::int64_t, LevelCount> raw{};
    // The first failing level ends the check. Since nothing is written until every level passes, a
    // refusal leaves the record unchanged.
    for (const Level level : {Cal, High, Low, Stel, Twa}) {
        if (!m_levelRead[level])
            continue;
        const LevelText::Result r = m_levels[level].Read();
        if (r.status == LevelText::Parse::NotANumber)
            return Refuse(level, QStringLiteral("Please enter a number."));
        if (r.status == LevelText::Parse::OutOfRange)
            return Refuse(level, QString::fromLatin1(level == Cal ? kCalLevelText : kLevelText));
        raw[level] = r.raw;
    }
    // A high alarm below the low alarm is refused as well (a level of 0 is an alarm that is off).
    if (m_levelRead[High] && m_levelRead[Low]) {
        // Builds AlarmOrder's view of a level: its field name, its raw value and the trimmed text
        // the user sees.
        const auto shown = [this](Level level, const char* field, std::int64_t value) {
            return AlarmOrder::Level{QString::fromLatin1(field), double(value),
                                     m_levels[level].Edit()->text().trimmed()};
        };
        if (const std::optional<AlarmOrder::Inversion> inverted =
                AlarmOrder::Refusal({shown(High, "Instantaneous High Alarm", raw[High])},
                                    {shown(Low, "Instantaneous Low Alarm", raw[Low])}))
            return Refuse(High, inverted->message);
    }

    // Writes the low byte, then the high byte: 300 becomes 0x2C at offset and 0x01 at offset + 1.
    // Bits above 16 are dropped.
    const auto put16 = [&](int offset, std::int64_t value) {
        doc.SetChannelTextByte(m_channel, offset, std::uint8_t(value & 0xFF));
        doc.SetChannelTextByte(m_channel, offset + 1, std::uint8_t((value >> 8) & 0xFF));
    };
    // Any negative radio id is clamped to 0, which is Instantaneous's id.
    doc.SetChannelTextByte(m_channel, 4,
                           TypeBGasRules::ModeByte(std::max(0, BitBinding::CheckedRadio(m_mode))));
    put16(8, raw[High]);
    put16(10, raw[Low]);
    put16(12, raw[Stel]);
    put16(15, raw[Twa]);
    // No period chosen (the row hidden) keeps the byte as read.
    const QByteArray record = doc.GetChannelText(m_channel);
    const std::uint8_t period = record.size() > 14 ? std::uint8_t(record[14]) : 0;
    doc.SetChannelTextByte(m_channel, 14,
                           std::uint8_t(ValueTables::Read(FindControlAs<QComboBox>(this, IDC_PERIOD),
                                                          TypeBGasRules::PeriodTable(), period)));
    BitBinding::StoreCheck(FindControlAs<QCheckBox>(this, IDC_LATCHING), doc, kLatching);
    // Devices without a calibration level keep bytes 17-18 as they were, even though raw[Cal] is
    // 0.
    if (cal)
        put16(17, raw[Cal]);
    return true;
}
