/*
 * Builds the page for one gas channel's settings and moves data between its controls and the
 * document's channel block. The controls cover the instantaneous high and low alarm pairs, the
 * STEL and TWA levels, the logging options and read-only sensor details. SetChannel fills the
 * sensor labels and caches the channel's sensor flags, which OnSetActive and OnKillActive both
 * rely on, so it must run first. OnSetActive decodes the block: byte 0 holds logging and mode,
 * 16-bit little-endian levels sit at kLevelOffsets, byte 15 holds the STEL period and byte 16 the
 * unit. It also shows or hides controls by flag. OnKillActive checks every level and writes the
 * block back only if all checks pass. m_pairs carries each alarm pair's mode and the values
 * remembered while an edit is excluded, shared by OnAlarmMode, IsExcluded and the leave checks.
 */
#include "params/pages/ConfigGas5300.h"

#include <optional>

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QVBoxLayout>

#include "data/params/AlarmOrder.h"
#include "params/ConfigDoc.h"
#include "params/ConfigHost.h"
#include "params/pages/BitBinding.h"
#include "params/pages/Gas5300Rules.h"
#include "params/pages/PageControls.h"
#include "platform/Prompt.h"

using namespace PageControls;
namespace R = Gas5300Rules;

namespace {

const QString kProduct = QStringLiteral("Trelvix");
// Upper bound handed to every LevelBinding, so a parsed level above 65535 never reads as Ok and
// can never reach the two-byte write in OnKillActive.
constexpr std::int64_t kMaxRaw = 65535; // the levels' 16-bit fields

// The button gets `choice` as its id in the group, so checkedId and idClicked report 0, 1, 2…
// rather than the control id.
QRadioButton* Radio(QWidget* parent, QButtonGroup* group, int id, int choice, const char* text)
{
    auto* button = Control<QRadioButton>(parent, id, text);
    group->addButton(button, choice);
    return button;
}

// An invalid date shows the translated "Unknown"; a valid one uses the user's locale short date
// format.
QString DateText(const OleDateTime& date)
{
    if (!date.isValid())
        return T("Unknown");
    return QLocale().toString(date.toQDateTime().date(), QLocale::ShortFormat);
}

} // namespace

