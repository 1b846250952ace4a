// The start page drawn under the offscreen platform: the picture is kept as startpage.png in the
// build folder for a reviewer, and must show the page's controls, not a blank.
#include <QImage>
#include <QPushButton>
#include <QScrollBar>
#include <gtest/gtest.h>

#include "app/StartPage.h"
#include "controls/ControlId.h"
#include "tests/app/startpage/StartPageTestKit.h"

namespace {

// Pixels in `rect` of `image` that are not (near) white.
int InkIn(const QImage& image, const QRect& rect)
{
    int ink = 0;
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(image.pixel(x, y)) < 200)
                ++ink;
    return ink;
}

} // namespace

TEST(StartPageRender, ShowsItsControlsCentred)
{
    FakeComms comms;
    comms.accept = false;
    comms.SetType(1);
    comms.StatusText()->setText(QStringLiteral("Quorel Type A connected"));
    FakeStartHost host;
    host.comms = &comms;
    CStartPage page(&host);
    page.OnInitialUpdate();
    page.resize(1000, 720);
    page.show();
    SendRegisteredMessage(&page, msg::QuorelConnected);

    const QImage image = page.grab().toImage();
    ASSERT_FALSE(image.isNull());
    const QString path = QStringLiteral(TRELVIX_BUILD_DIR "/startpage.png");
    EXPECT_TRUE(image.save(path)) << path.toStdString();

    // Every button shows its face and caption; the status line its green text.
    for (int id :
         {CStartPage::IDC_DOWNLOAD_LOG, CStartPage::IDC_OPEN_LOG_FILE, CStartPage::IDC_INSTRUMENT_PARAMETERS,
          CStartPage::IDC_OPEN_PARAMETER_FILE, CStartPage::IDC_CLEAR_LOG, CStartPage::IDC_SET_DATE_TIME,
          CStartPage::IDC_EXIT, CStartPage::IDC_CONNECT_FTP}) {
        QWidget* button = page.Button(id);
        const QRect place(button->mapTo(&page, QPoint(0, 0)), button->size());
        EXPECT_GT(InkIn(image, place), 40) << id;
    }
    QWidget* status = FindControl(page.Form(), CStartPage::IDC_STATUS_LINE);
    const QImage statusImage = image.copy(QRect(status->mapTo(&page, QPoint(0, 0)), status->size()));
    int green = 0;
    for (int y = 0; y < statusImage.height(); ++y)
        for (int x = 0; x < statusImage.width(); ++x) {
            const QColor c = statusImage.pixelColor(x, y);
            if (c.green() > c.red() + 40 && c.green() > c.blue() + 40)
                ++green;
        }
    EXPECT_GT(green, 20);

    // The group is centred: the margins left and right of the form's controls agree.
    QWidget* group = FindControl(page.Form(), CStartPage::IDC_GROUP);
    const int left = group->mapTo(&page, QPoint(0, 0)).x();
    const int right = page.width() - (left + group->width());
    EXPECT_NEAR(left, right, 16);
    // Far from blank: the page is mostly white, but with plenty of drawing on it.
    const int ink = InkIn(image, image.rect());
    EXPECT_GT(ink, 2000);
    EXPECT_LT(ink, image.width() * image.height() / 2);
}

TEST(StartPageRender, ScrollBarsWhenSmallerThanTheGroup)
{
    FakeStartHost host;
    CStartPage page(&host);
    page.OnInitialUpdate();
    page.resize(300, 200);
    page.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(page.horizontalScrollBar()->isVisible());
    EXPECT_TRUE(page.verticalScrollBar()->isVisible());
    EXPECT_EQ(page.Form()->minimumSize(), page.GroupExtent().size());
}
