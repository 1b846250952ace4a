#include "controls/Logo.h"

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
} // namespace

CLogo::CLogo(QWidget* parent) : QWidget(parent)
{
    QImage image = LoadImageResource(kLogoBitmap);
    if (image.isNull())
        return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    // The notice's background: the pixel at the logo's drawn left edge.
    m_background = image.pixelColor(qMin(kShift, image.width() - 1), 0);
    // The plain margin round the picture is filled when drawn rather than kept as pixels.
    m_bitmapSize = image.size();
    const QRgb margin = image.pixel(0, 0);
    m_margin = QColor::fromRgba(qUnpremultiply(margin));
    // A margin partly see-through is kept as pixels: a fill would not blend to exactly the same.
    const bool plain = qAlpha(margin) == 0 || qAlpha(margin) == 255;
    const QRect content = plain ? ContentRect(image, margin) : image.rect();
    m_logoAt = content.topLeft();
    if (!content.isEmpty()) {
        m_logo = image.copy(content);
        // Kept in three bytes a pixel when it is opaque throughout (drawn to the same pixels).
        if (Opaque(m_logo))
            m_logo.convertTo(QImage::Format_RGB888);
    }
}

QString CLogo::NoticeText()
{
    return TranslateText(QStringLiteral("Portable gas detection: logs, graphs and instrument settings"));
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
    p.fillRect(band, textBackground);
    p.setPen(palette().color(QPalette::WindowText));
    // A narrow logo shows the notice shortened with an ellipsis rather than cut through a letter.
    const QString text = p.fontMetrics().elidedText(NoticeText(), Qt::ElideRight, band.width());
    p.drawText(band, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}
