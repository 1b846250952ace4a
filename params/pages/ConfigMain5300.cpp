/*
 * Builds the 5300 Main page, a site ID row over two columns of group boxes, and maps its controls
 * onto fixed bytes of the document image. OnSetActive reads bytes 64, 66, 67, 68-69, 70, 135 and
 * 136-137, plus 256 and 272 with service feature 6, into the controls. OnKillActive writes them
 * back; the bit packing and the list values are left to Main5300Rules and ValueTables.
 * m_rememberedLogStelAll links activation with the "Display ALL STEL TWA" handler. The backlight
 * list is refilled through its drop hook, with its entries depending on whether Ctrl is held.
 */
#include "params/pages/ConfigMain5300.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "controls/LiteralText.h"
#include "params/ConfigDoc.h"
#include "params/ConfigHost.h"
#include "params/pages/BitBinding.h"
#include "params/pages/CtrlDropCombo.h"
#include "params/pages/Main5300Rules.h"
#include "params/pages/PageControls.h"
#include "params/pages/TextFieldValidator.h"

using namespace PageControls;
namespace R = Main5300Rules;

namespace {

// Little-endian: bytes 0x2C at offset and 0x01 at offset + 1 give 0x012C = 300.
std::uint16_t U16(const CConfigDoc& doc, int offset)
{
    return std::uint16_t(doc.GetImageByte(offset) | (doc.GetImageByte(offset + 1) << 8));
}

// The choice number is the value that BitBinding::CheckRadio selects and CheckedRadio returns for
// this button.
QRadioButton* Radio(QWidget* parent, QButtonGroup* group, int id, int choice, const char* text)
{
    auto* button = Control<QRadioButton>(parent, id);
    button->setText(LiteralText(T(text))); // "&" shown, no mnemonic
    group->addButton(button, choice);
    return button;
}

} // namespace

