#pragma once
// CNataReport (dialog 270, "Linearisation Report"): the linearity report of a graph window in a
// modeless window the window owns, made hidden with it. A list (1587, grid lines, whole-row
// selection) of five steps by seven columns whose error cells above the allowed relative error are
// marked, a "Close" button (1) that hides the window and "Print..." (1001) that prints the list.
//
// The first report inserts the rows; later ones overwrite the cells of the rows there. Column widths
// are percentages of the list's width. Ownership: a child window of its parent (the graph view).
// Thread rule: user-interface thread only.

#include <QDialog>

#include "graph/LinearityReportWindow.h"

class CSpreadShtList;
class QPushButton;
class QStandardItemModel;

class CNataReport : public QDialog, public LinearityReportWindow
{
    Q_OBJECT
public:
    enum
    {
        IDD = 270,
        IDC_LIST = 1587,
        IDC_CLOSE = 1,
        IDC_PRINT = 1001,
    };

    explicit CNataReport(QWidget* parent = nullptr);
    ~CNataReport() override;

    // LinearityReportWindow.
    void SetReport(const linearreport::Report& report) override;
    QWidget* Window() override { return this; }
    QTableView* List() override;

    // Puts a report text into the list (see above); the marks come with SetReport.
    void FillList(const QString& text);
    void OnPrint();
    bool IsFilled() const { return m_filled != 0; }
    const QString& ReportText() const { return m_reportText; }
    CSpreadShtList* ReportList() const { return m_list; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void sizeColumns();

    QString m_reportText;
    CSpreadShtList* m_list = nullptr;
    QStandardItemModel* m_model = nullptr;
    QPushButton* m_close = nullptr;
    QPushButton* m_print = nullptr;
    std::uint8_t m_filled = 0;
};
