// The tests' PDF printer for the program build: loaded after the chart module (whose printing code it
// replaces the print dialog and default printer of), it resolves the module's symbols at load.
#include <QImage>
#include <QString>

#include "tests/export/PdfPrintKit.h"

extern "C" {

__attribute__((visibility("default"))) void* trelvix_test_pdf_printer(const QString& path)
{
    return new PdfPrinterSource(path);
}

__attribute__((visibility("default"))) void trelvix_test_drop_pdf_printer(void* source)
{
    delete static_cast<PdfPrinterSource*>(source);
}

// The dark ink of page `page` outside its words and straight lines (the traces of a printed chart):
// the share of column bins and of the height holding it.
__attribute__((visibility("default"))) bool trelvix_test_pdf_ink(const QString& path, int page,
                                                                 double& widthShare, double& heightShare)
{
    const QImage image = PdfPageImage(path, page, 100);
    if (image.isNull())
        return false;
    const Ink ink = FindInk(image, image.rect(), IsDark, WordMasks(PdfWords(path, page).words, 100));
    widthShare = ink.widthShare;
    heightShare = ink.heightShare;
    return true;
}

// What is wrong with the pages of a list printout; empty when nothing is.
__attribute__((visibility("default"))) QString trelvix_test_list_page_faults(const QString& path)
{
    return ListPageFaults(path, QStringLiteral("program-build-tabulated"));
}

__attribute__((visibility("default"))) QString trelvix_test_pdf_text(const QString& path)
{
    return PdfText(path);
}

} // extern "C"
