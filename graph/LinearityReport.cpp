/*
 * Builds the linearity report of a linearisation session from one record and its window averages.
 * ComputeStep works out one step's figures. Build chooses the five-slot window, takes the
 * correction ratio from the cal step, formats seven cells per step and sets the three error marks
 * of each row. The rows are kept as cell lists and also as TAB-separated text, with each row
 * ending in CR LF. SplitText walks such text back into rows, and MatchesUnit ties a unit's serial
 * text to gas 0's serial field.
 */
#include "graph/LinearityReport.h"

#include <algorithm>
#include <cmath>

#include "tables/LocaleText.h"
#include "tables/Translation.h"

namespace linearreport {

const std::array<const char*, kColumns>& ColumnTitles()
{
    static const std::array<const char*, kColumns> titles = {
        "Applied Gas", "Gas Reading", "RE (%)", "ME (PPM)", "Error Min", "Mid", "Error Max"};
    return titles;
}

const std::array<int, kColumns>& ColumnPercents()
{
    static const std::array<int, kColumns> percents = {13, 13, 14, 20, 13, 13, 13};
    return percents;
}

Step ComputeStep(float level, float average, float ratio, int decimals, float fullScale)
{
    Step s;
    s.level = level;
    s.average = average;
    const float corrected = average * ratio;
    // h is half a unit of the last shown decimal, with decimals clamped to 0..10. For example,
    // decimals 2 gives 0.5 × 10^-2 = 0.005.
    const float h = float(0.5 * std::pow(10.0, -double(std::clamp(decimals, 0, 10))));
    const float d = corrected - level;
    // Example: level 100, average 98 and ratio 1.02 give corrected 99.96 and d -0.04, so mid is
    // -0.04 %. With h 0.005, errorMin is -0.045 % and errorMax is -0.035 %. A level of 0 divides
    // by zero here, and Build checks for that before it uses the errors.
    s.mid = d / level * 100.0f;
    s.errorMin = (d - h) / level * 100.0f;
    s.errorMax = (d + h) / level * 100.0f;
    // Example: level 50 on fullScale 100 gives RE = 10 - 50/20 = 7.5 %, and ME = 50 × 7.5 / 100 =
    // 3.75.
    s.re = 10.0f - (level / fullScale * 100.0f) / 20.0f;
    s.me = level * s.re / 100.0f;
    return s;
}

QString Title(std::uint32_t serial)
{
    // The serial is cast to a signed 32-bit value, so a field above 2^31-1 prints as a negative
    // number.
    return QStringLiteral("Quorel %1 - Nata Report").arg(std::int32_t(serial));
}

Report Build(const Input& in, const QLocale& locale)
{
    Report report;
    report.title = Title(in.serial);
    // A verification log reads slots 5 to 9; any other log reads slots 0 to 4.
    const int b = in.verification ? 5 : 0;
    // calStep is clamped to 0..kRows-1 so that the ratio's index stays inside the chosen five-slot
    // window.
    const int cal = std::clamp(int(in.record.calStep), 0, kRows - 1);
    // A cal-step average of 0 makes the ratio infinite. That carries into every step's errors as
    // non-finite values, which are then shown as "--" and marked.
    const float ratio = in.record.appliedLevels[std::size_t(b + cal)] / in.averages[std::size_t(b + cal)];
    const QString percent = QStringLiteral("%");
    const QString none = QStringLiteral("--");
    for (int k = 0; k < kRows; ++k) {
        const std::size_t i = std::size_t(b + k);
        const Step s =
            ComputeStep(in.record.appliedLevels[i], in.averages[i], ratio, in.decimals, in.fullScale);
        QStringList cells;
        cells << LocaleText::Number(s.level, in.decimals, 0, locale)
              << LocaleText::Number(s.average, in.decimals, 0, locale)
              << LocaleText::Number(s.re, 3, 0, locale) + percent
              << QString(QChar(0x00B1)) + QStringLiteral(" ") + LocaleText::Number(s.me, 3, 0, locale) +
                     QStringLiteral("ppm");
        const float errors[3] = {s.errorMin, s.mid, s.errorMax};
        for (int e = 0; e < 3; ++e) {
            bool& mark = report.marks[std::size_t(k)][std::size_t(e)];
            // The zero-level test comes first, so a zero step stays unmarked even when its errors
            // are also non-finite.
            if (s.level == 0.0f) {
                cells << none;
                mark = false;
            } else if (!std::isfinite(errors[e])) {
                cells << none;
                mark = true;
            } else {
                cells << LocaleText::Number(errors[e], 3, 0, locale) + percent;
                // A mark is set only when the magnitude is strictly above RE; an error equal to RE
                // is not marked.
                mark = std::fabs(errors[e]) > s.re;
            }
        }
        // Every row, the last one included, ends with CR LF. SplitText closes a row only at a line
        // end.
        report.text += cells.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
        report.rows << cells;
    }
    return report;
}

bool MatchesUnit(const QString& unitSerialText, bool linearisationLog, std::uint32_t gasSerial)
{
    if (!linearisationLog)
        return false;
    bool ok = false;
    // The first two characters are dropped and the rest is trimmed; for example, "QR 1063042"
    // gives 1063042. An empty or non-numeric remainder leaves ok false, so nothing matches.
    const qlonglong n = unitSerialText.mid(2).trimmed().toLongLong(&ok);
    return ok && n == qlonglong(gasSerial);
}

QList<QStringList> SplitText(const QString& text)
{
    QList<QStringList> rows;
    QStringList row;
    QString cell;
    int column = 0;
    // Pads the row with empty cells up to the current column before storing, so the row always has
    // at least column+1 cells.
    const auto store = [&] {
        while (row.size() <= column)
            row << QString();
        row[column] = cell;
        cell.clear();
    };
    for (qsizetype p = 0; p < text.size(); ++p) {
        const QChar c = text[p];
        if (c == QLatin1Char('\t')) {
            store();
            ++column;
            // A run of TABs moves one column only: "a\t\t\tb\r\n" gives the row ["a", "b"].
            while (p + 1 < text.size() && text[p + 1] == QLatin1Char('\t'))
                ++p;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            store();
            rows << row;
            row.clear();
            column = 0;
            // The character after any CR or LF is passed over unread, whatever it is.
            ++p; // the pair's second character
        } else {
            cell += c;
        }
    }
    // A cell still being collected after the last line end is never stored, so it is dropped.
    return rows;
}

} // namespace linearreport
