// The tabulated view of a large session (13 gases x 1,000,000 readings, the whole session): from the
// command's collection of the readings through FillRows to the filled readings model, and the dialog's
// opening (its rows filled and its list painted). Target: under 1 s from the command to the filled model.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "bench/GraphBenchSession.h"
#include "export/SpreadSheet.h"
#include "export/TabulatedModel.h"
#include "export/TabulatedView.h"
#include "graph/GraphView.h"
#include "graph/SessionDoc.h"

namespace {

constexpr int kGases = 13;
constexpr int kRows = 1000000;

struct Window
{
    CSessionDoc doc;
    std::unique_ptr<CGraphView> view;

    Window()
    {
        doc.SetSession(LargeGraphSession(kGases, kRows));
        view = std::make_unique<CGraphView>(&doc);
        view->resize(1200, 800);
        view->OnInitialUpdate();
        view->State().options.statisticsScope = 1; // every stored reading
    }
};

Window& Shared()
{
    static Window w; // made once, outside every timing
    return w;
}

void BM_CommandToFilledModel(benchmark::State& state)
{
    Window& w = Shared();
    for (auto _ : state) {
        CSpreadSheet sheet;
        TabulatedView::Collect(*w.view, sheet);
        sheet.FillRows();
        if (sheet.Model()->rowCount() < kRows - 3 || sheet.Model()->columnCount() != kGases + 2)
            state.SkipWithError("the table is not complete");
        benchmark::DoNotOptimize(sheet.Model()->CellText(kRows / 2, 5));
    }
}
BENCHMARK(BM_CommandToFilledModel)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FirstPaintOfTheList(benchmark::State& state)
{
    Window& w = Shared();
    for (auto _ : state) {
        state.PauseTiming();
        CSpreadSheet sheet;
        TabulatedView::Collect(*w.view, sheet);
        sheet.resize(1000, 700);
        state.ResumeTiming();
        sheet.show(); // opening fills the rows and paints the list
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_FirstPaintOfTheList)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