CConfigGas5300::CConfigGas5300(ConfigHost* host, QWidget* parent)
    : CConfigGas(kTemplateId, QString(), parent), m_host(host)
{
    // Mode -1 leaves no radio checked until OnSetActive derives one. The last field is
    // rememberAny: false for the high pair and true for the low pair, so only the low alarm
    // remembers a 0.
    m_pairs[0] = {HighNonLatching, HighLatching, -1, 0, 0, false};
    m_pairs[1] = {LowNonLatching, LowLatching, -1, 0, 0, true};
    // The page filters each edit's events so a FocusOut reaches OnLevelFocusLost; the decimals
    // given here are replaced in OnSetActive before any level is shown.
    for (int i = 0; i < kLevels; ++i) {
        auto* edit = Control<QLineEdit>(this, kLevelIds[std::size_t(i)]);
        edit->installEventFilter(this);
        m_levels[std::size_t(i)] = LevelBinding(edit, 0, 0, kMaxRaw);
    }

    // Instantaneous alarms: a group per alarm with its two levels and its mode.
    m_highMode = new QButtonGroup(this);
    m_lowMode = new QButtonGroup(this);
    // The radios get ids 0, 1 and 2 in the order of modeIds. OnAlarmMode and IsExcluded compare
    // those ids with R::NonLatching, R::Latching and R::Both, so the order of modeIds and
    // modeTexts must agree with those values.
    const auto alarmGroup = [this](int groupId, const char* title, int latchLabel, int nonLatchLabel,
                                   Level latching, Level nonLatching, QButtonGroup* mode,
                                   std::array<int, 3> modeIds, std::array<const char*, 3> modeTexts) {
        auto* group = Group(this, groupId, title);
        auto* g = new QGridLayout(group);
        g->addWidget(Label(group, nonLatchLabel, "Alarm Non-Latching"), 0, 0);
        g->addWidget(Edit(nonLatching), 0, 1);
        g->addWidget(Label(group, latchLabel, "Alarm Latching"), 1, 0);
        g->addWidget(Edit(latching), 1, 1);
        auto* modes = new QHBoxLayout;
        for (int i = 0; i < 3; ++i)
            modes->addWidget(Radio(group, mode, modeIds[std::size_t(i)], i, modeTexts[std::size_t(i)]));
        g->addLayout(modes, 2, 0, 1, 2);
        return group;
    };
    auto* high = alarmGroup(IDC_HIGH_GROUP, "Instantaneous High Alarms", IDC_HIGH_LATCHING_LABEL,
                            IDC_HIGH_NON_LATCHING_LABEL, HighLatching, HighNonLatching, m_highMode,
                            {IDC_HIGH_MODE_NON_LATCHING, IDC_HIGH_MODE_LATCHING, IDC_HIGH_MODE_BOTH},
                            {"Non Latching", "Latching", "Both"});
    auto* low = alarmGroup(IDC_LOW_GROUP, "Instantaneous Low Alarms", IDC_LOW_LATCHING_LABEL,
                           IDC_LOW_NON_LATCHING_LABEL, LowLatching, LowNonLatching, m_lowMode,
                           {IDC_LOW_MODE_NON_LATCHING, IDC_LOW_MODE_LATCHING, IDC_LOW_MODE_BOTH},
                           {"Non Latching", "Latching", "Both"});

    // STEL and TWA.
    auto* stel = Group(this, IDC_STEL_GROUP, "STEL Alarm");
    auto* sg = new QGridLayout(stel);
    m_stelPeriod = Control<QComboBox>(stel, IDC_STEL_PERIOD);
    sg->addWidget(Label(stel, IDC_STEL_LABEL, "STEL Alarm Level"), 0, 0);
    sg->addWidget(Edit(Stel), 0, 1);
    sg->addWidget(Label(stel, IDC_STEL_PERIOD_LABEL, "STEL Log Period"), 1, 0);
    sg->addWidget(m_stelPeriod, 1, 1);
    auto* twa = Group(this, IDC_TWA_GROUP, "TWA Alarms");
    auto* tg = new QGridLayout(twa);
    tg->addWidget(Label(twa, IDC_TWA_LABEL, "TWA Alarm Level"), 0, 0);
    tg->addWidget(Edit(Twa), 0, 1);

    // Logging.
    auto* logging = Group(this, IDC_LOGGING_GROUP, "Logging");
    auto* lg = new QGridLayout(logging);
    m_logging = new QButtonGroup(this);
    lg->addWidget(Radio(logging, m_logging, IDC_LOGGING_OFF, 0, "Off"), 0, 0);
    lg->addWidget(Radio(logging, m_logging, IDC_LOGGING_ON, 1, "On"), 0, 1);
    lg->addWidget(Label(logging, IDC_LOG_ALL_LABEL, "Log All Stel/TWA:"), 1, 0);
    m_logAll = Label(logging, IDC_LOG_ALL, "Off");
    lg->addWidget(m_logAll, 1, 1);
    auto* modeBox = new QGroupBox(T("Mode"), logging);
    auto* mg = new QGridLayout(modeBox);
    m_loggingMode = new QButtonGroup(this);
    mg->addWidget(Radio(modeBox, m_loggingMode, IDC_MODE_INSTANTANEOUS, 0, "Instantaneous"), 0, 0);
    mg->addWidget(Radio(modeBox, m_loggingMode, IDC_MODE_AVERAGE, 1, "Average"), 0, 1);
    mg->addWidget(Radio(modeBox, m_loggingMode, IDC_MODE_PEAK_HIGH, 2, "Peak High"), 1, 0);
    mg->addWidget(Radio(modeBox, m_loggingMode, IDC_MODE_PEAK_LOW, 3, "Peak Low"), 1, 1);
    lg->addWidget(modeBox, 2, 0, 1, 2);

    // Sensor information.
    auto* sensor = Group(this, IDC_SENSOR_GROUP, "Sensor Information");
    auto* ig = new QGridLayout(sensor);
    // Each row pairs a caption with a selectable value label; SetChannel fills the value labels
    // through these ids.
    const struct
    {
        int labelId, valueId;
        const char* label;
    } rows[] = {{IDC_SENSOR_NAME_LABEL, IDC_SENSOR_NAME, "Sensor Name/Part Number:"},
                {IDC_RANGE_LABEL, IDC_RANGE, "Sensor Range:"},
                {IDC_CAL_DATE_LABEL, IDC_CAL_DATE, "Sensor Calibration Date:"},
                {IDC_AUTH_DATE_LABEL, IDC_AUTH_DATE, "Authentic Sensor Calibration Date:"},
                {IDC_INSTALL_DATE_LABEL, IDC_INSTALL_DATE, "Sensor Installation Date:"},
                {IDC_RESOLUTION_LABEL, IDC_RESOLUTION, "Sensor Resolution:"}};
    int row = 0;
    for (const auto& r : rows) {
        ig->addWidget(Label(sensor, r.labelId, r.label), row, 0);
        auto* value = Control<QLabel>(sensor, r.valueId);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        ig->addWidget(value, row, 1);
        ++row;
    }
    ig->setColumnStretch(1, 1);

    // Three rows of two groups; the stretch on the empty fourth row keeps the groups at the top
    // when the page is taller than they need.
    auto* grid = new QGridLayout(this);
    grid->addWidget(high, 0, 0);
    grid->addWidget(low, 0, 1);
    grid->addWidget(stel, 1, 0);
    grid->addWidget(twa, 1, 1);
    grid->addWidget(logging, 2, 0);
    grid->addWidget(sensor, 2, 1);
    grid->setRowStretch(3, 1);

    // idClicked carries the choice id from Radio and fires only on user clicks. The CheckRadio
    // calls in OnSetActive and OnAlarmMode therefore do not re-enter OnAlarmMode.
    connect(m_highMode, &QButtonGroup::idClicked, this, [this](int mode) { OnAlarmMode(true, mode); });
    connect(m_lowMode, &QButtonGroup::idClicked, this, [this](int mode) { OnAlarmMode(false, mode); });
}

