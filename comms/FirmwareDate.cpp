#include "comms/FirmwareDate.h"

namespace comms {

namespace {

// A decimal number from the leading characters of `text`: white space, an optional sign, digits;
// 0 when there are no digits.
int leadingNumber(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    long value = 0;
    for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i) {
        value = value * 10 + (text[i].unicode() - '0');
        if (value > 1000000)
            break; // far beyond any calendar field: the date is refused anyway
    }
    return int(negative ? -value : value);
}

} // namespace

OleDateTime NoFirmwareDate()
{
    return OleDateTime(2222, 2, 2, 2, 2, 2);
}

OleDateTime ParseFirmwareDate(const QString& text)
{
    static const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    QString fields = text;
    if (fields.size() > 9)
        fields.remove(9, 1);
    int month = 0;
    const QString name = fields.left(3);
    for (int m = 0; m < 12; ++m) {
        if (name == QLatin1String(kMonths[m]))
            month = m + 1;
    }
    const int day = leadingNumber(fields.mid(3, 2));
    const int year = leadingNumber(fields.mid(5, 4));
    const int hour = leadingNumber(fields.mid(9, 2));
    const int minute = leadingNumber(fields.mid(12, 2));
    const OleDateTime date(year, month, day, hour, minute, 0);
    return date.isValid() ? date : NoFirmwareDate();
}

} // namespace comms
