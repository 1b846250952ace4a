#pragma once
// Prints the rows of a report list (a QTableView: column widths, alignment and titles from its
// horizontal header, texts from its model), optionally followed by a second list, as a ruled table
// with a page header (title left, page number right), a column-title row on every page and a footer.
//
// Use: construct on the stack, set m_title, m_footer, m_pageFormat ("Page %d of %d") and m_list;
// then either m_rowCount = the list's rows, or, for two lists, m_secondList, optionally one heading in
// m_secondHeadings, and m_rowCount = first rows + 4 + second rows (the 4 slots hold the separator,
// the heading and the second list's column titles); call OnFilePrint.
// All lengths are device units of the printer. Thread rule: user-interface thread only.

#include <vector>

#include <QFont>
#include <QSize>
#include <QString>
#include <QStringList>

#include "export/PrinterJob.h"

class QPaintDevice;
class QRect;
class QTableView;

class CListCtrlPrint : public CPrinterJob
{
public:
    CListCtrlPrint();
    ~CListCtrlPrint() override;

    bool OnPreparePrinting(CPrintInfo& info, bool preview) override;
    void OnBeginPrinting(QPaintDevice& device, CPrintInfo& info) override;
    void OnPrint(QPainter& painter, CPrintInfo& info) override;
    void OnEndPrinting(CPrintInfo& info) override {}

    // Drawing steps: each moves the top (or, for the footer, the bottom) of `area` by the height used
    // and returns the size used; with `measureOnly` nothing is drawn.
    QSize PrintPageHeader(QPainter* painter, QRect& area, int page, int pageCount, bool measureOnly);
    QSize PrintColumnTitles(QPainter* painter, QRect& area, bool measureOnly);
    QSize PrintPageFooter(QPainter* painter, QRect& area, bool measureOnly);
    // Shrinks a rectangle by the margins (millimetres at the device's resolution).
    QRect ApplyMargins(const QRect& rect) const;

    // Measured layout, readable after OnBeginPrinting.
    int RowsPerPage() const { return m_rowsPerPage; }
    int RowHeight() const { return m_tableChar.height(); }
    int PageCount() const { return m_pageCount; }
    const std::vector<int>& ColumnEdges() const { return m_edges; }

    // Margins in millimetres: left, top, right, bottom.
    int m_margins[4] = {10, 10, 10, 10};
    int m_rowCount = 0;
    QTableView* m_list = nullptr;
    QTableView* m_secondList = nullptr;
    QString m_title;
    QString m_footer;
    QString m_pageFormat;
    QStringList m_secondHeadings;
    QString m_tableFontName = QStringLiteral("MicroSoft Sans Serif");
    QString m_titleFontName = QStringLiteral("MicroSoft Sans Serif");
    QString m_footerFontName = QStringLiteral("MicroSoft Sans Serif");
    int m_titlePoints = 12;
    int m_footerPoints = 6;
    int m_tablePoints = 8;

private:
    struct Columns
    {
        std::vector<int> widths;  // raw header widths
        std::vector<int> edges;   // scaled right edges, entry 0 = 0
        std::vector<int> formats; // Qt::Alignment of each column
        QStringList titles;
    };
    bool ReadColumns(QTableView* list, Columns& columns) const;
    void ScaleColumns(Columns& columns) const;
    // Moves the scaled edges so that no cell text or column title is cut where the row has room.
    void FitColumns(QTableView* list, Columns& columns) const;
    void DrawTitleRow(QPainter& painter, int top, const Columns& columns);
    void DrawRow(QPainter& painter, int top, QTableView* list, int row, const Columns& columns);
    QString PageText(int page, int pageCount) const;

    QFont m_tableFont;
    QFont m_titleFont;
    QFont m_footerFont;
    QSize m_tableChar; // "X" in the table font, its height + 4 (the row height)
    QSize m_titleChar; // "X" in the title font, its height + 4
    QSize m_footerChar;
    QPaintDevice* m_device = nullptr; // the printer, from OnBeginPrinting to the end of the run
    std::vector<int> m_edges;
    Columns m_first;
    Columns m_second;
    int m_rowsPerPage = 1;
    int m_rowsToPrint = 0;
    int m_pageCount = 1;
    int m_footerBand = 0;
    int m_areaWidth = 0;
    int m_areaLeft = 0;
    int m_firstCount = 0;
};