// The base class is updated first; with a null document the labels and cached values keep whatever
// the previous channel left.
void CConfigGas5300::SetChannel(CConfigDoc* document, int channel)
{
    CConfigGas::SetChannel(document, channel);
    if (!document)
        return;
    // m_flags cached here decides visibility in OnSetActive and the zero and range rules in
    // OnKillActive.
    m_scale = document->GetChannelPower10(channel);
    const int resolution = R::Resolution(m_scale);
    m_flags = document->GetChannelSensorFlags(channel);
    const auto set = [this](int id, const QString& text) { FindControlAs<QLabel>(this, id)->setText(text); };
    set(IDC_SENSOR_NAME, document->GetChannelSensorName(channel));
    set(IDC_RESOLUTION, R::ResolutionText(resolution));
    set(IDC_CAL_DATE, DateText(document->GetChannelDateB(channel)));
    set(IDC_AUTH_DATE, DateText(document->GetChannelDateA(channel)));
    set(IDC_INSTALL_DATE, DateText(document->GetChannelDateC(channel)));
    set(IDC_RANGE, R::RangeText(document->GetChannelScaledValue(channel), resolution));
}

int CConfigGas5300::Firmware() const
{
    // Little-endian 16-bit value from image bytes 14 and 15. For example, bytes 0x34 and 0x12 give
    // 0x1234 = 4660; with no document the result is 0.
    return m_document ? m_document->GetImageByte(14) | (m_document->GetImageByte(15) << 8) : 0;
}

// isVisibleTo(this) answers for the page itself, so the result does not depend on whether the page
// is currently on screen.
bool CConfigGas5300::IsControlShown(int controlId) const
{
    const QWidget* w = FindControl(this, controlId);
    return w && w->isVisibleTo(this);
}

// Tries a line edit, then a label, then a combo box; an id of any other control type, or an
// unknown id, gives an empty string.
QString CConfigGas5300::ControlText(int controlId) const
{
    if (const auto* edit = FindControlAs<QLineEdit>(this, controlId))
        return edit->text();
    if (const auto* label = FindControlAs<QLabel>(this, controlId))
        return label->text();
    if (const auto* list = FindControlAs<QComboBox>(this, controlId))
        return list->currentText();
    return {};
}

void CConfigGas5300::ShowLevel(Level level, std::int64_t raw)
{
    // Goes through the binding so the raw value is formatted with the decimals set in OnSetActive.
    m_levels[std::size_t(level)].Show(raw);
}

