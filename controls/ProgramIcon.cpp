#include "controls/ProgramIcon.h"

#include <future>
#include <optional>
#include <utility>
#include <vector>

#include <QFileInfo>
#include <QIconEngine>
#include <QPainter>
#include <QSvgRenderer>

namespace {

// The sizes a window's icon is given to the window system in when the icon has no sizes of its own.
constexpr int kWindowIconSides[] = {16, 32, 64, 128};

struct DrawnSize
{
    QSize asked;
    QImage image;
};
using Drawn = std::vector<DrawnSize>;

// On the worker: the picture at each window icon size, drawn as the toolkit's SVG icon draws it (the
// picture's own size scaled into the size asked for, on a transparent image).
Drawn DrawAhead(const QString& path)
{
    Drawn drawn;
    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        return drawn;
    for (const int side : kWindowIconSides) {
        const QSize asked(side, side);
        QSize size = renderer.defaultSize();
        if (!size.isNull())
            size.scale(asked, Qt::KeepAspectRatio);
        if (size.isEmpty())
            continue;
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(0);
        QPainter painter(&image);
        renderer.render(&painter);
        painter.end();
        drawn.push_back({asked, std::move(image)});
    }
    return drawn;
}

class ProgramIconEngine : public QIconEngine
{
public:
    ProgramIconEngine(QString path, std::shared_future<Drawn> ahead)
        : m_path(std::move(path)), m_ahead(std::move(ahead))
    {
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        if (const DrawnSize* d = drawnAt(size, mode, state))
            return QPixmap::fromImage(d->image);
        return picture().pixmap(size, mode, state);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        if (scale == 1.0)
            return pixmap(size, mode, state);
        return picture().pixmap(size, scale, mode, state);
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        picture().paint(painter, rect, Qt::AlignCenter, mode, state);
    }

    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        if (const DrawnSize* d = drawnAt(size, mode, state))
            return d->image.size();
        return picture().actualSize(size, mode, state);
    }

    // An SVG picture has no sizes of its own (the window system is then given the window icon sizes).
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return drawnAhead() ? QList<QSize>() : picture().availableSizes(mode, state);
    }

    bool isNull() override { return drawnAhead() ? false : picture().isNull(); }

    QString key() const override { return QStringLiteral("ProgramIconEngine"); }

    QIconEngine* clone() const override { return new ProgramIconEngine(*this); }

private:
    bool drawnAhead() const { return !m_ahead.get().empty(); }

    const DrawnSize* drawnAt(const QSize& size, QIcon::Mode mode, QIcon::State state) const
    {
        if (mode != QIcon::Normal || state != QIcon::Off)
            return nullptr;
        for (const DrawnSize& d : m_ahead.get())
            if (d.asked == size)
                return &d;
        return nullptr;
    }

    // The toolkit's icon of the picture, made when first needed (it loads the SVG icon plugin).
    const QIcon& picture()
    {
        if (!m_picture)
            m_picture = QIcon(m_path);
        return *m_picture;
    }

    QString m_path;
    std::shared_future<Drawn> m_ahead; // the worker's images; waited for at the first ask
    std::optional<QIcon> m_picture;
};

} // namespace

QIcon ProgramIcon(const QString& svgPath)
{
    if (!svgPath.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive) || !QFileInfo::exists(svgPath))
        return QIcon(svgPath);
    std::shared_future<Drawn> ahead = std::async(std::launch::async, DrawAhead, svgPath).share();
    return QIcon(new ProgramIconEngine(svgPath, std::move(ahead)));
}
