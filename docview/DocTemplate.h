#pragma once
// The small document / view / frame layer: a template makes a document, a frame (an MDI child) and the
// frame's view. Documents do not know their views' classes; each subsystem gives its template the
// factories of its own document and view.
//
// Ownership: a document belongs to the frame it was made for (a child QObject of the frame), so it
// goes when its frame closes; a document made without a frame belongs to the caller.
// Thread rule: user-interface thread only.

#include <functional>

#include <QObject>
#include <QPointer>
#include <QString>

class QMdiArea;
class QMdiSubWindow;
class QWidget;

class CDocument : public QObject
{
    Q_OBJECT
public:
    explicit CDocument(QObject* parent = nullptr) : QObject(parent) {}
    ~CDocument() override = default;

    // A fresh, empty document. True on success.
    virtual bool OnNewDocument() { return true; }
    // Loads `path`; false on failure, after reporting its own error. The plain document opens nothing.
    virtual bool OnOpenDocument(const QString& path)
    {
        Q_UNUSED(path);
        return false;
    }

    const QString& GetTitle() const { return m_title; }
    void SetTitle(const QString& title) { m_title = title; }
    const QString& GetPathName() const { return m_pathName; }
    void SetPathName(const QString& path) { m_pathName = path; }

    // Changed since it was opened or last saved.
    bool IsModified() const { return m_modified; }
    void SetModifiedFlag(bool modified = true) { m_modified = modified; }
    // Asked before the document's frame closes: true lets the close go on. The plain document asks
    // nothing.
    virtual bool SaveModified() { return true; }
    // The document's window closes: the document lets go of what it holds. Called once by the frame
    // before the document goes with it.
    virtual void OnCloseDocument() {}

private:
    QString m_title;
    QString m_pathName;
    bool m_modified = false;
};

class CDocTemplate
{
public:
    using DocumentFactory = std::function<CDocument*()>;
    using ViewFactory = std::function<QWidget*(CDocument*)>;
    // Makes the template's MDI child frame (a subclass of QMdiSubWindow); unset = a plain one.
    using FrameFactory = std::function<QMdiSubWindow*()>;

    // `resourceId` names the menu, toolbar and icon resources; `documentString` is the template's
    // description, its first "\n"-separated field the title of a new document.
    CDocTemplate(int resourceId, QString documentString, DocumentFactory makeDocument, ViewFactory makeView);
    virtual ~CDocTemplate() = default;

    void SetFrameFactory(FrameFactory makeFrame) { m_makeFrame = std::move(makeFrame); }

    int GetResourceId() const { return m_resourceId; }
    QString GetDocString(int index) const;

    CDocument* CreateNewDocument();
    // A frame inside `area` holding a new view of `document`; not yet shown.
    QMdiSubWindow* CreateNewFrame(CDocument* document, QMdiArea* area);
    // Shows the frame (the view's initial update).
    void InitialUpdateFrame(QMdiSubWindow* frame, CDocument* document, bool makeVisible = true);
    // New document (empty path) or opened file, in a new shown frame; null on failure.
    CDocument* OpenDocumentFile(const QString& path, QMdiArea* area);

private:
    int m_resourceId;
    QString m_documentString;
    DocumentFactory m_makeDocument;
    ViewFactory m_makeView;
    FrameFactory m_makeFrame;
};
