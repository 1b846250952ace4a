#pragma once
// Where a print job gets its printer: the print dialog in the program, a PDF printer in tests.
// Thread rule: user-interface thread only.

#include <memory>

class QPrinter;
class QWidget;
struct CPrintInfo;

class PrinterSource
{
public:
    virtual ~PrinterSource() = default;

    // Asks for the printer of a run of info.minPage..info.maxPage pages and sets info.fromPage and
    // info.toPage to the pages asked for. Null when the user cancelled. A printer whose output file
    // name is set prints to that file (the dialog's own print-to-file choice).
    virtual std::unique_ptr<QPrinter> ChoosePrinter(QWidget* parent, CPrintInfo& info) = 0;
    // The default printer without a dialog; null when the system has none.
    virtual std::unique_ptr<QPrinter> DefaultPrinter();

    // The source in force: the print dialog unless another is installed.
    static PrinterSource& current();
    // Installs `source` (not owned; null restores the print dialog). Returns the previous one.
    static PrinterSource* install(PrinterSource* source);
};
