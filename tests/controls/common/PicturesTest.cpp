// The pictures of the common controls: the resource ids load (the theme's pictures and the program's
// own), the logo at its own size, and the sort mark of a list header.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>

#include "controls/HeaderSortMark.h"
#include "controls/ResourceIcon.h"

TEST(Pictures, EveryResourceIdLoadsAndTheThemeNamesStandardOnes)
{
    SetUpIconTheme();
    for (int id : ResourceIconIds())
        EXPECT_FALSE(LoadIconResource(id, QSize(16, 16)).isNull()) << id;
    // Standard actions come from the theme, the program's own pictures from its resources.
    EXPECT_EQ(ResourceIconThemeName(374), QStringLiteral("document-print"));
    EXPECT_TRUE(ResourceIconThemeName(423).isEmpty());
    EXPECT_EQ(ResourceIconPath(423), QStringLiteral(":/icons/423.svg"));
    EXPECT_EQ(LoadIconResource(423).size(), QSize(612, 231));
    EXPECT_TRUE(LoadIconResource(99999).isNull());
    EXPECT_TRUE(ResourceIcon(0).isNull());
}

TEST(Pictures, TheSortedColumnAloneShowsItsMark)
{
    QStandardItemModel model(2, 3);
    QTableView view;
    view.setModel(&model);
    QHeaderView* header = view.horizontalHeader();
    ShowHeaderSortMark(header, 0, true);
    EXPECT_EQ(HeaderSortMark(header, 0), 403);
    EXPECT_FALSE(model.headerData(0, Qt::Horizontal, Qt::DecorationRole).value<QIcon>().isNull());
    ShowHeaderSortMark(header, 2, false);
    EXPECT_EQ(HeaderSortMark(header, 0), 0);
    EXPECT_FALSE(model.headerData(0, Qt::Horizontal, Qt::DecorationRole).isValid());
    EXPECT_EQ(HeaderSortMark(header, 2), 404);
    EXPECT_FALSE(header->isSortIndicatorShown());
}
