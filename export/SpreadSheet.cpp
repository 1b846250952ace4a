/*
 * Collects a table of gas readings and a list of events from a caller, then shows them in a dialog
 * with copy, print and CSV-export commands. The caller fills m_data through the Add and Set
 * methods before the dialog is shown. The first showEvent builds the rows once through
 * TabulatedTable::FillRows into the list's TabulatedModel, and builds the events into a
 * QStandardItemModel. Layout places every control by hand on each resize. Copy builds
 * tab-separated, CR LF-ended text from the selected rows. Export only sets a flag and closes, and
 * each close through accept stores the header-info check box in the profile.
 */
#include "export/SpreadSheet.h"

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardItemModel>
#include <QStyle>

#include "comms/CommsMsgDlg.h"
#include "controls/ControlId.h"
#include "controls/HeaderSortMark.h"
#include "controls/ScreenFit.h"
#include "export/ExportHost.h"
#include "export/ListCtrlPrint.h"
#include "export/SpreadShtList.h"
#include "export/TabulatedModel.h"
#include "platform/Profile.h"
#include "platform/Prompt.h"
#include "tables/LocaleText.h"
#include "tables/Translation.h"

namespace {

// Profile section and key that keep the "Include Header Info" choice between openings: it is read
// in OnInitDialog and written in accept.
const QString kPrefs = QStringLiteral("Spread Sheet Preferences");
const QString kHeaderInfo = QStringLiteral("Spread Sheet Header Info");
// The smallest width of any list column and of the events date column; the events type column
// starts from kTypeWidth, and the description column always gets kDescriptionWidth.
constexpr int kColumnWidth = 80;
constexpr int kTypeWidth = 75;
constexpr int kDescriptionWidth = 445;
// Roles on the event items: kTimeRole holds the raw date-time value so that the date column sorts
// by time, and kKeyRole holds the key that each heading click computes.
constexpr int kTimeRole = Qt::UserRole + 1;
constexpr int kKeyRole = Qt::UserRole + 2;

// Each user-visible word goes through TranslateText as Latin-1 text.
QString T(const char* text)
{
    return TranslateText(QString::fromLatin1(text));
}

// The widget is owned by its Qt parent and tagged with the control id that the dialog's controls
// are known by.
template <typename W> W* Make(QWidget* parent, int id)
{
    auto* w = new W(parent);
    SetControlId(w, id);
    return w;
}

// The legend picture: a cell drawn as flagged cells are.
QPixmap LegendPixmap()
{
    // A 40 × 16 red cell with yellow "0.0", drawn the way over- and under-range cells are; the
    // border rectangle is shrunk by one pixel so that its right and bottom edges stay inside the
    // pixmap.
    QPixmap pm(40, 16);
    pm.fill(QColor(255, 0, 0));
    QPainter p(&pm);
    p.setPen(QColor(255, 255, 0));
    p.drawText(pm.rect(), Qt::AlignCenter, QStringLiteral("0.0"));
    p.setPen(Qt::black);
    p.drawRect(pm.rect().adjusted(0, 0, -1, -1));
    return pm;
}

} // namespace

