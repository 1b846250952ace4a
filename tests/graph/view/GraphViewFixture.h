/*
 * Builds a session document and a graph view on it, then resizes, shows and initialises the view
 * and drains pending events, so each test starts from a laid-out chart. Displayed reads back the
 * gas order of the view's traces, and Gases makes one plan per data type.
 */
#pragma once
// A graph view on a built session, shown offscreen at a fixed size.

#include <memory>

#include <QCoreApplication>

#include "chart/Chart.h"
#include "graph/GraphView.h"
#include "graph/SessionDoc.h"
#include "tests/graph/FakeGraphHost.h"
#include "tests/graph/GraphSessionBuilder.h"

class GraphViewFixture
{
public:
    explicit GraphViewFixture(const std::vector<GasPlan>& gases, QSize size = {1200, 900})
        : GraphViewFixture(BuildGraphSession(gases), size)
    {
    }
    explicit GraphViewFixture(const SessionPtr& built, QSize size = {1200, 900})
        : doc(std::make_unique<CSessionDoc>()), session(built)
    {
        doc->SetSession(session);
        view = std::make_unique<CGraphView>(doc.get());
        view->resize(size);
        view->show();
        view->OnInitialUpdate();
        // Runs queued events so the resize and show have taken effect before a test reads the
        // chart.
        QCoreApplication::processEvents();
    }
    ~GraphViewFixture()
    {
        // The view is destroyed before the document whose raw pointer it was given.
        view.reset();
        doc.reset();
    }

    // Gas indexes of the displayed traces, in display order.
    std::vector<int> Displayed() const
    {
        std::vector<int> out;
        for (const GraphTrace* t : view->DisplayedTraces())
            out.push_back(t->gasIndex);
        return out;
    }

    FakeGraphHost host;
    std::unique_ptr<CSessionDoc> doc;
    SessionPtr session;
    std::unique_ptr<CGraphView> view;
};

inline std::vector<GasPlan> Gases(std::initializer_list<int> dataTypes)
{
    std::vector<GasPlan> out;
    for (int t : dataTypes) {
        // Only the data type is set; every other plan field keeps its default.
        GasPlan g;
        g.dataType = t;
        out.push_back(g);
    }
    return out;
}
