/*
 * Builds the Main page for the Type B family and moves its settings between the document's image
 * and the page's controls. The constructor lays out the controls by numeric id and wires the
 * interval boxes, the logging-mode radios, two checkboxes and the interval list to
 * UpdateLoggingTimeText. Apart from the two button groups, later code finds controls by id rather
 * than holding them as members. OnSetActive reads the image into the controls: it first shows
 * every control in kArrangedControls, then hides those that the device code or the battery-volts
 * rule exclude. OnKillActive checks the interval and writes the controls back, returning false to
 * keep the page open. Device code 128 takes the interval from minutes and seconds boxes; other
 * codes take it from the drop list.
 */
#include "params/pages/ConfigMainTypeB.h"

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

#include "controls/ControlId.h"
#include "controls/LanguageFont.h"
#include "params/ConfigDoc.h"
#include "params/pages/BitBinding.h"
#include "params/pages/CtrlDropCombo.h"
#include "params/pages/LoggingEstimates.h"
#include "params/pages/MinutesSeconds.h"
#include "params/pages/PageControls.h"
#include "params/pages/TextFieldValidator.h"
#include "params/pages/TypeBMainRules.h"
#include "platform/Prompt.h"
#include "tables/Translation.h"

namespace {

using PageControls::Make;
using PageControls::T;

// The controls the device-code and battery-volts rules may hide; shown again on every activation.
constexpr int kArrangedControls[] = {1040, 1041, 1036, 1044, 1123, 1037, 1038, 1302, 1244, 1245,
                                     1246, 1247, 1248, 1249, 1294, 1295, 1296, 1297, 1309, 1310,
                                     1311, 1312, 1313, 1314, 1386, 1387, 1388, 1390, 1391, 1392};

} // namespace

