/*
 * Draws the session list's state images and small icons with QPainter on transparent square
 * pixmaps. StateImage and SmallIcon keep each result in a function-local map keyed by index, so an
 * index is painted only on its first request and later calls return the stored pixmap. DrawIcon
 * writes GasLabel's text into the gas icons. An index with no drawing yields a null pixmap, which
 * is cached like any other.
 */
#include "sessions/SessionListPictures.h"

#include <map>

#include <QPainter>

namespace SessionListPictures {

namespace {

QPixmap Blank(int size)
{
    QPixmap p(size, size);
    p.fill(Qt::transparent);
    return p;
}

void Box(QPainter& g, int size)
{
    g.setPen(QPen(QColor(64, 64, 64), 1));
    g.setBrush(Qt::white);
    g.drawRect(1, 1, size - 3, size - 3);
}

void Sign(QPainter& g, int size, bool plus)
{
    Box(g, size);
    g.setPen(QPen(Qt::black, 1));
    // For size 14, m is 6: the bar runs from x 4 to x 9 at y 6, and a plus adds the upright at x
    // 6.
    const int m = size / 2 - 1;
    g.drawLine(4, m, size - 5, m);
    if (plus)
        g.drawLine(m, 4, m, size - 5);
}

QPixmap DrawState(int state)
{
    constexpr int s = 14;
    QPixmap p = Blank(s);
    QPainter g(&p);
    // Only the diagonal check mark is antialiased; the box edges stay sharp.
    g.setRenderHint(QPainter::Antialiasing, state == 2);
    switch (state) {
    case 1:
    case 4:
        Box(g, s);
        break;
    case 2:
        Box(g, s);
        g.setPen(QPen(QColor(0, 150, 0), 2));
        g.drawPolyline(QPolygon({QPoint(3, 7), QPoint(6, 10), QPoint(11, 3)}));
        break;
    case 5:
        Box(g, s);
        g.fillRect(3, 3, s - 6, s - 6, QColor(0, 170, 0));
        break;
    case 7:
        Sign(g, s, true);
        break;
    case 8:
        Sign(g, s, false);
        break;
    case 10:
        g.setPen(QColor(150, 120, 30));
        g.setBrush(QColor(240, 200, 80));
        g.drawRect(1, 4, s - 3, s - 6);
        g.drawRect(1, 2, 5, 2);
        break;
    // States 3, 6, 9 and any other value fall here, and the painter is ended before the pixmap is
    // dropped.
    default:
        g.end();
        return {};
    }
    return p;
}

QColor GasColour(int code)
{
    static const QColor colours[] = {QColor(120, 120, 120), QColor(30, 110, 200), QColor(200, 120, 0),
                                     QColor(180, 30, 30),   QColor(140, 60, 160), QColor(150, 80, 20)};
    // The six colours repeat every six codes, so code 8 gets colour 2. DrawIcon's range check
    // keeps the code from being negative here.
    return colours[code % 6];
}

QPixmap DrawIcon(int icon)
{
    constexpr int s = 16;
    // Icon 34 and values outside 0-33 reach the null return below.
    if (icon == 32 || icon == 33) {
        QPixmap p = Blank(s);
        QPainter g(&p);
        Sign(g, s, icon == 32);
        return p;
    }
    if (icon < 0 || icon > 31)
        return {};
    QPixmap p = Blank(s);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::NoPen);
    g.setBrush(GasColour(icon));
    g.drawRoundedRect(QRectF(0.5, 1.5, s - 1, s - 3), 2, 2);
    QFont f = g.font();
    const QString label = GasLabel(icon);
    // A label longer than two characters, such as "CH4", gets a 6-pixel font so it fits in 16
    // pixels.
    f.setPixelSize(label.size() > 2 ? 6 : 8);
    f.setBold(true);
    g.setFont(f);
    g.setPen(Qt::white);
    g.drawText(QRect(0, 0, s, s), Qt::AlignCenter, label);
    return p;
}

} // namespace

QString GasLabel(int code)
{
    static const char* labels[32] = {"T",   "O2",  "CH4", "CO",  "H2S", "NO2", "NO", "H2",
                                     "CO2", "SO2", "Cl2", "HCN", "NH3", "VOC", "RH", "HCl",
                                     "O3",  "ETO", "EXP", "???", "LEL", "G",   "G",  "G",
                                     "V",   "G",   "G",   "G",   "G",   "G",   "G",  "V"};
    return code >= 0 && code < 32 ? QString::fromLatin1(labels[code]) : QString();
}

QPixmap StateImage(int state)
{
    static std::map<int, QPixmap> cache;
    auto it = cache.find(state);
    // A null result is stored as well, so an unknown index is not drawn again.
    if (it == cache.end())
        it = cache.emplace(state, DrawState(state)).first;
    return it->second;
}

QPixmap SmallIcon(int icon)
{
    static std::map<int, QPixmap> cache;
    auto it = cache.find(icon);
    if (it == cache.end())
        it = cache.emplace(icon, DrawIcon(icon)).first;
    return it->second;
}

} // namespace SessionListPictures
