#include "controls/ResourceIcon.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QStyle>

#include "platform/Paths.h"

namespace {

constexpr int kQuestionIcon = 375; // blue question mark beside the balloon's choice lines

} // namespace

QString ResourceIconPath(int id)
{
    if (id <= 0)
        return {};
    static const char* const kExtensions[] = {"png", "svg", "ico", "bmp"};
    const QString folders[] = {QStringLiteral(":/icons"), Paths::InstallFolder() + QStringLiteral("/icons")};
    for (const QString& folder : folders) {
        for (const char* ext : kExtensions) {
            const QString path = QStringLiteral("%1/%2.%3").arg(folder).arg(id).arg(QLatin1String(ext));
            if (QFileInfo::exists(path))
                return path;
        }
    }
    return {};
}

QPixmap LoadIconResource(int id, QSize size)
{
    const QString path = ResourceIconPath(id);
    QIcon icon;
    if (!path.isEmpty())
        icon = QIcon(path);
    else if (id == kQuestionIcon && qApp)
        icon = QApplication::style()->standardIcon(QStyle::SP_MessageBoxQuestion);
    if (icon.isNull())
        return {};
    if (size.isEmpty()) {
        const auto sizes = icon.availableSizes();
        size = sizes.isEmpty() ? QSize(32, 32) : sizes.first();
    }
    QPixmap pm = icon.pixmap(size);
    if (!pm.isNull() && pm.size() != size)
        pm = pm.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return pm;
}
