#include "graph/dialogs/GraphOptionsOverlayPage.h"

#include <algorithm>

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "controls/ControlId.h"
#include "graph/dialogs/GraphDialogRules.h"
#include "graph/dialogs/PageControls.h"
#include "graph/records/GraphProfileKeys.h"
#include "platform/Profile.h"
#include "tables/Translation.h"

using namespace pagecontrols;

namespace {

QString S(const char* text)
{
    return QString::fromLatin1(text);
}

} // namespace

CGraphOptionsOverlayPage::CGraphOptionsOverlayPage(QWidget* parent)
    : CPropertyPage(IDD, TranslateText(QStringLiteral("Overlay")), parent)
{
    QGroupBox* basis = Group(this, IDC_BASIS_GROUP, QStringLiteral("Time Basis"));
    m_basis = new QButtonGroup(this);
    auto* basisLayout = new QVBoxLayout(basis);
    basisLayout->addWidget(Radio(basis, m_basis, 0, IDC_ACTUAL, QStringLiteral("Actual")));
    basisLayout->addWidget(Radio(basis, m_basis, 1, IDC_RELATIVE, QStringLiteral("Relative")));
    basisLayout->addStretch(1);

    m_styleGroup = Group(this, IDC_STYLE_GROUP, QStringLiteral("Relative Time Style"));
    m_style = new QButtonGroup(this);
    const QString from = TranslateText(QStringLiteral("Start from"));
    auto* zero = new QRadioButton(from + QStringLiteral(" 0:0:0"), m_styleGroup);
    SetControlId(zero, IDC_FROM_ZERO);
    m_style->addButton(zero, 0);
    auto* start = new QRadioButton(from + QLatin1Char(':'), m_styleGroup);
    SetControlId(start, IDC_FROM_START);
    m_style->addButton(start, 1);
    m_date = new QDateEdit(m_styleGroup);
    SetControlId(m_date, IDC_START_DATE);
    m_date->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    m_date->setMinimumDate(QDate(100, 1, 1));
    m_time = new QTimeEdit(m_styleGroup);
    SetControlId(m_time, IDC_START_TIME);
    m_time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    auto* styleLayout = new QGridLayout(m_styleGroup);
    styleLayout->addWidget(zero, 0, 0, 1, 3);
    styleLayout->addWidget(start, 1, 0);
    styleLayout->addWidget(m_date, 1, 1);
    styleLayout->addWidget(m_time, 1, 2);

    m_list = new QTreeWidget(this);
    SetControlId(m_list, IDC_LIST);
    m_list->setRootIsDecorated(false);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setColumnCount(5);
    m_list->setHeaderLabels({TranslateText(QStringLiteral("Gas Name")), TranslateText(QStringLiteral("Days")),
                             TranslateText(QStringLiteral("Hours")), TranslateText(QStringLiteral("Minutes")),
                             TranslateText(QStringLiteral("Seconds"))});
    for (int c = 0; c < 5; ++c)
        m_list->headerItem()->setTextAlignment(c, Qt::AlignCenter);
    m_list->header()->setSectionResizeMode(QHeaderView::Interactive);
    m_list->header()->setStretchLastSection(false);
    m_list->setStyleSheet(QStringLiteral("QTreeView::item { border-right: 1px solid #d0d0d0; "
                                         "border-bottom: 1px solid #d0d0d0; }"));

    // The in-place edit and the frame around its cell, both over the list's viewport.
    m_cellFrame = new QFrame(m_list->viewport());
    m_cellFrame->setStyleSheet(QStringLiteral("border: 1px solid rgb(100, 100, 250);"));
    m_cellFrame->hide();
    m_edit = new QLineEdit(m_list->viewport());
    SetControlId(m_edit, IDC_CELL_EDIT);
    m_edit->setAlignment(Qt::AlignCenter);
    m_edit->setFrame(false);
    m_edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*")), m_edit));
    m_edit->hide();
    m_edit->installEventFilter(this);

    m_single = Check(this, IDC_SINGLE_AXIS, QStringLiteral("Use Single Axis on Overlay"), false);

    auto* top = new QHBoxLayout;
    top->addWidget(basis);
    top->addWidget(m_styleGroup, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_single);

    connect(m_basis, &QButtonGroup::idClicked, this, [this](int id) {
        m_timeBasis = id;
        applyEnabling();
    });
    connect(m_style, &QButtonGroup::idClicked, this, [this](int id) {
        m_relativeStyle = id;
        applyEnabling();
    });
    connect(m_list, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int column) {
        EditCell(m_list->indexOfTopLevelItem(item), column);
    });

    m_singleAxis = Profile::GetInt(S(graphkeys::kGraph), S(graphkeys::kOneAxisOnOverlay), 0) != 0 ? 1 : 0;
    m_single->setChecked(m_singleAxis != 0);
}

void CGraphOptionsOverlayPage::setColumnWidths()
{
    const int width = m_list->viewport()->width();
    m_list->setColumnWidth(0, int(width * 0.3));
    for (int c = 1; c < 5; ++c)
        m_list->setColumnWidth(c, int(width * 0.172));
}

