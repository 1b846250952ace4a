#include "export/SessionDetails.h"

#include <cmath>

#include <QCheckBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

#include "controls/ControlId.h"
#include "controls/ScreenFit.h"
#include "export/ExportHost.h"
#include "export/ListCtrlPrint.h"
#include "export/ReportTextWalker.h"
#include "export/TextColumns.h"
#include "platform/Profile.h"
#include "tables/Translation.h"

namespace {

const QString kPrefsSection = QStringLiteral("Main Graph Prefs");
const QString kScreenOnlyEntry = QStringLiteral("Show Session Information for entire screen");
const QString kMarker = QStringLiteral("*LOGGED*");
constexpr int kFixedColumn = 400; // upper list column 1
constexpr int kLowerColumn = 200; // lower list columns 1 and 2, and any further column

QTableView* MakeHiddenList(QWidget* parent, int id, QStandardItemModel*& model)
{
    auto* view = new QTableView(parent);
    SetControlId(view, id);
    model = new QStandardItemModel(view);
    view->setModel(model);
    view->setShowGrid(true);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setFixedWidth(CSessionDetails::kListWidth);
    view->hide();
    return view;
}

// Columns with empty titles, left-aligned: column 0 takes the list's width less the fixed columns.
void SetColumns(QTableView* view, QStandardItemModel* model, int fixedColumns, int fixedWidth)
{
    model->setColumnCount(1 + fixedColumns);
    for (int c = 0; c <= fixedColumns; ++c) {
        model->setHorizontalHeaderItem(c, new QStandardItem(QString()));
        model->setHeaderData(c, Qt::Horizontal, int(Qt::AlignLeft | Qt::AlignVCenter), Qt::TextAlignmentRole);
    }
    view->horizontalHeader()->resizeSection(0, CSessionDetails::kListWidth - kFixedColumn);
    for (int c = 1; c <= fixedColumns; ++c)
        view->horizontalHeader()->resizeSection(c, fixedWidth);
}

void PutRows(QTableView* view, QStandardItemModel* model, const QList<QStringList>& rows)
{
    model->setRowCount(0);
    // A line with more cells than the list has columns widens the list, so no text is dropped.
    int columns = model->columnCount();
    for (const QStringList& r : rows)
        columns = std::max(columns, int(r.size()));
    for (int c = model->columnCount(); c < columns; ++c) {
        model->setColumnCount(c + 1);
        model->setHorizontalHeaderItem(c, new QStandardItem(QString()));
        view->horizontalHeader()->resizeSection(c, kLowerColumn);
    }
    model->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r].size(); ++c)
            model->setItem(r, c, new QStandardItem(rows[r][c]));
    }
    // A column whose longest text is wider than its set width widens to it (the printed list takes
    // its columns' widths from these, so no alarm level or file name is cut there).
    const QFontMetrics metrics(view->font());
    for (int c = 0; c < model->columnCount(); ++c) {
        int widest = 0;
        for (const QStringList& r : rows)
            if (c < r.size())
                widest = std::max(widest, metrics.horizontalAdvance(r[c]) + 12);
        if (widest > view->horizontalHeader()->sectionSize(c))
            view->horizontalHeader()->resizeSection(c, widest);
    }
}

} // namespace

QString CSessionDetails::ScreenOnlyCaption(int languageNumber)
{
    switch (languageNumber) {
    case 0:
    case 1:
    case 4:
    case 5:
        return QStringLiteral("Show Screen Data Only");
    case 2:
        return QStringLiteral("Nur Bildschirmdaten zeigen");
    case 3:
        return QStringLiteral("Seulement Ecran Donnée");
    case 6:
        return QStringLiteral("Mostrar datos en la pantalla solamente");
    default:
        return QStringLiteral("Show Screen Data only"); // the dialog's own caption
    }
}

CSessionDetails::CSessionDetails(QWidget* parent) : QDialog(parent)
{
    SetControlId(this, kDialogId);
    setWindowTitle(QStringLiteral("Session Details"));

    // The text box shows the text as plain text; its document lays each line's tab stops out
    // (LayColumns), so the cells of a table stand in columns.
    m_edit = new QTextEdit(this);
    SetControlId(m_edit, kTextId);
    m_edit->setReadOnly(true);
    m_edit->setAcceptRichText(false);
    m_edit->document()->setUndoRedoEnabled(false);
    m_edit->setLineWrapMode(QTextEdit::NoWrap);
    m_edit->setMinimumSize(kTextMinimumWidth, 440);
    m_edit->setTabStopDistance(m_edit->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 12);
    m_checkBox = new QCheckBox(QStringLiteral("Show Screen Data only"), this);
    SetControlId(m_checkBox, kScreenOnlyId);
    m_print = new QPushButton(QStringLiteral("Print"), this);
    SetControlId(m_print, kPrintId);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    SetControlId(m_ok, kOkId);
    m_ok->setDefault(true);
    m_upper = MakeHiddenList(this, kUpperListId, m_upperModel);
    m_lower = MakeHiddenList(this, kLowerListId, m_lowerModel);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_checkBox);
    buttons->addStretch(1);
    buttons->addWidget(m_print);
    buttons->addWidget(m_ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_edit, 1);
    layout->addLayout(buttons);

    connect(m_ok, &QPushButton::clicked, this, &CSessionDetails::accept);
    connect(m_print, &QPushButton::clicked, this, &CSessionDetails::OnPrint);
    connect(m_checkBox, &QCheckBox::clicked, this, &CSessionDetails::OnScreenOnly);
}

