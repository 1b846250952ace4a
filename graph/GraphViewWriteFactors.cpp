// The cells of the "Write factors to instrument" prompt a linearisation log shows (table 5).
#include "graph/GraphView.h"

void CGraphView::OnWriteFactorsCell(int id)
{
    // Id 1 (OK) hides the prompt and completes the linearisation; id 2 (CANCEL) hides the prompt and
    // writes nothing. The prompt and the linearisation come with the linearisation analysis; until
    // then neither cell has anything to do.
    (void)id;
}
