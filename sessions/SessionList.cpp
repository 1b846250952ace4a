#include "sessions/SessionList.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include "sessions/SessionListPictures.h"
#include "sessions/rules/SessionListRules.h"
#include "tables/Translation.h"

using namespace SessionListRules;

namespace {

constexpr int kStateRole = Qt::UserRole + 1;
constexpr int kIconRole = Qt::UserRole + 2;
constexpr int kIndentRole = Qt::UserRole + 3;

// Column 0: indent, state image, small icon, label.
class RowDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (index.column() != 0) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString text = opt.text;
        opt.text.clear();
        opt.icon = QIcon();
        opt.features &= ~QStyleOptionViewItem::HasDisplay;
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget); // background and selection
        const int indent = index.data(kIndentRole).toInt();
        const QRect r = option.rect;
        int x = r.left() + indent * CSessionList::kIndentWidth;
        const int state = index.data(kStateRole).toInt();
        const QPixmap statePicture = SessionListPictures::StateImage(state);
        if (!statePicture.isNull())
            painter->drawPixmap(x, r.top() + (r.height() - statePicture.height()) / 2, statePicture);
        x += CSessionList::kStateWidth;
        const int icon = index.data(kIconRole).toInt();
        const QPixmap iconPicture = SessionListPictures::SmallIcon(icon);
        if (!iconPicture.isNull())
            painter->drawPixmap(x, r.top() + (r.height() - iconPicture.height()) / 2, iconPicture);
        x += CSessionList::kIconWidth + 3;
        painter->save();
        painter->setPen(option.state & QStyle::State_Selected ? option.palette.highlightedText().color()
                                                              : option.palette.text().color());
        painter->drawText(QRect(x, r.top(), r.right() - x, r.height()), Qt::AlignVCenter | Qt::AlignLeft,
                          option.fontMetrics.elidedText(text, Qt::ElideRight, r.right() - x));
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        s.setHeight(std::max(s.height(), 18));
        return s;
    }
};

} // namespace

CSessionList::CSessionList(QWidget* parent)
    : QTreeView(parent), m_model(new QStandardItemModel(0, kColumns, this))
{
    setModel(m_model);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setIndentation(0);
    setUniformRowHeights(true);
    setSortingEnabled(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setItemDelegate(new RowDelegate(this));
    setMouseTracking(true);
    header()->setSectionsClickable(true); // a header click is heard and never sorts
    header()->setSortIndicatorShown(false);
    header()->setStretchLastSection(false);
    // Rows coming, going or changing their texts size the columns again (once per burst).
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] { queueFit(); });
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, [this] { queueFit(); });
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this] { queueFit(); });
    connect(m_model, &QAbstractItemModel::headerDataChanged, this, [this] { queueFit(); });
    m_contentWidths.fill(-1);
}

void CSessionList::InitColumns()
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    const char* titles[kColumns] = {"Log / Session Name", "Start", "Finish", "Ev", "Al", "Peak", "Err"};
    const int widths[kColumns] = {std::max(0, width() - 350), 135, 135, 25, 25, 0, 25};
    for (int c = 0; c < kColumns; ++c) {
        m_model->setHeaderData(c, Qt::Horizontal, TranslateText(QString::fromLatin1(titles[c])));
        m_model->setHeaderData(c, Qt::Horizontal, int(Qt::AlignLeft | Qt::AlignVCenter),
                               Qt::TextAlignmentRole);
        setColumnWidth(c, widths[c]);
    }
    setColumnHidden(5, true);
    FitColumns();
}

int CSessionList::contentWidth(int c)
{
    int& w = m_contentWidths[std::size_t(c)];
    if (w >= 0)
        return w;
    const int firstWidths[kColumns] = {0, 135, 135, 25, 25, 0, 25};
    const QFontMetrics cells(font());
    const QFontMetrics heads(header()->font());
    constexpr int kPadding = 14; // the cell's and the header section's margins
    w = std::max(firstWidths[c],
                 heads.horizontalAdvance(m_model->headerData(c, Qt::Horizontal).toString()) + kPadding);
    for (int row = 0; row < m_model->rowCount(); ++row)
        if (const QStandardItem* item = m_model->item(row, c))
            w = std::max(w, cells.horizontalAdvance(item->text()) + kPadding);
    return w;
}

void CSessionList::FitColumns()
{
    m_fitQueued = false;
    int others = 0;
    for (int c = 1; c < kColumns; ++c) {
        if (isColumnHidden(c))
            continue;
        setColumnWidth(c, contentWidth(c));
        others += columnWidth(c); // as the header keeps it (never below its smallest section)
    }
    // The width the rows have: the list's own (set at once, also while it is hidden, unlike its
    // viewport's) less its frame and a vertical scroll bar that shows.
    QScrollBar* vertical = verticalScrollBar();
    const int bar = vertical && vertical->isVisibleTo(this) ? vertical->sizeHint().width() : 0;
    const int available = maximumViewportSize().width() - bar;
    setColumnWidth(0, std::max(100, available - others));
}

void CSessionList::changeEvent(QEvent* event)
{
    QTreeView::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        m_contentWidths.fill(-1); // measured again at the next fit
}

