#include "params/pages/ConfCalValues.h"

#include <cmath>

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QVBoxLayout>

#include "controls/ControlId.h"
#include "controls/PropertySheet.h"
#include "params/ConfigDoc.h"
#include "params/pages/LevelEdit.h"
#include "params/sheet/ConfigSheet.h"
#include "platform/Prompt.h"

namespace {

constexpr int kLevelOffset = 13;
constexpr int kSecondOffset = 28;

int BlockOffset(int channel, int field)
{
    return 256 + 64 * channel + field;
}

std::uint16_t BlockU16(const CConfigDoc& doc, int channel, int field)
{
    const int at = BlockOffset(channel, field);
    return std::uint16_t(doc.GetImageByte(at) | (doc.GetImageByte(at + 1) << 8));
}

double Power10(int decimals)
{
    return std::pow(10.0, decimals);
}

// The float exchange's text: up to 6 significant digits.
QString FloatText(float value)
{
    return QLocale::c().toString(double(value), 'g', 6);
}

} // namespace

CConfCalValues::CConfCalValues(QWidget* parent)
    : CConfigPage(kTemplateId, QStringLiteral("Cal Values"), parent)
{
    auto* grid = new QGridLayout;
    for (int r = 0; r < kRows; ++r) {
        m_names[r] = new QLabel(QStringLiteral("Gas Name %1").arg(r + 1), this);
        SetControlId(m_names[r], kNameIds[r]);
        m_secondLabels[r] = new QLabel(QStringLiteral("2nd Value"), this);
        SetControlId(m_secondLabels[r], kSecondLabelIds[r]);
        m_levels[r].edit = new QLineEdit(this);
        SetControlId(m_levels[r].edit, kLevelIds[r]);
        m_seconds[r].edit = new QLineEdit(this);
        SetControlId(m_seconds[r].edit, kSecondIds[r]);
        for (QLineEdit* edit : {m_levels[r].edit, m_seconds[r].edit}) {
            edit->setText(QStringLiteral("0"));
            edit->installEventFilter(this);
        }
        m_levels[r].shownText = m_seconds[r].shownText = QStringLiteral("0");
        grid->addWidget(m_names[r], r, 0);
        grid->addWidget(m_levels[r].edit, r, 1);
        grid->addWidget(m_secondLabels[r], r, 2);
        grid->addWidget(m_seconds[r].edit, r, 3);
    }
    grid->setColumnMinimumWidth(0, 120);
    grid->setHorizontalSpacing(16);
    grid->setColumnStretch(4, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch(1);
}

float CConfCalValues::ShownLevel(std::uint16_t raw, int decimals, float upperRange)
{
    const float level = float(raw) / float(Power10(decimals));
    return level == 0.0f || level > upperRange ? upperRange / 2.0f : level;
}

float CConfCalValues::ShownSecondValue(std::uint16_t raw, int decimals, int gasCode)
{
    const float value = float(raw) / float(Power10(decimals));
    if (gasCode == 8)
        return value < 4.75f || value > 5.25f ? 5.0f : value;
    return value == 0.0f ? 100.0f : value;
}

std::optional<std::uint16_t> CConfCalValues::StoredRaw(double value, int decimals)
{
    const double raw = std::trunc(value * Power10(decimals) + 0.5);
    if (!std::isfinite(raw) || raw < 0.0 || raw > 65535.0)
        return std::nullopt;
    return std::uint16_t(raw);
}

bool CConfCalValues::IsOutsideSensorRange(float value, float upperRange)
{
    return value > upperRange || value <= 0.0f;
}

QString CConfCalValues::ErrorText(int decimals, float upperRange)
{
    return QStringLiteral("Cal Value cannot be zero and \r\ncannot exceed sensor range!\r\n") +
           QStringLiteral("Sensor Upper Range = %1").arg(double(upperRange), 0, 'f', decimals);
}

void CConfCalValues::Show(Value& value, float shown, std::uint16_t raw, int decimals)
{
    // A value read back unchanged keeps its stored raw value; a normalised one stores its rounding.
    const float stored = float(raw) / float(Power10(decimals));
    value.shownRaw = shown == stored ? raw : StoredRaw(double(shown), decimals).value_or(0);
    value.shownText = FloatText(shown);
    value.edit->setText(value.shownText);
}

std::optional<std::uint16_t> CConfCalValues::Read(const Value& value, int decimals) const
{
    const QString text = value.edit->text();
    if (text == value.shownText)
        return value.shownRaw;
    const std::optional<double> number = LevelText::Number(text);
    if (!number)
        return std::nullopt;
    return StoredRaw(*number, decimals);
}

void CConfCalValues::OnSetActive()
{
    if (!m_document)
        return;
    const CConfigDoc& doc = *m_document;
    for (int r = 0; r < kRows; ++r) {
        const int channel = r + 1;
        const QString name = doc.GetChannelGasName(channel);
        const int decimals = doc.GetChannelDecimals(channel);
        const int sensor = doc.GetChannelSensorCode(channel);
        const float range = doc.GetChannelScaledValue(channel);
        m_inUse[r] = CConfigSheet::HasGasName(name);
        if (!m_inUse[r]) {
            for (QWidget* w :
                 {static_cast<QWidget*>(m_names[r]), static_cast<QWidget*>(m_levels[r].edit),
                  static_cast<QWidget*>(m_secondLabels[r]), static_cast<QWidget*>(m_seconds[r].edit)})
                w->hide();
            continue;
        }
        m_names[r]->setText(name);
        m_names[r]->show();
        m_levels[r].edit->show();
        const std::uint16_t level = BlockU16(doc, channel, kLevelOffset);
        Show(m_levels[r], ShownLevel(level, decimals, range), level, decimals);
        const bool dual = sensor == kDualRangeSensor;
        m_secondLabels[r]->setVisible(dual);
        m_seconds[r].edit->setVisible(dual);
        if (dual) {
            const std::uint16_t second = BlockU16(doc, channel, kSecondOffset);
            Show(m_seconds[r], ShownSecondValue(second, decimals, doc.GetChannelGasCode(channel)), second,
                 decimals);
        }
    }
}

void CConfCalValues::ShowError(int row, QLineEdit* edit)
{
    const int channel = row + 1;
    const QString name = m_document->GetChannelGasName(channel);
    {
        FocusBoxGuard::Scope open(m_boxGuard);
        if (CPropertySheet* sheet = Sheet(); sheet && sheet->GetActivePage() != this)
            sheet->SetActivePage(this);
        Prompt::current().information(
            ErrorText(m_document->GetChannelDecimals(channel), m_document->GetChannelScaledValue(channel)),
            QStringLiteral("%1 Cal Level Error").arg(name));
        edit->setFocus();
        edit->selectAll();
    }
}

void CConfCalValues::OnEditFocusLost(int controlId)
{
    if (m_boxGuard.IsOpen() || !m_document)
        return;
    for (int r = 0; r < kRows; ++r) {
        const bool second = kSecondIds[r] == controlId;
        if (kLevelIds[r] != controlId && !second)
            continue;
        const int channel = r + 1;
        if (second && m_document->GetChannelSensorCode(channel) != kDualRangeSensor)
            return;
        if (!m_inUse[r])
            return;
        QLineEdit* edit = second ? m_seconds[r].edit : m_levels[r].edit;
        const std::optional<double> value = LevelText::Number(edit->text());
        if (!value || IsOutsideSensorRange(float(*value), m_document->GetChannelScaledValue(channel)))
            ShowError(r, edit);
        return;
    }
}

bool CConfCalValues::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        if (auto* edit = qobject_cast<QLineEdit*>(watched))
            OnEditFocusLost(ControlId(edit));
    }
    return CConfigPage::eventFilter(watched, event);
}