// Only creates the widgets and their connections: texts, data and geometry come on the first show.
CSpreadSheet::CSpreadSheet(QWidget* parent) : QDialog(parent)
{
    SetControlId(this, kDialogId);
    setSizeGripEnabled(true);
    resize(820, 640);

    const int labelIds[4] = {IDC_INSTRUMENT_LABEL, IDC_SERIAL_LABEL, IDC_SESSION_NAME_LABEL,
                             IDC_SESSION_NUMBER_LABEL};
    const int valueIds[4] = {IDC_INSTRUMENT, IDC_SERIAL, IDC_SESSION_NAME, IDC_SESSION_NUMBER};
    // Four label-and-value pairs: pairs 0 and 1 go in the left half of the header and pairs 2 and
    // 3 in the right half (see Layout).
    for (int i = 0; i < 4; ++i) {
        m_labels[i] = Make<QLabel>(this, labelIds[i]);
        m_values[i] = Make<QLabel>(this, valueIds[i]);
        m_values[i]->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    m_rangeLabel = Make<QLabel>(this, IDC_RANGE_LABEL);
    m_range = Make<QLineEdit>(this, IDC_RANGE);
    m_range->setReadOnly(true);
    m_headerBox = Make<QCheckBox>(this, IDC_HEADER_INFO);
    m_copy = Make<QPushButton>(this, IDC_COPY);
    m_dataCaption = Make<QLabel>(this, IDC_DATA_CAPTION);
    m_dataCaption->setAlignment(Qt::AlignCenter);
    m_list = Make<CSpreadShtList>(this, IDC_LIST);
    // The model is parented to the list, so it is deleted with it.
    m_model = new TabulatedModel(m_list);
    m_list->setModel(m_model);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_eventsCaption = Make<QLabel>(this, IDC_EVENTS_CAPTION);
    m_eventsCaption->setAlignment(Qt::AlignCenter);
    m_events = Make<QTableView>(this, IDC_EVENTS);
    m_eventsModel = new QStandardItemModel(m_events);
    m_events->setModel(m_eventsModel);
    m_events->setShowGrid(true);
    m_events->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_events->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_events->verticalHeader()->hide();
    m_events->setWordWrap(false);
    m_legend = Make<QLabel>(this, IDC_LEGEND);
    m_legend->setPixmap(LegendPixmap());
    m_legendText = Make<QLabel>(this, IDC_LEGEND_TEXT);
    m_close = Make<QPushButton>(this, IDC_CLOSE);
    m_close->setDefault(true);
    m_print = Make<QPushButton>(this, IDC_PRINT);
    m_export = Make<QPushButton>(this, IDC_EXPORT);

    connect(m_copy, &QPushButton::clicked, this, &CSpreadSheet::OnCopyToClipboard);
    connect(m_print, &QPushButton::clicked, this, &CSpreadSheet::OnPrint);
    connect(m_export, &QPushButton::clicked, this, &CSpreadSheet::OnExportCsv);
    connect(m_close, &QPushButton::clicked, this, &CSpreadSheet::accept);
    connect(m_list, &QWidget::customContextMenuRequested, this, &CSpreadSheet::OnRClickList);
    connect(m_events->horizontalHeader(), &QHeaderView::sectionClicked, this, &CSpreadSheet::OnColumnClick);
}

CSpreadSheet::~CSpreadSheet() = default;

// ---- Filling.

void CSpreadSheet::AddColumn(const QString& title)
{
    // The first two titles have no stored column, so m_data.columns keeps titles − 2 entries: with
    // five titles, gas columns 0 to 2 exist.
    m_titles << title;
    if (m_titles.size() > 2)
        m_data.columns.resize(std::size_t(m_titles.size() - 2));
}

void CSpreadSheet::SetColumnDecimals(int column, int decimals)
{
    // A column index outside the stored columns is ignored, here and in the other per-column
    // setters.
    if (column >= 0 && std::size_t(column) < m_data.columns.size())
        m_data.columns[std::size_t(column)].decimals = decimals;
}

void CSpreadSheet::SetColumnRange(float fullScale, int column)
{
    if (column >= 0 && std::size_t(column) < m_data.columns.size())
        m_data.columns[std::size_t(column)].fullScale = fullScale;
}

void CSpreadSheet::AddValue(int column, int row, std::int32_t value)
{
    // The row is not used: values are appended in call order, so each column must receive its
    // values row by row.
    Q_UNUSED(row);
    if (column < 0 || std::size_t(column) >= m_data.columns.size())
        return;
    TabulatedColumn& c = m_data.columns[std::size_t(column)];
    // A column whose decimals StoresDecimals rejects keeps no values, and values added to it are
    // dropped.
    if (TabulatedTable::StoresDecimals(c.decimals))
        c.values.push_back(value);
}

void CSpreadSheet::AddMarker(int column, std::uint16_t hi, std::uint16_t lo)
{
    // A marker takes three slots in the column: kMarker, then hi, then lo, each passing the same
    // checks as a value.
    AddValue(column, 0, TabulatedData::kMarker);
    AddValue(column, 0, hi);
    AddValue(column, 0, lo);
}

void CSpreadSheet::AddEmpty(int column)
{
    if (column < 0 || std::size_t(column) >= m_data.columns.size())
        return;
    TabulatedColumn& c = m_data.columns[std::size_t(column)];
    if (!TabulatedTable::StoresDecimals(c.decimals))
        return;
    // The placeholder's index is recorded before the 0 is pushed: with seven values stored, 7 goes
    // into empty and values grows to eight entries.
    c.empty.push_back(int(c.values.size()));
    c.values.push_back(0);
}

void CSpreadSheet::AddBreak(int entry, const OleDateTime& time)
{
    m_data.breaks.push_back({entry, time.value()});
}

void CSpreadSheet::Reserve(int rows)
{
    for (TabulatedColumn& c : m_data.columns)
        if (TabulatedTable::StoresDecimals(c.decimals))
            c.values.reserve(std::size_t(std::max(0, rows)));
}

void CSpreadSheet::SetTableSize(int columns, int rows)
{
    m_gasColumns = columns;
    m_data.rowCount = rows;
}

void CSpreadSheet::SetStartAndStep(const OleDateTime& start, const OleDateTimeSpan& step)
{
    m_data.firstTime = start;
    m_data.step = step;
}

QString CSpreadSheet::EventDescriptionText(const QString& labelText)
{
    // A gas event's chart label is its trace name and its event word on two lines, split by a lone
    // line feed with a space on each side ("H2S \n Inst. Hi non-Latch"): a list cell would show only
    // "H2S" and an ellipsis. Each line break, with the spaces and tabs beside it, becomes one space.
    static const QRegularExpression lineBreak(QStringLiteral("[ \\t]*(\\r\\n|\\n|\\r)[ \\t]*"));
    QString description = labelText;
    // Because "\r\n" comes first in the alternation, a CR LF pair counts as one break and gives
    // one space, as in "H2S Inst. Hi non-Latch".
    description.replace(lineBreak, QStringLiteral(" "));
    return description;
}

void CSpreadSheet::AddEvent(int index, int type, const OleDateTime& time, const QString& text)
{
    // A negative index is ignored; a larger index grows the list. AddEvent(4, …) on an empty list
    // makes five entries, and entries 0 to 3 stay default until they are filled.
    if (index < 0)
        return;
    if (std::size_t(index) >= m_data.events.size())
        m_data.events.resize(std::size_t(index) + 1);
    m_data.events[std::size_t(index)] = {type, time, EventDescriptionText(text)};
}

void CSpreadSheet::SetEventCount(int count)
{
    // Truncates or pads the events to count; a negative count empties them.
    m_data.events.resize(std::size_t(std::max(0, count)));
}

// ---- Opening.

void CSpreadSheet::showEvent(QShowEvent* event)
{
    // Guarded so that showing the dialog again neither rebuilds the rows nor refits the window.
    if (!m_initialised) {
        m_initialised = true;
        OnInitDialog();
        // Opened larger than a small or scaled screen, Close, Print and Export would be out of reach:
        // the table is made no larger than the screen once the window has its frame.
        FitWindowToScreen(this);
    }
    QDialog::showEvent(event);
}

void CSpreadSheet::OnInitDialog()
{
    // The wait box stays up while the rows are built. processEvents lets it paint but keeps user
    // input out, and it is accepted once the filling is done.
    CCommsMsgDlg wait(parentWidget(), T("Loading - Please Wait") + QStringLiteral("..."),
                      QStringLiteral("Trelvix"), false);
    wait.ShowIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
    wait.show();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    const int language =
        Profile::GetInt(QStringLiteral("Miscellaneous"), QStringLiteral("Language Number"), 0);
    // The over-range legend and its text are hidden for language numbers 1, 4 and 5.
    const bool hideLegend = language == 1 || language == 5 || language == 4;
    m_legend->setVisible(!hideLegend);
    m_legendText->setVisible(!hideLegend);

    ExportHost::current().ApplyLanguageFont(this);
    setWindowTitle(T("Tabulated"));
    m_labels[0]->setText(T("Instrument Name:"));
    m_labels[1]->setText(T("Serial No.:"));
    m_labels[2]->setText(T("Session Name:"));
    m_labels[3]->setText(T("Session No.:"));
    m_rangeLabel->setText(T("Instrument Range: 0 to"));
    m_copy->setText(T("Copy to Clipboard"));
    m_dataCaption->setText(QStringLiteral("--") + T("Session Data") + QStringLiteral("--"));
    m_eventsCaption->setText(QStringLiteral("--") + T("Events") + QStringLiteral("--"));
    m_close->setText(T("Close"));
    m_print->setText(T("Print"));
    m_export->setText(T("Export as Csv"));
    m_headerBox->setText(T("Include Header Info with Copied Data"));
    m_legendText->setText(T("Over Range / Under Range"));

    // The stored choice sets the check box once the values are filled in below.
    m_headerInfo = Profile::GetInt(kPrefs, kHeaderInfo, 0);
    ExportHost::current().SetHelpTopic(kHelpTopic);

    FillRows();

    m_values[0]->setText(m_instrumentName);
    m_values[1]->setText(m_serialText);
    m_values[2]->setText(m_sessionName);
    m_values[3]->setText(m_sessionNumber);
    // The range is shown in the locale's number format with up to six significant digits.
    m_range->setText(QLocale().toString(double(m_instrumentRange), 'g', 6));
    m_headerBox->setChecked(m_headerInfo != 0);
    // The events list starts marked as sorted on its first column, ascending: the first click sorts
    // it descending.
    m_sortAscending = true;
    // The flag and the heading mark start in agreement, so the toggle in OnColumnClick makes the
    // first click descending.
    ShowHeaderSortMark(m_events->horizontalHeader(), 0, true);
    wait.accept();
    // Widening needs the value texts set above, and it runs before Layout so that the controls are
    // placed for the final width.
    WidenForHeader();
    Layout();
}

int CSpreadSheet::HeaderLabelWidth() const
{
    int widest = 0;
    for (const QLabel* label : m_labels)
        widest = std::max(widest, fontMetrics().horizontalAdvance(label->text()));
    // The widest of the four header labels plus 8 pixels; WidenForHeader and Layout both use it,
    // so they agree on the value width.
    return widest + 8;
}

void CSpreadSheet::WidenForHeader()
{
    // Each header value has half the width less its label and margins (Layout): the dialog opens
    // wide enough for the longest (a K7 serial text also names the instrument range), up to the
    // screen; a value still cut keeps its whole text in its tool tip.
    int widest = 0;
    for (QLabel* value : m_values) {
        value->setToolTip(value->text());
        widest = std::max(widest, fontMetrics().horizontalAdvance(value->text()));
    }
    // Layout gives each value half − label − 20 pixels, so it needs half ≥ widest + label + 20.
    // With widest 200 and label 100 that gives 2 × 320 + 4 = 644, and a dialog 820 wide stays as
    // it is.
    const int wanted = 2 * (widest + HeaderLabelWidth() + 20) + 4;
    if (wanted <= width())
        return;
    // Without a screen, the room is taken as just wide enough for the wanted width.
    const QRect room = screen() ? screen()->availableGeometry() : QRect(x(), y(), wanted + 40, height());
    // The dialog never narrows here and grows at most to the screen's width less 40.
    const int newWidth = std::min(wanted, std::max(width(), room.width() - 40));
    const int left = x() - (newWidth - width()) / 2; // centred where it was placed, and on the screen
    resize(newWidth, height());
    // The inner max keeps the clamp's bounds in order when the new width fills the whole available
    // area.
    move(std::clamp(left, room.left(), std::max(room.left(), room.right() - newWidth)), y());
}

void CSpreadSheet::FillRows()
{
    QStringList titles = m_titles;
    // Every stored gas column gets a title, even one the caller left without.
    while (titles.size() < int(m_data.columns.size()) + 2)
        titles << QString();
    TabulatedRows rows = TabulatedTable::FillRows(m_data);
    // The over-range flags go to the list before the rows are moved into the model.
    m_list->SetFlagTable(0, rows.overRange);
    m_model->Reset(titles, &m_data, std::move(rows));
    // Each column as wide as its heading and its texts (the first and last rows stand for the rest:
    // a column's texts share one format), never narrower than the usual width.
    const QFontMetrics cells(m_list->font());
    const QFontMetrics headings(m_list->horizontalHeader()->font());
    // With no rows lastRow is −1 and only the headings set the widths.
    const int lastRow = m_model->rowCount() - 1;
    for (int c = 0; c < titles.size(); ++c) {
        int width = std::max(kColumnWidth, headings.horizontalAdvance(titles[c]) + 16);
        for (int row : {0, lastRow})
            if (row >= 0)
                width =
                    std::max(width, cells.horizontalAdvance(m_model->index(row, c).data().toString()) + 12);
        m_list->horizontalHeader()->resizeSection(c, width);
    }

    // clear() also removes the headings, so the column count and header items are set again on
    // each fill.
    m_eventsModel->clear();
    m_eventsModel->setColumnCount(3);
    const QString heads[3] = {T("Date/Time"), T("Type"), T("Event Description")};
    const int aligns[3] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignLeft};
    for (int c = 0; c < 3; ++c) {
        m_eventsModel->setHorizontalHeaderItem(c, new QStandardItem(heads[c]));
        m_eventsModel->setHeaderData(c, Qt::Horizontal, int(aligns[c] | Qt::AlignVCenter),
                                     Qt::TextAlignmentRole);
    }
    m_eventsModel->setRowCount(int(m_data.events.size()));
    for (std::size_t e = 0; e < m_data.events.size(); ++e) {
        const TabulatedEvent& ev = m_data.events[e];
        auto* when = new QStandardItem(LocaleText::DateTimeText(ev.time));
        // The display text follows the locale's format and would not sort by time, so the raw
        // value is kept for sorting.
        when->setData(ev.time.value(), kTimeRole);
        // Type 0 shows SYSTEM and type 1 shows GAS; any other type leaves the cell blank.
        const QString type = ev.type == 0 ? T("SYSTEM") : ev.type == 1 ? T("GAS") : QString();
        auto* kind = new QStandardItem(type);
        kind->setTextAlignment(Qt::AlignCenter);
        m_eventsModel->setItem(int(e), 0, when);
        m_eventsModel->setItem(int(e), 1, kind);
        m_eventsModel->setItem(int(e), 2, new QStandardItem(ev.text));
    }
    SizeEventColumns();
}

