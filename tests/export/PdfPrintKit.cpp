#include "tests/export/PdfPrintKit.h"

#include <QHeaderView>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTableView>

#include "export/PrintInfo.h"

std::unique_ptr<QPrinter> PdfPrinterSource::ChoosePrinter(QWidget*, CPrintInfo& info)
{
    ++asked;
    if (cancel)
        return nullptr;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(m_path);
    if (fromPage > 0) {
        info.fromPage = fromPage;
        info.toPage = toPage;
    }
    return printer;
}

std::unique_ptr<QPrinter> PdfPrinterSource::DefaultPrinter()
{
    if (!hasDefault)
        return nullptr;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(m_path);
    return printer;
}

std::unique_ptr<QTableView> MakeReportList(const QStringList& titles, const QList<QStringList>& rows,
                                           int width)
{
    auto view = std::make_unique<QTableView>();
    auto* model = new QStandardItemModel(int(rows.size()), int(titles.size()), view.get());
    model->setHorizontalHeaderLabels(titles);
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r].size() && c < titles.size(); ++c)
            model->setItem(r, c, new QStandardItem(rows[r][c]));
    }
    view->setModel(model);
    for (int c = 0; c < titles.size(); ++c)
        view->horizontalHeader()->resizeSection(c, width);
    return view;
}

namespace {

QString Run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString InfoField(const QString& path, const QString& field)
{
    const QString info = Run(QStringLiteral("pdfinfo"), {path});
    const QRegularExpression re(QStringLiteral("^%1:\\s*(.*)$").arg(field),
                                QRegularExpression::MultilineOption);
    const auto m = re.match(info);
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

} // namespace

QString PdfText(const QString& path)
{
    return Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
}

QString PdfPageText(const QString& path, int page)
{
    return Run(QStringLiteral("pdftotext"),
               {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                QString::number(page), path, QStringLiteral("-")});
}

int PdfPages(const QString& path)
{
    return InfoField(path, QStringLiteral("Pages")).toInt();
}

QString PdfTitle(const QString& path)
{
    return InfoField(path, QStringLiteral("Title"));
}
