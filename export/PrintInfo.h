#pragma once
// The state of one print run that the job hands to every hook: the page numbers of the print
// dialog, the current page, the continue flag, the drawing rectangle (device units of the printer)
// and the printer itself (owned by the job for the run).

#include <QRect>

#include "export/ListPrintLayout.h"

class QPrinter;

struct CPrintInfo
{
    int minPage = 1;
    int maxPage = ListPrintLayout::kUnknownPageCount;
    int fromPage = 1;
    int toPage = ListPrintLayout::kUnknownPageCount;
    int currentPage = 1;
    bool continuePrinting = true;
    QRect drawRect;
    QPrinter* printer = nullptr; // not owned; set from DoPreparePrinting to the end of the run
};
