#include "app/SessionTemplate.h"

#include "export/ChartModuleApi.h"
#include "sessions/ChartModule.h"

std::unique_ptr<CDocTemplate> MakeSessionTemplate(int resourceId, const QString& documentString)
{
    // The chart module is loaded by the first session document; without it no document is made
    // (the user is told why) and the open goes no further.
    auto tmpl = std::make_unique<CDocTemplate>(
        resourceId, documentString,
        []() -> CDocument* {
            const ChartModuleApi* charts = ChartModule();
            return charts ? charts->newSessionDoc() : nullptr;
        },
        [](CDocument* document) -> QWidget* { return LoadedChartModule()->newSessionView(document); });
    tmpl->SetFrameFactory([] { return LoadedChartModule()->newSessionFrame(); });
    return tmpl;
}
