#pragma once
// One table annotation of the chart control as a QCustomPlot layout element: rows of cells, each an
// optional symbol (a line-style sample, a transition line, an expand mark) and a text, drawn left to
// right with the columns aligned. The control puts it in a row of the plot layout (tables above the
// plot) or in a stack in the axis rect's inset layout (tables over the plot).
// Owned by the plot's layout; user-interface thread only.

#include <optional>
#include <vector>

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QRect>
#include <QString>

#include <qcustomplot.h>

class ChartTableElement : public QCPLayoutElement
{
public:
    struct Cell
    {
        int row = 0;
        int column = 0;
        int symbol = 0; // 0 none; 10 transition line; 12 expand mark; 39..42 line styles 1..4
        QColor symbolColour;
        QString text;
        int hotSpot = 0;
    };

    ChartTableElement(QCustomPlot* plot, int table, std::vector<Cell> cells, const QFont& font,
                      const QColor& fore, const QBrush& back, bool border);

    int Table() const { return m_table; }
    const std::vector<Cell>& Cells() const { return m_cells; }
    // Pixel rectangle of cell (row, column) as last laid out and drawn; empty when the cell is not drawn.
    QRect CellRect(int row, int column) const;
    // The texts' font (a render onto another device swaps it for the time of the render).
    const QFont& Font() const { return m_font; }
    void SetFont(const QFont& font) { m_font = font; }
    // The pen of a horizontal-line style 1..4 (also the symbols 39..42).
    static Qt::PenStyle LineStyle(int style);

    QSize minimumOuterSizeHint() const override;
    QSize maximumOuterSizeHint() const override;

protected:
    void draw(QCPPainter* painter) override;

private:
    static constexpr int kSymbolWidth = 26;
    static constexpr int kPad = 4;
    static int cellWidth(const Cell& cell, const QFontMetrics& metrics);
    void layOut(const QFont& font, std::vector<int>& columnX, std::vector<int>& rowY, int& width,
                int& height) const;
    // The texts' font as drawn: the font, made smaller when the row at that font is wider than the
    // element's rectangle (a table above the plot of a narrow window, or at large text sizes), so that
    // no cell is cut at the chart's edge.
    QFont drawnFont() const;
    QFont fitFont() const;
    QRect cellRect(const QFont& font, int row, int column) const;

    int m_table = 0;
    std::vector<Cell> m_cells;
    QFont m_font;
    QColor m_fore;
    QBrush m_back;
    bool m_border = true;
    // drawnFont's last answer, for the rectangle width and font it was worked out for (cells do not
    // change after construction).
    mutable std::optional<QFont> m_fitted;
    mutable int m_fittedWidth = 0;
    mutable QFont m_fittedFor;
};
