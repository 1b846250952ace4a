#include "service/report/TestReportDlg.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QMenu>
#include <QPushButton>

#include "comms/CommsBase.h"
#include "controls/ControlId.h"
#include "controls/ScreenFit.h"
#include "export/ChartModuleApi.h"
#include "export/ListCtrlPrint.h"
#include "export/SpreadShtList.h"
#include "platform/Prompt.h"
#include "service/report/ReportList.h"
#include "sessions/ChartModule.h"
#include "tables/AppMessages.h"
#include "tables/Translation.h"

namespace {

QString T(const char* text)
{
    return TranslateText(QString::fromLatin1(text));
}

const QString kTitle = QStringLiteral("Production Dispatch Settings and T90 Test Report");

} // namespace

CTestReportDlg::CTestReportDlg(CCommsBase* comms, std::function<QDateTime()> now)
    : QDialog(nullptr), m_parameters(new QByteArray), m_comms(comms), m_now(std::move(now))
{
    SetControlId(this, IDD);
    setWindowTitle(T(kTitle.toLatin1().constData()));
    m_copy = new QPushButton(QStringLiteral("Copy To Clipboard"), this);
    SetControlId(m_copy, IDC_COPY);
    m_list = ReportList::Make(this, IDC_LIST);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_printNata = new QCheckBox(T("Include Nata Report when Printing"), this);
    SetControlId(m_printNata, IDC_PRINT_NATA);
    m_printNata->setChecked(true);
    m_close = new QPushButton(T("Close"), this);
    SetControlId(m_close, IDC_CLOSE);
    m_csv = new QPushButton(T("Export CSV"), this);
    SetControlId(m_csv, IDC_EXPORT_CSV);
    m_csv->setEnabled(false);
    m_print = new QPushButton(T("Print..."), this);
    SetControlId(m_print, IDC_PRINT);
    m_print->setEnabled(false);
    connect(m_copy, &QPushButton::clicked, this, &CTestReportDlg::OnCopy);
    connect(m_csv, &QPushButton::clicked, this, &CTestReportDlg::OnExportCsv);
    connect(m_print, &QPushButton::clicked, this, &CTestReportDlg::OnPrint);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_list, &QWidget::customContextMenuRequested, this, &CTestReportDlg::OnListRightClick);
    resize(820, 640);
}

CTestReportDlg::~CTestReportDlg() = default;

void CTestReportDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_initialised) {
        OnInitDialog();
        // Opened larger than a small or scaled screen, the buttons under the report would be out of
        // reach: the report is made no larger than the screen once the window has its frame.
        FitWindowToScreen(this);
    }
}

void CTestReportDlg::OnInitDialog()
{
    if (m_initialised)
        return;
    m_initialised = true;
    if (!m_linearity) {
        m_printNata->hide();
        m_printLinearity = false;
    }
    m_shownText.clear();
    m_copy->setText(T("Copy to Clipboard"));
    DoLayout();
    if (m_connectedMode) {
        if (!m_comms)
            return;
        const int type = m_comms->GetDeviceType();
        if (type == 7)
            return; // the link families: nothing is read
        m_reading = m_comms->ReadParameters(this, m_parameters, type == 4 ? 0 : 4);
        if (m_reading)
            m_comms.OnGone(this, [this] {
                // No answer will come: the unit that was asked has gone with its comms object.
                if (!m_reading)
                    return;
                m_reading = false;
                CommsRef::TellGone();
            });
        return;
    }
    m_print->setEnabled(true);
    m_csv->setEnabled(true);
    bool refused = false;
    const bool typeA = m_comms && m_comms->GetDeviceType() == 1;
    const std::optional<QString> text = StoredReport(
        *m_parameters, typeA, m_now ? m_now() : QDateTime::currentDateTime(), QLocale(), &refused);
    if (refused) {
        Prompt::current().information(T("5300 instruments not supported yet"));
        // Closed as cancelled once the dialog runs (a dialog not yet shown closes at once).
        QMetaObject::invokeMethod(
            this, [this] { reject(); }, Qt::QueuedConnection);
        return;
    }
    ShowReport(text);
}

std::optional<QString> CTestReportDlg::StoredReport(const QByteArray& parameters, bool typeAConnected,
                                                    const QDateTime& now, const QLocale& locale,
                                                    bool* refused)
{
    if (refused)
        *refused = false;
    if (parameters.isEmpty())
        return std::nullopt;
    const int b = std::uint8_t(parameters[0]);
    if (b < 128)
        return testreport::BuildOldTypeAReport(parameters, typeAConnected, now, locale);
    if (b <= 135 || b == 137)
        return testreport::BuildTypeDFamilyReport(parameters, now, locale);
    if (refused)
        *refused = true;
    return std::nullopt;
}

void CTestReportDlg::OnCommsFinished()
{
    m_reading = false;
    if (!m_comms)
        return;
    m_print->setEnabled(true);
    m_csv->setEnabled(true);
    const QDateTime now = m_now ? m_now() : QDateTime::currentDateTime();
    switch (m_comms->GetDeviceType()) {
    case 1:
        ShowReport(testreport::BuildTypeAReport(*m_parameters, SerialText(), true, &m_times, now, QLocale()));
        if (m_autoCsv)
            OnExportCsv();
        break;
    case 4:
        ShowReport(testreport::Build5300Report(*m_parameters, now, QLocale()));
        break;
    case 2:
    case 3:
        ShowReport(testreport::BuildTypeDFamilyReport(*m_parameters, now, QLocale()));
        break;
    default:
        break;
    }
}

