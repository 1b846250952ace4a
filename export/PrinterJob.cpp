/*
 * Runs one print or PDF export from start to end. Preparation creates the owned QPrinter (a PDF
 * printer after a save dialog, or a chosen printer), and OnFilePrint then calls OnBeginPrinting,
 * OnPrint once per page of the PageRange run, and OnEndPrinting. A modeless CPrintStatus shows
 * progress, and AbortProc pumps events between pages so its Cancel can set the abort flag. A
 * PrintFileTarget redirects PDF output to a temporary file and puts it in place only when it is
 * whole. m_printer and m_status are valid only during OnFilePrint, and each exit path resets both.
 */
#include "export/PrinterJob.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QProgressBar>

#include "export/ExportHost.h"
#include "export/ListPrintLayout.h"
#include "export/PrintFileTarget.h"
#include "export/PrintStatus.h"
#include "export/PrinterSource.h"
#include "platform/Prompt.h"
#include "tables/Translation.h"

using namespace ListPrintLayout;

CPrinterJob::CPrinterJob() = default;
CPrinterJob::~CPrinterJob() = default;

bool CPrinterJob::OnPreparePrinting(CPrintInfo& info, bool preview)
{
    // A preview needs no printer selection.
    if (preview)
        return true;
    return DoPreparePrinting(info);
}

bool CPrinterJob::DoPreparePrinting(CPrintInfo& info)
{
    if (info.maxPage < info.minPage)
        info.maxPage = info.minPage;
    // The run is always reset to the full page range before the printer is chosen.
    info.fromPage = info.minPage;
    info.toPage = info.maxPage;
    if (m_pdfMode) {
        QString file = m_pdfFile;
        if (file.isEmpty()) {
            file = QFileDialog::getSaveFileName(m_parent, TranslateText(QStringLiteral("Save as PDF")),
                                                QString(), QStringLiteral("PDF (*.pdf)"));
            // Cancelling the save dialog ends preparation with no printer created.
            if (file.isEmpty())
                return false;
        }
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        m_printer->setOutputFormat(QPrinter::PdfFormat);
        m_printer->setOutputFileName(file);
    } else {
        m_printer = PrinterSource::current().ChoosePrinter(m_parent, info);
    }
    if (!m_printer)
        return false;
    // The pointer stays valid until OnFilePrint resets m_printer at the end of the run.
    info.printer = m_printer.get();
    return true;
}

void CPrinterJob::CheckContinuePrinting(CPrintInfo& info)
{
    info.continuePrinting = ContinuePrinting(info.maxPage, info.currentPage);
}

bool CPrinterJob::AbortProc()
{
    // Events are skipped once an abort is set, so no further input is handled.
    if (!CPrintStatus::UserAbort())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    // A closing application stops the job as if cancelled.
    if (QCoreApplication::closingDown())
        return false;
    return !CPrintStatus::UserAbort();
}

void CPrinterJob::OnFilePrint()
{
    CPrintInfo info;
    if (!OnPreparePrinting(info, false) || !m_printer)
        return;
    QPrinter& printer = *m_printer;
    info.printer = &printer;
    printer.setDocName(m_documentTitle);
    // The file name is read before PrintFileTarget redirects output to its temporary file, so this
    // holds the user's target.
    const QString file = printer.outputFileName();
    const bool toFile = !file.isEmpty();
    const QString device =
        printer.outputFormat() == QPrinter::PdfFormat ? QStringLiteral("PDF") : printer.printerName();
    const QString port = toFile ? QStringLiteral("to %1").arg(QFileInfo(file).fileName())
                                : QStringLiteral("on %1").arg(printer.printerName());

    info.drawRect = QRect(0, 0, printer.width(), printer.height());
    OnBeginPrinting(printer, info);

    QWidget* mainWindow = ExportHost::current().MainWindow();
    if (mainWindow)
        mainWindow->setEnabled(false);
    auto status = std::make_unique<CPrintStatus>(m_parent);
    m_status = status.get();
    status->setWindowTitle(QStringLiteral("Printing in Progress .."));
    status->JobText()->setText(FillTemplate(status->JobText()->text(), {m_documentTitle, device, port}));
    status->show();
    status->repaint();

    // One cleanup shared by both exits: it re-enables the main window, calls OnEndPrinting and
    // destroys the dialog before any message is shown.
    const auto cleanUp = [&]() {
        if (mainWindow)
            mainWindow->setEnabled(true);
        OnEndPrinting(info);
        m_status = nullptr;
        status.reset();
    };

    // A PDF file is written beside its target and put in place only when whole; a cancelled or cut
    // printout leaves an older file of that name as it was.
    PrintFileTarget fileTarget(printer);
    QPainter painter;
    if (!painter.begin(&printer)) {
        // Discard resets the printer's output name, so it must run while m_printer still exists.
        fileTarget.Discard(); // before the printer goes
        cleanUp();
        m_printer.reset();
        Prompt::current().stop(TranslateText(QStringLiteral("Could not start print job.")));
        return;
    }

    const PageRun run = PageRange(info.fromPage, info.toPage, info.minPage, info.maxPage);
    const QString pageTemplate = status->PageText()->text();
    QElapsedTimer clock;
    clock.start();
    // With an unknown page count, count is 65535 - start, but the loop breaks after page 1.
    status->Progress()->setRange(0, run.count);
    status->Progress()->setValue(0);
    int done = 0;
    unsigned average = 0;
    bool aborted = false;
    bool cancelled = false; // the user (or the program closing) stopped the job
    bool first = true;
    // Progress and percent are updated before the continue check, so a break still shows that page
    // as counted.
    for (int page = run.start; page != run.stop; page += run.step) {
        ++done;
        status->Progress()->setValue(done);
        status->Progress()->repaint();
        status->Percent()->setText(PercentText(done, run.count));
        info.currentPage = page;
        CheckContinuePrinting(info);
        if (!info.continuePrinting)
            break;
        status->PageText()->setText(
            FillTemplate(pageTemplate, {QString::number(done), QString::number(run.count),
                                        TimeLeftText(run.count, done, average)}));
        info.drawRect = QRect(0, 0, printer.width(), printer.height());
        // The first page is started with the document.
        if (!first && !printer.newPage()) {
            aborted = true;
            break;
        }
        first = false;
        CheckContinuePrinting(info);
        // Save and restore give each page's OnPrint the same starting painter state.
        painter.save();
        OnPrint(painter, info);
        painter.restore();
        if (!AbortProc()) {
            aborted = true;
            cancelled = true;
            break;
        }
        // Average milliseconds per page over the whole run so far; it feeds the next page's
        // time-left text.
        average = unsigned(clock.elapsed() / done);
    }
    if (aborted)
        printer.abort();
    painter.end();
    // A cancelled job leaves no file of its own behind; one that could not be written is told.
    QString why;
    bool written = true;
    // A cancel discards the temporary file and leaves written true, so no warning follows. Finish
    // returns !aborted for a target that isn't a PDF file.
    if (cancelled)
        fileTarget.Discard();
    else if (aborted && toFile && !fileTarget.ToFile())
        QFile::remove(file); // a file of another format than PDF, as before
    else
        written = fileTarget.Finish(!aborted, &why);
    cleanUp();
    // Printing to a printer never shows this warning, even after an abort.
    if (toFile && !written)
        Prompt::current().warning(fileTarget.FailureText(why), QStringLiteral("Trelvix"));
    // Every path above has already emptied fileTarget's temporary name, so its destructor, which
    // runs after this reset, never touches the destroyed printer.
    m_printer.reset();
}