CConfigMain5300::CConfigMain5300(ConfigHost* host, QWidget* parent)
    : CConfigMain(kTemplateId, T("Main"), parent), m_host(host)
{
    auto* siteRow = new QHBoxLayout;
    auto* siteLabel = Label(this, IDC_SITE_ID_LABEL, "Site ID");
    siteLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    siteRow->addWidget(siteLabel);
    m_siteId = Control<QLineEdit>(this, IDC_SITE_ID);
    TextFieldValidator::Apply(m_siteId, kSiteIdLength); // the unit's bytes of UTF-8
    // Stays until OnSetActive puts the document's user text in its place.
    m_siteId->setText(T("Unknown"));
    siteRow->addWidget(m_siteId, 1);

    // Logging.
    auto* logging = Group(this, IDC_LOGGING_GROUP, "Logging");
    auto* lg = new QGridLayout(logging);
    m_interval = Control<QComboBox>(logging, IDC_INTERVAL);
    // Choice 0 is Rolling and 1 is Stop, matching bit 2 of byte 64 (set means Stop).
    m_mode = new QButtonGroup(this);
    m_logStelAll = Control<QCheckBox>(logging, IDC_LOG_STEL_ALL, "Log ALL Stel TWA");
    m_clearLog = Control<QCheckBox>(logging, IDC_CLEAR_LOG, "Clear Log");
    lg->addWidget(Label(logging, IDC_INTERVAL_LABEL, "Log Interval"), 0, 0);
    lg->addWidget(m_interval, 0, 1);
    lg->addWidget(Radio(logging, m_mode, IDC_ROLLING, 0, "Rolling (Continual Log)"), 1, 0, 1, 2);
    lg->addWidget(Radio(logging, m_mode, IDC_STOP, 1, "Stop (Stop logging at end)"), 2, 0, 1, 2);
    lg->addWidget(m_logStelAll, 3, 0, 1, 2);
    lg->addWidget(m_clearLog, 4, 0, 1, 2);

    // Display.
    auto* display = Group(this, IDC_DISPLAY_GROUP, "Display");
    auto* dg = new QGridLayout(display);
    m_backlight = Control<CCtrlDropCombo>(display, IDC_BACKLIGHT);
    // The hook passes the Ctrl state to OnDropDownBacklight, which refills the list before the
    // user sees it.
    m_backlight->SetDropHook([this](bool ctrlHeld) { OnDropDownBacklight(ctrlHeld); });
    m_dateFormat = new QButtonGroup(this);
    auto* dmy = Radio(display, m_dateFormat, IDC_DATE_DMY, 0, "Date DD/MM/YYYY");
    auto* mdy = Radio(display, m_dateFormat, IDC_DATE_MDY, 1, "Date MM/DD/YYYY");
    dmy->hide(); // taken through the exchange only; never read from or written to the image
    mdy->hide();
    m_displayStelAll = Control<QCheckBox>(display, IDC_DISPLAY_STEL_ALL, "Display ALL STEL TWA");
    m_displayPeakAll = Control<QCheckBox>(display, IDC_DISPLAY_PEAK_ALL, "Display ALL Peak");
    dg->addWidget(Label(display, IDC_BACKLIGHT_LABEL, "Backlight Time"), 0, 0);
    dg->addWidget(m_backlight, 0, 1);
    dg->addWidget(m_displayStelAll, 1, 0, 1, 2);
    dg->addWidget(m_displayPeakAll, 2, 0, 1, 2);

    // Watchdog.
    auto* watchdog = Group(this, IDC_WATCHDOG_GROUP, "WatchDog");
    auto* wg = new QGridLayout(watchdog);
    m_watchdog = Control<QComboBox>(watchdog, IDC_WATCHDOG);
    m_indication = new QButtonGroup(this);
    m_beeper = Control<QCheckBox>(watchdog, IDC_BEEPER, "Beeper (Audio)");
    wg->addWidget(Label(watchdog, IDC_WATCHDOG_LABEL, "WatchDog Interval"), 0, 0);
    wg->addWidget(m_watchdog, 0, 1);
    // Choice 0 is left and right LEDs, 1 is flashing top LEDs, matching bit 0 of byte 66.
    wg->addWidget(Radio(watchdog, m_indication, IDC_LEDS_LEFT_RIGHT, 0, "Left & Right LEDs"), 1, 0, 1, 2);
    wg->addWidget(Radio(watchdog, m_indication, IDC_LEDS_TOP, 1, "Flashing Top LEDs"), 2, 0, 1, 2);
    wg->addWidget(m_beeper, 3, 0, 1, 2);

    // TWA period.
    auto* twa = Group(this, IDC_TWA_GROUP, "TWA Period");
    auto* tg = new QHBoxLayout(twa);
    m_twa = new QButtonGroup(this);
    tg->addWidget(Radio(twa, m_twa, IDC_TWA_8, 0, "8 hour day"));
    tg->addWidget(Radio(twa, m_twa, IDC_TWA_12, 1, "12 hour day"));
    m_audio = Control<QCheckBox>(this, IDC_AUDIO, "Enable Audio Option On StartUp");

    // The temperature channel, with service feature 6 only.
    auto* temperature = Group(this, IDC_TEMPERATURE_GROUP, "Service Temperature Setup");
    auto* sg = new QGridLayout(temperature);
    m_logTemperature = Control<QCheckBox>(temperature, IDC_LOG_TEMPERATURE, "Log Temperature");
    m_unit = new QButtonGroup(this);
    sg->addWidget(m_logTemperature, 0, 0, 1, 2);
    sg->addWidget(Radio(temperature, m_unit, IDC_CELSIUS, 0, "Celsius"), 1, 0);
    sg->addWidget(Radio(temperature, m_unit, IDC_FAHRENHEIT, 1, "Fahrenheit"), 1, 1);
    // Stays hidden until OnSetActive finds service feature 6.
    temperature->hide();

    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(logging);
    left->addWidget(display);
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(watchdog);
    right->addWidget(twa);
    right->addWidget(m_audio);
    right->addWidget(temperature);
    right->addStretch(1);
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(siteRow);
    layout->addLayout(columns, 1);

    // The lists are filled before the first activation too, so the page never shows empty lists.
    ValueTables::Fill(m_interval, R::IntervalTable());
    ValueTables::Fill(m_backlight, R::BacklightTable(false));
    ValueTables::Fill(m_watchdog, R::WatchdogTable());
    // No entry is selected until activation shows the image values; OnKillActive skips the
    // interval bytes while the interval list has no selection.
    for (QComboBox* list : {static_cast<QComboBox*>(m_interval), static_cast<QComboBox*>(m_backlight),
                            static_cast<QComboBox*>(m_watchdog)})
        list->setCurrentIndex(-1);

    // clicked is not emitted by setChecked, so only a user click on the box runs the handler.
    connect(m_displayStelAll, &QCheckBox::clicked, this, [this] { OnDisplayAllStelTwa(); });
}

