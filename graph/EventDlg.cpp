#include "graph/EventDlg.h"

#include <algorithm>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "controls/HeaderSortMark.h"
#include "controls/ResourceIcon.h"
#include "graph/GraphText.h"
#include "platform/RegisteredMessage.h"
#include "tables/AppMessages.h"
#include "tables/Translation.h"

namespace {

constexpr int kPanelWidth = 280;  // 124 dialog units of the dialog's 18-pixel font
constexpr int kPanelHeight = 300; // 160 dialog units

QPixmap MarkerImage(const QString& text)
{
    QPixmap image(CEventDlg::kImageWidth, CEventDlg::kImageHeight);
    image.fill(Qt::white); // the mask colour
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // A light-yellow ellipse, drawn as concentric ellipses from the full width inwards.
    p.setPen(QColor(255, 255, 150));
    for (int k = 0; k < 16; ++k)
        p.drawEllipse(QRect(k, k, 35 - 2 * k, 32 - 2 * k));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(16);
    font.setItalic(true);
    p.setFont(font);
    p.setPen(QColor(0, 0, 255));
    p.drawText(QRect(0, 0, 35, 32), Qt::AlignCenter, text);
    return image;
}

QPixmap BadgeImage(const QColor& colour, const QString& letter)
{
    QPixmap image(CEventDlg::kImageWidth, CEventDlg::kImageHeight);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QRect(5, 2, 27, 27));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(18);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(5, 2, 27, 27), Qt::AlignCenter, letter);
    return image;
}

// Icon `id` centred on a white image of the list's size; the badge when the icon does not load.
QPixmap IconImage(int id, const QColor& colour, const QString& letter)
{
    const QPixmap icon = LoadIconResource(id, QSize(28, 28));
    if (icon.isNull())
        return BadgeImage(colour, letter);
    QPixmap image(CEventDlg::kImageWidth, CEventDlg::kImageHeight);
    image.fill(Qt::white);
    QPainter p(&image);
    p.drawPixmap((image.width() - icon.width()) / 2, (image.height() - icon.height()) / 2, icon);
    return image;
}

} // namespace

CEventDlg& CEventDlg::Instance()
{
    // Kept for the rest of the run; no view owns it.
    static QPointer<CEventDlg> dialog;
    if (!dialog)
        dialog = new CEventDlg;
    return *dialog;
}

