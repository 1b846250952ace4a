#include "app/TrayIcon.h"

#include <QPainter>

#include "controls/ResourceIcon.h"

CTrayIcon::CTrayIcon(QObject* parent) : QObject(parent) {}

CTrayIcon::~CTrayIcon()
{
    delete m_icon.data();
}

QString CTrayIcon::TipText()
{
    return QStringLiteral("Trelvix").left(kTipLimit);
}

QPixmap CTrayIcon::IconPicture(int iconResource)
{
    QPixmap picture = LoadIconResource(iconResource, QSize(16, 16));
    if (!picture.isNull())
        return picture;
    picture = QPixmap(16, 16);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(iconResource == kConnectedIcon ? QColor(0, 160, 0) : QColor(0, 90, 170));
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.setPen(Qt::white);
    p.drawLine(QPointF(5, 5), QPointF(11, 5)); // a "T"
    p.drawLine(QPointF(8, 5), QPointF(8, 12));
    return picture;
}

bool CTrayIcon::Notify(int message, int iconResource)
{
    switch (message) {
    case NIM_ADD:
        if (m_icon)
            return false;
        m_icon = new QSystemTrayIcon(this);
        m_icon->setIcon(QIcon(IconPicture(iconResource)));
        m_icon->setToolTip(TipText());
        connect(m_icon, &QSystemTrayIcon::activated, this, &CTrayIcon::activated);
        m_icon->show();
        m_iconResource = iconResource;
        return true;
    case NIM_MODIFY:
        if (!m_icon)
            return false;
        m_icon->setIcon(QIcon(IconPicture(iconResource)));
        m_icon->setToolTip(TipText());
        m_iconResource = iconResource;
        return true;
    case NIM_DELETE:
        if (!m_icon)
            return false;
        m_icon->hide();
        delete m_icon.data();
        m_iconResource = 0;
        return true;
    default:
        return false;
    }
}
