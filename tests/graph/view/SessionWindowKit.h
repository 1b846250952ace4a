#pragma once
// A session window made as the program makes one: the frame owns the document, the view sits in the
// frame, the frame is shown in the area, and the view has its first update. The area owns the frame.

#include <QMdiArea>

#include "graph/GraphView.h"
#include "graph/SessionDoc.h"
#include "graph/SessionFrame.h"

inline CGraphView* ShowSessionWindow(QMdiArea& area, CSessionDoc* doc, CSessionFrame* frame)
{
    auto* view = new CGraphView(doc);
    frame->setWidget(view);
    doc->setParent(frame);
    area.addSubWindow(frame);
    frame->show();
    view->OnInitialUpdate();
    return view;
}
