#include "controls/Logo.h"

#include <QPainter>

#include "controls/FontFallback.h"
#include "controls/ResourceIcon.h"
#include "tables/Translation.h"

namespace {
constexpr int kShift = 30;    // the bitmap is drawn this many pixels to the left
constexpr int kNoticeX = 150; // left edge of the notice text
constexpr int kNoticeHeight = 15;
} // namespace

CLogo::CLogo(QWidget* parent) : QWidget(parent)
{
    // Drawn once into its image, which the pixmap then takes over without a copy.
    QImage image = LoadImageResource(kLogoBitmap);
    if (image.isNull())
        return;
    // The notice's background: the pixel at the logo's drawn left edge.
    m_background = image.pixelColor(qMin(kShift, image.width() - 1), 0);
    m_logo = QPixmap::fromImage(std::move(image));
}

QString CLogo::NoticeText()
{
    return TranslateText(QStringLiteral("Portable gas detection: logs, graphs and instrument settings"));
}

void CLogo::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (!m_logo.isNull())
        p.drawPixmap(QPoint(-kShift, 0), m_logo, QRect(0, 0, width() + kShift, m_logo.height()));
    const QColor textBackground = m_background.isValid() ? m_background : palette().color(QPalette::Window);
    p.setFont(MakeFont(QStringLiteral("Arial"), 15, QFont::Bold));
    const QRect band(kNoticeX, height() - kNoticeHeight, qMax(0, width() - kNoticeX), kNoticeHeight);
    p.fillRect(band, textBackground);
    p.setPen(palette().color(QPalette::WindowText));
    // A narrow logo shows the notice shortened with an ellipsis rather than cut through a letter.
    const QString text = p.fontMetrics().elidedText(NoticeText(), Qt::ElideRight, band.width());
    p.drawText(band, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}
