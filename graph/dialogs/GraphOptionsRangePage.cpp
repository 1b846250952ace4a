#include "graph/dialogs/GraphOptionsRangePage.h"

#include <algorithm>

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "controls/AxisListCtrl.h"
#include "controls/ControlId.h"
#include "graph/dialogs/GraphDialogRules.h"
#include "graph/dialogs/PageControls.h"
#include "platform/Profile.h"
#include "tables/Translation.h"

using namespace pagecontrols;

namespace {

const QString kRangeSection = QStringLiteral("Range Type");
const QString kRangeEntry = QStringLiteral("Auto or Defined");

std::vector<const GraphTrace*> ConstTraces(const CGraphOptionsRangePage::Traces& traces)
{
    std::vector<const GraphTrace*> out;
    for (const auto& t : traces)
        out.push_back(t.get());
    return out;
}

} // namespace

CGraphOptionsRangePage::CGraphOptionsRangePage(QWidget* parent)
    : CPropertyPage(IDD, TranslateText(QStringLiteral("Range")), parent)
{
    auto* selectAll = new QPushButton(TranslateText(QStringLiteral("Select All")), this);
    SetControlId(selectAll, IDC_SELECT_ALL);
    m_list = new CAxisListCtrl(this);
    SetControlId(m_list, IDC_LIST);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setRootIsDecorated(false);
    m_list->setColumnCount(2);
    m_list->setHeaderLabels(
        {TranslateText(QStringLiteral("Axis No.")), TranslateText(QStringLiteral("Gas Name"))});
    m_list->headerItem()->setTextAlignment(0, Qt::AlignCenter);

    QGroupBox* group = Group(this, IDC_RANGE_GROUP, QStringLiteral("Y-Axis Range"));
    m_type = new QButtonGroup(this);
    QRadioButton* automatic = Radio(group, m_type, 0, IDC_AUTOMATIC, QStringLiteral("Automatic"));
    QRadioButton* gasRange = Radio(group, m_type, 1, IDC_GAS_RANGE, QStringLiteral("Gas Range"));
    QRadioButton* user = Radio(group, m_type, 2, IDC_USER_DEFINED, QStringLiteral("User Defined"));
    m_minEdit = NumberEdit(group, IDC_MINIMUM);
    m_maxEdit = NumberEdit(group, IDC_MAXIMUM);
    auto* g = new QGridLayout(group);
    g->addWidget(automatic, 0, 0, 1, 2);
    g->addWidget(gasRange, 1, 0, 1, 2);
    g->addWidget(user, 2, 0, 1, 2);
    g->addWidget(new QLabel(TranslateText(QStringLiteral("Min")) + QLatin1Char(':'), group), 3, 0);
    g->addWidget(m_minEdit, 3, 1);
    g->addWidget(new QLabel(TranslateText(QStringLiteral("Max")) + QLatin1Char(':'), group), 4, 0);
    g->addWidget(m_maxEdit, 4, 1);
    g->setRowStretch(5, 1);
    SetControlId(g->itemAtPosition(3, 0)->widget(), IDC_MIN_LABEL);
    SetControlId(g->itemAtPosition(4, 0)->widget(), IDC_MAX_LABEL);

    auto* left = new QVBoxLayout;
    left->addWidget(m_list, 1);
    left->addWidget(selectAll, 0, Qt::AlignLeft);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 3);
    layout->addWidget(group, 2);

    connect(selectAll, &QPushButton::clicked, this, &CGraphOptionsRangePage::OnSelectAll);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &CGraphOptionsRangePage::onSelectionChanged);
    connect(m_type, &QButtonGroup::idClicked, this, [this](int) {
        UpdateData(true);
        applyEnabling();
    });

    m_rangeType = Profile::GetInt(kRangeSection, kRangeEntry, 1);
    UpdateData(false);
}

void CGraphOptionsRangePage::SetData(Traces* traces, int rowToSelect, const Axes* axes, bool mixed,
                                     int deviceCode)
{
    m_traces = traces;
    m_rowToSelect = rowToSelect;
    m_axes = axes;
    m_mixed = mixed;
    m_deviceCode = deviceCode;
    const bool wide = GetLanguageNumber() == 2;
    const int width = std::max(200, m_list->viewport()->width());
    // A share of the list, and never narrower than its heading.
    const int heading =
        m_list->header()->fontMetrics().horizontalAdvance(TranslateText(QStringLiteral("Axis No."))) + 16;
    m_list->setColumnWidth(0, std::max(int(width * (wide ? 0.5 : 0.3)), heading));
    fillRows();
}