int CSpreadSheet::EventsTypeWidth() const
{
    // At least kTypeWidth, widened to fit the translated heading and both translated type words.
    int width = kTypeWidth;
    const QFontMetrics cells(m_events->font());
    const QFontMetrics heading(m_events->horizontalHeader()->font());
    width = std::max(width, heading.horizontalAdvance(T("Type")) + 16);
    for (const QString& type : {T("SYSTEM"), T("GAS")})
        width = std::max(width, cells.horizontalAdvance(type) + 12);
    return width;
}

void CSpreadSheet::SizeEventColumns()
{
    // The date column takes what the other two leave (at the usual widths, the list's width less 525).
    const int type = EventsTypeWidth();
    QHeaderView* header = m_events->horizontalHeader();
    // At the opening width the events list is 810 wide: 810 − 445 − 75 − 5 = 285 pixels for the
    // date, never below 80.
    header->resizeSection(0, std::max(kColumnWidth, m_events->width() - kDescriptionWidth - type - 5));
    header->resizeSection(1, type);
    header->resizeSection(2, kDescriptionWidth);
}

// ---- Commands.

QString CSpreadSheet::CopyText() const
{
    // With no selected rows the text is empty, and OnCopyToClipboard reports that nothing was
    // selected.
    const std::vector<int> rows = m_list->SelectedRows();
    if (rows.empty())
        return QString();
    const QString crlf = QStringLiteral("\r\n");
    const QString tab = QStringLiteral("\t");
    QString text;
    if (m_headerBox->isChecked()) {
        // The instrument line has one tab after its label and the other three header lines have
        // two; a blank line follows the header.
        text += m_labels[0]->text() + tab + m_instrumentName + crlf;
        text += m_labels[1]->text() + tab + tab + m_serialText + crlf;
        text += m_labels[2]->text() + tab + tab + m_sessionName + crlf;
        text += m_labels[3]->text() + tab + tab + m_sessionNumber + crlf + crlf;
    }
    const int columns = m_model->columnCount();
    // Each heading and each cell is followed by a tab, so every line ends with a tab before its CR
    // LF.
    for (int c = 0; c < columns; ++c)
        text += m_model->headerData(c, Qt::Horizontal).toString() + tab;
    text += crlf;
    for (int r : rows) {
        for (int c = 0; c < columns; ++c) {
            text += m_model->CellText(r, c);
            // The first column's text also gets a trailing space before its tab.
            if (c == 0)
                text += QLatin1Char(' ');
            text += tab;
        }
        text += crlf;
    }
    return text;
}