void CConfigGas5300::ShowDisabled(Level level)
{
    // The text is not meant to be parsed: ReadLevel returns 0 for excluded levels without reading
    // the edit.
    Edit(level)->setText(T("Disabled"));
    Edit(level)->setEnabled(false);
}

// The non-latching edit is out only in Latching mode, and the latching edit only in NonLatching
// mode. Both, or the initial -1, excludes neither. STEL and TWA belong to no pair and are never
// excluded.
bool CConfigGas5300::IsExcluded(Level level) const
{
    for (const AlarmPair& pair : m_pairs) {
        if (level == pair.nonLatching)
            return pair.mode == R::Latching;
        if (level == pair.latching)
            return pair.mode == R::NonLatching;
    }
    return false;
}

LevelText::Result CConfigGas5300::ReadLevel(Level level) const
{
    // An excluded level always reads as an Ok 0, so "Disabled" is stored as 0 and passes the range
    // check.
    if (IsExcluded(level))
        return {LevelText::Parse::Ok, 0};
    return m_levels[std::size_t(level)].Read();
}

// If the binding refuses the text, for example a negative number or one past kMaxRaw, the plain
// number is still used. This lets the "higher than 0" messages see it; text that is no number
// gives 0.
double CConfigGas5300::Number(Level level) const
{
    if (IsExcluded(level))
        return 0.0;
    const LevelText::Result r = ReadLevel(level);
    if (r.status == LevelText::Parse::Ok)
        return double(r.raw);
    return LevelText::Number(Edit(level)->text()).value_or(0.0);
}

