/*
 * Builds the online parameters dialog, loads an OnlineParamsValues into its edits and, on "Upload
 * Parameters", reads the edits back and checks them before closing. The edits are never held as
 * pointers; edit() finds each one by the control id it was given in the constructor. Every id used
 * in toControls and OnOK must therefore match an edit made there. SetValues should run before
 * DoModal, because OnOK starts from a copy of m_values.
 */
#include "params/telemetry/OnlineParams.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/ControlId.h"
#include "params/telemetry/TlmPatterns.h"
#include "platform/Prompt.h"
#include "tables/Translation.h"

namespace {

// Decodes the literal as UTF-8 before translating it. This keeps non-ASCII characters, such as the
// en dash in two interval labels, intact.
QString tr8(const char* text)
{
    return TranslateText(QString::fromUtf8(text));
}

} // namespace

bool COnlineParams::IsValidEmail(const QString& address)
{
    return TlmPatterns::IsEmailAddress(address);
}

COnlineParams::COnlineParams(QWidget* parent) : QDialog(parent)
{
    SetControlId(this, kDialogId);
    setWindowTitle(tr8("Online Parameters"));
    // Each new widget gets its control id here. edit() and FindControlAs depend on that id to find
    // the widget later.
    auto makeEdit = [this](int id) {
        auto* e = new QLineEdit(this);
        SetControlId(e, id);
        return e;
    };
    auto makeLabel = [this](int id, const char* text) {
        auto* l = new QLabel(tr8(text), this);
        SetControlId(l, id);
        return l;
    };
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    form->addRow(makeLabel(1970, "Site Identification Information"), makeEdit(kSiteId));
    edit(kSiteId)->setMinimumWidth(320);
    edit(kSiteId)->setPlaceholderText(tr8("SITE ID Information (Up to 64 Caracters)"));
    form->addRow(makeLabel(1971, "Logging Interval – Minutes"), makeEdit(kLogMinutes));
    form->addRow(makeLabel(1972, "Logging Interval -  Seconds"), makeEdit(kLogSeconds));
    form->addRow(makeLabel(1973, "Transmission Interval - Hours"), makeEdit(kTransmissionHours));
    form->addRow(makeLabel(1974, "Transmission Interval – Minutes"), makeEdit(kTransmissionMinutes));
    auto* phones = new QHBoxLayout;
    phones->addWidget(makeEdit(kPhone1));
    phones->addWidget(makeEdit(kPhone2));
    form->addRow(makeLabel(1986, "Mobile Phone Numbers for Alarms"), phones);
    form->addRow(makeLabel(1976, "Destination Email Address for Alarms"), makeEdit(kEmail));
    form->addRow(makeLabel(1991, "High Alarm Setting"), makeEdit(kHighAlarm));
    form->addRow(makeLabel(1992, "Average Alarm Setting"), makeEdit(kAverageAlarm));
    form->addRow(makeLabel(1993, "Low Alarm Setting"), makeEdit(kLowAlarm));
    layout->addLayout(form);
    auto* note1 = makeLabel(
        kNoteChanges, "NOTE: Changes to these settings will take affect at the next Tlm data transmission");
    auto* note2 = makeLabel(kNoteMinimum, "The minimum transmission interval is 30 minutes");
    note1->setWordWrap(true);
    layout->addWidget(note1);
    layout->addWidget(note2);
    if (GetLanguageNumber() != 0) {
        note1->hide();
        note2->hide();
    }
    auto* buttons = new QDialogButtonBox(this);
    auto* ok = buttons->addButton(tr8("Upload Parameters"), QDialogButtonBox::AcceptRole);
    auto* cancel = buttons->addButton(tr8("Cancel"), QDialogButtonBox::RejectRole);
    SetControlId(ok, kIdOk);
    SetControlId(cancel, kIdCancel);
    ok->setDefault(true);
    layout->addWidget(buttons);
    // OK is wired to OnOK, not to accept(). The dialog therefore closes with kIdOk only when OnOK
    // calls done(). Cancel closes at once and leaves m_values as SetValues set it.
    connect(ok, &QPushButton::clicked, this, &COnlineParams::OnOK);
    connect(cancel, &QPushButton::clicked, this, [this] { done(kIdCancel); });
}

// Looks the edit up by control id on every call.
QLineEdit* COnlineParams::edit(int id) const
{
    return FindControlAs<QLineEdit>(this, id);
}

void COnlineParams::SetValues(const OnlineParamsValues& values)
{
    m_values = values;
    toControls();
}

