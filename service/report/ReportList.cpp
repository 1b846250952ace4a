#include "service/report/ReportList.h"

#include <algorithm>

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QSaveFile>
#include <QTableWidget>

#include "controls/ControlId.h"
#include "data/model/FileNameText.h"
#include "export/ReportTextWalker.h"
#include "platform/Prompt.h"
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

QTableWidget* Make(QWidget* parent, int id)
{
    auto* list = new QTableWidget(0, 2, parent);
    SetControlId(list, id);
    list->horizontalHeader()->hide();
    list->verticalHeader()->hide();
    list->verticalHeader()->setDefaultSectionSize(list->fontMetrics().height() + 8);
    list->horizontalHeader()->setStretchLastSection(true);
    list->setShowGrid(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return list;
}

void Fill(QTableWidget& list, const QString& text)
{
    const ReportTables tables = WalkReportText(text);
    list.setRowCount(0);
    list.setRowCount(int(tables.upper.size()));
    for (int r = 0; r < tables.upper.size(); ++r) {
        for (int c = 0; c < 2; ++c)
            list.setItem(r, c, new QTableWidgetItem(Cell(tables.upper[r], c)));
    }
}

QList<QStringList> Rows(const QTableWidget& list)
{
    QList<QStringList> rows;
    for (int r = 0; r < list.rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < 2; ++c)
            row << (list.item(r, c) ? list.item(r, c)->text() : QString());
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

void CopySelected(const QTableWidget& list)
{
    QList<int> selected;
    for (const QModelIndex& index : list.selectionModel()->selectedRows())
        selected << index.row();
    if (selected.isEmpty()) {
        Prompt::current().information(TranslateText(QStringLiteral("No items were selected!")) +
                                      QLatin1Char('\n'));
        return;
    }
    std::sort(selected.begin(), selected.end());
    const QList<QStringList> all = Rows(list);
    QList<QStringList> rows;
    for (int r : selected)
        rows << all[r];
    QApplication::clipboard()->setText(CopyText(rows)); // Unicode text only
}

void SaveCsv(const QString& text, const QString& name)
{
    Prompt::FileQuestion question;
    question.filter = TranslateText(QStringLiteral("User Config Files (*.csv)|*.csv||"));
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
        Prompt::current().information(TranslateText(QStringLiteral("Could not write to file!")));
}

} // namespace ReportList
