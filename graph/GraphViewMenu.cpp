// CGraphView's popup menu (GraphView.h).
#include "graph/GraphView.h"

void CGraphView::ShowContextMenu(bool onTrace, int trace)
{
    // The menu itself is built with the graph commands.
    (void)onTrace;
    (void)trace;
}
