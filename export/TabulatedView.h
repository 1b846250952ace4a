#pragma once
// The graph window's "Tabulated" command (32875): the shown session's readings and events in the
// tabulated view's dialog (CSpreadSheet). With the whole-session setting every stored reading of
// every trace is listed; otherwise the shown traces over the first trace's zoom window, its start
// and end index both included. Readings are processed as the plain CSV export processes them (joined
// part scaling, sensor decay, negative suppression). The rows are the readings of the row gas (gas 0
// for the whole session, else the first trace's) at the times its timeline gives them
// (CSessionDoc::GetGasTimeline): a gap marker and its length words are no rows, and the rows after a
// gap start at the time the gap gives. When the dialog ends with
// "Export as Csv" the export runs and a freshly built table opens again.
// Thread rule: user-interface thread only.

class CGraphView;
class CSpreadSheet;

namespace TabulatedView {

// Fills `sheet` from the view: header texts, columns, readings, rows, start and step, events.
void Collect(CGraphView& view, CSpreadSheet& sheet);
// The command.
void OnTabulatedView(CGraphView& view);

} // namespace TabulatedView