CSessionDetails::~CSessionDetails() = default;

void CSessionDetails::showEvent(QShowEvent* event)
{
    OnInitDialog();
    // Placed over its window on a small screen or at large text, the box could open with its title
    // bar above the screen's top or its buttons below the bottom: it is brought onto the screen once
    // the window has its frame.
    FitWindowToScreen(this);
    QDialog::showEvent(event);
}

void CSessionDetails::OnInitDialog()
{
    if (m_initialised)
        return;
    m_initialised = true;
    ExportHost::current().ApplyLanguageFont(this);
    m_print->setText(TranslateText(QStringLiteral("Print")));
    m_ok->setText(TranslateText(QStringLiteral("OK")));
    setWindowTitle(TranslateText(QStringLiteral("Session Details")));
    const int language =
        Profile::GetInt(QStringLiteral("Miscellaneous"), QStringLiteral("Language Number"), 0);
    m_checkBox->setText(TranslateText(ScreenOnlyCaption(language)));

    m_check = Profile::GetInt(kPrefsSection, kScreenOnlyEntry, 0);
    m_checkBox->setChecked(m_check != 0);
    ExportHost::current().SetHelpTopic(kHelpTopic);
    ChooseText();
    SetColumns(m_upper, m_upperModel, 1, kFixedColumn);
    SetColumns(m_lower, m_lowerModel, 2, kLowerColumn);
    FillLists();
    ShowText();
}

void CSessionDetails::ShowText()
{
    m_edit->setPlainText(m_shown);
    FitToText(LayColumns());
}

qreal CSessionDetails::ColumnGap(const QFont& font)
{
    return QFontMetricsF(font).horizontalAdvance(QStringLiteral("xxxx"));
}

int CSessionDetails::TextWidth(const QString& text, const QFont& font)
{
    const QFontMetricsF metrics(font);
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    const qreal widest = TextColumns::Widest(
        lines, [&](const QString& cell) { return metrics.horizontalAdvance(cell); }, ColumnGap(font));
    return int(std::ceil(widest));
}

// The text stays as it is (what is selected and copied is the text itself); each line's tabs get
// stops of their own, so that a run of tabs is one column step and the columns of one table line up
// as in the printout. Returns the pixels of the widest line so laid out.
int CSessionDetails::LayColumns()
{
    QTextDocument* document = m_edit->document();
    const QFont font = document->defaultFont();
    const QFontMetricsF metrics(font);
    QStringList lines;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        lines << block.text();
    const std::vector<TextColumns::Line> layout = TextColumns::Layout(
        lines, [&](const QString& cell) { return metrics.horizontalAdvance(cell); }, ColumnGap(font));
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    std::size_t i = 0;
    for (QTextBlock block = document->begin(); block.isValid() && i < layout.size();
         block = block.next(), ++i) {
        if (layout[i].tabStops.empty())
            continue;
        QList<QTextOption::Tab> tabs;
        for (const qreal stop : layout[i].tabStops)
            tabs << QTextOption::Tab(stop, QTextOption::LeftTab);
        QTextBlockFormat format = block.blockFormat();
        format.setTabPositions(tabs);
        QTextCursor(block).setBlockFormat(format);
    }
    cursor.endEditBlock();
    return int(std::ceil(TextColumns::Widest(layout)));
}

// The text box widens (up to the screen) so that its widest line, a peak's date after a long gas
// name for one, is read whole without scrolling sideways.
void CSessionDetails::FitToText(int text)
{
    const int chrome = 2 * int(m_edit->document()->documentMargin()) + 2 * m_edit->frameWidth() +
                       m_edit->verticalScrollBar()->sizeHint().width() + 4;
    int wanted = text + chrome;
    const QScreen* screen = this->screen();
    if (screen) {
        const int room = screen->availableGeometry().width() - 80;
        wanted = std::min(wanted, room);
    }
    if (wanted <= m_edit->minimumWidth())
        return;
    m_edit->setMinimumWidth(wanted);
    adjustSize();
}

void CSessionDetails::ChooseText()
{
    m_shown = m_check ? m_screenDataText : m_entireSessionText;
}

void CSessionDetails::FillLists()
{
    ReportTextOptions options;
    options.marker = kMarker;
    const ReportTables tables = WalkReportText(m_shown, options);
    m_shown = tables.text;
    PutRows(m_upper, m_upperModel, tables.upper);
    PutRows(m_lower, m_lowerModel, tables.lower);
}

void CSessionDetails::OnScreenOnly()
{
    m_check = m_checkBox->isChecked() ? 1 : 0;
    ChooseText();
    FillLists();
    ShowText();
}

void CSessionDetails::accept()
{
    m_check = m_checkBox->isChecked() ? 1 : 0;
    Profile::WriteInt(kPrefsSection, kScreenOnlyEntry, m_check);
    QDialog::accept();
}

void CSessionDetails::OnPrint()
{
    OnInitDialog();
    CListCtrlPrint job;
    job.m_parent = this;
    job.m_title = QStringLiteral("Session Details");
    job.m_pageFormat = QStringLiteral("Page %d of %d");
    job.m_list = m_upper;
    job.m_secondList = m_lower;
    job.m_rowCount = m_lowerModel->rowCount() + m_upperModel->rowCount() + 4;
    job.OnFilePrint();
}
