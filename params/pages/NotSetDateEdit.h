#pragma once
// A date edit with a "not set" state: a stored date that is not valid shows the edit's minimum as the
// special text (the page's own label tells the user, for example "Date Currently Not Set") until the
// user picks a date. Dates are shown in the user's locale.
// Thread rule: user-interface thread only.

#include <QDateEdit>

class CNotSetDateEdit : public QDateEdit
{
    Q_OBJECT
public:
    explicit CNotSetDateEdit(QWidget* parent = nullptr);

    // Holds the range [first, last]; one day before `first` stands for "not set".
    void SetRange(const QDate& first, const QDate& last);
    // An invalid date (or one outside the range) shows "not set".
    void SetDateOrNotSet(const QDate& date);
    bool IsNotSet() const { return date() == minimumDate(); }
    // The chosen date; invalid while "not set".
    QDate DateOrInvalid() const { return IsNotSet() ? QDate() : date(); }
    void SetNotSetText(const QString& text) { setSpecialValueText(text); }
};
