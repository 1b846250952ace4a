#pragma once
// A main window that records what its child frames ask of its menu bar (FrameMenuHost), and leaves
// the bar as it is.
#include <utility>
#include <vector>

#include <QMainWindow>
#include <QMenuBar>
#include <QStringList>

#include "docview/FrameMenuHost.h"

class RecordingMenuHost : public QMainWindow, public FrameMenuHost
{
public:
    std::vector<std::pair<int, QStringList>> asked; // menu set, captions; oldest first

    void UseFrameMenu(int menuResource, const QStringList& captions) override
    {
        asked.emplace_back(menuResource, captions);
    }

    QStringList BarTexts() const
    {
        QStringList texts;
        for (QAction* a : menuBar()->actions())
            texts << a->text();
        return texts;
    }
};
