#include "app/StartTemplate.h"

#include "app/StartDoc.h"
#include "app/StartFrame.h"
#include "app/StartPage.h"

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
