#include "export/ListCtrlPrint.h"

#include <algorithm>

#include <QAbstractItemModel>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHash>
#include <QHeaderView>
#include <QPainter>
#include <QPrinter>
#include <QTableView>

#include "controls/FontFallback.h"
#include "export/ListPrintLayout.h"

using namespace ListPrintLayout;

namespace {

constexpr int kTitleCharacters = 128;
// The narrowest a cell's letters are drawn before its text gives up its middle: a share of the table
// font's width.
constexpr qreal kNarrowestText = 0.6;

// Draws `text` into `box`. A text wider than its box (a session file's path under a deep data folder)
// is drawn in letters narrowed to fit, so that nothing it says is cut at the cell's border; past
// kNarrowestText it keeps its start and its end (the file's name) and gives its middle to an ellipsis.
// Widths in the painter's device units, as the column edges are.
void DrawCellText(QPainter& painter, const QRect& box, int flags, const QString& text)
{
    const QFontMetricsF metrics(painter.font(), painter.device());
    const qreal width = metrics.horizontalAdvance(text);
    if (text.isEmpty() || box.width() <= 1 || width <= box.width()) {
        painter.drawText(box, flags, text);
        return;
    }
    const qreal squeeze = std::max(kNarrowestText, (box.width() - 1) / width);
    const qreal room = (box.width() - 1) / squeeze; // the box's width in the unnarrowed letters
    const QString shown = width <= room ? text : metrics.elidedText(text, Qt::ElideMiddle, room);
    painter.save();
    painter.translate(box.left(), 0);
    painter.scale(squeeze, 1.0);
    painter.drawText(QRectF(0, box.top(), room, box.height()), flags, shown);
    painter.restore();
}

int HorizontalAlignment(int format)
{
    if (format & Qt::AlignHCenter)
        return Qt::AlignHCenter;
    if (format & Qt::AlignRight)
        return Qt::AlignRight;
    return Qt::AlignLeft;
}

QFont PrinterFont(const QString& face, int points, QPaintDevice* device)
{
    QFont f(InstalledFaceFor(face));
    f.setPointSize(points);
    return device ? QFont(f, device) : f;
}

} // namespace

CListCtrlPrint::CListCtrlPrint() = default;
CListCtrlPrint::~CListCtrlPrint() = default;

bool CListCtrlPrint::ReadColumns(QTableView* list, Columns& columns) const
{
    columns = Columns();
    if (!list || !list->model())
        return false;
    const QAbstractItemModel* model = list->model();
    const int n = model->columnCount();
    if (n <= 0)
        return false;
    for (int i = 0; i < n; ++i) {
        columns.widths.push_back(list->horizontalHeader()->sectionSize(i));
        const QVariant align = model->headerData(i, Qt::Horizontal, Qt::TextAlignmentRole);
        columns.formats.push_back(align.isValid() ? align.toInt() : int(Qt::AlignLeft));
        columns.titles
            << model->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString().left(kTitleCharacters);
    }
    return true;
}

void CListCtrlPrint::ScaleColumns(Columns& columns) const
{
    columns.edges = ListPrintLayout::ColumnEdges(columns.widths, m_areaWidth);
}

void CListCtrlPrint::FitColumns(QTableView* list, Columns& columns) const
{
    const QAbstractItemModel* model = list ? list->model() : nullptr;
    const int n = int(columns.edges.size()) - 1;
    if (!model || n <= 1 || !m_device)
        return;
    // Each column's widest text in the table font on the printer, with the cell's padding on both
    // sides (as DrawRow leaves it) and a unit for the border line. Texts repeat in long tables
    // (readings, dates): each one is measured once.
    const QFontMetrics metrics(m_tableFont, m_device);
    const int pad = m_tableChar.width() / 2;
    std::vector<int> needs(std::size_t(n), 0);
    for (int c = 0; c < n; ++c) {
        QHash<QString, int> measured;
        auto widthOf = [&](const QString& text) {
            const auto it = measured.constFind(text);
            if (it != measured.constEnd())
                return it.value();
            const int w = metrics.horizontalAdvance(text);
            measured.insert(text, w);
            return w;
        };
        int widest = widthOf(columns.titles.value(c));
        if (c < model->columnCount())
            for (int r = 0; r < model->rowCount(); ++r)
                widest = std::max(widest, widthOf(model->data(model->index(r, c)).toString()));
        needs[std::size_t(c)] = widest > 0 ? widest + 2 * pad + 1 : 0;
    }
    columns.edges = FitEdgesToTexts(columns.edges, needs);
}