void COnlineParams::toControls()
{
    edit(kSiteId)->setText(m_values.siteId);
    edit(kLogMinutes)->setText(m_values.logMinutes);
    edit(kLogSeconds)->setText(m_values.logSeconds);
    edit(kTransmissionHours)->setText(m_values.transmissionHours);
    edit(kTransmissionMinutes)->setText(m_values.transmissionMinutes);
    edit(kPhone1)->setText(m_values.phone1);
    edit(kPhone2)->setText(m_values.phone2);
    edit(kEmail)->setText(m_values.email);
    // TenthsText here and ParseTenths in OnOK convert between stored tenths and the one-decimal
    // text in each direction.
    edit(kHighAlarm)->setText(TlmUnitSettings::TenthsText(m_values.highAlarmTenths));
    edit(kAverageAlarm)->setText(TlmUnitSettings::TenthsText(m_values.averageAlarmTenths));
    edit(kLowAlarm)->setText(TlmUnitSettings::TenthsText(m_values.lowAlarmTenths));
}

int COnlineParams::DoModal()
{
    return exec();
}

void COnlineParams::OnOK()
{
    // Works on a copy, so a refused alarm entry leaves m_values unchanged. Fields that have no
    // edit pass through as they were.
    OnlineParamsValues v = m_values;
    v.siteId = edit(kSiteId)->text();
    v.logMinutes = edit(kLogMinutes)->text();
    v.logSeconds = edit(kLogSeconds)->text();
    v.transmissionHours = edit(kTransmissionHours)->text();
    v.transmissionMinutes = edit(kTransmissionMinutes)->text();
    v.phone1 = edit(kPhone1)->text();
    v.phone2 = edit(kPhone2)->text();
    v.email = edit(kEmail)->text();
    // Each pair ties an alarm edit to the field its parsed tenths go into. The loop stops at the
    // first entry that fails and selects that entry's text.
    const std::pair<int, unsigned*> alarms[] = {{kHighAlarm, &v.highAlarmTenths},
                                                {kAverageAlarm, &v.averageAlarmTenths},
                                                {kLowAlarm, &v.lowAlarmTenths}};
    for (const auto& [id, tenths] : alarms) {
        const std::optional<qint64> parsed = TlmUnitSettings::ParseTenths(edit(id)->text());
        // 0xFFFF is 65535 tenths, which is the 6553.5 in the message. An entry with no leading
        // number parses to nothing and is refused too.
        if (!parsed || *parsed > 0xFFFF) {
            Prompt::current().warning(tr8("Please enter an alarm setting from 0.0 to 6553.5."));
            edit(id)->setFocus();
            edit(id)->selectAll();
            return;
        }
        *tenths = unsigned(*parsed);
    }
    // m_values is replaced before the e-mail, interval and Refusal checks. If one of those
    // refuses, Values() already returns the entries as typed, while the dialog stays open.
    m_values = v;
    if (!v.email.isEmpty() && !IsValidEmail(v.email)) {
        Prompt::current().information(tr8("Invalid email address!"));
        return;
    }
    // Only the leading number of each interval text counts. For example, "2 h" reads as 2.
    const auto hours = quint64(TlmUnitSettings::LeadingNumber(v.transmissionHours));
    const auto minutes = quint64(TlmUnitSettings::LeadingNumber(v.transmissionMinutes));
    // Worked through: 0 hours with 29 minutes is refused, while 0 with 30, or 1 with 0, pass. Any
    // hours above zero are enough on their own, so the minutes are not looked at then.
    if (hours == 0 && minutes <= 29) { // H x 60 + M below 30, without overflow
        Prompt::current().warning(tr8("Minimum transmission interval = 30 minutes"),
                                  tr8("Validation Failed"));
        return;
    }
    // A value the settings file cannot hold: the dialog stays open with every entry as typed.
    if (const std::optional<QString> refused = TlmUnitSettings::Refusal(v)) {
        Prompt::current().stop(TranslateText(*refused));
        // The focus moves to the high alarm only when the refusal text equals the one
        // AlarmOrderRefusal gives for these high and low values. Any other refusal leaves the
        // focus where it was.
        if (refused == TlmUnitSettings::AlarmOrderRefusal(v.highAlarmTenths, v.lowAlarmTenths)) {
            edit(kHighAlarm)->setFocus();
            edit(kHighAlarm)->selectAll();
        }
        return;
    }
    done(kIdOk);
}
