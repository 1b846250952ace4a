// The program's style: the base style's standard icons, pixel for pixel, read from the base style only
// when one is first drawn or measured, with the direction and widget they were asked for.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolBar>

#include "controls/ProgramStyle.h"

namespace {

// A base style that counts the standard icons asked of it, and the direction of each.
class CountingStyle : public QProxyStyle
{
public:
    CountingStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override
    {
        ++asked;
        lastDirection = option ? option->direction : Qt::LayoutDirectionAuto;
        lastWidget = widget;
        return QProxyStyle::standardIcon(which, option, widget);
    }

    mutable int asked = 0;
    mutable Qt::LayoutDirection lastDirection = Qt::LayoutDirectionAuto;
    mutable const QWidget* lastWidget = nullptr;
};

QImage Drawn(const QIcon& icon, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    icon.paint(&painter, image.rect());
    return image;
}

} // namespace

TEST(ProgramStyle, StandardIconsHaveTheBaseStylesPixels)
{
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    ProgramStyle style(QStyleFactory::create(QStringLiteral("Fusion")));
    QStyleOption rightToLeft;
    rightToLeft.direction = Qt::RightToLeft;
    struct Case
    {
        QStyle::StandardPixmap which;
        const QStyleOption* option;
    };
    const Case cases[] = {
        {QStyle::SP_ToolBarHorizontalExtensionButton, nullptr},
        {QStyle::SP_ToolBarHorizontalExtensionButton, &rightToLeft}, // the arrow points the other way
        {QStyle::SP_ToolBarVerticalExtensionButton, nullptr},
        {QStyle::SP_TitleBarMaxButton, nullptr},
        {QStyle::SP_TitleBarCloseButton, nullptr},
        {QStyle::SP_MessageBoxQuestion, nullptr},
        {QStyle::SP_ArrowBack, &rightToLeft},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "standard icon " << int(c.which) << (c.option ? " RTL" : ""));
        const QIcon expected = fusion->standardIcon(c.which, c.option);
        const QIcon icon = style.standardIcon(c.which, c.option);
        ASSERT_FALSE(expected.isNull());
        EXPECT_FALSE(icon.isNull());
        EXPECT_EQ(icon.availableSizes(), expected.availableSizes());
        for (int size : {16, 32}) {
            EXPECT_EQ(icon.actualSize(QSize(size, size)), expected.actualSize(QSize(size, size)));
            EXPECT_EQ(Drawn(icon, size), Drawn(expected, size)) << size;
            EXPECT_EQ(icon.pixmap(size).toImage(), expected.pixmap(size).toImage()) << size;
        }
    }
    // The two directions draw differently, so the direction asked for is the one drawn.
    EXPECT_NE(Drawn(style.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton), 16),
              Drawn(style.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &rightToLeft), 16));
    // A standard icon the base style has none for is a null icon here too.
    EXPECT_TRUE(style.standardIcon(QStyle::SP_CustomBase).isNull());
}

// Asking for an icon reads nothing: a tool bar made with the style asks for its extension arrow, and
// the base style is asked once the arrow is drawn, with the tool bar's direction and button.
TEST(ProgramStyle, AnIconIsReadFromTheBaseStyleWhenFirstDrawn)
{
    auto* base = new CountingStyle;
    ProgramStyle style(base);
    QToolBar bar;
    bar.setLayoutDirection(Qt::RightToLeft);
    bar.setStyle(&style);
    const QStyleOption option = [&] {
        QStyleOption o;
        o.initFrom(&bar);
        return o;
    }();
    const QIcon icon = style.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &option, &bar);
    const QIcon copy = icon; // copies share what is read
    EXPECT_EQ(base->asked, 0) << "nothing is read when an icon is asked for";
    (void)Drawn(icon, 16);
    EXPECT_EQ(base->asked, 1);
    EXPECT_EQ(base->lastDirection, Qt::RightToLeft);
    EXPECT_EQ(base->lastWidget, &bar);
    (void)Drawn(copy, 16);
    (void)icon.pixmap(32);
    EXPECT_EQ(base->asked, 1) << "read once";
    bar.setStyle(nullptr);
}