void CSessionList::queueFit()
{
    m_contentWidths.fill(-1);
    if (m_fitQueued)
        return;
    m_fitQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_fitQueued)
                FitColumns();
        },
        Qt::QueuedConnection);
}

void CSessionList::resizeEvent(QResizeEvent* event)
{
    QTreeView::resizeEvent(event);
    FitColumns();
}

void CSessionList::post(int message, int row, int lParam)
{
    QMetaObject::invokeMethod(
        this,
        [this, message, row, lParam] {
            switch (message) {
            case kExpandRow:
                emit expandRow(row, lParam);
                break;
            case kCollapseRow:
                emit collapseRow(row, lParam);
                break;
            case kMarkChanged:
                emit markChanged(row, lParam);
                break;
            default:
                break;
            }
        },
        Qt::QueuedConnection);
}

bool CSessionList::isOpenedRow(int row) const
{
    return GetItemText(row, 0).contains(TranslateText(QStringLiteral("OPENED")));
}

void CSessionList::ToggleSelectedMarks()
{
    const QList<int> rows = GetSelectedRows();
    if (rows.size() < 1)
        return;
    for (int r : rows) {
        const RowChange c =
            ToggleRow(m_hitFlags, GetItemState(r), GetItemIcon(r), isOpenedRow(r), int(rows.size()));
        if (c.stop)
            break;
        SetItemState(r, c.state);
        SetItemIcon(r, c.icon);
        if (c.message)
            post(c.message, r, c.lParam);
    }
}

void CSessionList::SetAllMarks(bool clear)
{
    for (int i = 0; i < GetItemCount(); ++i) {
        const RowChange c = SetMarkRow(m_hitFlags, GetItemState(i), GetItemIcon(i), isOpenedRow(i), clear);
        if (c.stop)
            break;
        if (c.noMark)
            m_noMarkHit = true;
        SetItemState(i, c.state);
        SetItemIcon(i, c.icon);
        if (c.message)
            post(c.message, i, c.lParam);
    }
}

QString CSessionList::GetHitRowText(int row)
{
    m_noMarkHit = false;
    if (m_hitFlags & kHitStateImage) {
        const int state = GetItemState(row);
        if (state == 7 || state == 8)
            return {};
    } else if (m_hitFlags & kHitIcon) {
        const int icon = GetItemIcon(row);
        if (icon == kIconPlus || icon == kIconMinus)
            return {};
    } else if (row != -1) {
        if (isOpenedRow(row))
            return {};
        if (GetItemState(row) == 3) {
            m_noMarkHit = true;
            return {};
        }
    }
    return row >= 0 ? GetItemText(row, 0) : QString();
}

// ---- Rows

int CSessionList::GetItemCount() const
{
    return m_model->rowCount();
}

int CSessionList::InsertItem(int row, const QString& text, int icon, int state, int indent)
{
    return InsertItem(row, text, icon, state, indent, {});
}

int CSessionList::InsertItem(int row, const QString& text, int icon, int state, int indent,
                             const QStringList& columns)
{
    row = std::clamp(row, 0, GetItemCount());
    QList<QStandardItem*> items;
    for (int c = 0; c < kColumns; ++c) {
        auto* item = new QStandardItem;
        item->setEditable(false);
        items << item;
    }
    items[0]->setText(text);
    items[0]->setToolTip(text); // a long name or path shown whole
    for (int c = 1; c < kColumns && c - 1 < columns.size(); ++c)
        items[c]->setText(columns[c - 1]);
    items[0]->setData(icon, kIconRole);
    items[0]->setData(state, kStateRole);
    items[0]->setData(indent, kIndentRole);
    m_model->insertRow(row, items);
    return row;
}

void CSessionList::DeleteItem(int row)
{
    m_model->removeRow(row);
}

void CSessionList::DeleteAllItems()
{
    m_model->removeRows(0, m_model->rowCount());
}

QString CSessionList::GetItemText(int row, int column) const
{
    const QStandardItem* item = m_model->item(row, column);
    return item ? item->text() : QString();
}

void CSessionList::SetItemText(int row, int column, const QString& text)
{
    if (QStandardItem* item = m_model->item(row, column)) {
        item->setText(text);
        if (column == 0)
            item->setToolTip(text);
    }
}

int CSessionList::GetItemState(int row) const
{
    const QStandardItem* item = m_model->item(row, 0);
    return item ? item->data(kStateRole).toInt() : 0;
}

void CSessionList::SetItemState(int row, int state)
{
    if (QStandardItem* item = m_model->item(row, 0))
        item->setData(state, kStateRole);
}

int CSessionList::GetItemIcon(int row) const
{
    const QStandardItem* item = m_model->item(row, 0);
    return item ? item->data(kIconRole).toInt() : 0;
}

void CSessionList::SetItemIcon(int row, int icon)
{
    if (QStandardItem* item = m_model->item(row, 0))
        item->setData(icon, kIconRole);
}

int CSessionList::GetItemIndent(int row) const
{
    const QStandardItem* item = m_model->item(row, 0);
    return item ? item->data(kIndentRole).toInt() : 0;
}