void CSpreadSheet::OnCopyToClipboard()
{
    // The box state is taken here too, but it reaches the profile only in accept.
    m_headerInfo = m_headerBox->isChecked() ? 1 : 0;
    const QString text = CopyText();
    if (text.isEmpty()) {
        Prompt::current().information(QStringLiteral("No items were selected!\n"), QStringLiteral("Trelvix"));
        return;
    }
    QApplication::clipboard()->setText(text);
}

void CSpreadSheet::OnPrint()
{
    CListCtrlPrint job;
    job.m_parent = this;
    // Four CR LF-ended title lines; the serial and number lines use the "Serial Number" and
    // "Session Number" words rather than the dialog's labels.
    job.m_title = QStringLiteral("%1 %2\r\n%3: %4\r\n%5 %6\r\n%7: %8\r\n")
                      .arg(T("Instrument Name:"), m_instrumentName, T("Serial Number"), m_serialText,
                           T("Session Name:"), m_sessionName, T("Session Number"), m_sessionNumber);
    job.m_footer = m_sessionName;
    job.m_pageFormat = QStringLiteral("Page %d of %d");
    job.m_list = m_list;
    job.m_secondList = m_events;
    job.m_secondHeadings = QStringList{QStringLiteral("-EVENTS-")};
    // Lines to print: the readings rows, the event rows and four more lines.
    job.m_rowCount = m_model->rowCount() + m_eventsModel->rowCount() + 4;
    job.OnFilePrint();
}