bool CConfigMain5300::HasTemperatureSetup() const
{
    // False without a host, so the temperature controls are neither shown nor written then.
    return m_host && m_host->HasServiceFeature(6);
}

bool CConfigMain5300::IsControlShown(int controlId) const
{
    const QWidget* w = FindControl(this, controlId);
    // isVisibleTo(this) judges visibility relative to the page, so a control counts as shown even
    // while the page is hidden; an unknown id gives false.
    return w && w->isVisibleTo(this);
}

void CConfigMain5300::OnSetActive()
{
    // The language font is applied on every activation, even without a document.
    if (m_host)
        m_host->ApplyLanguageFont(this);
    if (!m_document || !ArePagesBuilt())
        return;
    const CConfigDoc& doc = *m_document;

    // The backlight list is filled again further down, once byte 135 shows whether "On" is needed.
    ValueTables::Fill(m_interval, R::IntervalTable());
    ValueTables::Fill(m_backlight, R::BacklightTable(false));
    ValueTables::Fill(m_watchdog, R::WatchdogTable());

    m_siteId->setText(doc.GetUserText());

    const std::uint8_t flags = doc.GetImageByte(64);
    // Bit 1 of byte 64 is held in m_rememberedLogStelAll rather than shown straight away, because
    // its box shows it only while display bit 0 is set.
    m_rememberedLogStelAll = flags & 0x02;
    BitBinding::ShowCheck(m_audio, flags & 0x40);
    BitBinding::CheckRadio(m_mode, (flags >> 2) & 1);
    BitBinding::ShowCheck(m_clearLog, flags & 0x01);

    const std::uint8_t watchdog = doc.GetImageByte(66);
    BitBinding::ShowCheck(m_beeper, watchdog & 0x02);
    BitBinding::CheckRadio(m_indication, watchdog & 0x01);

    const std::uint8_t backlight = doc.GetImageByte(135);
    // 255 is the "On" value, so a unit already holding it gets a list with "On". Show always looks
    // the byte up in the table that has "On".
    ValueTables::Fill(m_backlight, R::BacklightTable(backlight == 255));
    ValueTables::Show(m_backlight, R::BacklightTable(true), backlight);

    const std::uint8_t display = doc.GetImageByte(70);
    BitBinding::ShowCheck(m_displayPeakAll, display & 0x02);
    BitBinding::ShowCheck(m_displayStelAll, display & 0x01);
    // The log box is usable only while display bit 0 is set, and shows checked only when that bit
    // and the remembered bit are both set.
    m_logStelAll->setEnabled(display & 0x01);
    BitBinding::ShowCheck(m_logStelAll, (display & 0x01) && m_rememberedLogStelAll);

    ValueTables::Show(m_watchdog, R::WatchdogTable(), doc.GetImageByte(67));
    ValueTables::Show(m_interval, R::IntervalTable(), U16(doc, 68));
    // The TWA period is a little-endian u16 at 136-137; TwaRadio turns it into a radio choice.
    BitBinding::CheckRadio(m_twa, R::TwaRadio(U16(doc, 136)));

    const bool temperature = HasTemperatureSetup();
    // Visibility follows the service feature on each activation; bytes 256 and 272 are read only
    // when it is present.
    FindControl(this, IDC_TEMPERATURE_GROUP)->setVisible(temperature);
    if (temperature) {
        BitBinding::ShowCheck(m_logTemperature, doc.GetImageByte(256) & 0x80);
        BitBinding::CheckRadio(m_unit, R::TemperatureRadio(doc.GetImageByte(272)));
    }
}