CEventDlg::CEventDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(TranslateText(QStringLiteral("Event")));
    setModal(false);
    QFont bold(QStringLiteral("Arial"));
    bold.setPixelSize(18);
    bold.setBold(true);

    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("panel%1").arg(IDC_PANEL));
    m_panel->setFixedSize(kPanelWidth, kPanelHeight);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("list%1").arg(IDC_LIST));
    m_list->setRootIsDecorated(false);
    m_list->setColumnCount(4);
    m_list->setHeaderLabels({TranslateText(QStringLiteral("Event Type")),
                             TranslateText(QStringLiteral("Description")),
                             TranslateText(QStringLiteral("Event Time")), QString()});
    m_list->setColumnHidden(3, true); // the entry index of each row
    m_list->setIconSize(QSize(kImageWidth, kImageHeight));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setAllColumnsShowFocus(true);
    m_list->setFont(bold);
    m_list->setMinimumSize(660, kPanelHeight);
    m_list->header()->setSectionsClickable(true);
    m_list->header()->setSortIndicatorShown(false);
    for (int c = 0; c < 3; ++c)
        m_list->setColumnWidth(c, int((660 - 20) * 0.33));
    connect(m_list->header(), &QHeaderView::sectionClicked, this, &CEventDlg::OnColumnClick);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &CEventDlg::onSelection);

    m_showAllBox = new QCheckBox(TranslateText(QStringLiteral("Show all Events")), this);
    m_showAllBox->setObjectName(QStringLiteral("check%1").arg(IDC_SHOW_ALL));
    m_showAllBox->hide();
    connect(m_showAllBox, &QCheckBox::clicked, this, &CEventDlg::onShowAll);
    auto* close = new QPushButton(TranslateText(QStringLiteral("Close")), this);
    close->setObjectName(QStringLiteral("IDOK"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* top = new QHBoxLayout;
    top->addWidget(m_panel, 0, Qt::AlignTop);
    top->addWidget(m_list, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_showAllBox);
    bottom->addStretch(1);
    bottom->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(bottom);
    makeImages();
}

void CEventDlg::SetView(QObject* view)
{
    if (m_view == view)
        return;
    if (m_view)
        disconnect(m_view, nullptr, this, nullptr);
    m_view = view;
    if (view)
        connect(view, &QObject::destroyed, this, [this] {
            // The view that filled the window is gone: nothing it listed stays on show.
            Clear();
            m_description.clear();
            hide();
        });
}

void CEventDlg::makeImages()
{
    m_images.clear();
    m_images.push_back(IconImage(378, QColor(200, 120, 0), QStringLiteral("S")));  // service events
    m_images.push_back(IconImage(385, QColor(70, 110, 180), QStringLiteral("i"))); // system events
    for (const QString& text : m_markerTexts)
        m_images.push_back(MarkerImage(text));
}

void CEventDlg::Clear()
{
    m_entries.clear();
    m_markerTexts.clear();
    m_rows.clear();
    m_list->clear();
}

void CEventDlg::AddMarkerText(const QString& text)
{
    m_markerTexts << text;
}

void CEventDlg::AddEntry(const GraphLabel& label)
{
    m_entries.push_back(label);
}

QString CEventDlg::TypeText(const GraphLabel& label, int& image) const
{
    QString text;
    image = -1;
    if (label.eventDetailFlag) {
        text = TranslateText(QStringLiteral("Gas Event"));
        image = 2 + label.subsetIndex;
    }
    if (label.systemEventFlag) {
        text = TranslateText(QStringLiteral("System Event"));
        image = 1;
    }
    if (label.serviceEventFlag) {
        image = 0;
        text = TranslateText(QStringLiteral("Service Event"));
        if (label.eventDetailFlag)
            text += QStringLiteral(" (") + label.text.section(QLatin1Char(' '), 0, 0) + QStringLiteral(")");
    }
    return text;
}

QString CEventDlg::DescriptionText(const GraphLabel& label)
{
    QString text = label.text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    if (label.eventDetailFlag) {
        // The trace name's first word, the blank after it and the next character go.
        const qsizetype space = text.indexOf(QLatin1Char(' '));
        text.remove(0, space + 2);
    }
    return text;
}

QString CEventDlg::TimeText(const GraphLabel& label)
{
    const OleDateTime t(label.xValue);
    return graphtext::TimeText(t) + QStringLiteral(" ") + graphtext::DateText(t);
}

void CEventDlg::fillRows()
{
    m_list->clear();
    for (int entry : m_rows) {
        const GraphLabel& label = m_entries[std::size_t(entry)];
        int image = -1;
        auto* item = new QTreeWidgetItem(m_list);
        item->setText(0, TypeText(label, image));
        if (image >= 0 && image < int(m_images.size()))
            item->setIcon(0, QIcon(m_images[std::size_t(image)]));
        item->setData(0, Qt::UserRole, image);
        item->setText(1, DescriptionText(label));
        item->setText(2, TimeText(label));
        item->setText(3, QString::number(entry));
    }
    fitColumns();
}

void CEventDlg::fitColumns()
{
    // Each column keeps a third of the list, and grows to its widest row or heading so that no text
    // is cut; the list (and so the window) widens to hold them.
    const int base = int((std::max(m_list->width(), m_list->minimumWidth()) - 20) * 0.33);
    int total = 0;
    for (int c = 0; c < 3; ++c) {
        m_list->resizeColumnToContents(c); // the widest of its rows and heading
        const int width = std::max(base, m_list->columnWidth(c));
        m_list->setColumnWidth(c, width);
        total += width;
    }
    const int needed = total + 2 * m_list->frameWidth() + 4;
    if (needed > m_list->minimumWidth())
        m_list->setMinimumWidth(needed);
}

void CEventDlg::Refill()
{
    makeImages();
    m_rows.clear();
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        m_rows.push_back(int(i));
    sortRows(2, true);
    m_nextAscending = true; // the next header click sorts ascending
    fillRows();
    m_list->setFocus();
    if (m_rows.size() >= 2) {
        m_list->setCurrentItem(m_list->topLevelItem(0));
        m_description = m_entries[std::size_t(m_rows.front())].secondText;
    } else if (m_entries.size() == 1) {
        m_description = m_entries.front().secondText;
    } else {
        m_description.clear();
    }
    update();
}

void CEventDlg::sortRows(int column, bool ascending)
{
    // Keys: the entry's own time for "Event Time"; the row text otherwise, the type followed by its
    // marker text. A strict order with a stable sort: ties keep their order.
    std::vector<QString> textKeys(m_entries.size());
    if (column != 2) {
        for (int entry : m_rows) {
            const GraphLabel& label = m_entries[std::size_t(entry)];
            int image = -1;
            QString key = column == 0 ? TypeText(label, image) : DescriptionText(label);
            if (column == 0 && image >= 2 && image - 2 < m_markerTexts.size())
                key += QStringLiteral(" ") + m_markerTexts[image - 2];
            textKeys[std::size_t(entry)] = key;
        }
    }
    const auto less = [&](int a, int b) {
        if (column == 2)
            return m_entries[std::size_t(a)].xValue < m_entries[std::size_t(b)].xValue;
        return textKeys[std::size_t(a)] < textKeys[std::size_t(b)]; // UTF-16 code units, unsigned
    };
    if (ascending)
        std::stable_sort(m_rows.begin(), m_rows.end(), less);
    else
        std::stable_sort(m_rows.begin(), m_rows.end(), [&](int a, int b) { return less(b, a); });
    m_sortedColumn = column;
    m_lastAscending = ascending;
}

void CEventDlg::OnColumnClick(int column)
{
    if (column < 0 || column > 2)
        return;
    const bool ascending = m_nextAscending;
    m_nextAscending = !m_nextAscending;
    sortRows(column, ascending);
    ShowHeaderSortMark(m_list->header(), column, ascending);
    const QSignalBlocker block(m_list);
    fillRows();
}

int CEventDlg::RowCount() const
{
    return m_list->topLevelItemCount();
}

QString CEventDlg::RowText(int row, int column) const
{
    const QTreeWidgetItem* item = m_list->topLevelItem(row);
    return item ? item->text(column) : QString();
}

int CEventDlg::RowImage(int row) const
{
    const QTreeWidgetItem* item = m_list->topLevelItem(row);
    return item ? item->data(0, Qt::UserRole).toInt() : -1;
}

int CEventDlg::RowEntry(int row) const
{
    return RowText(row, 3).toInt();
}

int CEventDlg::SelectedRow() const
{
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    return selected.isEmpty() ? -1 : m_list->indexOfTopLevelItem(selected.back());
}

void CEventDlg::onSelection()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    const int entry = RowEntry(row);
    if (entry < 0 || entry >= int(m_entries.size()))
        return; // a row naming no entry is ignored
    m_description = m_entries[std::size_t(entry)].secondText;
    update(m_panel->geometry());
}

void CEventDlg::onShowAll()
{
    m_showAll = m_showAllBox->isChecked() ? 1 : 0;
    if (m_view)
        SendRegisteredMessage(m_view, msg::DisplayEvents, 0, 1);
}

void CEventDlg::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter p(this);
    QRect r = m_panel->geometry();
    p.fillRect(r, QColor(108, 134, 220));
    r.adjust(20, 20, -20, -20);
    const QColor inner(213, 224, 247);
    p.fillRect(r, inner);
    r.adjust(20, 20, -20, -20);
    p.setFont(m_list->font());
    p.setPen(Qt::black);
    p.drawText(r, Qt::AlignHCenter | Qt::TextWordWrap,
               TranslateText(QStringLiteral("Full Description:")) + QStringLiteral("\n") + m_description);
}