void CSpreadSheet::OnExportCsv()
{
    // The dialog closes through accept, so the header choice is saved as with Close; the flag is
    // the only record that Export ended the dialog.
    m_exportRequested = true;
    accept();
}

void CSpreadSheet::accept()
{
    // Close and Export both come here; a close through reject does not pass through and leaves the
    // profile unchanged.
    m_headerInfo = m_headerBox->isChecked() ? 1 : 0;
    Profile::WriteInt(kPrefs, kHeaderInfo, m_headerInfo);
    QDialog::accept();
}

double CSpreadSheet::EventSortKey(int column, const QString& text, double time, bool descending)
{
    // The model always sorts ascending, so descending is made by negating: times 2.0 and 3.5
    // become −2.0 and −3.5, and 3.5 comes first.
    if (column == 0)
        return descending ? -time : time;
    // Other columns sort only by the first UTF-16 unit of their text, and empty text counts as 0:
    // "GAS" gives 71 and "SYSTEM" gives 83, and descending puts SYSTEM first.
    const int unit = text.isEmpty() ? 0 : text.front().unicode();
    return descending ? double(std::int16_t(-unit)) : double(unit);
}

void CSpreadSheet::OnColumnClick(int column)
{
    // The direction toggles on every click, whichever column is clicked, so moving to another
    // column continues the alternation.
    m_sortAscending = !m_sortAscending;
    ShowHeaderSortMark(m_events->horizontalHeader(), column, m_sortAscending);
    for (int r = 0; r < m_eventsModel->rowCount(); ++r) {
        QStandardItem* item = m_eventsModel->item(r, column);
        QStandardItem* when = m_eventsModel->item(r, 0);
        const double key = EventSortKey(column, item ? item->text() : QString(),
                                        when ? when->data(kTimeRole).toDouble() : 0.0, !m_sortAscending);
        // Every cell in the row gets the key, so the clicked column's item always has one.
        for (int c = 0; c < m_eventsModel->columnCount(); ++c)
            if (QStandardItem* cell = m_eventsModel->item(r, c))
                cell->setData(key, kKeyRole);
    }
    m_eventsModel->setSortRole(kKeyRole);
    // Always ascending on the keys; the direction lives in the sign of the keys.
    m_eventsModel->sort(column, Qt::AscendingOrder);
}

