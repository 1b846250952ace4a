#pragma once
// COnlineParams: dialog 484 "Online Parameters", the settings of a telemetry unit out in the field
// that the unit fetches from the FTP server at its next data transmission. The telemetry browser
// fills the values, runs the dialog and reads them back (TlmUnitSettings.h).
//
// The three alarm levels are held in tenths and shown and typed with one decimal ("12.5"). The
// interval texts are read by the browser as their leading decimal numbers.
//
// "Upload Parameters" (1) closes with kIdOk only when the destination e-mail is empty or a valid
// address ("Invalid email address!"), every alarm entry starts with a number, and the transmission
// interval is at least 30 minutes ("Minimum transmission interval = 30 minutes", caption "Validation
// Failed"), and every value fits the unit's settings file (TlmUnitSettings::Refusal: a logging
// interval above 65535 s, a transmission interval above 2^32 - 1 s, phone numbers too long) and the
// high alarm is not below the low alarm; on a refusal it stays open with the entries as typed.
// Cancel (2) closes with kIdCancel.
//
// Controls: edits 1969 site, 1416/1417 logging minutes/seconds, 1418/1419 transmission hours/minutes,
// 1984/1985 phone numbers, 1987 e-mail, 1988/1989/1990 high/average/low alarm; labels 1970-1974, 1976,
// 1986, 1991-1993; notes 1975 and 1994 (shown for language 0 only).

#include <QDialog>

#include "sessions/TlmUnitSettings.h"

class QLineEdit;

class COnlineParams : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kDialogId = 484;
    static constexpr int kIdOk = 1;
    static constexpr int kIdCancel = 2;
    static constexpr int kSiteId = 1969;
    static constexpr int kLogMinutes = 1416;
    static constexpr int kLogSeconds = 1417;
    static constexpr int kTransmissionHours = 1418;
    static constexpr int kTransmissionMinutes = 1419;
    static constexpr int kPhone1 = 1984;
    static constexpr int kPhone2 = 1985;
    static constexpr int kEmail = 1987;
    static constexpr int kHighAlarm = 1988;
    static constexpr int kAverageAlarm = 1989;
    static constexpr int kLowAlarm = 1990;
    static constexpr int kNoteChanges = 1975;
    static constexpr int kNoteMinimum = 1994;

    explicit COnlineParams(QWidget* parent = nullptr);

    // The values shown when the dialog opens, and the entries after kIdOk.
    void SetValues(const OnlineParamsValues& values);
    OnlineParamsValues Values() const { return m_values; }

    // Shows the dialog modally; kIdOk or kIdCancel.
    int DoModal();
    // "Upload Parameters" (Algorithm of OK): closes with kIdOk when the entries pass.
    void OnOK();

    // True when `address` is an e-mail address the unit can use (matched on a lower-case copy).
    static bool IsValidEmail(const QString& address);

private:
    void toControls();
    QLineEdit* edit(int id) const;

    OnlineParamsValues m_values;
};
