#include "controls/HyperText.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QPainter>

#include "controls/FontFallback.h"
#include "controls/HoverTracker.h"
#include "platform/Profile.h"

QUrl HyperTextAddress(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    const QUrl url = QUrl::fromUserInput(trimmed);
    if (!url.isValid() || url.host().isEmpty())
        return {};
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return {};
    return url;
}

CHyperText::CHyperText(QWidget* parent) : QLabel(parent)
{
    init();
}

CHyperText::CHyperText(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    init();
}

void CHyperText::init()
{
    m_hover = new HoverTracker(this);
    setCursor(Qt::PointingHandCursor);
    setAutoFillBackground(false);
}

bool CHyperText::IsHovering() const
{
    return m_hover->isHovering();
}

QFont CHyperText::LinkFont()
{
    const QString face =
        Profile::GetString(QStringLiteral("Miscellaneous"), QStringLiteral("Main Program Font"),
                           QStringLiteral("MicroSoft Sans Serif"));
    const int height =
        Profile::GetInt(QStringLiteral("Miscellaneous"), QStringLiteral("Main Program Font Size"), 14);
    return MakeFont(face, height, QFont::Normal, true);
}

void CHyperText::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setFont(LinkFont());
    p.setPen(QColor(0, 0, 255));
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text());
}

void CHyperText::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const QUrl url = HyperTextAddress(text());
        if (!url.isEmpty())
            QDesktopServices::openUrl(url);
    }
    QLabel::mousePressEvent(event);
}
