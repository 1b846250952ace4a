/*
 * Builds the service page's document template, whose three factories create a CServicePageDoc, a
 * CServiceFrame and a CServicePage.
 */
#include "service/ServiceTemplate.h"

#include "service/ServiceFrame.h"
#include "service/ServicePage.h"
#include "service/ServicePageDoc.h"

std::unique_ptr<CDocTemplate> MakeServiceTemplate(ServiceHost* host)
{
    auto tmpl = std::make_unique<CDocTemplate>(
        kServicePageResource,
        QStringLiteral(
            "\nServicePage\nServic\nServic Files (*.ser)\n.ser\nServicePage.Document\nServic Document"),
        [] { return new CServicePageDoc; },
        [host](CDocument*) {
            // Each new page gets the shared host and its initial update before it is handed back
            // as a widget.
            auto* page = new CServicePage(host);
            page->OnInitialUpdate();
            return static_cast<QWidget*>(page);
        });
    tmpl->SetFrameFactory([] { return new CServiceFrame; });
    return tmpl;
}
