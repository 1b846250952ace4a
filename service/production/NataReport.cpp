/*
 * Builds the linearisation report window on the chart module's interface, which supplies the list
 * widget, column titles and percentages, text splitting, flag marks and printing. SetReport sets
 * the title, keeps the text, fills the model through FillList and then sets three error marks per
 * row. FillList sizes the model and the flag table on its first call only, so later reports
 * overwrite the cells of the rows already there. Column widths are recomputed from the percentages
 * on every show and resize.
 */
#include "service/production/NataReport.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include "controls/ControlId.h"
#include "export/ChartModuleApi.h"
#include "export/ListCtrlPrint.h"
#include "export/SpreadShtList.h"
#include "sessions/ChartModule.h"
#include "tables/Translation.h"

namespace {

QString T(const char* text)
{
    return TranslateText(QString::fromLatin1(text));
}

// Flag table 0 of the list marks the error cells out of limits.
constexpr int kMarkTable = 0;
constexpr int kMarkRows = 5;
constexpr int kMarkColumns = 10;

// Loaded: the report belongs to a session window.
const ChartModuleApi& charts()
{
    // Assumes the module is loaded. OnPrint instead asks ChartModule() and does nothing when it
    // returns null.
    return *LoadedChartModule();
}

} // namespace

CNataReport::CNataReport(QWidget* parent) : QDialog(parent)
{
    SetControlId(this, IDD);
    setWindowTitle(T("Linearisation Report"));
    setModal(false);
    m_list = charts().newSpreadList(this);
    SetControlId(m_list, IDC_LIST);
    // The model belongs to the list and has no rows until FillList runs.
    m_model = new QStandardItemModel(0, linearreport::kColumns, m_list);
    for (int c = 0; c < linearreport::kColumns; ++c)
        m_model->setHeaderData(c, Qt::Horizontal, T((*charts().linearityColumnTitles())[std::size_t(c)]));
    m_list->setModel(m_model);
    m_list->setShowGrid(true);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->hide();
    m_list->horizontalHeader()->setStretchLastSection(false);
    m_close = new QPushButton(T("Close"), this);
    SetControlId(m_close, IDC_CLOSE);
    m_print = new QPushButton(T("Print..."), this);
    SetControlId(m_print, IDC_PRINT);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_print);
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    // Close only hides the window, so it stays in place for the next report.
    connect(m_close, &QPushButton::clicked, this, &QWidget::hide);
    connect(m_print, &QPushButton::clicked, this, &CNataReport::OnPrint);
    resize(760, 260);
}

CNataReport::~CNataReport() = default;

QTableView* CNataReport::List()
{
    return m_list;
}

void CNataReport::SetReport(const linearreport::Report& report)
{
    setWindowTitle(report.title);
    m_reportText = report.text;
    FillList(report.text);
    for (int r = 0; r < linearreport::kRows; ++r) {
        const auto& marks = report.marks[std::size_t(r)];
        // Each row's marks[0], marks[1] and marks[2] flag the error-min, middle and error-max
        // columns.
        charts().setFlag(*m_list, kMarkTable, r, linearreport::kErrorMinColumn, marks[0]);
        charts().setFlag(*m_list, kMarkTable, r, linearreport::kMidColumn, marks[1]);
        charts().setFlag(*m_list, kMarkTable, r, linearreport::kErrorMaxColumn, marks[2]);
    }
    // Flags are not model data, so the viewport is repainted explicitly.
    m_list->viewport()->update();
}

void CNataReport::FillList(const QString& text)
{
    const QList<QStringList> rows = charts().splitLinearityText(text);
    // The first text fixes the row count. If a later text has 7 rows against a first one of 5,
    // only 5 are written; a shorter text leaves the remaining rows as they were.
    if (!m_filled) {
        m_model->setRowCount(int(rows.size()));
        charts().sizeFlagTable(*m_list, kMarkTable, kMarkRows, kMarkColumns);
        m_filled = 1;
    }
    const int count = std::min(int(rows.size()), m_model->rowCount());
    for (int r = 0; r < count; ++r) {
        const QStringList& cells = rows[r];
        // Cells beyond the model's columns are dropped, and a short row leaves its remaining cells
        // unchanged.
        for (int c = 0; c < std::min(int(cells.size()), m_model->columnCount()); ++c) {
            auto* item = new QStandardItem(cells[c]);
            item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            m_model->setItem(r, c, item);
        }
    }
}

void CNataReport::OnPrint()
{
    const ChartModuleApi* charts = ChartModule();
    if (!charts)
        return;
    // printList hands the job to this callback, which fills it before printing.
    charts->printList([&](CListCtrlPrint& job) {
        job.m_parent = this;
        job.m_title = windowTitle();
        job.m_footer = T("Linearity Report");
        job.m_pageFormat = QStringLiteral("Page %d of %d");
        job.m_list = m_list;
        job.m_rowCount = m_model->rowCount();
    });
}

void CNataReport::sizeColumns()
{
    // Widths use integer arithmetic: a 700-pixel viewport at 15% gives 105 pixels.
    const int width = m_list->viewport()->width();
    for (int c = 0; c < linearreport::kColumns; ++c)
        m_list->setColumnWidth(c, width * (*charts().linearityColumnPercents())[std::size_t(c)] / 100);
}

void CNataReport::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    sizeColumns();
}

void CNataReport::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    sizeColumns();
}