bool CConfigMain5300::OnKillActive()
{
    if (!m_document)
        return true;
    CConfigDoc& doc = *m_document;
    const auto checked = [](const QCheckBox* box) { return BitBinding::ReadCheck(box); };

    // Byte 64 is rebuilt by Flags64 from its current value and four controls. The log box is read
    // as it is, not m_rememberedLogStelAll, so leaving with the display option unchecked stores
    // the log bit clear.
    doc.SetImageByte(64,
                     R::Flags64(doc.GetImageByte(64), checked(m_audio), BitBinding::CheckedRadio(m_mode) == 1,
                                checked(m_logStelAll), checked(m_clearLog)));
    // Bytes 66 and 70 are built from scratch, so any of their bits not set here become 0.
    doc.SetImageByte(66, std::uint8_t((checked(m_beeper) ? 0x02 : 0) |
                                      (BitBinding::CheckedRadio(m_indication) == 1 ? 0x01 : 0)));
    // 5, 10 and 30 are passed to Read as fallback values, each with its own list's table.
    doc.SetImageByte(135, std::uint8_t(ValueTables::Read(m_backlight, R::BacklightTable(true), 5)));
    doc.SetImageByte(
        70, std::uint8_t((checked(m_displayPeakAll) ? 0x02 : 0) | (checked(m_displayStelAll) ? 0x01 : 0)));
    doc.SetImageByte(67, std::uint8_t(ValueTables::Read(m_watchdog, R::WatchdogTable(), 10)));
    // The high byte goes to 69 and the low byte to 68; 300 seconds writes 0x01 and 0x2C.
    if (m_interval->currentIndex() >= 0) {
        const auto seconds = std::uint16_t(ValueTables::Read(m_interval, R::IntervalTable(), 30));
        doc.SetImageByte(69, std::uint8_t(seconds >> 8));
        doc.SetImageByte(68, std::uint8_t(seconds & 0xFF));
    }
    const std::uint16_t twa = R::TwaMinutes(BitBinding::CheckedRadio(m_twa));
    doc.SetImageByte(137, std::uint8_t(twa >> 8));
    doc.SetImageByte(136, std::uint8_t(twa & 0xFF));
    // An unchanged site keeps the field's bytes as read (those after its end included).
    if (m_siteId->text() != doc.GetUserText())
        doc.SetUserText(m_siteId->text());
    // Byte 256 becomes exactly 0x80 or 0. Byte 272 has the unit choice merged into its current
    // value by WithTemperatureRadio.
    if (HasTemperatureSetup()) {
        doc.SetImageByte(256, checked(m_logTemperature) ? 0x80 : 0);
        doc.SetImageByte(272,
                         R::WithTemperatureRadio(doc.GetImageByte(272), BitBinding::CheckedRadio(m_unit)));
    }
    return true;
}

void CConfigMain5300::OnDropDownLogInterval()
{
    // The refill keeps the list at its current position.
    ValueTables::Refill(m_interval, R::IntervalTable(), m_interval->currentIndex());
}

void CConfigMain5300::OnDropDownBacklight(bool ctrlHeld)
{
    // The entry count depends on ctrlHeld, so BacklightPositionAfterDropDown works out the
    // position to keep after the refill.
    ValueTables::Refill(m_backlight, R::BacklightTable(ctrlHeld),
                       R::BacklightPositionAfterDropDown(m_backlight->currentIndex(), ctrlHeld));
}

void CConfigMain5300::OnDisplayAllStelTwa()
{
    const bool on = BitBinding::ReadCheck(m_displayStelAll);
    if (on) {
        BitBinding::ShowCheck(m_logStelAll, m_rememberedLogStelAll);
    } else {
        m_rememberedLogStelAll = BitBinding::ReadCheck(m_logStelAll);
        BitBinding::ShowCheck(m_logStelAll, false);
    }
    // Enabling follows the display box, so the log box can be changed only while the display
    // option is on.
    m_logStelAll->setEnabled(on);
}
