#pragma once
// What the graph window asks of the export layer (above it): the commands that write or print the
// shown session (Export, and later e-mail, tabulated view and print). The export layer implements it
// and the application installs it at start-up; with nothing installed those commands are left to the
// main frame, which does nothing with them.
// Thread rule: user-interface thread only.

#include <QString>

class CGraphView;

class GraphExportHost
{
public:
    virtual ~GraphExportHost() = default;

    // True when command `id` of `view` was carried out.
    virtual bool OnCommand(CGraphView& view, int id) = 0;
    // True when the state of command `id` was set.
    virtual bool OnUpdateCommand(CGraphView& view, int id, bool& enabled) = 0;

    static GraphExportHost* current();
    // Installs `host` (not owned; null removes it). Returns the previous one.
    static GraphExportHost* install(GraphExportHost* host);
};
