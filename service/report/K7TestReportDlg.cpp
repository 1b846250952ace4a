#include "service/report/K7TestReportDlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/ControlId.h"
#include "controls/ScreenFit.h"
#include "export/ChartModuleApi.h"
#include "export/ListCtrlPrint.h"
#include "export/SpreadShtList.h"
#include "platform/Prompt.h"
#include "service/report/ReportList.h"
#include "sessions/ChartModule.h"
#include "tables/Translation.h"

namespace {

QString T(const char* text)
{
    return TranslateText(QString::fromLatin1(text));
}

QPushButton* Button(QWidget* parent, const QString& text, int id)
{
    auto* button = new QPushButton(text, parent);
    SetControlId(button, id);
    return button;
}

} // namespace

CK7TestReportDlg::CK7TestReportDlg(QWidget* parent, std::function<QDateTime()> now)
    : QDialog(parent), m_now(std::move(now))
{
    SetControlId(this, IDD);
    setWindowTitle(QStringLiteral("K7_Tlm Configuration Report"));
    m_list = ReportList::Make(this, IDC_LIST);
    auto* label = new QLabel(T("Inspected By:"), this);
    SetControlId(label, IDC_INSPECTED_LABEL);
    m_inspectedBy = new QLineEdit(this);
    SetControlId(m_inspectedBy, IDC_INSPECTED_BY);
    QPushButton* ok = Button(this, T("OK"), 1);
    QPushButton* cancel = Button(this, T("Cancel"), 2);
    QPushButton* print = Button(this, T("Print..."), IDC_PRINT);
    QPushButton* csv = Button(this, T("Export CSV"), IDC_EXPORT_CSV);
    QPushButton* copy = Button(this, T("Copy Selected Data"), IDC_COPY);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(print, &QPushButton::clicked, this, &CK7TestReportDlg::OnPrint);
    connect(csv, &QPushButton::clicked, this, &CK7TestReportDlg::OnExportCsv);
    connect(copy, &QPushButton::clicked, this, &CK7TestReportDlg::OnCopy);

    auto* inspected = new QHBoxLayout;
    inspected->addWidget(label);
    inspected->addWidget(m_inspectedBy, 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {copy, csv, print})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(inspected);
    layout->addLayout(buttons);
    resize(760, 520);
}

void CK7TestReportDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_initialised) {
        OnInitDialog();
        // Opened larger than a small or scaled screen, the buttons under the report would be out of
        // reach: the report is made no larger than the screen once the window has its frame.
        FitWindowToScreen(this);
    }
}

void CK7TestReportDlg::OnInitDialog()
{
    if (m_initialised)
        return;
    m_initialised = true;
    // Column 1 keeps 480 where the list has room for both; column 0 takes the rest.
    m_list->setColumnWidth(0, std::max(160, m_list->viewport()->width() - 480));
    m_list->setColumnWidth(1, 480);
    const bool k7 = k7report::IsK7(m_kindName, m_overIrDA);
    m_reportText =
        k7report::BuildReport(m_fields, k7, m_now ? m_now() : QDateTime::currentDateTime(), QLocale());
    for (const QString& message : k7report::SimMessages(m_fields, k7))
        Prompt::current().information(T(message.toLatin1().constData()));
    ReportList::Fill(*m_list, m_reportText);
}

void CK7TestReportDlg::OnCopy()
{
    ReportList::CopySelected(*m_list);
}

QString CK7TestReportDlg::CsvText() const
{
    return k7report::CsvText(ReportList::Rows(*m_list), m_inspectedBy->text());
}

void CK7TestReportDlg::OnExportCsv()
{
    ReportList::SaveCsv(CsvText(), m_fields.fileName);
}

void CK7TestReportDlg::OnPrint()
{
    const ChartModuleApi* charts = ChartModule();
    if (!charts)
        return;
    charts->printList([&](CListCtrlPrint& job) {
        job.m_parent = this;
        job.m_title = QStringLiteral("Production Test Report");
        job.m_footer = QStringLiteral("Test Report");
        job.m_pageFormat = QStringLiteral("Page %d of %d");
        job.m_list = m_list;
        job.m_rowCount = ReportList::RowCount(*m_list);
    });
}
