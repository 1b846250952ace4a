#include "StartTemplate.h"

#include "StartDoc.h"
#include "StartFrame.h"
#include "StartPage.h"

std::unique_ptr<CDocTemplate> MakeStartTemplate(StartPageHost* host)
{
    auto tmpl = std::make_unique<CDocTemplate>(
        kStartPageResource, QStringLiteral("Trelvix"), [] { return new CStartDoc; },
        [host](CDocument*) {
            auto* page = new CStartPage(host);
            page->OnInitialUpdate();
            return static_cast<QWidget*>(page);
        });
    tmpl->SetFrameFactory([] { return new CStartFrame; });
    return tmpl;
}
