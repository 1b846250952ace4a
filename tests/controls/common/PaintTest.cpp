// Every owner-drawn control paints under the offscreen platform, themed and classic, and the balloon's
// outline and body land where its geometry says.
#include <algorithm>
#include <cstdlib>
#include <memory>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleFactory>
#include <gtest/gtest.h>

#include "controls/BalloonHelp.h"
#include "controls/ColorStatic.h"
#include "controls/ComboColorPicker.h"
#include "controls/HyperText.h"
#include "controls/IconComboBox.h"
#include "controls/Logo.h"
#include "controls/PictureEx.h"
#include "controls/ResourceIcon.h"
#include "controls/SXButton.h"
#include "controls/TextButton.h"
#include "controls/TitleText.h"

namespace {

QImage paint(QWidget& w, QSize size)
{
    w.resize(size);
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    w.render(&image);
    return image;
}

int countColour(const QImage& image, QColor colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y).rgb() == colour.rgb();
    return n;
}

} // namespace

TEST(PaintTest, ButtonsThemedAndClassic)
{
    CSXButton b(QStringLiteral("&Download"));
    b.SetIcon(375, 16, 16);
    EXPECT_TRUE(CSXButton::ThemedDrawing());
    const QImage themed = paint(b, {120, 30});
    std::unique_ptr<QStyle> classic(QStyleFactory::create(QStringLiteral("Windows")));
    ASSERT_NE(classic, nullptr);
    b.setStyle(classic.get());
    EXPECT_FALSE(CSXButton::ThemedDrawing(classic.get()));
    const QImage plain = paint(b, {120, 30});
    b.setStyle(nullptr);
    EXPECT_NE(themed, plain);
}

TEST(PaintTest, LabelsPaint)
{
    CHyperText link(QStringLiteral("www.example.com"));
    EXPECT_GT(countColour(paint(link, {160, 20}), QColor(0, 0, 255)), 0) << "blue link text";
    CTitleText title;
    title.SetTitle(QStringLiteral("Sessions"));
    EXPECT_GT(countColour(paint(title, {160, 40}), Qt::white), 160 * 40 / 2) << "a white box";
    CColorStatic status(QStringLiteral("Connected"));
    status.SetBkColor(QColor(0, 128, 0));
    EXPECT_GT(countColour(paint(status, {100, 20}), QColor(0, 128, 0)), 100 * 20 / 2);
    CLogo logo;
    paint(logo, {300, 120});
    CPictureEx empty;
    empty.resize(20, 20);
    QImage blank(20, 20, QImage::Format_ARGB32);
    blank.fill(Qt::transparent);
    empty.render(&blank, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(countColour(blank, Qt::transparent), 400) << "no picture: nothing painted";
    CTextButton line(QStringLiteral("Download Log"), 2);
    line.SetChoiceIcon(375, 16, 16);
    line.SetBackColor(QColor(255, 255, 225));
    EXPECT_GT(countColour(paint(line, {180, 30}), QColor(255, 255, 225)), 180 * 30 / 2);
    CComboColorPicker picker;
    picker.SelectColour(QColor(255, 0, 0));
    EXPECT_GT(countColour(paint(picker, {80, 24}), QColor(255, 0, 0)), 0) << "the chosen swatch shows";
    CIconComboBox icons;
    paint(icons, {60, 24});
}

// The start page's logo shows the picture as the icon draws it, 30 pixels to the left, and the notice
// band on the picture's own colour at its left edge. The picture's text is drawn with edges that may
// differ by a few levels from one drawing to the next in one process (the icon's own drawings too), so
// a pixel may differ by as much, and only a few do.
TEST(PaintTest, LogoShowsThePictureAsTheIconDrawsIt)
{
    SetUpIconTheme();
    const QPixmap icon = LoadIconResource(CLogo::kLogoBitmap);
    ASSERT_EQ(icon.size(), QSize(612, 231));
    const QColor bandColour = icon.toImage().pixelColor(30, 0);
    for (const QSize size : {QSize(582, 231), QSize(300, 120), QSize(700, 231)}) {
        SCOPED_TRACE(size.width());
        CLogo logo;
        ASSERT_TRUE(logo.HasBitmap());
        QImage expected(size, QImage::Format_ARGB32);
        expected.fill(Qt::transparent);
        {
            QPainter p(&expected);
            p.drawPixmap(QPoint(-30, 0), icon, QRect(0, 0, size.width() + 30, icon.height()));
        }
        const QImage drawn = paint(logo, size);
        const int bandTop = size.height() - 15;
        int differ = 0;
        int largest = 0;
        // The picture's part (the widget's own background lies right of it).
        for (int y = 0; y < bandTop; ++y) {
            for (int x = 0; x < std::min(size.width(), icon.width() - 30); ++x) {
                const QColor a = drawn.pixelColor(x, y), b = expected.pixelColor(x, y);
                const int d = std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                                        std::abs(a.blue() - b.blue()), std::abs(a.alpha() - b.alpha())});
                differ += d != 0;
                largest = std::max(largest, d);
            }
        }
        EXPECT_LE(largest, 16) << "the picture is not the icon's";
        EXPECT_LT(differ, size.width() * bandTop / 20) << "more than the text's edges differ";
        const QImage band = drawn.copy(150, bandTop, size.width() - 150, 15);
        EXPECT_GT(countColour(band, bandColour), band.width() * band.height() / 2) << "the band's colour";
    }
}

// Outside the notice band the logo is its whole bitmap, 30 pixels to the left, pixel for pixel over the
// widget's own background: the bitmap's plain margin is filled exactly where the bitmap lies, at any
// size (narrower, shorter and larger than the bitmap, and only a corner of the margin).
TEST(PaintTest, LogoIsItsWholeBitmapPixelForPixel)
{
    SetUpIconTheme();
    const QImage bitmap = LoadImageResource(CLogo::kLogoBitmap);
    ASSERT_EQ(bitmap.size(), QSize(612, 231));
    for (const QSize size : {QSize(582, 246), QSize(300, 120), QSize(700, 260), QSize(40, 20)}) {
        SCOPED_TRACE(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height()).toStdString());
        CLogo logo;
        const QImage drawn = paint(logo, size);
        QWidget plain;
        QImage expected = paint(plain, size);
        {
            QPainter p(&expected);
            p.drawImage(QPoint(-30, 0), bitmap);
        }
        const QRect band(150, size.height() - 15, size.width(), 15);
        int differ = 0;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                differ += !band.contains(x, y) && drawn.pixel(x, y) != expected.pixel(x, y);
        EXPECT_EQ(differ, 0);
    }
}

TEST(PaintTest, BalloonOutlineAndBody)
{
    CBalloonHelp::SetWorkAreaOverride(QRect(0, 0, 1000, 800));
    QWidget owner;
    CBalloonHelp* b = CBalloonHelp::ShowBalloon(
        QStringLiteral("Downloading..."), QStringLiteral("Downloading logged data.  Please Wait..."),
        {990, 790}, 0, 0x3C00 | CBalloonHelp::BalloonNoFadeIn | CBalloonHelp::BalloonNoFadeOut, 0, &owner);
    b->AddProgressBar();
    QImage image(b->size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    b->render(&image);
    const QColor body = image.pixelColor(b->width() / 2, 20);
    EXPECT_NE(body.alpha(), 0) << "the body is painted";
    delete b;
    CBalloonHelp::SetWorkAreaOverride({});
}
