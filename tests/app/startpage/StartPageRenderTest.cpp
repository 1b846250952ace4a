// The start page drawn under the offscreen platform: the picture is kept as startpage.png in the
// build folder for a reviewer, and must show the page's controls, not a blank.
#include <QImage>
#include <QPushButton>
#include <QScrollBar>
#include <gtest/gtest.h>

#include "app/StartPage.h"
#include "controls/ControlId.h"
#include "controls/FontFallback.h"
#include "controls/Logo.h"
#include "controls/ResourceIcon.h"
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

// A host that gives the page the program font at `pointSize`, as the preferences' font size does.
class SizedFontHost : public FakeStartHost
{
public:
    explicit SizedFontHost(int pointSize) : m_pointSize(pointSize) {}
    void ApplyLanguageFont(QWidget* window) override
    {
        QFont font = window->font();
        font.setPointSize(m_pointSize);
        window->setFont(font);
    }

private:
    int m_pointSize;
};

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

// The program font's size (1 to 28 in the preferences) lays out the page; at a small size the logo
// was laid out smaller than its picture: the picture was cut at the bottom, the notice band lay over
// the maker's name and the notice ended in an ellipsis. At every size the logo's picture shows whole
// above the band, and the band holds the whole notice.
TEST(StartPageRender, TheLogoShowsWholeAtEveryProgramFontSize)
{
    SetUpIconTheme();
    const QImage bitmap = LoadImageResource(CLogo::kLogoBitmap).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(bitmap.isNull());
    // The picture's last row that is not its white margin.
    int pictureBottom = 0;
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x)
            if (bitmap.pixel(x, y) != bitmap.pixel(0, 0))
                pictureBottom = y;
    ASSERT_GT(pictureBottom, 100);
    const int noticeWidth = QFontMetrics(MakeFont(QStringLiteral("Arial"), 15, QFont::Bold))
                                .horizontalAdvance(CLogo::NoticeText());

    for (int pointSize : {6, 8, 10, 14, 20}) {
        SCOPED_TRACE(pointSize);
        SizedFontHost host(pointSize);
        CStartPage page(&host);
        page.OnInitialUpdate();
        page.resize(1500, 1000);
        page.show();
        QWidget* logo = FindControl(page.Form(), CStartPage::IDC_LOGO);
        ASSERT_NE(logo, nullptr);
        // The logo paints (and learns its notice's width), and the page settles.
        logo->grab();
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        const int bandTop = logo->height() - 15;
        EXPECT_GT(bandTop, pictureBottom) << "the band lies over the picture";
        EXPECT_GE(logo->width() - 150, noticeWidth) << "the notice is cut";

        // Looked at: above the band the logo is the picture, 30 pixels to the left, to its last row.
        const QImage drawn = logo->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int differ = 0;
        const int rows = std::min(bandTop, pictureBottom + 1);
        const int columns = std::min(drawn.width(), bitmap.width() - 30);
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < columns; ++x)
                differ += qGray(drawn.pixel(x, y)) / 32 != qGray(bitmap.pixel(x + 30, y)) / 32;
        EXPECT_LT(differ, columns * rows / 100) << "the picture does not show as drawn";
        EXPECT_EQ(rows, pictureBottom + 1) << "the picture is cut";
    }
}
