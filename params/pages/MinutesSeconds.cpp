/*
 * Converts a count of seconds to and from a minutes-and-seconds pair, and moves that pair between
 * two line edits whose validators limit each edit to a given number of digits.
 */
#include "params/pages/MinutesSeconds.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace MinutesSeconds {

Pair Split(std::int64_t totalSeconds)
{
    // This uses integer division, so 125 seconds splits into 2 minutes and 5 seconds.
    return {totalSeconds / 60, totalSeconds % 60};
}

std::int64_t Join(const Pair& pair)
{
    return pair.minutes * 60 + pair.seconds;
}

void Show(QLineEdit* minutes, QLineEdit* seconds, std::int64_t totalSeconds)
{
    const Pair pair = Split(totalSeconds);
    minutes->setText(QString::number(pair.minutes));
    seconds->setText(QString::number(pair.seconds));
}

Pair Read(const QLineEdit* minutes, const QLineEdit* seconds)
{
    // toLongLong yields 0 for an empty or non-numeric text, so an empty edit reads as 0.
    return {minutes->text().toLongLong(), seconds->text().toLongLong()};
}

void MakeDigitsOnly(QLineEdit* edit, int digits)
{
    // The pattern allows zero digits, so the edit may be empty while the user types.
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(digits)), edit));
}

} // namespace MinutesSeconds
