#include "controls/ResourceIcon.h"

#include <map>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QStandardPaths>
#include <QStyle>

#include "platform/Paths.h"

namespace {

constexpr const char* kFallbackTheme = "breeze";

// Resources drawn from the icon theme, by their standard names.
const std::map<int, const char*>& themeNames()
{
    static const std::map<int, const char*> names = {
        {308, "folder-open"},          // the browser's "Change Directory" button
        {344, "document-send"},        // writing parameters to the instrument
        {368, "dialog-ok-apply"},      // done: log cleared, time set, parameters written
        {370, "dialog-error"},         // incorrect access code
        {372, "object-locked"},        // the service password's padlock
        {374, "document-print"},       // printing
        {375, "dialog-question"},      // the tray balloon's choice lines
        {376, "document-open"},        // loading files, e-mail of an export
        {377, "document-save"},        // export to a file
        {378, "configure"},            // service mode, service events
        {385, "dialog-information"},   // tray balloons, system events
        {406, "x-office-spreadsheet"}, // the tabulated view
        {409, "edit-paste"},           // the graph menu's paste mark
    };
    return names;
}

QString ownPicture(const QString& stem)
{
    static const char* const kExtensions[] = {"svg", "png", "ico", "bmp"};
    const QString folders[] = {QStringLiteral(":/icons"), Paths::InstallFolder() + QStringLiteral("/icons")};
    for (const QString& folder : folders) {
        for (const char* ext : kExtensions) {
            const QString path = QStringLiteral("%1/%2.%3").arg(folder, stem, QLatin1String(ext));
            if (QFileInfo::exists(path))
                return path;
        }
    }
    return {};
}

QIcon themeIcon(const QString& name)
{
    SetUpIconTheme();
    return name.isEmpty() ? QIcon() : QIcon::fromTheme(name);
}

} // namespace

void SetUpIconTheme()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    QStringList paths = QIcon::themeSearchPaths();
    const QStringList data = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    for (const QString& folder : data) {
        const QString icons = QDir(folder).filePath(QStringLiteral("icons"));
        if (!paths.contains(icons) && QFileInfo(icons).isDir())
            paths.push_back(icons);
    }
    if (!paths.contains(QStringLiteral("/usr/share/icons")) &&
        QFileInfo(QStringLiteral("/usr/share/icons")).isDir())
        paths.push_back(QStringLiteral("/usr/share/icons"));
    QIcon::setThemeSearchPaths(paths);
    QIcon::setFallbackThemeName(QLatin1String(kFallbackTheme));
    const QString current = QIcon::themeName();
    if (current.isEmpty() || current == QLatin1String("hicolor"))
        QIcon::setThemeName(QLatin1String(kFallbackTheme));
}

QString ResourceIconThemeName(int id)
{
    const auto it = themeNames().find(id);
    return it != themeNames().end() ? QString::fromLatin1(it->second) : QString();
}

QString ResourceIconPath(int id)
{
    return id > 0 ? ownPicture(QString::number(id)) : QString();
}

QIcon ResourceIcon(int id)
{
    if (id <= 0)
        return {};
    QIcon icon = themeIcon(ResourceIconThemeName(id));
    if (icon.isNull()) {
        const QString path = ResourceIconPath(id);
        if (!path.isEmpty())
            icon = QIcon(path);
    }
    // The blue question mark of the tray choices: any style can draw one.
    if (icon.isNull() && id == 375 && qApp)
        icon = QApplication::style()->standardIcon(QStyle::SP_MessageBoxQuestion);
    return icon;
}

QPixmap LoadIconResource(int id, QSize size)
{
    const QIcon icon = ResourceIcon(id);
    if (icon.isNull())
        return {};
    if (size.isEmpty()) {
        // The own picture's size (an SVG's width and height), else the theme's first size.
        const QString path = ResourceIconThemeName(id).isEmpty() ? ResourceIconPath(id) : QString();
        size = path.isEmpty() ? QSize() : QImageReader(path).size();
        if (size.isEmpty()) {
            const auto sizes = icon.availableSizes();
            size = sizes.isEmpty() ? QSize(32, 32) : sizes.first();
        }
    }
    QPixmap pm = icon.pixmap(size);
    if (!pm.isNull() && pm.size() != size)
        pm = pm.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return pm;
}

QImage LoadImageResource(int id)
{
    const QString path = id > 0 && ResourceIconThemeName(id).isEmpty() ? ResourceIconPath(id) : QString();
    if (!path.isEmpty()) {
        QImageReader reader(path);
        const QSize size = reader.size();
        QImage image;
        // Premultiplied, as the icon engine draws it; another format read is converted below.
        if (!size.isEmpty() && reader.read(&image) && image.size() == size) {
            if (image.format() != QImage::Format_ARGB32_Premultiplied && image.hasAlphaChannel())
                image.convertTo(QImage::Format_ARGB32_Premultiplied);
            return image;
        }
    }
    return LoadIconResource(id).toImage();
}

const std::vector<int>& ResourceIconIds()
{
    static const std::vector<int> ids = {128, 216, 308, 309, 310, 344, 368, 370, 372, 374, 375, 376, 377,
                                         378, 385, 403, 404, 405, 406, 408, 409, 423, 426, 427, 429, 431};
    return ids;
}

QIcon CommandIcon(int command, const QString& themeName)
{
    QIcon icon = themeIcon(themeName);
    if (icon.isNull()) {
        const QString path = ownPicture(QStringLiteral("commands/%1").arg(command));
        if (!path.isEmpty())
            icon = QIcon(path);
    }
    return icon;
}