bool CConfCalValues::OnKillActive()
{
    if (!m_document)
        return true;
    if (m_boxGuard.IsOpen())
        return false;
    CConfigDoc& doc = *m_document;
    // Everything is checked before anything is written.
    std::array<std::optional<std::uint16_t>, kRows> levels{};
    std::array<std::optional<std::uint16_t>, kRows> seconds{};
    for (int r = 0; r < kRows; ++r) {
        const int channel = r + 1;
        if (!CConfigSheet::HasGasName(doc.GetChannelGasName(channel)))
            continue;
        const int decimals = doc.GetChannelDecimals(channel);
        levels[r] = Read(m_levels[r], decimals);
        if (!levels[r]) {
            ShowError(r, m_levels[r].edit);
            return false;
        }
        if (doc.GetChannelSensorCode(channel) == kDualRangeSensor) {
            seconds[r] = Read(m_seconds[r], decimals);
            if (!seconds[r]) {
                ShowError(r, m_seconds[r].edit);
                return false;
            }
        }
    }
    for (int r = 0; r < kRows; ++r) {
        const int channel = r + 1;
        if (levels[r]) {
            doc.SetChannelTextByte(channel, kLevelOffset, std::uint8_t(*levels[r] & 0xFF));
            doc.SetChannelTextByte(channel, kLevelOffset + 1, std::uint8_t(*levels[r] >> 8));
        }
        if (seconds[r]) {
            doc.SetChannelTextByte(channel, kSecondOffset, std::uint8_t(*seconds[r] & 0xFF));
            doc.SetChannelTextByte(channel, kSecondOffset + 1, std::uint8_t(*seconds[r] >> 8));
        }
    }
    return true;
}
