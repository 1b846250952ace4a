// The program's window icon: the toolkit's SVG icon of the program's picture, pixel for pixel, at the
// window icon sizes drawn ahead and at any other size and look drawn when asked for.
#include <gtest/gtest.h>

#include <QPainter>

#include "controls/ProgramIcon.h"
#include "controls/ResourceIcon.h"

TEST(ProgramIcon, HasThePixelsOfTheToolkitsIconOfThePicture)
{
    const QString path = ResourceIconPath(128);
    ASSERT_TRUE(path.endsWith(QLatin1String(".svg"))) << path.toStdString();
    const QIcon icon = ProgramIcon(path);
    const QIcon expected(path);
    EXPECT_FALSE(icon.isNull());
    EXPECT_EQ(icon.availableSizes(), expected.availableSizes()) << "the window system gets the same sizes";
    struct Case
    {
        int side;
        QIcon::Mode mode;
    };
    const Case cases[] = {
        {16, QIcon::Normal},   {32, QIcon::Normal},   {64, QIcon::Normal},  {128, QIcon::Normal}, // ahead
        {20, QIcon::Normal},   {48, QIcon::Normal},   {256, QIcon::Normal},                       // asked
        {16, QIcon::Disabled}, {32, QIcon::Selected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.side << " px, mode " << int(c.mode));
        const QSize size(c.side, c.side);
        EXPECT_EQ(icon.actualSize(size, c.mode), expected.actualSize(size, c.mode));
        const QImage image = icon.pixmap(size, c.mode).toImage();
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image, expected.pixmap(size, c.mode).toImage());
    }
    // Drawn into a larger rectangle, centred as the toolkit's icon is.
    QImage drawn(40, 30, QImage::Format_ARGB32_Premultiplied), want = drawn;
    drawn.fill(Qt::white);
    want.fill(Qt::white);
    {
        QPainter p(&drawn), q(&want);
        icon.paint(&p, drawn.rect());
        expected.paint(&q, want.rect());
    }
    EXPECT_EQ(drawn, want);
}

TEST(ProgramIcon, APictureThatIsNoSvgFileIsTheToolkitsIconOfIt)
{
    EXPECT_TRUE(ProgramIcon(QStringLiteral("/no/such/picture.svg")).isNull());
    const QString png = ResourceIconPath(426);
    ASSERT_TRUE(png.endsWith(QLatin1String(".png"))) << png.toStdString();
    EXPECT_EQ(ProgramIcon(png).pixmap(32).toImage(), QIcon(png).pixmap(32).toImage());
}
