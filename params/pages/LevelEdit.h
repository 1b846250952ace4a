#pragma once
// Level edits: an alarm or calibration level stored as a raw integer and shown with `decimals` places
// (the C locale, as the shell keeps it). The rule every page follows:
//   - a text the user did not change writes back the raw value it was shown from;
//   - an edited text is rounded to the nearest raw unit (halves away from zero), never truncated;
//   - a raw value outside the field's range is refused (the page shows its out-of-range message and
//     stays), service mode included; a text that holds no number is refused the same way.

#include <cstdint>
#include <optional>

#include <QString>

class QLineEdit;

namespace LevelText {

// "%.*f" of raw / 10^decimals (decimals 0..6), C locale.
QString Format(std::int64_t raw, int decimals);

// The finite number a level text holds (leading and trailing blanks allowed), C locale. A comma is
// never a thousands separator: "0,125" typed for an eighth and "1,500" hold no number.
std::optional<double> Number(const QString& text);

enum class Parse
{
    Ok,
    NotANumber,
    OutOfRange
};
struct Result
{
    Parse status = Parse::NotANumber;
    std::int64_t raw = 0;
};
// The raw value of `text` (leading and trailing blanks allowed), checked against [minimum, maximum].
Result FromText(const QString& text, int decimals, std::int64_t minimum, std::int64_t maximum);

} // namespace LevelText

// One level edit's binding: remembers the raw value and the text it showed.
class LevelBinding
{
public:
    LevelBinding() = default;
    LevelBinding(QLineEdit* edit, int decimals, std::int64_t minimum, std::int64_t maximum)
        : m_edit(edit), m_decimals(decimals), m_min(minimum), m_max(maximum)
    {
    }

    void SetDecimals(int decimals) { m_decimals = decimals; }
    void SetRange(std::int64_t minimum, std::int64_t maximum)
    {
        m_min = minimum;
        m_max = maximum;
    }
    // Shows `raw` in the edit and remembers it.
    void Show(std::int64_t raw);
    // The raw value to store (see the rule above); status Ok when it may be stored.
    LevelText::Result Read() const;
    std::int64_t ShownRaw() const { return m_shownRaw; }
    QLineEdit* Edit() const { return m_edit; }

private:
    QLineEdit* m_edit = nullptr;
    int m_decimals = 0;
    std::int64_t m_min = 0;
    std::int64_t m_max = 65535;
    std::int64_t m_shownRaw = 0;
    QString m_shownText;
};
