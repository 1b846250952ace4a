#pragma once
// COriginDlg: the modal "Change Session Origin" dialog (259) of the graph options. The caller presets
// m_date and m_time to the session start, runs DoModal (always OK) and applies NewStart() only when
// m_confirmed is set: "Set" asks for confirmation (Yes sets the flag), "Cancel", Escape and the close
// box close the dialog with the flag unchanged.

#include <QDialog>

#include "platform/OleDateTime.h"

class QDateEdit;
class QLabel;
class QPushButton;
class QTimeEdit;

class COriginDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int IDD = 259;
    static constexpr int IDC_DATE = 1408; // date picker
    static constexpr int IDC_TIME = 1409; // time picker
    static constexpr int IDC_DATE_LABEL = 1476;
    static constexpr int IDC_TIME_LABEL = 1477;
    static constexpr int IDC_SET = 1527;
    static constexpr int IDC_CANCEL = 1528;

    explicit COriginDlg(QWidget* parent = nullptr);

    OleDateTime m_date; // the date part counts
    OleDateTime m_time; // the time-of-day part counts
    bool m_confirmed = false;

    // OnInitDialog, then the dialog modally; QDialog::Accepted whatever closed it.
    int DoModal();
    void OnInitDialog();
    void UpdateData(bool save);
    void OnSet();
    void OnCancelButton();
    // The picked date joined with the picked time of day.
    OleDateTime NewStart() const;

    void reject() override; // Escape and the close box: OK with the flag unchanged

private:
    QDateEdit* m_dateEdit = nullptr;
    QTimeEdit* m_timeEdit = nullptr;
    QLabel* m_dateLabel = nullptr;
    QLabel* m_timeLabel = nullptr;
    QPushButton* m_set = nullptr;
    QPushButton* m_cancel = nullptr;
};

// `date`'s calendar day at `time`'s time of day (whole seconds).
OleDateTime JoinDateAndTime(const OleDateTime& date, const OleDateTime& time);
