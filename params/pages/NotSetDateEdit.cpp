/*
 * The range starts one day before the first real date, and that extra minimum is the not-set state
 * shown with the special text.
 */
#include "params/pages/NotSetDateEdit.h"

#include <QLocale>

CNotSetDateEdit::CNotSetDateEdit(QWidget* parent) : QDateEdit(parent)
{
    setCalendarPopup(true);
    setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    SetRange(QDate(1900, 1, 2), QDate(9999, 12, 31));
    setSpecialValueText(QStringLiteral(" "));
}

void CNotSetDateEdit::SetRange(const QDate& first, const QDate& last)
{
    setDateRange(first.addDays(-1), last);
}

void CNotSetDateEdit::SetDateOrNotSet(const QDate& value)
{
    // The minimum itself is the not-set marker, so only later dates count as set.
    if (value.isValid() && value > minimumDate() && value <= maximumDate())
        setDate(value);
    else
        setDate(minimumDate());
}