void CGraphOptionsOverlayPage::resizeEvent(QResizeEvent* event)
{
    CPropertyPage::resizeEvent(event);
    setColumnWidths();
}

void CGraphOptionsOverlayPage::SetData(Traces* traces, GraphOptions* options)
{
    m_traces = traces;
    m_options = options;
    m_timeBasis = options->timeAxisMode != 0 ? 1 : 0;
    m_relativeStyle = options->timeAxisMode == 1 ? 0 : 1;
    SetRadioIndex(m_basis, m_timeBasis);
    SetRadioIndex(m_style, m_relativeStyle);
    const OleDateTime& origin = options->relativeStart;
    if (origin.isValid()) {
        m_date->setDate(QDate(origin.year(), origin.month(), origin.day()));
        m_time->setTime(QTime(origin.hour(), origin.minute(), origin.second()));
    }
    m_list->clear();
    for (const auto& t : *traces) {
        const graphdialogs::OffsetCells c = graphdialogs::SplitOffset(t->timeOffset);
        auto* item =
            new QTreeWidgetItem(m_list, {t->shortName, QString::number(c.days), QString::number(c.hours),
                                         QString::number(c.minutes), QString::number(c.seconds)});
        for (int col = 0; col < 5; ++col)
            item->setTextAlignment(col, Qt::AlignCenter);
    }
    setColumnWidths();
    applyEnabling();
}

void CGraphOptionsOverlayPage::applyEnabling()
{
    const bool relative = m_timeBasis == 1;
    for (QWidget* w : {static_cast<QWidget*>(m_styleGroup), static_cast<QWidget*>(m_list)})
        w->setEnabled(relative);
    for (int id : {IDC_FROM_ZERO, IDC_FROM_START})
        FindControl(this, id)->setEnabled(relative);
    const bool pickers = relative && m_relativeStyle == 1;
    m_date->setEnabled(pickers);
    m_time->setEnabled(pickers);
}

void CGraphOptionsOverlayPage::EditCell(int row, int column)
{
    QTreeWidgetItem* item = m_list->topLevelItem(row);
    if (!item || column < 1 || column > 4)
        return; // the name column does nothing
    EndCellEdit();
    m_editRow = row;
    m_editColumn = column;
    const QRect itemRect = m_list->visualItemRect(item);
    const QRect rect(m_list->header()->sectionViewportPosition(column), itemRect.top(),
                     m_list->columnWidth(column), itemRect.height());
    m_cellFrame->setGeometry(rect);
    m_cellFrame->show();
    m_edit->setGeometry(rect.adjusted(1, 1, -1, -1));
    m_edit->setText(item->text(column));
    m_edit->selectAll();
    m_edit->show();
    m_edit->raise();
    m_edit->setFocus();
}

void CGraphOptionsOverlayPage::EndCellEdit()
{
    if (m_editRow < 0)
        return;
    const int row = m_editRow, column = m_editColumn;
    m_editRow = m_editColumn = -1; // hiding the edit moves the focus, which ends the edit again
    QString text = m_edit->text().trimmed();
    if (text.isEmpty() || text == QLatin1String("-"))
        text = QStringLiteral("0");
    if (QTreeWidgetItem* item = m_list->topLevelItem(row))
        item->setText(column, text);
    m_edit->hide();
    m_cellFrame->hide();
}

bool CGraphOptionsOverlayPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit && event->type() == QEvent::FocusOut)
        EndCellEdit();
    return CPropertyPage::eventFilter(watched, event);
}

void CGraphOptionsOverlayPage::GetData()
{
    EndCellEdit();
    if (!m_traces || !m_options)
        return;
    m_timeBasis = std::max(0, RadioIndex(m_basis));
    m_relativeStyle = std::max(0, RadioIndex(m_style));
    m_options->timeAxisMode = std::uint8_t(m_timeBasis == 0 ? 0 : (m_relativeStyle == 0 ? 1 : 2));
    for (int i = 0; i < m_list->topLevelItemCount() && i < int(m_traces->size()); ++i) {
        const QTreeWidgetItem* item = m_list->topLevelItem(i);
        double days = 0.0;
        // An offset out of range cannot be given to the trace: it keeps the one it had.
        if (graphdialogs::JoinOffset({item->text(1), item->text(2), item->text(3), item->text(4)}, days))
            (*m_traces)[std::size_t(i)]->timeOffset = days;
    }
    const QDate d = m_date->date();
    const QTime t = m_time->time();
    OleDateTime origin(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second());
    const bool same = origin.isValid() && origin.year() == d.year() && origin.month() == d.month() &&
                      origin.day() == d.day() && origin.hour() == t.hour() && origin.minute() == t.minute() &&
                      origin.second() == t.second();
    if (!same)
        origin.setStatus(OleDateTime::Invalid);
    m_options->relativeStart = origin;
    m_singleAxis = m_single->isChecked() ? 1 : 0;
    Profile::WriteInt(S(graphkeys::kGraph), S(graphkeys::kOneAxisOnOverlay), m_singleAxis);
}

void CGraphOptionsOverlayPage::OnSetActive()
{
    SetHelpTopic(kHelpTopic);
}