void CGraphOptionsRangePage::fillRows()
{
    m_filling = true;
    m_list->clear();
    m_shownRows.clear();
    const int traceCount = m_traces ? int(m_traces->size()) : 0;
    const bool byAxis = graphdialogs::RowsStandForAxes(m_mixed, traceCount);
    const int rows = byAxis ? (m_axes ? int(m_axes->size()) : 0) : traceCount;
    for (int n = 0; n < rows; ++n) {
        const QString name = byAxis ? (*m_axes)[std::size_t(n)].text : (*m_traces)[std::size_t(n)]->shortName;
        auto* item = new QTreeWidgetItem(m_list, {QString::number(n), name});
        item->setTextAlignment(0, Qt::AlignCenter);
    }
    m_filling = false;
    if (QTreeWidgetItem* item = m_list->topLevelItem(m_rowToSelect)) {
        m_list->setCurrentItem(item); // loads the page from this row
        item->setSelected(true);
    }
}

GraphTrace* CGraphOptionsRangePage::traceOfRow(int row) const
{
    if (!m_traces || row < 0 || row >= int(m_traces->size()))
        return nullptr;
    return (*m_traces)[std::size_t(row)].get();
}

QList<int> CGraphOptionsRangePage::SelectedRows() const
{
    QList<int> rows;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        if (m_list->topLevelItem(i)->isSelected())
            rows << i;
    return rows;
}

void CGraphOptionsRangePage::UpdateData(bool save)
{
    if (save) {
        m_rangeType = std::max(0, RadioIndex(m_type));
        m_minimum = NumberOf(m_minEdit->text());
        m_maximum = NumberOf(m_maxEdit->text());
        return;
    }
    SetRadioIndex(m_type, m_rangeType);
    m_minEdit->setText(NumberText(m_minimum));
    m_maxEdit->setText(NumberText(m_maximum));
    applyEnabling();
}

void CGraphOptionsRangePage::applyEnabling()
{
    const bool user = m_rangeType == 2;
    m_minEdit->setEnabled(user);
    m_maxEdit->setEnabled(user);
}

void CGraphOptionsRangePage::storeInto(const QList<int>& rows)
{
    UpdateData(true);
    for (int row : rows)
        if (GraphTrace* t = traceOfRow(row)) {
            t->userRangeType = std::uint8_t(m_rangeType);
            t->userMaximum = m_maximum;
            t->userMinimum = m_minimum;
        }
}

void CGraphOptionsRangePage::loadFrom(int row)
{
    if (GraphTrace* t = traceOfRow(row)) {
        m_rangeType = t->userRangeType;
        m_maximum = t->userMaximum;
        m_minimum = t->userMinimum;
    }
    Profile::WriteInt(kRangeSection, kRangeEntry, m_rangeType);
    UpdateData(false);
}

void CGraphOptionsRangePage::onSelectionChanged()
{
    if (m_filling)
        return;
    // Before the change: what the page shows goes to the rows it was shown for.
    storeInto(m_shownRows);
    const QList<int> rows = SelectedRows();
    m_shownRows = rows;
    if (rows.isEmpty())
        return;
    // After it: the page shows the row just chosen (the current one), else the last selected.
    QTreeWidgetItem* current = m_list->currentItem();
    const int row = current && current->isSelected() ? m_list->indexOfTopLevelItem(current) : rows.last();
    loadFrom(row);
}

void CGraphOptionsRangePage::OnSelectAll()
{
    const int rows = std::min(m_list->topLevelItemCount(), m_traces ? int(m_traces->size()) : 0);
    const QSignalBlocker block(m_list);
    for (int i = 0; i < rows; ++i)
        m_list->topLevelItem(i)->setSelected(true);
    // The page keeps its values; they now stand for every selected row.
    m_shownRows = SelectedRows();
}

void CGraphOptionsRangePage::GetData()
{
    storeInto(SelectedRows());
}

bool CGraphOptionsRangePage::OnKillActive()
{
    GetData();
    return true;
}

void CGraphOptionsRangePage::RestoreDefaults()
{
    if (!m_traces)
        return;
    std::vector<GraphTrace*> traces;
    for (const auto& t : *m_traces)
        traces.push_back(t.get());
    graphdialogs::RestoreRangeDefaults(m_deviceCode, traces);
    const QList<int> rows = SelectedRows();
    if (!rows.isEmpty())
        loadFrom(rows.last());
}

void CGraphOptionsRangePage::SaveDefaults()
{
    GetData();
    if (m_traces)
        graphdialogs::SaveRangeDefaults(m_deviceCode, ConstTraces(*m_traces));
}

void CGraphOptionsRangePage::OnSetActive()
{
    SetHelpTopic(kHelpTopic);
}