// The font and the period list are applied even without a document; everything after needs a
// document and built pages.
void CConfigGas5300::OnSetActive()
{
    if (m_host)
        m_host->ApplyLanguageFont(this);
    ValueTables::Fill(m_stelPeriod, R::StelPeriodTable());
    if (!m_document || !ArePagesBuilt())
        return;
    const CConfigDoc& doc = *m_document;
    // The byte and u16 lambdas read the channel block directly. u16 is little-endian, so bytes
    // 0x10 and 0x27 read as 10000.
    const QByteArray block = doc.GetChannelText(m_channel);
    const auto byte = [&block](int i) { return std::uint8_t(block.at(i)); };
    const auto u16 = [&byte](int i) { return std::uint16_t(byte(i) | (byte(i + 1) << 8)); };
    // The decimals must be set before any ShowLevel call so the levels are formatted with the
    // channel's places.
    const int decimals = doc.GetChannelDecimals(m_channel);
    for (LevelBinding& level : m_levels)
        level.SetDecimals(decimals);

    // Bit 7 of byte 0 selects the On (1) or Off (0) logging radio.
    BitBinding::CheckRadio(m_logging, (byte(0) & 0x80) ? 1 : 0);
    // On an instantaneous-only channel the other three mode radios are hidden, and m_modeIndex
    // keeps its previous value instead of being decoded.
    const bool instantaneousOnly = m_flags & R::kInstantaneousOnly;
    for (int id : {IDC_MODE_AVERAGE, IDC_MODE_PEAK_HIGH, IDC_MODE_PEAK_LOW})
        FindControl(this, id)->setVisible(!instantaneousOnly);
    // Bits 0-1 of byte 0 hold the mode code, which maps to a radio index according to the firmware
    // value.
    if (!instantaneousOnly)
        m_modeIndex = R::ModeIndexOfCode(byte(0) & 3, Firmware());
    // Without the peak-low flag a stored index 3 falls back to 0, so a hidden radio is never the
    // checked one.
    if (!(m_flags & R::kPeakLow)) {
        FindControl(this, IDC_MODE_PEAK_LOW)->hide();
        if (m_modeIndex == 3)
            m_modeIndex = 0;
    }
    BitBinding::CheckRadio(m_loggingMode, m_modeIndex);
    // The unit code is kept so OnKillActive can rebuild byte 16.
    m_unitCode = R::UnitCode(m_flags, byte(16), doc.GetChannelUnitCode(m_channel));

    // All eight controls of a pair are shown or hidden together by that pair's sensor flag.
    const struct
    {
        std::uint16_t flag;
        std::array<int, 8> ids;
    } alarms[] = {
        {R::kHighAlarms,
         {IDC_HIGH_NON_LATCHING, IDC_HIGH_LATCHING, IDC_HIGH_GROUP, IDC_HIGH_LATCHING_LABEL,
          IDC_HIGH_NON_LATCHING_LABEL, IDC_HIGH_MODE_NON_LATCHING, IDC_HIGH_MODE_BOTH,
          IDC_HIGH_MODE_LATCHING}},
        {R::kLowAlarms,
         {IDC_LOW_NON_LATCHING, IDC_LOW_LATCHING, IDC_LOW_GROUP, IDC_LOW_LATCHING_LABEL,
          IDC_LOW_NON_LATCHING_LABEL, IDC_LOW_MODE_NON_LATCHING, IDC_LOW_MODE_BOTH, IDC_LOW_MODE_LATCHING}}};
    for (int a = 0; a < 2; ++a) {
        AlarmPair& pair = m_pairs[std::size_t(a)];
        const bool present = m_flags & alarms[a].flag;
        for (int id : alarms[a].ids)
            FindControl(this, id)->setVisible(present);
        if (present) {
            // A nonzero stored level replaces the remembered value; a 0 keeps the earlier memory
            // so the value can return when the mode includes that edit again.
            const std::uint16_t nonLatching = u16(kLevelOffsets[std::size_t(pair.nonLatching)]);
            const std::uint16_t latching = u16(kLevelOffsets[std::size_t(pair.latching)]);
            if (nonLatching != 0)
                pair.rememberedNonLatching = nonLatching;
            if (latching != 0)
                pair.rememberedLatching = latching;
            pair.mode = R::AlarmModeOf(nonLatching, latching);
            // When both levels are 0, only the non-latching memory is cleared; the latching memory
            // is kept.
            if (nonLatching == 0 && latching == 0)
                pair.rememberedNonLatching = 0;
            ShowLevel(pair.nonLatching, nonLatching);
            ShowLevel(pair.latching, latching);
        } else {
            // An absent pair shows 0 in its hidden edits; zeroRefused also checks the pair's flag,
            // so those zeros pass on leave.
            ShowLevel(pair.nonLatching, 0);
            ShowLevel(pair.latching, 0);
        }
    }
    // The radios follow the modes just derived; a pair with no alarms flag keeps its earlier mode.
    BitBinding::CheckRadio(m_highMode, m_pairs[0].mode);
    BitBinding::CheckRadio(m_lowMode, m_pairs[1].mode);

    const bool stelTwa = m_flags & R::kStelTwa;
    for (int id : {IDC_LOG_ALL, IDC_LOG_ALL_LABEL, IDC_STEL_PERIOD, IDC_STEL_PERIOD_LABEL})
        FindControl(this, id)->setVisible(stelTwa);
    for (int id : {IDC_STEL_GROUP, IDC_STEL, IDC_STEL_LABEL, IDC_TWA_GROUP, IDC_TWA, IDC_TWA_LABEL})
        FindControl(this, id)->setVisible(stelTwa);
    // Log-all comes from bit 1 of image byte 64; STEL and TWA are read at offsets 9 and 11, the
    // same offsets kLevelOffsets uses to write them.
    if (stelTwa) {
        m_logAll->setText((doc.GetImageByte(64) & 0x02) ? T("On") : T("Off"));
        ShowLevel(Stel, u16(9));
        ShowLevel(Twa, u16(11));
    } else {
        ShowLevel(Stel, 0);
        ShowLevel(Twa, 0);
    }
    // The shown period combines channel byte 15 with an image byte at 1010 + 32 × channel; for
    // example, channel 2 reads image byte 1074.
    ValueTables::Show(m_stelPeriod, R::StelPeriodTable(),
                      R::StelPeriodShown(byte(15), doc.GetImageByte(1010 + 32 * m_channel)));
    // This runs last so that "Disabled" replaces the values just shown in the excluded edits.
    UpdateAlarmControls();
}

// Re-derives enable states from the pair modes. STEL, TWA and the period list are enabled only
// when bit 0 of image byte 70 is set, and stay disabled without a document.
void CConfigGas5300::UpdateAlarmControls()
{
    for (const AlarmPair& pair : m_pairs) {
        for (Level level : {pair.nonLatching, pair.latching}) {
            if (IsExcluded(level))
                ShowDisabled(level);
            else
                Edit(level)->setEnabled(true);
        }
    }
    const bool displayed = m_document && (m_document->GetImageByte(70) & 0x01);
    Edit(Stel)->setEnabled(displayed);
    Edit(Twa)->setEnabled(displayed);
    m_stelPeriod->setEnabled(displayed);
}

