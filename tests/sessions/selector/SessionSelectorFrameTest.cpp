// The selector frame: no caption, always maximised, the six menu-bar titles relabelled on activation,
// Cascade and Tile ignored while it is active.
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <gtest/gtest.h>

#include "sessions/SessionSelectorFrame.h"

TEST(SessionSelectorFrame, AlwaysMaximisedWithoutCaptionAndRelabelsTheMenuBar)
{
    QMainWindow main;
    auto* area = new QMdiArea(&main);
    main.setCentralWidget(area);
    for (const char* title : {"F", "E", "V", "Q", "W", "H", "Extra"})
        main.menuBar()->addMenu(QString::fromLatin1(title));
    auto* frame = new CSessionSelectorFrame;
    frame->setWidget(new QWidget);
    area->addSubWindow(frame);
    main.resize(800, 600);
    main.show();
    frame->show();
    EXPECT_TRUE(frame->windowFlags() & Qt::FramelessWindowHint);
    frame->showNormal();
    frame->resize(100, 100);
    EXPECT_TRUE(frame->windowState() & Qt::WindowMaximized);

    frame->ActivateFrame();
    QStringList titles;
    for (QAction* a : main.menuBar()->actions())
        titles << a->text();
    EXPECT_EQ(titles, (QStringList{"&File", "&Edit", "&View", "&Quorel", "&Window", "&Help", "Extra"}));
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Session Selector"));
    EXPECT_TRUE(CSessionSelectorFrame::IgnoresArrange(frame));
    QMdiSubWindow other;
    EXPECT_FALSE(CSessionSelectorFrame::IgnoresArrange(&other));
}
