#include "app/SessionTemplate.h"

#include "graph/GraphView.h"
#include "graph/SessionDoc.h"
#include "graph/SessionFrame.h"

std::unique_ptr<CDocTemplate> MakeSessionTemplate(int resourceId, const QString& documentString)
{
    auto tmpl = std::make_unique<CDocTemplate>(
        resourceId, documentString, [] { return new CSessionDoc; },
        [](CDocument* document) -> QWidget* {
            if (auto* doc = qobject_cast<CSessionDoc*>(document))
                return new CGraphView(doc);
            auto* plain = new QWidget;
            plain->setObjectName(QStringLiteral("GraphView"));
            return plain;
        });
    tmpl->SetFrameFactory([] { return new CSessionFrame; });
    return tmpl;
}
