#include "params/pages/LevelEdit.h"

#include <algorithm>
#include <cmath>

#include <QLineEdit>
#include <QLocale>

namespace LevelText {

namespace {

double Power10(int decimals)
{
    return std::pow(10.0, std::clamp(decimals, 0, 6));
}

} // namespace

QString Format(std::int64_t raw, int decimals)
{
    const int places = std::clamp(decimals, 0, 6);
    return QLocale::c().toString(double(raw) / Power10(places), 'f', places);
}

std::optional<double> Number(const QString& text)
{
    QLocale c = QLocale::c();
    c.setNumberOptions(c.numberOptions() | QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = c.toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

Result FromText(const QString& text, int decimals, std::int64_t minimum, std::int64_t maximum)
{
    const std::optional<double> value = Number(text);
    if (!value)
        return {Parse::NotANumber, 0};
    const double scaled = std::round(*value * Power10(decimals));
    if (scaled < double(minimum) || scaled > double(maximum))
        return {Parse::OutOfRange, 0};
    return {Parse::Ok, std::int64_t(scaled)};
}

} // namespace LevelText

void LevelBinding::Show(std::int64_t raw)
{
    m_shownRaw = raw;
    m_shownText = LevelText::Format(raw, m_decimals);
    if (m_edit)
        m_edit->setText(m_shownText);
}

LevelText::Result LevelBinding::Read() const
{
    const QString text = m_edit ? m_edit->text() : m_shownText;
    if (text == m_shownText) {
        if (m_shownRaw < m_min || m_shownRaw > m_max)
            return {LevelText::Parse::OutOfRange, m_shownRaw};
        return {LevelText::Parse::Ok, m_shownRaw};
    }
    return LevelText::FromText(text, m_decimals, m_min, m_max);
}