CConfigMainTypeB::CConfigMainTypeB(QWidget* parent) : CConfigMain(kTemplateId, T("Main"), parent)
{
    auto* site = Make<QLineEdit>(this, IDC_SITE);
    TextFieldValidator::Apply(site, 64); // the unit's 64 bytes of UTF-8
    site->setText(T("Unknown"));
    auto* top = new QGridLayout;
    top->addWidget(Make<QLabel>(this, IDC_SITE_LABEL, T("Site ID")), 0, 0);
    top->addWidget(site, 0, 1);
    top->addWidget(Make<QCheckBox>(this, IDC_KEY_LOCK, T("Key Lock Enable")), 1, 1);

    auto* logging = Make<QGroupBox>(this, IDC_LOGGING_GROUP, T("Logging"));
    auto* lg = new QGridLayout(logging);
    m_mode = new QButtonGroup(this);
    auto* rolling = Make<QRadioButton>(logging, IDC_ROLLING, T("Rolling"));
    auto* stop = Make<QRadioButton>(logging, IDC_STOP, T("Stop"));
    // Button ids 0 and 1 are what CheckedRadio returns; id 1 (Stop) is the one OnKillActive turns
    // into bit 7 of image byte 30, and the one the estimate treats as stop mode.
    m_mode->addButton(rolling, 0);
    m_mode->addButton(stop, 1);
    lg->addWidget(rolling, 0, 0);
    lg->addWidget(stop, 0, 1);
    lg->addWidget(Make<QCheckBox>(logging, IDC_LOG_STEL_ALL, T("Log ALL Stel TWA")), 1, 0, 1, 3);
    lg->addWidget(Make<QLabel>(logging, IDC_INTERVAL_LABEL, T("Log Interval")), 2, 0);
    auto* interval = Make<CCtrlDropCombo>(logging, IDC_INTERVAL);
    lg->addWidget(interval, 2, 1, 1, 2);
    auto* minutes = Make<QLineEdit>(logging, IDC_MINUTES);
    auto* seconds = Make<QLineEdit>(logging, IDC_SECONDS);
    // Both boxes are shown only for device code 128, where they replace the interval list.
    MinutesSeconds::MakeDigitsOnly(minutes, 5);
    MinutesSeconds::MakeDigitsOnly(seconds, 5);
    auto* ms = new QHBoxLayout;
    ms->addWidget(minutes);
    ms->addWidget(Make<QLabel>(logging, IDC_MINUTES_LABEL, T("Mins")));
    ms->addWidget(seconds);
    ms->addWidget(Make<QLabel>(logging, IDC_SECONDS_LABEL, T("Secs")));
    lg->addLayout(ms, 3, 1, 1, 2);
    lg->addWidget(Make<QCheckBox>(logging, IDC_LOG_TEMPERATURE, T("Log Temperature")), 4, 0, 1, 3);

    auto* display = Make<QGroupBox>(this, IDC_DISPLAY_GROUP, T("Display"));
    auto* dg = new QGridLayout(display);
    dg->addWidget(Make<QLabel>(display, IDC_BACKLIGHT_LABEL, T("BacklightTime (seconds)")), 0, 0);
    dg->addWidget(Make<QComboBox>(display, IDC_BACKLIGHT), 0, 1);

    auto* watchdog = Make<QGroupBox>(this, IDC_WATCHDOG_GROUP, T("WatchDog"));
    auto* wg = new QGridLayout(watchdog);
    wg->addWidget(Make<QLabel>(watchdog, IDC_WATCHDOG_LABEL, T("WatchDog Interval")), 0, 0);
    wg->addWidget(Make<QComboBox>(watchdog, IDC_WATCHDOG), 0, 1);
    wg->addWidget(Make<QLabel>(watchdog, IDC_WATCHDOG_OP_LABEL, T("WatchDog Operation")), 1, 0);
    wg->addWidget(Make<QComboBox>(watchdog, IDC_WATCHDOG_OP), 1, 1);

    auto* temperature = Make<QGroupBox>(this, IDC_TEMPERATURE_GROUP, T("Temperature Setup"));
    auto* tg = new QHBoxLayout(temperature);
    m_temperature = new QButtonGroup(this);
    auto* celsius = Make<QRadioButton>(temperature, IDC_CELSIUS, T("Celsius"));
    auto* fahrenheit = Make<QRadioButton>(temperature, IDC_FAHRENHEIT, T("Fahrenheit"));
    // These ids are passed to and from TypeBMainRules::TemperatureRadio and WithTemperatureRadio
    // for image byte 202.
    m_temperature->addButton(celsius, 0);
    m_temperature->addButton(fahrenheit, 1);
    tg->addWidget(celsius);
    tg->addWidget(fahrenheit);

    auto* estimate = Make<QGroupBox>(this, IDC_ESTIMATE_GROUP, T("Est. Logging Time"));
    auto* eg = new QGridLayout(estimate);
    const struct
    {
        int value, label;
        const char* text;
    } parts[] = {{IDC_EST_DAYS, IDC_DAYS_LABEL, "Days"},
                 {IDC_EST_HOURS, IDC_HOURS_LABEL, "Hours"},
                 {IDC_EST_MINUTES, IDC_EST_MINUTES_LABEL, "Minutes"}};
    int column = 0;
    // Each entry adds two cells, so the value labels land in columns 0, 2 and 4 and their captions
    // in 1, 3 and 5.
    for (const auto& p : parts) {
        auto* value = Make<QLabel>(estimate, p.value);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        eg->addWidget(value, 0, column++);
        eg->addWidget(Make<QLabel>(estimate, p.label, T(p.text)), 0, column++);
    }

    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(logging);
    left->addWidget(estimate);
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(display);
    right->addWidget(watchdog);
    right->addWidget(temperature);
    right->addStretch(1);
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(columns);
    layout->addStretch(1);

    // Before the list opens it is refilled, and whether Ctrl was held picks the table variant.
    interval->SetDropHook([this](bool ctrlHeld) { OnDropDownLogInterval(ctrlHeld); });
    // The estimate depends on the interval, the mode and the two logging checkboxes, so a change
    // to any of them recomputes it; the backlight and watchdog lists are not connected.
    const auto update = [this] { UpdateLoggingTimeText(); };
    connect(minutes, &QLineEdit::textChanged, this, update);
    connect(seconds, &QLineEdit::textChanged, this, update);
    connect(m_mode, &QButtonGroup::idClicked, this, update);
    for (int id : {IDC_LOG_STEL_ALL, IDC_LOG_TEMPERATURE})
        connect(FindControlAs<QCheckBox>(this, id), &QCheckBox::clicked, this, update);
    connect(interval, &QComboBox::currentIndexChanged, this, update);
}

