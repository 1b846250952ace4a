#pragma once
// The session information text's view of a graph window (SessionInfoSource over CGraphView and its
// CSessionDoc): the displayed traces, chart 0's visible time range as the chart control converts its
// plot edges, the statistics settings and sums, the units texts and the window's duration text; the
// statistics window of a zoomed pass is stored in the window.
// Holds a reference to the view; lives for one command. Thread rule: user-interface thread only.

#include "export/SessionInfoSource.h"

class CGraphView;

class GraphInfoSource : public SessionInfoSource
{
public:
    explicit GraphInfoSource(CGraphView& view) : m_view(view) {}

    SessionPtr GetSession() const override;
    SessionInfoWindow GetWindow() const override;
    bool GetVisibleRange(OleDateTime& start, OleDateTime& end) const override;
    void SetStatisticsWindow(const OleDateTime& start, const OleDateTime& end) override;
    QString FormatDuration(int seconds) const override;

private:
    CGraphView& m_view;
};
