/*
 * Shows a modal list of window titles and turns the user's choice into a position for the caller.
 * RunGraphSelect fills m_titles, and DoModal runs OnInitDialog before exec, which sets the texts,
 * splits the titles into rows and widens the dialog. OnDisplay stores the selected row in
 * m_position and accepts. GraphSelectResult then maps Cancel to -1 and an accept with nothing
 * selected to 0.
 */
#include "graph/dialogs/GraphSelectDlg.h"

#include <QGuiApplication>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include "controls/ControlId.h"
#include "graph/GraphHost.h"
#include "graph/dialogs/DialogButtons.h"
#include "tables/Translation.h"

QStringList SplitWindowTitles(const QString& titles)
{
    QStringList entries;
    QString current;
    // Each carriage return closes an entry, so "a\rb\rc" gives "a" and "b". The trailing "c" is
    // still in current when the loop ends and is dropped, and an empty text gives no entries.
    for (const QChar c : titles) {
        if (c == QLatin1Char('\r')) {
            entries << current;
            current.clear();
        } else {
            current += c;
        }
    }
    return entries;
}

int GraphSelectResult(int dialogResult, int position)
{
    if (dialogResult != QDialog::Accepted)
        return -1;
    // An accept with m_position -1 (no selection) yields 0, and an accept with row 2 yields 2.
    return position < 0 ? 0 : position;
}

int RunGraphSelect(QWidget* parent, const QString& titles)
{
    CGraphSelectDlg dlg(parent);
    dlg.m_titles = titles;
    const int result = dlg.DoModal();
    return GraphSelectResult(result, dlg.m_position);
}

CGraphSelectDlg::CGraphSelectDlg(QWidget* parent) : QDialog(parent)
{
    SetControlId(this, IDD);
    m_list = new QListWidget(this);
    SetControlId(m_list, IDC_LIST);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_display = MakeDialogButton(this, IDC_DISPLAY, true);
    m_cancel = MakeDialogButton(this, IDCANCEL_BUTTON, false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(DialogButtonRow({}, {m_display, m_cancel}));
    resize(kInitialWidth, 280);
    connect(m_display, &QPushButton::clicked, this, &CGraphSelectDlg::OnDisplay);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &CGraphSelectDlg::OnDisplay);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

int CGraphSelectDlg::DoModal()
{
    OnInitDialog();
    return exec();
}

void CGraphSelectDlg::OnInitDialog()
{
    if (GraphHost* host = GraphHost::current())
        host->ApplyLanguageFont(this);
    setWindowTitle(TranslateText(QStringLiteral("Current Graphs")));
    m_cancel->setText(TranslateText(QStringLiteral("Cancel")));
    m_display->setText(TranslateText(QStringLiteral("Display")));
    m_list->clear();
    m_list->addItems(SplitWindowTitles(m_titles));
    fitTitles();
    // The dialog starts with no current row and no selection, so "Display" pressed without a click
    // reports -1, which GraphSelectResult turns into 0.
    m_list->setCurrentRow(-1);
    m_list->clearSelection();
}

void CGraphSelectDlg::fitTitles()
{
    // The titles are full paths that differ only at their end (the session's file name): the dialog
    // widens until the longest shows whole, up to most of the screen; a title still wider is shown
    // with its middle left out, keeping the file name, and whole in its tool tip.
    const QFontMetrics fm(m_list->font());
    int widest = 0;
    for (int i = 0; i < m_list->count(); ++i)
        widest = qMax(widest, fm.horizontalAdvance(m_list->item(i)->text()));
    const QMargins margins = layout()->contentsMargins();
    // The chrome is every pixel of the dialog's width that is not title text: layout margins, both
    // list frame edges, a vertical scroll bar, and the per-item focus margins plus 4.
    const int textPadding = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_list) + 1) + 4;
    const int chrome = margins.left() + margins.right() + 2 * m_list->frameWidth() +
                       style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_list) + textPadding;
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    const int most = screen ? screen->availableGeometry().width() * 9 / 10 : 1024;
    // On a 1920-pixel screen, most is 1728. A widest title of 500 with a chrome of 60 gives 560,
    // and short titles still get 380. On a screen narrower than about 422 pixels, most drops below
    // 380 and the upper bound becomes 380.
    const int width = qBound(kInitialWidth, widest + chrome, qMax(most, kInitialWidth));
    resize(width, height());
    const int room = width - chrome;
    if (widest <= room)
        return;
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem* item = m_list->item(i);
        const QString title = item->text();
        if (fm.horizontalAdvance(title) > room) {
            item->setToolTip(title);
            item->setText(fm.elidedText(title, Qt::ElideMiddle, room));
        }
    }
}

void CGraphSelectDlg::OnDisplay()
{
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    // Single selection leaves at most one selected item, and its row becomes the position.
    m_position = selected.isEmpty() ? -1 : m_list->row(selected.front());
    accept();
}
