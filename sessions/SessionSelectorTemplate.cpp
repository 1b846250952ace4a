#include "sessions/SessionSelectorTemplate.h"

#include "sessions/SessionSelector.h"
#include "sessions/SessionSelectorDoc.h"
#include "sessions/SessionSelectorFrame.h"

std::unique_ptr<CDocTemplate> MakeSessionSelectorTemplate(SelectorHost* host)
{
    auto tmpl = std::make_unique<CDocTemplate>(
        kSessionSelectorResource, QStringLiteral("Session Selector"),
        [host] { return new CSessionSelectorDoc(host); },
        [host](CDocument* doc) {
            auto* view = new CSessionSelector(qobject_cast<CSessionSelectorDoc*>(doc), host);
            view->OnInitialUpdate();
            return static_cast<QWidget*>(view);
        });
    tmpl->SetFrameFactory([] { return new CSessionSelectorFrame; });
    return tmpl;
}
