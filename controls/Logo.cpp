#include "controls/Logo.h"

#include <future>
#include <mutex>

#include <QPainter>

#include "controls/FontFallback.h"
#include "controls/ResourceIcon.h"
#include "tables/Translation.h"

namespace {
constexpr int kShift = 30;    // the bitmap is drawn this many pixels to the left
constexpr int kNoticeX = 150; // left edge of the notice text
constexpr int kNoticeHeight = 15;

// The smallest rectangle holding every pixel of `image` that is not `margin` (empty when all are).
QRect ContentRect(const QImage& image, QRgb margin)
{
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int first = 0;
        while (first < image.width() && line[first] == margin)
            ++first;
        if (first == image.width())
            continue;
        int last = image.width() - 1;
        while (line[last] == margin)
            --last;
        left = std::min(left, first);
        right = std::max(right, last);
        top = std::min(top, y);
        bottom = y;
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

bool Opaque(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) != 255)
                return false;
    }
    return true;
}
// The bitmap read, drawn and cut to its margin: what a CLogo keeps. Made on any thread (images and the
// picture readers are thread-safe).
struct Picture
{
    QImage logo;
    QPoint logoAt;
    QSize bitmapSize; // invalid without the bitmap
    QColor margin;
    QColor background;
};

Picture PreparePicture()
{
    Picture picture;
    QImage image = LoadImageResource(CLogo::kLogoBitmap);
    if (image.isNull())
        return picture;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    // The notice's background: the pixel at the logo's drawn left edge.
    picture.background = image.pixelColor(qMin(kShift, image.width() - 1), 0);
    // The plain margin round the picture is filled when drawn rather than kept as pixels.
    picture.bitmapSize = image.size();
    const QRgb margin = image.pixel(0, 0);
    picture.margin = QColor::fromRgba(qUnpremultiply(margin));
    // A margin partly see-through is kept as pixels: a fill would not blend to exactly the same.
    const bool plain = qAlpha(margin) == 0 || qAlpha(margin) == 255;
    const QRect content = plain ? ContentRect(image, margin) : image.rect();
    picture.logoAt = content.topLeft();
    if (!content.isEmpty()) {
        picture.logo = image.copy(content);
        // Kept in three bytes a pixel when it is opaque throughout (drawn to the same pixels).
        if (Opaque(picture.logo))
            picture.logo.convertTo(QImage::Format_RGB888);
    }
    return picture;
}

// The picture being prepared ahead, if any; guarded by aheadMutex().
std::mutex& aheadMutex()
{
    static std::mutex mutex;
    return mutex;
}
std::future<Picture>& ahead()
{
    static std::future<Picture> picture;
    return picture;
}

Picture TakePicture()
{
    std::future<Picture> prepared;
    {
        const std::lock_guard<std::mutex> lock(aheadMutex());
        prepared = std::move(ahead());
    }
    return prepared.valid() ? prepared.get() : PreparePicture();
}
} // namespace

CLogo::CLogo(QWidget* parent) : QWidget(parent)
{
    Picture picture = TakePicture();
    m_logo = std::move(picture.logo);
    m_logoAt = picture.logoAt;
    m_bitmapSize = picture.bitmapSize;
    m_margin = picture.margin;
    m_background = picture.background;
}

void CLogo::PrepareAhead()
{
    const std::lock_guard<std::mutex> lock(aheadMutex());
    if (!ahead().valid())
        ahead() = std::async(std::launch::async, PreparePicture);
}

void CLogo::DropPreparedAhead()
{
    std::future<Picture> prepared;
    {
        const std::lock_guard<std::mutex> lock(aheadMutex());
        prepared = std::move(ahead());
    }
    if (prepared.valid())
        prepared.wait();
}

QString CLogo::NoticeText()
{
    return TranslateText(QStringLiteral("Portable gas detection: logs, graphs and instrument settings"));
}

int CLogo::s_noticeWidth = 0;

QSize CLogo::WholeSize() const
{
    const int notice = s_noticeWidth > 0 ? kNoticeX + s_noticeWidth + 1 : 0;
    if (m_logo.isNull())
        return {notice, kNoticeHeight};
    // The picture's drawn extent: its part inside the margin, 30 pixels to the left.
    const QRect drawn = QRect(m_logoAt, m_logo.size()).translated(-kShift, 0);
    return {qMax(notice, drawn.right() + 1), drawn.bottom() + 1 + kNoticeHeight};
}

void CLogo::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (m_bitmapSize.isValid()) {
        const QPoint origin(-kShift, 0);
        const QRect bitmap(origin, m_bitmapSize);
        QRegion margin(bitmap);
        if (!m_logo.isNull())
            margin -= QRect(origin + m_logoAt, m_logo.size());
        for (const QRect& r : margin)
            p.fillRect(r, m_margin);
        if (!m_logo.isNull())
            p.drawImage(origin + m_logoAt, m_logo);
    }
    const QColor textBackground = m_background.isValid() ? m_background : palette().color(QPalette::Window);
    p.setFont(MakeFont(QStringLiteral("Arial"), 15, QFont::Bold));
    const QRect band(kNoticeX, height() - kNoticeHeight, qMax(0, width() - kNoticeX), kNoticeHeight);
    if (s_noticeWidth == 0) {
        s_noticeWidth = qMax(1, p.fontMetrics().horizontalAdvance(NoticeText()));
        if (band.width() < s_noticeWidth)
            QMetaObject::invokeMethod(this, &CLogo::NoticeCut, Qt::QueuedConnection);
    }
    p.fillRect(band, textBackground);
    p.setPen(palette().color(QPalette::WindowText));
    // A narrow logo shows the notice shortened with an ellipsis rather than cut through a letter.
    const QString text = p.fontMetrics().elidedText(NoticeText(), Qt::ElideRight, band.width());
    p.drawText(band, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}
