#include "service/report/ReportList.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QSaveFile>
#include <QStandardItemModel>

#include "controls/ControlId.h"
#include "controls/WriteFailure.h"
#include "data/model/FileNameText.h"
#include "export/ChartModuleApi.h"
#include "export/ReportTextWalker.h"
#include "export/SpreadShtList.h"
#include "platform/Prompt.h"
#include "sessions/ChartModule.h"
#include "tables/Translation.h"

namespace ReportList {
namespace {

QString Cell(const QStringList& row, int column)
{
    return column < row.size() ? row[column] : QString();
}

QString CsvCell(const QString& cell)
{
    if (!cell.contains(QLatin1Char(',')) && !cell.contains(QLatin1Char('"')) &&
        !cell.contains(QLatin1Char('\r')) && !cell.contains(QLatin1Char('\n')))
        return cell;
    QString quoted = cell;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

CSpreadShtList* Make(QWidget* parent, int id)
{
    auto* list = LoadedChartModule()->newSpreadList(parent);
    auto* model = new QStandardItemModel(0, 2, list);
    // Empty titles (a model's own titles would be the column numbers, and the print job shows them).
    model->setHorizontalHeaderLabels({QString(), QString()});
    list->setModel(model);
    SetControlId(list, id);
    list->horizontalHeader()->hide();
    list->horizontalHeader()->setStretchLastSection(true);
    list->verticalHeader()->setDefaultSectionSize(list->fontMetrics().height() + 8);
    return list;
}

void Fill(CSpreadShtList& list, const QString& text)
{
    auto* model = qobject_cast<QStandardItemModel*>(list.model());
    if (!model)
        return;
    const ReportTables tables = LoadedChartModule()->walkReportText(text, {});
    model->setRowCount(0);
    model->setRowCount(int(tables.upper.size()));
    for (int r = 0; r < tables.upper.size(); ++r) {
        for (int c = 0; c < 2; ++c)
            model->setItem(r, c, new QStandardItem(Cell(tables.upper[r], c)));
    }
}

int RowCount(const CSpreadShtList& list)
{
    return list.model() ? list.model()->rowCount() : 0;
}

QList<QStringList> Rows(const CSpreadShtList& list)
{
    QList<QStringList> rows;
    const QAbstractItemModel* model = list.model();
    for (int r = 0; r < RowCount(list); ++r) {
        QStringList row;
        for (int c = 0; c < 2; ++c)
            row << model->data(model->index(r, c)).toString();
        rows << row;
    }
    return rows;
}

QString CopyText(const QList<QStringList>& rows)
{
    QString text = QStringLiteral("\r\n");
    for (const QStringList& row : rows)
        text += Cell(row, 0) + QLatin1Char('\t') + Cell(row, 1) + QStringLiteral("\t\r\n");
    return text;
}

QString CsvText(const QList<QStringList>& rows)
{
    QString text;
    for (const QStringList& row : rows)
        text += CsvCell(Cell(row, 0)) + QLatin1Char(',') + CsvCell(Cell(row, 1)) + QStringLiteral("\r\n");
    return text;
}

void CopySelected(const CSpreadShtList& list)
{
    const std::vector<int> selected = LoadedChartModule()->selectedRows(list); // in list order
    if (selected.empty()) {
        Prompt::current().information(TranslateText(QStringLiteral("No items were selected!")) +
                                      QLatin1Char('\n'));
        return;
    }
    const QList<QStringList> all = Rows(list);
    QList<QStringList> rows;
    for (int r : selected)
        rows << all[r];
    QApplication::clipboard()->setText(CopyText(rows)); // Unicode text only
}

void SaveCsv(const QString& text, const QString& name)
{
    Prompt::FileQuestion question;
    // The translated filter names its files as "Description|pattern||"; the question shows the
    // description, whose pattern the file dialog reads.
    question.filter =
        TranslateText(QStringLiteral("User Config Files (*.csv)|*.csv||")).section(QLatin1Char('|'), 0, 0);
    question.defaultSuffix = TranslateText(QStringLiteral(".csv")).mid(1);
    question.defaultName = name.isEmpty() ? QString() : FileNameFromDisplayName(name);
    QString path;
    if (!Prompt::current().saveFile(question, path) || path.isEmpty())
        return;
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (const QChar c : text) {
        bytes += char(c.unicode() & 0xFF);
        bytes += char(c.unicode() >> 8);
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        Prompt::current().information(WriteFailureText(path, WriteFailureReason(file, path)));
}

} // namespace ReportList
