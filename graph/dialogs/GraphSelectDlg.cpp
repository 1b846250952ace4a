#include "graph/dialogs/GraphSelectDlg.h"

#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/ControlId.h"
#include "graph/GraphHost.h"
#include "graph/dialogs/DialogButtons.h"
#include "tables/Translation.h"

QStringList SplitWindowTitles(const QString& titles)
{
    QStringList entries;
    QString current;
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
    resize(380, 280);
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
    m_list->setCurrentRow(-1);
    m_list->clearSelection();
}

void CGraphSelectDlg::OnDisplay()
{
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    m_position = selected.isEmpty() ? -1 : m_list->row(selected.front());
    accept();
}
