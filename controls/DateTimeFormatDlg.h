#pragma once
// CDateTimeFormatDlg (dialog 471, "Date/Time Format"): edits the date and time patterns of exported
// readings, "Export Prefs Key"/"Date Format" and "Time Format", with a sample of the current time in
// each. Opened modally from the export preferences; OK stores both patterns, Cancel stores nothing.

#include <QDialog>
#include <QString>

class QLineEdit;

class CDateTimeFormatDlg : public QDialog
{
    Q_OBJECT
public:
    // Control ids of dialog 471.
    enum : int
    {
        IDD = 471,
        IDC_TIME_SAMPLE = 1415,
        IDC_DATE_SAMPLE = 1416,
        IDC_TIME_FORMAT = 1450,
        IDC_DATE_FORMAT = 1845,
        IDC_RESTORE_LOCAL = 1848,
        IDOK_ID = 1,
        IDCANCEL_ID = 2,
    };

    explicit CDateTimeFormatDlg(QWidget* parent = nullptr);

    QString datePattern() const { return m_datePattern; }
    QString timePattern() const { return m_timePattern; }
    QString dateSample() const { return m_dateSample; }
    QString timeSample() const { return m_timeSample; }

    void accept() override;

private:
    void OnInitDialog();
    void OnPatternChanged();
    void OnRestoreLocalSettings();
    void RefreshSamples();
    void FillControls();
    static void FitSample(QLineEdit* edit);
    void ReadControls();

    QString m_datePattern, m_dateSample, m_timePattern, m_timeSample;
    QLineEdit* m_timeSampleEdit = nullptr;
    QLineEdit* m_dateSampleEdit = nullptr;
    QLineEdit* m_timeFormatEdit = nullptr;
    QLineEdit* m_dateFormatEdit = nullptr;
    bool m_filling = false;
};