bool CListCtrlPrint::OnPreparePrinting(CPrintInfo& info, bool preview)
{
    info.minPage = 1;
    if (!m_list || m_rowCount <= 0)
        return false;
    m_rowsToPrint = m_rowCount;
    if (!ReadColumns(m_list, m_first))
        return false;
    if (m_secondList && !ReadColumns(m_secondList, m_second))
        m_secondList = nullptr;
    return CPrinterJob::OnPreparePrinting(info, preview);
}

QRect CListCtrlPrint::ApplyMargins(const QRect& rect) const
{
    const int dpiX = m_device ? m_device->logicalDpiX() : 96;
    const int dpiY = m_device ? m_device->logicalDpiY() : 96;
    return rect.adjusted(MillimetresToDevice(m_margins[0], dpiX), MillimetresToDevice(m_margins[1], dpiY),
                         -MillimetresToDevice(m_margins[2], dpiX), -MillimetresToDevice(m_margins[3], dpiY));
}

QString CListCtrlPrint::PageText(int page, int pageCount) const
{
    return FillTemplate(m_pageFormat, {QString::number(page), QString::number(pageCount)});
}

void CListCtrlPrint::OnBeginPrinting(QPaintDevice& device, CPrintInfo& info)
{
    m_device = &device;
    m_tableFont = PrinterFont(m_tableFontName, m_tablePoints, m_device);
    m_titleFont = PrinterFont(m_titleFontName, m_titlePoints, m_device);
    m_footerFont = PrinterFont(m_footerFontName, m_footerPoints, m_device);
    const auto charSize = [&](const QFont& f) {
        const QFontMetrics fm(f, m_device);
        return QSize(fm.horizontalAdvance(QLatin1Char('X')), fm.height());
    };
    m_tableChar = charSize(m_tableFont) + QSize(0, 4);
    m_titleChar = charSize(m_titleFont) + QSize(0, 4);
    m_footerChar = charSize(m_footerFont);
    m_footerBand = m_footerChar.height() + 2;

    QRect area = ApplyMargins(info.drawRect);
    m_areaWidth = area.width();
    ScaleColumns(m_first);
    FitColumns(m_list, m_first);
    if (m_secondList) {
        ScaleColumns(m_second);
        FitColumns(m_secondList, m_second);
    }
    m_edges = m_first.edges;
    m_firstCount = m_list->model() ? m_list->model()->rowCount() : 0;

    const int headerBand = PrintPageHeader(nullptr, area, 1, 1, true).height();
    const int footer = PrintPageFooter(nullptr, area, true).height();
    m_rowsPerPage =
        ListPrintLayout::RowsPerPage(ApplyMargins(info.drawRect).height(), RowHeight(), headerBand, footer);
    m_pageCount = ListPageCount(m_rowsToPrint, m_rowsPerPage, m_firstCount, m_secondList != nullptr);
    info.maxPage = m_pageCount;
}

QSize CListCtrlPrint::PrintPageHeader(QPainter* painter, QRect& area, int page, int pageCount,
                                      bool measureOnly)
{
    const QFontMetrics fm(m_titleFont, m_device);
    const int flags = Qt::TextWordWrap | Qt::AlignTop;
    int pageWidth = 0;
    int height = 0;
    if (!m_pageFormat.isEmpty()) {
        const QString text = PageText(page, pageCount);
        const QRect r = fm.boundingRect(area, flags | Qt::AlignRight, text);
        pageWidth = r.width();
        height = r.height();
        if (!measureOnly && painter) {
            painter->setFont(m_titleFont);
            painter->drawText(area, flags | Qt::AlignRight, text);
        }
    }
    if (!m_title.isEmpty()) {
        QRect left = area;
        left.setRight(area.right() - pageWidth - m_titleChar.width());
        const QRect r = fm.boundingRect(left, flags | Qt::AlignLeft, m_title);
        height = std::max(height, r.height());
        if (!measureOnly && painter) {
            painter->setFont(m_titleFont);
            painter->drawText(left, flags | Qt::AlignLeft, m_title);
        }
    }
    if (!measureOnly)
        area.setTop(area.top() + height);
    return QSize(area.width(), height);
}

QSize CListCtrlPrint::PrintColumnTitles(QPainter* painter, QRect& area, bool measureOnly)
{
    const int h = RowHeight();
    if (!measureOnly && painter) {
        painter->drawRect(QRect(area.left(), area.top(), area.width(), h));
        DrawTitleRow(*painter, area.top(), m_first);
    }
    if (!measureOnly)
        area.setTop(area.top() + h);
    return QSize(area.width(), h);
}

