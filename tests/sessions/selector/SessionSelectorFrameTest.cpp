// The selector frame: no caption, always maximised, its own menu set asked of the main window on
// activation, Cascade and Tile ignored while it is active.
#include <QCoreApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <gtest/gtest.h>

#include "sessions/SessionSelectorFrame.h"
#include "tests/docview/RecordingMenuHost.h"

TEST(SessionSelectorFrame, AlwaysMaximisedWithoutCaptionAndAsksForItsMenuSet)
{
    RecordingMenuHost main;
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
    QCoreApplication::processEvents(); // the page puts itself back from the event loop
    EXPECT_TRUE(frame->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(frame->geometry(), area->viewport()->rect());

    main.asked.clear();
    frame->ActivateFrame();
    ASSERT_EQ(main.asked.size(), 1u);
    EXPECT_EQ(main.asked[0].first, 214);
    EXPECT_EQ(main.asked[0].second, (QStringList{"&File", "&Edit", "&View", "&Quorel", "&Window", "&Help"}));
    EXPECT_EQ(main.BarTexts(), (QStringList{"F", "E", "V", "Q", "W", "H", "Extra"}));
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Session Selector"));
    EXPECT_TRUE(CSessionSelectorFrame::IgnoresArrange(frame));
    QMdiSubWindow other;
    EXPECT_FALSE(CSessionSelectorFrame::IgnoresArrange(&other));
}
