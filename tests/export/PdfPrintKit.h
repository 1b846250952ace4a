#pragma once
// Test helpers for printing: a printer source that prints to a PDF file instead of showing the print
// dialog, report lists built from rows of texts, and the PDF read back with pdftotext and pdfinfo.

#include <memory>

#include <QList>
#include <QString>
#include <QStringList>

#include "export/PrinterSource.h"

class QTableView;

class PdfPrinterSource : public PrinterSource
{
public:
    explicit PdfPrinterSource(QString path) : m_path(std::move(path)) { m_previous = install(this); }
    ~PdfPrinterSource() override { install(m_previous); }
    std::unique_ptr<QPrinter> ChoosePrinter(QWidget* parent, CPrintInfo& info) override;
    // The same PDF printer as the default one; null when `hasDefault` is false.
    std::unique_ptr<QPrinter> DefaultPrinter() override;

    bool hasDefault = true;
    bool cancel = false; // the print dialog cancelled

    int asked = 0;
    int fromPage = 0; // 0: all pages
    int toPage = 0;

private:
    QString m_path;
    PrinterSource* m_previous = nullptr;
};

// A hidden report list: one column per title (each `width` pixels), one row per entry.
std::unique_ptr<QTableView> MakeReportList(const QStringList& titles, const QList<QStringList>& rows,
                                           int width = 100);

// The PDF's text (pdftotext -layout) and its page count and title (pdfinfo).
QString PdfText(const QString& path);
int PdfPages(const QString& path);
QString PdfTitle(const QString& path);
// Text of page `page` only.
QString PdfPageText(const QString& path, int page);
