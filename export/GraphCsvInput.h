#pragma once
// The CSV writer's input filled from a graph window: its displayed traces, whole-session,
// negative-suppress and sensor-decay settings, the first trace's current zoom window, the units
// texts and the labels of the traces of its current chart.
// Thread rule: user-interface thread only.

#include "export/CsvExport.h"

class CGraphView;

CsvExportInput CsvInputFromView(CGraphView& view);
