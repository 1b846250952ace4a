// The pictures of the common controls: the resource ids load (the theme's pictures and the program's
// own), the logo at its own size, images drawn with the icons' pixels, and the sort mark of a list header.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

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

// The image loader draws each picture once, straight into its image: every picture, the program's own
// and the theme's, has the pixels of the icon drawn at its own size (the logo among them). Text in a
// picture may take edges a few levels apart from one drawing to the next; nothing else differs.
TEST(Pictures, ImagesHaveThePixelsOfTheIconsDrawnAtTheirOwnSize)
{
    SetUpIconTheme();
    for (int id : ResourceIconIds()) {
        SCOPED_TRACE(id);
        const QImage icon =
            LoadIconResource(id).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QImage image = LoadImageResource(id).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        ASSERT_FALSE(image.isNull());
        ASSERT_EQ(image.size(), icon.size());
        int largest = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb a = image.pixel(x, y), b = icon.pixel(x, y);
                largest = std::max({largest, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                    std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
            }
        }
        EXPECT_LE(largest, 16) << "the pixels differ";
    }
    EXPECT_EQ(LoadImageResource(423).size(), QSize(612, 231));
    EXPECT_EQ(LoadImageResource(423).format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_TRUE(LoadImageResource(99999).isNull());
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
