#include "docview/DocTemplate.h"

#include "docview/DocumentHooks.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

CDocTemplate::CDocTemplate(int resourceId, QString documentString, DocumentFactory makeDocument,
                           ViewFactory makeView)
    : m_resourceId(resourceId), m_documentString(std::move(documentString)),
      m_makeDocument(std::move(makeDocument)), m_makeView(std::move(makeView))
{
}

QString CDocTemplate::GetDocString(int index) const
{
    const QStringList fields = m_documentString.split(QLatin1Char('\n'));
    return index >= 0 && index < fields.size() ? fields[index] : QString();
}

CDocument* CDocTemplate::CreateNewDocument()
{
    CDocument* doc = m_makeDocument ? m_makeDocument() : new CDocument;
    if (doc && doc->GetTitle().isEmpty())
        doc->SetTitle(GetDocString(0));
    return doc;
}

QMdiSubWindow* CDocTemplate::CreateNewFrame(CDocument* document, QMdiArea* area)
{
    if (!area)
        return nullptr;
    QWidget* view = m_makeView ? m_makeView(document) : new QWidget;
    QMdiSubWindow* frame = m_makeFrame ? m_makeFrame() : nullptr;
    if (!frame)
        frame = new QMdiSubWindow;
    frame->setWidget(view);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    if (document) {
        document->setParent(frame);
        frame->setWindowTitle(document->GetTitle());
    }
    area->addSubWindow(frame);
    return frame;
}

void CDocTemplate::InitialUpdateFrame(QMdiSubWindow* frame, CDocument* document, bool makeVisible)
{
    Q_UNUSED(document);
    if (!frame)
        return;
    if (makeVisible)
        frame->show();
    // The view builds itself once its frame has its size.
    if (auto* view = dynamic_cast<ViewHooks*>(frame->widget()))
        view->OnInitialUpdate();
}

CDocument* CDocTemplate::OpenDocumentFile(const QString& path, QMdiArea* area)
{
    CDocument* doc = CreateNewDocument();
    if (!doc)
        return nullptr;
    const bool ok = path.isEmpty() ? doc->OnNewDocument() : doc->OnOpenDocument(path);
    if (!ok) {
        delete doc;
        return nullptr;
    }
    if (!path.isEmpty())
        doc->SetPathName(path);
    QMdiSubWindow* frame = CreateNewFrame(doc, area);
    if (!frame) {
        delete doc;
        return nullptr;
    }
    InitialUpdateFrame(frame, doc);
    return doc;
}