QList<int> CSessionList::GetSelectedRows() const
{
    QList<int> rows;
    for (const QModelIndex& i : selectionModel()->selectedRows(0))
        rows << i.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

void CSessionList::SetRedraw(bool on)
{
    setUpdatesEnabled(on);
    if (on)
        viewport()->update();
}

// ---- Hit test

QRect CSessionList::ZoneRect(int row, int zone) const
{
    const QRect cell = visualRect(m_model->index(row, 0));
    if (!cell.isValid())
        return {};
    const int x0 = cell.left() + GetItemIndent(row) * kIndentWidth;
    switch (zone) {
    case kHitStateImage:
        return QRect(x0, cell.top(), kStateWidth, cell.height());
    case kHitIcon:
        return QRect(x0 + kStateWidth, cell.top(), kIconWidth, cell.height());
    case kHitLabel:
        return QRect(x0 + kStateWidth + kIconWidth, cell.top(),
                     std::max(1, cell.right() - (x0 + kStateWidth + kIconWidth) + 1), cell.height());
    default:
        return {};
    }
}

int CSessionList::HitTest(const QPoint& pos, int* flags) const
{
    const QModelIndex index = indexAt(pos);
    if (!index.isValid()) {
        if (flags)
            *flags = kHitNowhere;
        return -1;
    }
    const int row = index.row();
    int f = 0;
    for (int zone : {kHitStateImage, kHitIcon, kHitLabel}) {
        if (ZoneRect(row, zone).contains(pos)) {
            f = zone;
            break;
        }
    }
    if (flags)
        *flags = f;
    return row;
}

// ---- Mouse

void CSessionList::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        QTreeView::mousePressEvent(event);
        const QPoint p = event->position().toPoint();
        const int row = HitTest(p, &m_hitFlags);
        m_noMarkHit = false;
        if (row >= 0 && GetItemState(row) == 3) {
            m_noMarkHit = true;
            return;
        }
        QMetaObject::invokeMethod(
            this, [this, row, p] { emit rightPressed(row, p.x(), p.y()); }, Qt::QueuedConnection);
        return;
    }
    if (event->button() != Qt::LeftButton) {
        QTreeView::mousePressEvent(event);
        return;
    }
    const QPoint p = event->position().toPoint();
    m_hitFlags = 0;
    const int row = HitTest(p, &m_hitFlags);
    m_noMarkHit = false;
    m_buttonDown = true;
    m_hitItem = row;
    selectionModel()->clearSelection();
    if (row >= 0) {
        selectionModel()->setCurrentIndex(m_model->index(row, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    } else {
        selectAll(); // a press on empty space selects every row
    }
    event->accept();
}

void CSessionList::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const bool wasDown = m_buttonDown;
        m_buttonDown = false;
        if (wasDown)
            emit listClicked();
        event->accept();
        return;
    }
    QTreeView::mouseReleaseEvent(event);
}

void CSessionList::mouseMoveEvent(QMouseEvent* event)
{
    if (event->position().x() > 40) {
        m_mouseMoved = true;
        QMetaObject::invokeMethod(
            this, [this] { emit mouseMovedRight(); }, Qt::QueuedConnection);
    }
    event->accept(); // no drag selection: the press decides the selection
}

void CSessionList::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        emit listDoubleClicked();
        event->accept();
        return;
    }
    QTreeView::mouseDoubleClickEvent(event);
}

// ---- Keyboard

void CSessionList::pressFromKeyboard(int row, int zone, bool alone)
{
    const QModelIndex index = m_model->index(row, 0);
    if (alone || !selectionModel()->isRowSelected(row, QModelIndex())) {
        selectionModel()->clearSelection();
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    m_hitFlags = zone;
    m_hitItem = row;
    m_noMarkHit = false;
}

void CSessionList::keyPressEvent(QKeyEvent* event)
{
    const int row = currentIndex().isValid() ? currentIndex().row() : -1;
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (row < 0 || !plain) {
        QTreeView::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Space:
        pressFromKeyboard(row, kHitStateImage, false);
        emit listClicked();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!m_enterOpens) {
            QTreeView::keyPressEvent(event);
            return;
        }
        // A double click: the first press checks the row, the second comes once the marks' queued
        // messages have run, as the mouse's would.
        pressFromKeyboard(row, kHitLabel, false);
        emit listClicked();
        QMetaObject::invokeMethod(
            this, [this] { emit listDoubleClicked(); }, Qt::QueuedConnection);
        break;
    case Qt::Key_Right:
    case Qt::Key_Plus:
    case Qt::Key_Left:
    case Qt::Key_Minus: {
        const bool expand = event->key() == Qt::Key_Right || event->key() == Qt::Key_Plus;
        if (GetItemIcon(row) != (expand ? kIconPlus : kIconMinus)) {
            QTreeView::keyPressEvent(event);
            return;
        }
        pressFromKeyboard(row, kHitIcon, true);
        emit listClicked();
        break;
    }
    default:
        QTreeView::keyPressEvent(event);
        return;
    }
    event->accept();
}