QSize CListCtrlPrint::PrintPageFooter(QPainter* painter, QRect& area, bool measureOnly)
{
    if (m_footer.isEmpty())
        return QSize(0, 0);
    const QFontMetrics fm(m_footerFont, m_device);
    const QRect box(area.left(), area.bottom() - m_footerBand, area.width(), m_footerBand);
    const QRect r = fm.boundingRect(box, Qt::TextWordWrap | Qt::AlignLeft, m_footer);
    if (!measureOnly && painter) {
        painter->setFont(m_footerFont);
        painter->drawText(box, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, m_footer);
        area.setBottom(box.top());
    }
    return QSize(area.width(), std::max(r.height(), m_footerChar.height()));
}

void CListCtrlPrint::DrawTitleRow(QPainter& painter, int top, const Columns& columns)
{
    painter.setFont(m_tableFont);
    const int pad = m_tableChar.width() / 2;
    for (int c = 0; c + 1 < int(columns.edges.size()); ++c) {
        const QRect cell(m_areaLeft + columns.edges[c], top, columns.edges[c + 1] - columns.edges[c],
                         RowHeight());
        painter.drawRect(cell);
        painter.drawText(cell.adjusted(pad, 0, -pad, 0),
                         HorizontalAlignment(columns.formats[c]) | Qt::AlignVCenter | Qt::TextSingleLine,
                         columns.titles.value(c));
    }
}

void CListCtrlPrint::DrawRow(QPainter& painter, int top, QTableView* list, int row, const Columns& columns)
{
    painter.setFont(m_tableFont);
    const QAbstractItemModel* model = list ? list->model() : nullptr;
    const int pad = m_tableChar.width() / 2;
    const int n = int(columns.edges.size()) - 1;
    for (int c = 0; c < n; ++c) {
        const QRect cell(m_areaLeft + columns.edges[c], top, columns.edges[c + 1] - columns.edges[c],
                         RowHeight());
        QString text;
        if (model && row >= 0 && row < model->rowCount() && c < model->columnCount())
            text = model->data(model->index(row, c)).toString();
        DrawCellText(painter, cell.adjusted(pad, 0, -pad, 0),
                     HorizontalAlignment(columns.formats[c]) | Qt::AlignVCenter | Qt::TextSingleLine, text);
        painter.drawLine(cell.topLeft(), cell.topRight());
        painter.drawLine(cell.topLeft(), cell.bottomLeft());
        if (c == n - 1)
            painter.drawLine(cell.topRight(), cell.bottomRight());
    }
}

void CListCtrlPrint::OnPrint(QPainter& painter, CPrintInfo& info)
{
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setPen(QPen(Qt::black, 0));
    QRect area = ApplyMargins(info.drawRect);
    m_areaLeft = area.left();
    PrintPageFooter(&painter, area, false);
    PrintPageHeader(&painter, area, info.currentPage, m_pageCount, false);

    const bool hasSecond = m_secondList != nullptr;
    const PageRows rows =
        ListRowsOfPage(info.currentPage, m_rowsPerPage, m_rowsToPrint, m_firstCount, hasSecond);
    const PageLists lists = ListsOfPage(rows, m_firstCount, hasSecond);
    const Columns& titleColumns = lists.titleList == 1 ? m_second : m_first;

    const int pitch = RowHeight() + 1;
    int y = area.top();
    painter.drawRect(QRect(area.left(), y, area.width(), RowHeight()));
    DrawTitleRow(painter, y, titleColumns);
    y += pitch;
    // The page ends 4 rows earlier once the second list has taken over on it.
    bool switched = false;
    for (int g = rows.first; g < (switched ? lists.end : rows.end); ++g) {
        if (lists.switchesHere && g == m_firstCount && !switched) {
            switched = true;
            painter.drawLine(area.left(), y, area.right(), y);
            const int headingTop = y + 2 * RowHeight() + 2;
            if (!m_secondHeadings.isEmpty()) {
                const int width = m_first.edges.size() > 1 ? m_first.edges[1] : area.width();
                painter.setFont(m_tableFont);
                painter.drawText(QRect(area.left(), headingTop, width, RowHeight()),
                                 Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                                 m_secondHeadings.first());
            }
            const int titleTop = headingTop + RowHeight() + 1;
            painter.drawRect(QRect(area.left(), titleTop, area.width(), RowHeight()));
            DrawTitleRow(painter, titleTop, m_second);
            y += kSecondListSlots * pitch;
            if (g >= lists.end)
                break;
        }
        const RowPlace place = PlaceOfRow(g, rows.first, m_firstCount, hasSecond);
        // Slots of a heading that did not fit on the page before hold no row.
        if (place.row < 0)
            continue;
        DrawRow(painter, y, place.list == 1 ? m_secondList : m_list, place.row,
                place.list == 1 ? m_second : m_first);
        y += pitch;
    }
    painter.drawLine(area.left(), y, area.right(), y);
}