// The edit is enabled first because a disabled widget cannot take focus. UpdateAlarmControls then
// reapplies the mode's rules to all level edits.
void CConfigGas5300::FocusAlarmEdit(int controlId)
{
    auto* edit = FindControlAs<QLineEdit>(this, controlId);
    if (!edit)
        return;
    edit->setEnabled(true);
    edit->setFocus();
    edit->selectAll();
    UpdateAlarmControls();
}

// Runs on a mode radio click, with `high` choosing m_pairs[0] over m_pairs[1].
void CConfigGas5300::OnAlarmMode(bool high, int mode)
{
    AlarmPair& pair = m_pairs[high ? 0 : 1];
    const auto value = [this](Level level) {
        const LevelText::Result r = ReadLevel(level);
        return r.status == LevelText::Parse::Ok ? std::optional<std::int64_t>(r.raw) : std::nullopt;
    };
    // The values the edits hold before the switch; what an edit the new mode leaves out holds is
    // remembered (the high alarm only a value above 0).
    const std::optional<std::int64_t> nonLatchingValue = value(pair.nonLatching);
    // Both values are read before pair.mode changes; afterwards ReadLevel would return 0 for the
    // edit the new mode excludes.
    const std::optional<std::int64_t> latchingValue = value(pair.latching);
    const auto remember = [&](const std::optional<std::int64_t>& v, std::int64_t& memory) {
        if (v && (*v > 0 || pair.rememberAny))
            memory = *v;
    };
    // The exclusions are also taken under the old mode, so only an edit that showed "Disabled" is
    // refilled from memory.
    const bool nonLatchingOut = IsExcluded(pair.nonLatching);
    const bool latchingOut = IsExcluded(pair.latching);
    switch (mode) {
    // For example, going from Both with non-latching 50 and latching 80: the latching edit keeps
    // 80, 50 is remembered, the non-latching edit shows "Disabled" and the latching edit gets the
    // focus.
    case R::Latching:
        pair.mode = R::Latching;
        if (latchingOut)
            ShowLevel(pair.latching, pair.rememberedLatching);
        remember(nonLatchingValue, pair.rememberedNonLatching);
        BitBinding::CheckRadio(high ? m_highMode : m_lowMode, pair.mode);
        ShowDisabled(pair.nonLatching);
        FocusAlarmEdit(kLevelIds[std::size_t(pair.latching)]);
        break;
    case R::NonLatching:
        pair.mode = R::NonLatching;
        if (nonLatchingOut)
            ShowLevel(pair.nonLatching, pair.rememberedNonLatching);
        remember(latchingValue, pair.rememberedLatching);
        BitBinding::CheckRadio(high ? m_highMode : m_lowMode, pair.mode);
        ShowDisabled(pair.latching);
        FocusAlarmEdit(kLevelIds[std::size_t(pair.nonLatching)]);
        break;
    // Both excludes nothing, so nothing is remembered; each edit that was disabled gets its
    // remembered value back before the mode changes.
    case R::Both:
        if (latchingOut)
            ShowLevel(pair.latching, pair.rememberedLatching);
        if (nonLatchingOut)
            ShowLevel(pair.nonLatching, pair.rememberedNonLatching);
        pair.mode = R::Both;
        BitBinding::CheckRadio(high ? m_highMode : m_lowMode, pair.mode);
        FocusAlarmEdit(kLevelIds[std::size_t(pair.nonLatching)]);
        break;
    // Any other id leaves the pair untouched.
    default:
        break;
    }
}

void CConfigGas5300::OnLevelFocusLost(int level)
{
    // Out-of-range indexes, excluded levels and a missing document are ignored.
    if (level < 0 || level >= kLevels || IsExcluded(Level(level)) || !m_document)
        return;
    LevelBinding& binding = m_levels[std::size_t(level)];
    const LevelText::Result r = binding.Read();
    // An edited number is shown as it will be stored; other text stays for the leave checks to refuse.
    if (r.status == LevelText::Parse::Ok &&
        binding.Edit()->text() != LevelText::Format(r.raw, m_document->GetChannelDecimals(m_channel)))
        binding.Show(r.raw);
}