void CSpreadSheet::OnRClickList(const QPoint& position)
{
    QMenu menu(this);
    QAction* copy = menu.addAction(T("Copy"));
    copy->setData(2);
    menu.addSeparator();
    QAction* all = menu.addAction(T("Select All"));
    all->setData(5);
    // The request gives viewport coordinates, which are mapped to the screen so the menu opens at
    // the click.
    QAction* chosen = menu.exec(m_list->viewport()->mapToGlobal(position));
    if (chosen == copy)
        OnCopyToClipboard();
    else if (chosen == all)
        m_list->selectAll();
}

// ---- Layout.

void CSpreadSheet::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Every resize places the controls again after the base class has handled the event.
    Layout();
}

void CSpreadSheet::Layout()
{
    const int w = width();
    const int h = height();
    // One header row is the font height plus 10 pixels, and the controls in it are 4 pixels
    // shorter.
    const int line = fontMetrics().height() + 10;
    const int labelWidth = HeaderLabelWidth();
    const int half = w / 2;
    // Header: instrument and serial on the left, session name and number on the right.
    for (int i = 0; i < 4; ++i) {
        // Pairs 0 and 1 start at x 10 and pairs 2 and 3 at half + 5; pairs 0 and 2 sit at y 8 and
        // pairs 1 and 3 one line below.
        const int x = i < 2 ? 10 : half + 5;
        const int y = 8 + (i % 2) * line;
        m_labels[i]->setGeometry(x, y, labelWidth, line - 4);
        m_values[i]->setGeometry(x + labelWidth, y, half - labelWidth - 20, line - 4);
    }
    int y = 8 + 2 * line;
    const int rangeLabelWidth = fontMetrics().horizontalAdvance(m_rangeLabel->text()) + 8;
    m_rangeLabel->setGeometry(10, y, rangeLabelWidth, line - 4);
    m_range->setGeometry(10 + rangeLabelWidth, y, 80, line - 4);
    const int boxWidth = m_headerBox->sizeHint().width();
    const int copyWidth = m_copy->sizeHint().width() + 10;
    m_copy->setGeometry(w - 10 - copyWidth, y - 2, copyWidth, line);
    // The box keeps its whole text beside the copy button: it may reach left into the left half, up
    // to the range field.
    const int rangeRight = 10 + rangeLabelWidth + 80 + 20;
    // The copy button sits at the right edge; the box sits to its left, but never further left
    // than 20 pixels past the range field.
    m_headerBox->setGeometry(std::max(rangeRight, w - 20 - copyWidth - boxWidth), y, boxWidth, line - 4);
    y += line;
    m_dataCaption->setGeometry(5, y, w - 10, line - 4);
    y += line - 4;

    // The readings list takes 70 % of what is left; the events, legend and buttons share the rest.
    const int buttonHeight = std::max(m_close->sizeHint().height(), 28);
    // Height left after the data caption, minus the buttons, the events caption and one more line
    // and 10 pixels of margins; the list takes 70 % of it, and at least 40 pixels.
    const int rest = h - y - buttonHeight - 2 * line - 10;
    const int listHeight = std::max(40, rest * 7 / 10);
    m_list->setGeometry(5, y, w - 10, listHeight);
    y += listHeight + 4;
    m_eventsCaption->setGeometry(5, y, w - 10, line - 4);
    // The legend shares the events caption's row, at its left end.
    m_legend->setGeometry(10, y, 40, line - 4);
    m_legendText->setGeometry(56, y, std::max(0, half - 80), line - 4);
    y += line - 4;
    // The events take what remains down to the buttons, and at least 30 pixels.
    const int eventsHeight = std::max(30, h - y - buttonHeight - 16);
    m_events->setGeometry(5, y, w - 10, eventsHeight);
    y += eventsHeight + 8;
    const int buttonWidth = std::max(
        {m_close->sizeHint().width(), m_print->sizeHint().width(), m_export->sizeHint().width(), 90});
    // The three buttons share one width of at least 90 and are centred at a quarter, a half and
    // three quarters of the width.
    const int centres[3] = {w / 4, w / 2, 3 * w / 4};
    QPushButton* buttons[3] = {m_close, m_print, m_export};
    for (int i = 0; i < 3; ++i)
        buttons[i]->setGeometry(centres[i] - buttonWidth / 2, y, buttonWidth, buttonHeight);
    // Runs after the events view has its geometry, because the date column's width comes from the
    // view's width.
    SizeEventColumns();
}
