/*
 * Stands in for the application's GraphHost during a test: the constructor installs it and keeps
 * whatever host `GraphHost::install` hands back, and the destructor reinstalls that one. While
 * installed, each call from the graph code is written into a public field (lists of paths, status
 * lines and removed documents, counters, the last value set) for the test to check. Tests seed
 * `frames` and `serviceLevel` to shape what the graph code reads back.
 */
#pragma once
// A GraphHost that records what the session window asked for, installed for one test's lifetime.

#include <QList>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStringList>

#include "graph/GraphHost.h"

class FakeGraphHost : public GraphHost
{
public:
    FakeGraphHost() { m_previous = GraphHost::install(this); }
    ~FakeGraphHost() override { GraphHost::install(m_previous); }

    void NoteOpenedFile(const QString& path) override { noted << path; }
    void AddToRecentFiles(const QString& path) override { recent << path; }
    void SetStatusText(int pane, const QString& text) override
    {
        status << QStringLiteral("%1:%2").arg(pane).arg(text);
    }
    // Any feature number of 0 or more counts as present once `serviceLevel` is positive, so a
    // level of 0 turns every feature off.
    bool HasServiceFeature(int feature) override { return serviceLevel > 0 && feature >= 0; }
    int ServiceLevel() override { return serviceLevel; }
    void SetHelpTopic(int topic) override { helpTopic = topic; }
    void RemoveGraphDocument(CDocument* document) override
    {
        removed << document;
        // Drops every frame whose "testDocument" property is this document; `i--` undoes the shift
        // from `removeAt`, so with frames [A, B] both on the document, B moves to index 0 and is
        // still checked.
        for (qsizetype i = 0; i < frames.size(); ++i)
            if (frames[i] && frames[i]->property("testDocument").value<QObject*>() == document)
                frames.removeAt(i--);
    }
    QList<QMdiSubWindow*> GraphFrames() override
    {
        // Frames already destroyed read as null through their `QPointer` and are left out, so
        // callers only get live windows.
        QList<QMdiSubWindow*> out;
        for (const auto& f : frames)
            if (f)
                out << f.data();
        return out;
    }
    void SetCurrentWindow(QMdiSubWindow* frame) override { current = frame; }
    void ShowSessionSelector() override { ++selectorShown; }
    void SetGraphFrameState(int state) override { frameState = state; }
    void SetCopiedTrace(const boost::shared_ptr<Gas>& gas) override { copied = gas; }
    boost::shared_ptr<Gas> CopiedTrace() override { return copied; }
    bool TraceDragFlag() override { return dragFlag; }
    QObject* TraceDragSource() override { return dragSource; }
    void SetTraceDrag(bool on, QObject* source) override
    {
        dragFlag = on;
        // The source is cleared whenever dragging stops, so `TraceDragSource` never reports a
        // stale widget after a drop.
        dragSource = on ? source : nullptr;
    }

    QStringList noted, recent, status;
    QList<CDocument*> removed;
    QList<QPointer<QMdiSubWindow>> frames;
    QPointer<QMdiSubWindow> current;
    int selectorShown = 0;
    int serviceLevel = 0;
    int helpTopic = -1;
    int frameState = -1;
    boost::shared_ptr<Gas> copied;
    bool dragFlag = false;
    QPointer<QObject> dragSource;

private:
    GraphHost* m_previous = nullptr;
};
