#include "params/ConfigTemplate.h"

#include "params/Config.h"
#include "params/ConfigDoc.h"
#include "params/ConfigFrame.h"

std::unique_ptr<CDocTemplate> MakeConfigTemplate(ConfigHost* host)
{
    auto tmpl = std::make_unique<CDocTemplate>(
        kConfigResource, QStringLiteral("Trelvix"), [] { return new CConfigDoc; },
        [host](CDocument* document) {
            auto* view = new CConfig(qobject_cast<CConfigDoc*>(document), host);
            view->OnInitialUpdate();
            return static_cast<QWidget*>(view);
        });
    tmpl->SetFrameFactory([] { return new CConfigFrame; });
    return tmpl;
}
