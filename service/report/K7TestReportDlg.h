#pragma once
// CK7TestReportDlg (template 223, "K7_Tlm Configuration Report"): the production test report of a
// K7, Tlm or NX unit as a two-column list with copy, CSV (ending in the "Inspected by:" line) and
// print. The Corvelle manufacturing page fills `m_fields` and the unit's kind name before exec();
// the report is built when the dialog is first shown (tests call OnInitDialog). A Tlm or NX unit
// whose SIM settings were not cleared gets one message per field; the report opens anyway.
// Thread rule: user-interface thread only.

#include <functional>

#include <QDateTime>
#include <QDialog>

#include "service/report/K7TestReport.h"

class QLineEdit;
class CSpreadShtList;

class CK7TestReportDlg : public QDialog
{
    Q_OBJECT
public:
    enum
    {
        IDD = 223,
        IDC_LIST = 2006,
        IDC_PRINT = 2007,
        IDC_EXPORT_CSV = 2008,
        IDC_INSPECTED_BY = 2009,
        IDC_INSPECTED_LABEL = 2010,
        IDC_COPY = 2011,
    };

    // `now` gives the report's time (the clock when unset).
    explicit CK7TestReportDlg(QWidget* parent = nullptr, std::function<QDateTime()> now = {});

    k7report::Fields m_fields;
    QString m_kindName;     // the unit's kind name from discovery
    bool m_overIrDA = true; // found by infrared discovery (else Bluetooth)

    void OnInitDialog();
    void OnCopy();
    void OnExportCsv();
    void OnPrint();

    CSpreadShtList* List() const { return m_list; }
    const QString& ReportText() const { return m_reportText; }
    QString CsvText() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::function<QDateTime()> m_now;
    CSpreadShtList* m_list = nullptr;
    QLineEdit* m_inspectedBy = nullptr;
    QString m_reportText;
    bool m_initialised = false;
};