int CConfigMainTypeB::DeviceCode() const
{
    // Without a document the code reads as 0, which matches neither 128 nor 133, the codes this
    // file singles out.
    return m_document ? m_document->GetImageByte(0) : 0;
}

bool CConfigMainTypeB::IsControlShown(int controlId) const
{
    const QWidget* w = FindControl(this, controlId);
    // isVisibleTo(this) reflects the page's own show and hide calls even while the page itself is
    // hidden; an unknown id gives false.
    return w && w->isVisibleTo(this);
}

std::int64_t CConfigMainTypeB::IntervalSeconds() const
{
    const int code = DeviceCode();
    // For code 128 the boxes are the source, so an unsaved edit already counts in the estimate.
    if (code == 128)
        return MinutesSeconds::Join(MinutesSeconds::Read(FindControlAs<QLineEdit>(this, IDC_MINUTES),
                                                         FindControlAs<QLineEdit>(this, IDC_SECONDS)));
    const auto* list = FindControlAs<QComboBox>(this, IDC_INTERVAL);
    // Bytes 40 (low) and 41 (high) form the stored interval, e.g. 0x2C and 0x01 give 300; it is
    // passed to ValueTables::Read together with the list and table.
    const int stored = m_document ? m_document->GetImageByte(40) | (m_document->GetImageByte(41) << 8) : 0;
    // A list holding more than nine rows is taken to be the variant with the short intervals, so
    // the table matches what the list currently holds.
    return ValueTables::Read(list, TypeBMainRules::IntervalTable(code, ValueTables::RowCount(list) > 9), stored);
}

