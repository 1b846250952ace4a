#include "chart/ChartTableElement.h"

#include <algorithm>

#include <QFontMetrics>

ChartTableElement::ChartTableElement(QCustomPlot* plot, int table, std::vector<Cell> cells, const QFont& font,
                                     const QColor& fore, const QBrush& back, bool border)
    : QCPLayoutElement(plot), m_table(table), m_cells(std::move(cells)), m_font(font), m_fore(fore),
      m_back(back), m_border(border)
{
    setMargins(QMargins(2, 2, 2, 2));
    setLayer(QStringLiteral("legend"));
}

Qt::PenStyle ChartTableElement::LineStyle(int style)
{
    switch (style) {
    case 1:
        return Qt::DotLine;
    case 2:
        return Qt::DashDotLine;
    case 3:
        return Qt::DashLine;
    default:
        return Qt::SolidLine;
    }
}

int ChartTableElement::cellWidth(const Cell& cell, const QFontMetrics& fm)
{
    return (cell.symbol ? kSymbolWidth : 0) + (cell.text.isEmpty() ? 0 : fm.horizontalAdvance(cell.text)) +
           2 * kPad;
}

void ChartTableElement::layOut(const QFont& font, std::vector<int>& columnX, std::vector<int>& rowY,
                               int& width, int& height) const
{
    const QFontMetrics metrics(font);
    int rows = 0, columns = 0;
    for (const Cell& c : m_cells) {
        rows = std::max(rows, c.row + 1);
        columns = std::max(columns, c.column + 1);
    }
    std::vector<int> widths(std::size_t(columns), 0);
    for (const Cell& c : m_cells)
        widths[std::size_t(c.column)] = std::max(widths[std::size_t(c.column)], cellWidth(c, metrics));
    const int lineHeight = metrics.height() + 2;
    columnX.assign(std::size_t(columns) + 1, 0);
    for (int k = 0; k < columns; ++k)
        columnX[std::size_t(k) + 1] = columnX[std::size_t(k)] + widths[std::size_t(k)];
    rowY.assign(std::size_t(rows) + 1, 0);
    for (int r = 0; r < rows; ++r)
        rowY[std::size_t(r) + 1] = rowY[std::size_t(r)] + lineHeight;
    width = columnX.back();
    height = rowY.back();
}

QFont ChartTableElement::drawnFont() const
{
    // The pointer's hit test asks for cell rectangles at every move: the fit is worked out once for
    // each width and font.
    if (m_fitted && m_fittedWidth == mRect.width() && m_fittedFor == m_font)
        return *m_fitted;
    m_fitted = fitFont();
    m_fittedWidth = mRect.width();
    m_fittedFor = m_font;
    return *m_fitted;
}

QFont ChartTableElement::fitFont() const
{
    std::vector<int> cx, ry;
    int w = 0, h = 0;
    layOut(m_font, cx, ry, w, h);
    const int room = mRect.width() - 2; // the frame's lines
    QFont font = m_font;
    // Smaller by the share of the room the row lacks, again while the symbols' fixed widths keep it
    // too wide; each step at least one unit smaller.
    for (int step = 0; step < 8 && room > 0 && w > room; ++step) {
        if (font.pixelSize() > 0) {
            if (font.pixelSize() <= 1)
                break;
            font.setPixelSize(std::max(1, std::min(font.pixelSize() - 1, font.pixelSize() * room / w)));
        } else {
            if (font.pointSizeF() <= 1.0)
                break;
            font.setPointSizeF(
                std::max(1.0, std::min(font.pointSizeF() - 0.5, font.pointSizeF() * room / w)));
        }
        layOut(font, cx, ry, w, h);
    }
    return font;
}

QSize ChartTableElement::minimumOuterSizeHint() const
{
    std::vector<int> cx, ry;
    int w = 0, h = 0;
    layOut(m_font, cx, ry, w, h);
    return QSize(w + 2, h + 2).grownBy(mMargins);
}

QSize ChartTableElement::maximumOuterSizeHint() const
{
    // Above the plot the row takes the plot's width; its height is its own.
    return QSize(QWIDGETSIZE_MAX, minimumOuterSizeHint().height());
}

QRect ChartTableElement::CellRect(int row, int column) const
{
    return cellRect(drawnFont(), row, column);
}

QRect ChartTableElement::cellRect(const QFont& font, int row, int column) const
{
    std::vector<int> cx, ry;
    int w = 0, h = 0;
    layOut(font, cx, ry, w, h);
    for (const Cell& c : m_cells) {
        if (c.row != row || c.column != column)
            continue;
        const QPoint origin = mRect.topLeft() + QPoint(std::max(0, (mRect.width() - w) / 2), 1);
        return QRect(origin.x() + cx[std::size_t(c.column)], origin.y() + ry[std::size_t(c.row)],
                     cx[std::size_t(c.column) + 1] - cx[std::size_t(c.column)],
                     ry[std::size_t(c.row) + 1] - ry[std::size_t(c.row)]);
    }
    return {};
}

void ChartTableElement::draw(QCPPainter* painter)
{
    const QFont font = drawnFont();
    std::vector<int> cx, ry;
    int w = 0, h = 0;
    layOut(font, cx, ry, w, h);
    const QRect box(mRect.topLeft() + QPoint(std::max(0, (mRect.width() - w) / 2), 1), QSize(w, h));
    painter->setFont(font);
    painter->setBrush(m_back);
    painter->setPen(m_border ? QPen(m_fore) : QPen(Qt::NoPen));
    painter->drawRect(box.adjusted(-1, -1, 0, 0));
    for (const Cell& c : m_cells) {
        const QRect r = cellRect(font, c.row, c.column);
        int x = r.left() + kPad;
        const int midY = r.center().y();
        if (c.symbol) {
            QPen pen(c.symbolColour.isValid() ? c.symbolColour : m_fore);
            pen.setWidth(2);
            if (c.symbol >= 39 && c.symbol <= 42) {
                pen.setStyle(LineStyle(c.symbol - 38));
                painter->setPen(pen);
                painter->drawLine(QLineF(x, midY, x + kSymbolWidth - 4, midY));
            } else if (c.symbol == 10) {
                pen.setStyle(Qt::DashLine);
                painter->setPen(pen);
                painter->drawLine(
                    QLineF(x + kSymbolWidth / 2, r.top() + 2, x + kSymbolWidth / 2, r.bottom() - 2));
            } else {
                // 12 and others: an expand mark (a small triangle).
                painter->setPen(pen);
                painter->setBrush(pen.color());
                const QPolygon tri(
                    {QPoint(x + 6, midY - 4), QPoint(x + 16, midY - 4), QPoint(x + 11, midY + 3)});
                painter->drawPolygon(tri);
                painter->setBrush(m_back);
            }
            x += kSymbolWidth;
        }
        if (!c.text.isEmpty()) {
            painter->setPen(QPen(m_fore));
            painter->drawText(QRect(x, r.top(), r.right() - x, r.height()), Qt::AlignVCenter | Qt::AlignLeft,
                              c.text);
        }
    }
}
