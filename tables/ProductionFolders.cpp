#include "tables/ProductionFolders.h"

#include "platform/FileChooser.h"
#include "platform/Profile.h"

namespace {

QString Section()
{
    return QString::fromLatin1(ProductionFolders::kSection);
}

} // namespace

QString ProductionFolders::Key(Kind kind)
{
    return kind == Kind::Linearisation ? QStringLiteral("Linearisation Folder")
                                       : QStringLiteral("Production Share");
}

QString ProductionFolders::AsFolder(const QString& folder)
{
    QString out = folder.trimmed();
    if (out.isEmpty())
        return out;
    out.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!out.endsWith(QLatin1Char('/')))
        out += QLatin1Char('/');
    return out;
}

QString ProductionFolders::Stored(Kind kind)
{
    return AsFolder(Profile::GetString(Section(), Key(kind), QString()));
}

void ProductionFolders::Store(Kind kind, const QString& folder)
{
    const QString value = AsFolder(folder);
    if (value.isEmpty())
        Profile::DeleteEntry(Section(), Key(kind));
    else
        Profile::WriteString(Section(), Key(kind), value);
}

QString ProductionFolders::Folder(Kind kind, QWidget* parent)
{
    const QString stored = Stored(kind);
    if (!stored.isEmpty())
        return stored;
    QString chosen;
    if (!FileChooser::current().ChooseFolder(QString(), parent, chosen) || AsFolder(chosen).isEmpty())
        return QString();
    Store(kind, chosen);
    return Stored(kind);
}
