#pragma once
// CExportPrefs (dialog 470, "Export Preferences"): the date and time patterns of exported rows
// (shown; edited in CDateTimeFormatDlg, which stores them) and the three export switches of
// "Export Prefs Key": "Include Events", "Include Header Information", "Split Date and Time in
// separate fields". OK writes the switches; the patterns are never written here.

#include <QDialog>

class QCheckBox;
class QLabel;

class CExportPrefs : public QDialog
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 470,
        IDC_INCLUDE_HEADER = 1838,
        IDC_SPLIT = 1840,
        IDC_INCLUDE_EVENTS = 1841,
        IDC_SET_FORMAT = 1844,
        IDC_TIME_PATTERN = 1450,
        IDC_DATE_PATTERN = 1845,
    };

    explicit CExportPrefs(QWidget* parent = nullptr);

    QString datePattern;
    QString timePattern;

    void accept() override;
    void OnDateTimeFormat();
    // The patterns as the export uses them: the profile's, or the locale's when empty.
    static QString DatePattern();
    static QString TimePattern();

private:
    void readPatterns();

    QLabel* m_time = nullptr;
    QLabel* m_date = nullptr;
    QCheckBox* m_events = nullptr;
    QCheckBox* m_header = nullptr;
    QCheckBox* m_split = nullptr;
};