void CTestReportDlg::ShowReport(const std::optional<QString>& text)
{
    if (!text)
        return; // too short an image: the list stays as it was
    m_reportText = *text;
    m_shownText = m_reportText;
    FillList(m_shownText);
}

void CTestReportDlg::FillList(const QString& text)
{
    ReportList::Fill(*m_list, text);
}

QList<QStringList> CTestReportDlg::Rows() const
{
    return ReportList::Rows(*m_list);
}

QString CTestReportDlg::CopyText(const QList<QStringList>& rows)
{
    return ReportList::CopyText(rows);
}

QString CTestReportDlg::CsvText(const QList<QStringList>& rows)
{
    return ReportList::CsvText(rows);
}

void CTestReportDlg::OnCopy()
{
    ReportList::CopySelected(*m_list);
}

QString CTestReportDlg::SerialText() const
{
    return m_comms ? m_comms->GetSerialNumberText() : QString();
}

void CTestReportDlg::OnExportCsv()
{
    ReportList::SaveCsv(CsvText(Rows()), SerialText());
}

void CTestReportDlg::OnPrint()
{
    m_printLinearity = m_linearity && m_printNata->isChecked();
    const ChartModuleApi* charts = ChartModule();
    if (!charts)
        return;
    charts->printList([&](CListCtrlPrint& job) {
        job.m_parent = this;
        job.m_title = kTitle;
        job.m_footer = QStringLiteral("Test Report");
        job.m_pageFormat = QStringLiteral("Page %d of %d");
        job.m_list = m_list;
        if (m_printLinearity && m_linearityList && m_linearityList->model()) {
            job.m_secondList = m_linearityList;
            job.m_secondHeadings = QStringList{QStringLiteral("-Nata Report-")};
            job.m_rowCount = ReportList::RowCount(*m_list) + m_linearityList->model()->rowCount() + 4;
        } else {
            job.m_rowCount = ReportList::RowCount(*m_list);
        }
    });
}

void CTestReportDlg::OnListRightClick(const QPoint& pos)
{
    QMenu menu(this);
    menu.addAction(T("Copy"))->setData(2);
    menu.addSeparator();
    menu.addAction(T("Select All"))->setData(5);
    const QAction* chosen = menu.exec(m_list->viewport()->mapToGlobal(pos));
    if (!chosen)
        return;
    if (chosen->data().toInt() == 2)
        OnCopy();
    else
        m_list->selectAll();
}

void CTestReportDlg::done(int result)
{
    // Closing while the read runs ends it.
    if (m_reading && m_comms && m_comms->IsBusy())
        m_comms->AbortOperation();
    m_reading = false;
    QDialog::done(result);
}

void CTestReportDlg::closeEvent(QCloseEvent* event)
{
    if (m_reading && m_comms && m_comms->IsBusy())
        m_comms->AbortOperation();
    m_reading = false;
    QDialog::closeEvent(event);
}

void CTestReportDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    DoLayout();
}

void CTestReportDlg::DoLayout()
{
    // The inner area is the window less 5 on each side; the three buttons share the bottom edge.
    const QRect inner = rect().adjusted(5, 5, -5, -5);
    const QSize button = m_print->sizeHint().expandedTo(QSize(100, 26));
    const int w = button.width();
    const int W = inner.width();
    const int y = inner.bottom() - button.height();
    m_close->setGeometry(inner.left() + (W - 3 * w) / 4, y, w, button.height());
    m_csv->setGeometry(inner.left() + W / 2 - w / 2, y, w, button.height());
    m_print->setGeometry(inner.left() + W - (W - 3 * w) / 4 - w, y, w, button.height());
    const QSize copy = m_copy->sizeHint().expandedTo(button);
    m_copy->setGeometry(inner.left(), inner.top(), copy.width(), copy.height());
    m_printNata->adjustSize();
    m_printNata->move(inner.left() + copy.width() + 20,
                      inner.top() + (copy.height() - m_printNata->height()) / 2);
    const int listTop = inner.top() + copy.height() + 5;
    m_list->setGeometry(inner.left(), listTop, inner.right() - inner.left(),
                        std::max(40, std::min(inner.bottom() - 50 - button.height(), y - 8 - listTop)));
    m_list->setColumnWidth(1, 380);
    m_list->setColumnWidth(0, std::max(120, m_list->width() - 400));
}

void CTestReportDlg::customEvent(QEvent* event)
{
    if (!dispatchRegistered(event))
        QDialog::customEvent(event);
}

LPARAM_T CTestReportDlg::onRegisteredMessage(const RegisteredMessage& message)
{
    if (message.id == msg::CommsFinished)
        OnCommsFinished();
    else if (message.id == msg::CommsFailed) {
        m_reading = false;
        OnCommsFailed();
    }
    return 1;
}