void CConfigMainTypeB::OnSetActive()
{
    // The font is applied even when there is no document to show.
    ApplyLanguageFontTo(this);
    if (!m_document || !ArePagesBuilt())
        return;
    const CConfigDoc& doc = *m_document;
    const int code = doc.GetImageByte(0);
    const std::uint8_t flags = doc.GetImageByte(30);
    const int interval = doc.GetImageByte(40) | (doc.GetImageByte(41) << 8);
    // In battery-volts mode the temperature group and the STEL checkbox are hidden and the logging
    // checkbox is relabelled further down.
    const bool batteryVolts = doc.GetImageByte(300) == 25 || doc.GetInstrumentType() == 3;

    // Everything is shown first so that hiding left over from an image with another device code
    // does not persist; each id here must name a control built in the constructor, since the
    // result is not checked for null.
    for (int id : kArrangedControls)
        FindControl(this, id)->setVisible(true);

    auto* list = FindControlAs<CCtrlDropCombo>(this, IDC_INTERVAL);
    // The lists are refilled on each activation, before Show selects the image's values in them.
    ValueTables::Fill(FindControlAs<QComboBox>(this, IDC_BACKLIGHT), TypeBMainRules::BacklightTable());
    ValueTables::Fill(FindControlAs<QComboBox>(this, IDC_WATCHDOG), TypeBMainRules::WatchdogTable());
    auto* operation = FindControlAs<QComboBox>(this, IDC_WATCHDOG_OP);
    // The operation texts depend on battery-volts mode, so the list is rebuilt each time.
    operation->clear();
    for (const char* text : TypeBMainRules::WatchdogOperationTexts(batteryVolts))
        operation->addItem(T(text));

    FindControlAs<QLineEdit>(this, IDC_SITE)->setText(doc.GetUserText());
    // Byte 30 holds bit 7 stop, bit 6 key lock and bit 2 STEL/TWA logging.
    BitBinding::CheckRadio(m_mode, (flags & 0x80) ? 1 : 0);
    BitBinding::ShowCheck(FindControlAs<QCheckBox>(this, IDC_KEY_LOCK), (flags & 0x40) != 0);
    BitBinding::ShowCheck(FindControlAs<QCheckBox>(this, IDC_LOG_STEL_ALL), (flags & 0x04) != 0);
    // A negative position means bits 3, 1 and 0 form a pattern that the operation list does not
    // name.
    if (const int position = TypeBMainRules::WatchdogOperationPosition(flags); position >= 0)
        operation->setCurrentIndex(position);
    else // bits 3, 1 and 0 in a pattern the list does not name: shown as read and kept
        ValueTables::ShowUnlisted(operation, T("Setting %1").arg(flags & 0x0B), flags & 0x0B);
    // This visibility can still be overridden to hidden by the battery-volts branch and by
    // HiddenControls below, which run later.
    FindControl(this, IDC_LOG_STEL_ALL)->setVisible((doc.GetImageByte(303) & 0x0E) == 2);
    BitBinding::CheckRadio(m_temperature, TypeBMainRules::TemperatureRadio(doc.GetImageByte(202)));
    ValueTables::Show(FindControlAs<QComboBox>(this, IDC_BACKLIGHT), TypeBMainRules::BacklightTable(),
                      doc.GetImageByte(38));
    ValueTables::Show(FindControlAs<QComboBox>(this, IDC_WATCHDOG), TypeBMainRules::WatchdogTable(),
                      doc.GetImageByte(36));

    const bool edits = code == 128;
    list->setVisible(!edits);
    for (int id : {IDC_MINUTES, IDC_MINUTES_LABEL, IDC_SECONDS, IDC_SECONDS_LABEL})
        FindControl(this, id)->setVisible(edits);
    {
        // Blocking signals keeps the fill from running UpdateLoggingTimeText on a half-built list;
        // the estimate is computed once at the end.
        const QSignalBlocker block(list);
        const ValueTable table =
            TypeBMainRules::IntervalTable(code, TypeBMainRules::NeedsShortIntervals(code, interval));
        ValueTables::Fill(list, table);
        if (!edits)
            ValueTables::Show(list, table, interval);
    }
    {
        const QSignalBlocker m(FindControl(this, IDC_MINUTES)), s(FindControl(this, IDC_SECONDS));
        // Codes other than 128 get 0 in the hidden boxes, so they carry no stale interval from an
        // earlier image.
        MinutesSeconds::Show(FindControlAs<QLineEdit>(this, IDC_MINUTES),
                             FindControlAs<QLineEdit>(this, IDC_SECONDS), edits ? interval : 0);
    }

    // This runs after the defaults above, so the device code's hiding has the last word over them.
    for (int id : TypeBMainRules::HiddenControls(code))
        FindControl(this, id)->setVisible(false);

    auto* logTemperature = FindControlAs<QCheckBox>(this, IDC_LOG_TEMPERATURE);
    if (batteryVolts) {
        for (int id : {IDC_TEMPERATURE_GROUP, IDC_CELSIUS, IDC_FAHRENHEIT, IDC_LOG_STEL_ALL})
            FindControl(this, id)->setVisible(false);
        logTemperature->setText(T("Log Battery Volts"));
    } else {
        logTemperature->setText(T("Log Temperature"));
    }
    // Bit 7 of byte 204 drives the checkbox whichever caption it has.
    BitBinding::ShowCheck(logTemperature, (doc.GetImageByte(204) & 0x80) != 0);
    // This is the one estimate after every control has its value; the blocked fills above do not
    // trigger it.
    UpdateLoggingTimeText();
}

void CConfigMainTypeB::OnDropDownLogInterval(bool ctrlHeld)
{
    const int code = DeviceCode();
    // For code 133 the list stays as OnSetActive filled it and is not refilled on drop-down.
    if (code == 133)
        return;
    auto* list = FindControlAs<QComboBox>(this, IDC_INTERVAL);
    // The position before the refill goes to PositionAfterDropDown so the selection can carry over
    // between the two table variants.
    const int position = list->currentIndex();
    ValueTables::Refill(list, TypeBMainRules::IntervalTable(code, ctrlHeld),
                        TypeBMainRules::PositionAfterDropDown(code, position, ctrlHeld));
}

void CConfigMainTypeB::UpdateLoggingTimeText()
{
    if (!m_document)
        return;
    // Bytes 22 (low) and 23 (high) are the points in use.
    const int points = m_document->GetImageByte(22) | (m_document->GetImageByte(23) << 8);
    const double days = LoggingEstimates::TypeBDays(
        DeviceCode(), BitBinding::CheckedRadio(m_mode) == 1, points,
        BitBinding::ReadCheck(FindControlAs<QCheckBox>(this, IDC_LOG_TEMPERATURE)),
        BitBinding::ReadCheck(FindControlAs<QCheckBox>(this, IDC_LOG_STEL_ALL)), IntervalSeconds());
    // Split turns fractional days into whole days, hours and minutes for the three labels.
    const LoggingEstimates::Span span = LoggingEstimates::Split(days);
    FindControlAs<QLabel>(this, IDC_EST_DAYS)->setText(QString::number(span.days));
    FindControlAs<QLabel>(this, IDC_EST_HOURS)->setText(QString::number(span.hours));
    FindControlAs<QLabel>(this, IDC_EST_MINUTES)->setText(QString::number(span.minutes));
}

