/*
 * Supplies the printer for a print job, by default through a print dialog or else through whatever
 * source has been installed in its place. current() hands back the installed source when there is
 * one, otherwise the single dialog source held in this file. install() swaps the pointer and
 * returns the old one, so a caller can put it back afterwards.
 */
#include "export/PrinterSource.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include "export/PrintInfo.h"

namespace {

class DialogPrinterSource : public PrinterSource
{
public:
    std::unique_ptr<QPrinter> ChoosePrinter(QWidget* parent, CPrintInfo& info) override
    {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        QPrintDialog dialog(printer.get(), parent);
        dialog.setMinMax(info.minPage, info.maxPage);
        dialog.setFromTo(info.fromPage, info.toPage);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        // Any result other than Accepted, whether closing or Cancel, gives null and leaves info's
        // page range as it was.
        if (dialog.exec() != QDialog::Accepted)
            return nullptr;
        if (printer->printRange() == QPrinter::PageRange && printer->fromPage() > 0) {
            info.fromPage = printer->fromPage();
            info.toPage = printer->toPage();
        }
        return printer;
    }
};

DialogPrinterSource g_dialog;
PrinterSource* g_source = nullptr;

} // namespace

std::unique_ptr<QPrinter> PrinterSource::DefaultPrinter()
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return nullptr;
    return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
}

PrinterSource& PrinterSource::current()
{
    return g_source ? *g_source : g_dialog;
}

PrinterSource* PrinterSource::install(PrinterSource* source)
{
    PrinterSource* previous = g_source;
    g_source = source;
    return previous;
}