// The watched object is matched against each level edit; the event is always passed on to the base
// class, so focus handling continues.
bool CConfigGas5300::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        for (int i = 0; i < kLevels; ++i)
            if (watched == Edit(Level(i)))
                OnLevelFocusLost(i);
    }
    return CConfigGas::eventFilter(watched, event);
}

// The guard marks a box as open while the prompt runs, so an OnKillActive reached meanwhile
// returns false at once. The result is always false so callers can return it to keep the page.
bool CConfigGas5300::ShowBox(const QString& text)
{
    FocusBoxGuard::Scope open(m_boxGuard);
    Prompt::current().stop(text, kProduct);
    return false;
}

bool CConfigGas5300::OnKillActive()
{
    // Leaving is refused outright while one of this page's boxes is open or once discard is set.
    if (m_boxGuard.IsOpen() || m_discard)
        return false;
    // Without a document or built pages there is nothing to check or write, so leaving is allowed.
    if (!m_document || !ArePagesBuilt())
        return true;
    CConfigDoc& doc = *m_document;
    const std::int64_t range = doc.GetChannelRangeValue(m_channel);
    // Each level is read once, so the checks and the write below use the same results.
    std::array<LevelText::Result, kLevels> values;
    for (int i = 0; i < kLevels; ++i)
        values[std::size_t(i)] = ReadLevel(Level(i));
    const auto enabled = [this](Level level) { return Edit(level)->isEnabled(); };
    // A 0 is refused only for a level the mode includes, and only when its alarm kind is present.
    // For example, with the high pair in Latching mode, a 0 in HighNonLatching passes (it is
    // excluded) but a 0 in HighLatching is refused. STEL and TWA refuse 0 whenever the STEL/TWA
    // flag is set.
    const auto zeroRefused = [this](Level level) {
        switch (level) {
        case HighNonLatching:
            return (m_flags & R::kHighAlarms) && m_pairs[0].mode != R::Latching;
        case HighLatching:
            return (m_flags & R::kHighAlarms) && m_pairs[0].mode != R::NonLatching;
        case LowNonLatching:
            return (m_flags & R::kLowAlarms) && m_pairs[1].mode != R::Latching;
        case LowLatching:
            return (m_flags & R::kLowAlarms) && m_pairs[1].mode != R::NonLatching;
        default:
            return (m_flags & R::kStelTwa) != 0;
        }
    };
    // A level is out when its text does not parse, its raw value exceeds the sensor range, or it
    // holds a refused 0. Skipped STEL and TWA entries stay false.
    std::array<bool, kLevels> outOfRange{};
    bool anyOut = false;
    for (int i = 0; i < kLevels; ++i) {
        const Level level = Level(i);
        if ((level == Stel || level == Twa) && !enabled(level))
            continue; // kept as stored and not checked
        const LevelText::Result& v = values[std::size_t(i)];
        outOfRange[std::size_t(i)] =
            v.status != LevelText::Parse::Ok || v.raw > range || (v.raw == 0 && zeroRefused(level));
        anyOut = anyOut || outOfRange[std::size_t(i)];
    }
    // Focuses the level and shows the range box; the result is ShowBox's false, so the page stays.
    const auto refuse = [this](int i) {
        FocusAlarmEdit(kLevelIds[std::size_t(i)]);
        return ShowBox(T("Alarm Level is out of range"));
    };

    // With service feature 1, one Yes/No question covers all out-of-range levels; No keeps the
    // page and Yes accepts zeros and values past the range.
    if (m_host && m_host->HasServiceFeature(1)) {
        if (anyOut) {
            FocusBoxGuard::Scope open(m_boxGuard);
            if (Prompt::current().yesNo(
                    QStringLiteral(
                        "Warning: Alarm level is set to disabled do you really wish to continue???"),
                    kProduct, Prompt::Icon::Warning) != Prompt::Answer::Yes)
                return false;
        }
        // Even after Yes a value its 16-bit field cannot hold is not stored.
        for (int i = 0; i < kLevels; ++i)
            if (values[std::size_t(i)].status != LevelText::Parse::Ok &&
                (enabled(Level(i)) || (i != Stel && i != Twa)))
                return refuse(i);
    } else {
        // These boxes only inform, since their results are ignored. The page is kept by the
        // out-of-range loop below, which stops at the first out-of-range level in Level order.
        if (!(m_flags & R::kNoZeroMessages)) {
            // Number counts negative numbers as well as 0, and disabled edits (excluded levels)
            // are skipped.
            const auto holdsZero = [&](Level level) { return enabled(level) && Number(level) <= 0.0; };
            if ((m_flags & R::kHighAlarms) && (holdsZero(HighNonLatching) || holdsZero(HighLatching)))
                ShowBox(T("High Alarm Level Must Be Higher Than 0"));
            if ((m_flags & R::kLowAlarms) && (holdsZero(LowNonLatching) || holdsZero(LowLatching)))
                ShowBox(T("Low Alarm Level Must Be Higher Than 0"));
        }
        if ((m_flags & R::kStelTwa) &&
            ((enabled(Stel) && Number(Stel) <= 0.0) || (enabled(Twa) && Number(Twa) <= 0.0)))
            ShowBox(T("STEL and TWA Alarm Levels Must Be Higher Than 0"));
        for (int i = 0; i < kLevels; ++i)
            if (outOfRange[std::size_t(i)])
                return refuse(i);
    }
    // No high alarm below a low alarm. Only levels in use are compared: a hidden or disabled edit, 0,
    // and (with service feature 1, after the question) a level past the sensor's range are not.
    if ((m_flags & R::kHighAlarms) && (m_flags & R::kLowAlarms)) {
        // Builds an AlarmOrder level, passing 0.0 for a level that is not in use so it takes no
        // part in the comparison.
        const auto level = [&](Level l, const char* field) {
            const LevelText::Result& v = values[std::size_t(l)];
            const bool used = enabled(l) && v.status == LevelText::Parse::Ok && v.raw <= range;
            return AlarmOrder::Level{QString::fromLatin1(field), used ? double(v.raw) : 0.0,
                                     Edit(l)->text().trimmed()};
        };
        // Maps the inversion's high index (0 or 1) back to the level whose edit gets the focus.
        const Level highs[] = {HighNonLatching, HighLatching};
        if (const std::optional<AlarmOrder::Inversion> inverted = AlarmOrder::Refusal(
                {level(HighNonLatching, "Non-Latching High Alarm"), level(HighLatching, "Latching High Alarm")},
                {level(LowNonLatching, "Non-Latching Low Alarm"), level(LowLatching, "Latching Low Alarm")})) {
            FocusAlarmEdit(kLevelIds[std::size_t(highs[inverted->high])]);
            return ShowBox(inverted->message);
        }
    }

    // Write the channel block.
    const int mode = BitBinding::CheckedRadio(m_loggingMode);
    if (mode >= 0)
        m_modeIndex = mode;
    const int logging = BitBinding::CheckedRadio(m_logging) == 1 ? 1 : 0;
    // Logging in bit 7 plus the mode code. For example, logging on with code 2 gives 128 + 2 =
    // 130.
    doc.SetChannelTextByte(m_channel, 0,
                           std::uint8_t((logging << 7) + R::CodeOfModeIndex(m_modeIndex, Firmware())));
    // Byte 16 is rebuilt from the sensor flags and the unit code kept in OnSetActive.
    doc.SetChannelTextByte(m_channel, 16, R::Byte16(m_flags, m_unitCode));
    for (int i = 0; i < kLevels; ++i) {
        const LevelText::Result& v = values[std::size_t(i)];
        if (v.status != LevelText::Parse::Ok)
            continue; // a disabled STEL or TWA edit whose text is no number keeps its stored level
        const int offset = kLevelOffsets[std::size_t(i)];
        // Little-endian: raw 1000 = 0x03E8 puts 0xE8 at the offset and 0x03 at offset + 1.
        doc.SetChannelTextByte(m_channel, offset + 1, std::uint8_t(v.raw >> 8));
        doc.SetChannelTextByte(m_channel, offset, std::uint8_t(v.raw & 0xFF));
    }
    // Byte 15 takes the period selected in the list.
    doc.SetChannelTextByte(m_channel, 15, std::uint8_t(ValueTables::Read(m_stelPeriod, R::StelPeriodTable(), 15)));
    return true;
}