bool CConfigMainTypeB::OnKillActive()
{
    // With nothing to save, the page may be left.
    if (!m_document || !ArePagesBuilt())
        return true;
    CConfigDoc& doc = *m_document;
    const int code = doc.GetImageByte(0);
    std::int64_t interval = 0;
    if (code == 128) {
        auto* minutes = FindControlAs<QLineEdit>(this, IDC_MINUTES);
        const MinutesSeconds::Pair pair =
            MinutesSeconds::Read(minutes, FindControlAs<QLineEdit>(this, IDC_SECONDS));
        // An empty result means that minutes and seconds joined exceed 65535 seconds.
        const std::optional<std::uint16_t> joined = TypeBMainRules::JoinInterval(pair.minutes, pair.seconds);
        if (!joined) {
            Prompt::current().stop(T("Logging interval must be 65535 seconds or less"));
            // Focus returns to the minutes box, and since every write comes after these checks, a
            // refusal leaves the image unchanged.
            minutes->setFocus();
            return false;
        }
        // Empty or zero boxes would have the unit log every 0 seconds (the Type A page's rule).
        if (*joined == 0) {
            Prompt::current().stop(T("Logging interval must be higher than 0"));
            minutes->setFocus();
            return false;
        }
        interval = *joined;
    } else {
        interval = IntervalSeconds();
    }

    // Bits 7, 6 and 2 are cleared and then set from the controls; other bits are kept, e.g. 0xFF
    // becomes 0x3B before the mode, key-lock and STEL bits are added, and the watchdog operation
    // bits are then replaced from the list position.
    std::uint8_t flags = doc.GetImageByte(30) & ~0xC4;
    if (BitBinding::CheckedRadio(m_mode) == 1)
        flags |= 0x80;
    if (BitBinding::ReadCheck(FindControlAs<QCheckBox>(this, IDC_KEY_LOCK)))
        flags |= 0x40;
    if (BitBinding::ReadCheck(FindControlAs<QCheckBox>(this, IDC_LOG_STEL_ALL)))
        flags |= 0x04;
    flags = TypeBMainRules::WithWatchdogOperation(
        flags, FindControlAs<QComboBox>(this, IDC_WATCHDOG_OP)->currentIndex());
    doc.SetImageByte(30, flags);
    // The current byte is passed to Read along with the list and table.
    doc.SetImageByte(36,
                     std::uint8_t(ValueTables::Read(FindControlAs<QComboBox>(this, IDC_WATCHDOG),
                                                    TypeBMainRules::WatchdogTable(), doc.GetImageByte(36))));
    doc.SetImageByte(38,
                     std::uint8_t(ValueTables::Read(FindControlAs<QComboBox>(this, IDC_BACKLIGHT),
                                                    TypeBMainRules::BacklightTable(), doc.GetImageByte(38))));
    // Written low byte first, e.g. 300 becomes 0x2C at byte 40 and 0x01 at byte 41.
    doc.SetImageByte(40, std::uint8_t(interval & 0xFF));
    doc.SetImageByte(41, std::uint8_t((interval >> 8) & 0xFF));
    const QString site = FindControlAs<QLineEdit>(this, IDC_SITE)->text();
    // The user text is written only when it differs.
    if (site != doc.GetUserText())
        doc.SetUserText(site);
    doc.SetImageByte(202, TypeBMainRules::WithTemperatureRadio(doc.GetImageByte(202),
                                                               BitBinding::CheckedRadio(m_temperature)));
    const bool logTemperature = BitBinding::ReadCheck(FindControlAs<QCheckBox>(this, IDC_LOG_TEMPERATURE));
    // The low seven bits are kept and only bit 7 takes the checkbox.
    doc.SetImageByte(204, std::uint8_t((doc.GetImageByte(204) & 0x7F) | (logTemperature ? 0x80 : 0)));
    return true;
}
