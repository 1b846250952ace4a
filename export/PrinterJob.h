#pragma once
// One whole print job: gets a printer (the print dialog through PrinterSource, or in PDF mode a PDF
// file written by Qt), asks the subclass to prepare and measure, shows the progress dialog
// (CPrintStatus) and drives the page loop with page range, abort and time-left estimate.
//
// A job lives on its caller's stack for one run: construct, set the fields, call OnFilePrint once.
// While it runs the main window is disabled and only the progress dialog takes input, through the
// events pumped between pages. Thread rule: user-interface thread only; one job at a time.

#include <memory>

#include <QString>

#include "export/PrintInfo.h"

class QPaintDevice;
class QPainter;
class QPrinter;
class QWidget;
class CPrintStatus;

class CPrinterJob
{
public:
    CPrinterJob();
    virtual ~CPrinterJob();

    CPrinterJob(const CPrinterJob&) = delete;
    CPrinterJob& operator=(const CPrinterJob&) = delete;

    // Runs the whole job. Failures are shown, not returned.
    void OnFilePrint();

    // Hooks, in the order the run calls them.
    virtual bool OnPreparePrinting(CPrintInfo& info, bool preview);
    virtual void OnBeginPrinting(QPaintDevice& device, CPrintInfo& info) {}
    virtual void OnPrint(QPainter& painter, CPrintInfo& info) {}
    virtual void OnEndPrinting(CPrintInfo& info) {}

    // Gets the printer; false when the user cancelled or no printer could be had.
    bool DoPreparePrinting(CPrintInfo& info);
    static void CheckContinuePrinting(CPrintInfo& info);
    // Pumps waiting events while the user has not cancelled; false when the job must stop.
    static bool AbortProc();

    // The progress dialog while the job runs (tests press its Cancel); null otherwise.
    CPrintStatus* StatusDialog() const { return m_status; }

    QWidget* m_parent = nullptr;                         // owner of the progress dialog
    QString m_documentTitle = QStringLiteral("Trelvix"); // the job's name and the progress text's first part
    bool m_pdfMode = false;                              // print to m_pdfFile without the print dialog
    QString m_pdfFile;                                   // the PDF file of PDF mode

private:
    std::unique_ptr<QPrinter> m_printer;
    CPrintStatus* m_status = nullptr;
};
