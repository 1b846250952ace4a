/*
 * Rules over the folder box's typed text, kept as free functions. ResolveTyped makes any typed
 * text an absolute clean path against the folder shown. CheckSelectFolder and CheckEnterFolder
 * turn the text into a verdict, CreateFolderPath makes every missing level, and DriveKindOf with
 * CreateFailureText words a failure. MatchingFolders, CaseSensitiveNames and CompleteFolderName
 * together complete a name while typing. CompleteFolderName, DriveKindFor and the text builders
 * read nothing from disk, so they can be run alone on made-up input.
 */
#include "controls/FolderRules.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include "tables/Translation.h"

namespace {

bool isSep(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
}

bool isDriveLetter(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

// "C:" or "C:\" / "C:/".
bool isDriveForm(const QString& t)
{
    // "C:" and "c:/" match; "C:x" and "C:\temp" do not.
    return (t.size() == 2 && isDriveLetter(t[0]) && t[1] == QLatin1Char(':')) ||
           (t.size() == 3 && isDriveLetter(t[0]) && t[1] == QLatin1Char(':') && isSep(t[2]));
}

bool hasDriveLetter(const QString& t)
{
    return t.size() >= 2 && isDriveLetter(t[0]) && t[1] == QLatin1Char(':');
}

bool driveValid(const QString& t)
{
    // Only the first two characters count, so "C:\temp" checks "C:/".
    return QFileInfo(t.left(2) + QLatin1Char('/')).isDir();
}

bool startsUnc(const QString& t)
{
    return t.startsWith(QLatin1String("\\\\")); // a network share name, two backslashes
}

QString tr(const char* text)
{
    return TranslateText(QString::fromUtf8(text));
}

FolderVerdict refuse(const QString& typed, const char* text)
{
    // The message is the typed text, a line break and the translated text; the path is left empty.
    return {FolderVerdictKind::Refuse, typed + QLatin1Char('\n') + tr(text), {}};
}

} // namespace

QString ResolveTyped(const QString& typed, const QString& base)
{
    // Backslashes become "/" first, so "sub\inner" resolves as two levels. With base "/home/u",
    // "../x" gives "/home/x", an absolute typed path ignores the base, and an empty text gives the
    // base.
    QString t = typed;
    t.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (t.isEmpty())
        return QDir::cleanPath(base);
    if (t == QLatin1String("/"))
        return QStringLiteral("/");
    return QDir::cleanPath(QDir(base).absoluteFilePath(t));
}

QString CreateQuestion(const QString& typed)
{
    return typed + QLatin1Char('\n') + tr("This folder does not exist.\n\nDo you want to create it?");
}

FolderVerdict CheckSelectFolder(const QString& typed, const QString& base)
{
    const QString& t = typed;
    if (t.isEmpty())
        return {FolderVerdictKind::Accept, {}, ResolveTyped({}, base)};
    if (t == QLatin1String("\\") || t == QLatin1String("/"))
        return {FolderVerdictKind::Accept, {}, QStringLiteral("/")};
    // Two backslashes alone, a share name with nothing after it, are refused before any other
    // test.
    if (t.size() == 2 && startsUnc(t))
        return refuse(t, "This is not a valid folder.");
    if (isDriveForm(t)) {
        if (!driveValid(t))
            return refuse(t, "The drive is invalid.");
        // A valid drive form is returned as its root, "C:/".
        return {FolderVerdictKind::Accept, {}, QDir::cleanPath(t.left(2) + QLatin1Char('/'))};
    }
    QString stripped = t;
    // One trailing separator is dropped so "docs/" and "docs" resolve alike; the text is not empty
    // here.
    if (isSep(stripped.back()))
        stripped.chop(1);
    const QString path = ResolveTyped(stripped, base);
    const QFileInfo info(path);
    // For a missing path an invalid drive letter is refused first, then a network share name; any
    // other missing path gets the create question.
    if (!info.exists()) {
        if (hasDriveLetter(t) && !driveValid(t))
            return refuse(t, "The drive is invalid.");
        if (startsUnc(t))
            return refuse(t, "This is not a valid folder.");
        return {FolderVerdictKind::AskCreate, CreateQuestion(t), path};
    }
    if (!info.isDir())
        return refuse(t, "This is a file not a directory.");
    return {FolderVerdictKind::Accept, {}, path};
}

FolderVerdict CheckEnterFolder(const QString& typed, const QString& base)
{
    QString t = typed;
    // Root forms, two backslashes and "X:\" are kept; any other text loses one trailing separator,
    // so "docs/" becomes "docs" and "C:/" becomes "C:".
    if (t != QLatin1String("\\") && t != QLatin1String("/") && t != QLatin1String("\\\\") &&
        !(t.size() == 3 && t.mid(1) == QLatin1String(":\\")) && !t.isEmpty() && isSep(t.back()))
        t.chop(1);
    // A drive form gives "C:/" without checking the drive; an empty text gives the base and either
    // root spelling gives "/".
    if (t.isEmpty() || t == QLatin1String("\\") || t == QLatin1String("/") || isDriveForm(t))
        return {FolderVerdictKind::Accept,
                {},
                isDriveForm(t) ? t.left(2) + QLatin1Char('/') : ResolveTyped(t, base)};
    const QString path = ResolveTyped(t, base);
    // exists() is true for files too; EnterTyped then stops at them because they are not folders.
    if (QFileInfo::exists(path))
        return {FolderVerdictKind::Accept, {}, path};
    if (hasDriveLetter(t) && !driveValid(t))
        return {FolderVerdictKind::Accept, {}, path}; // goes on to it; the dialog reports it
    return {FolderVerdictKind::AskCreate, CreateQuestion(t), path};
}

bool CreateFolderPath(const QString& path)
{
    if (path.isEmpty())
        return false;
    // mkpath's own result is not used; success is whether a folder exists afterwards, so a folder
    // that was already there counts as true.
    QDir().mkpath(path);
    return QFileInfo(path).isDir();
}

DriveKind DriveKindFor(const QString& fileSystemType, const QString& mountRoot)
{
    const QString fs = fileSystemType.toLower();
    // The type is lowered first, then tested as optical, network, then removable mount root, and
    // anything else is Fixed: "CIFS" on "/mnt/share" gives Network, "ext4" on "/media/u/stick"
    // gives Removable.
    if (fs == QLatin1String("iso9660") || fs == QLatin1String("udf"))
        return DriveKind::CdRom;
    static const char* const kNetwork[] = {"nfs",   "nfs4", "cifs", "smb3",  "smbfs", "fuse.sshfs",
                                           "sshfs", "9p",   "afs",  "ncpfs", "davfs", "fuse.gvfsd-fuse"};
    for (const char* n : kNetwork) {
        if (fs == QLatin1String(n))
            return DriveKind::Network;
    }
    if (mountRoot.startsWith(QLatin1String("/media/")) || mountRoot.startsWith(QLatin1String("/run/media/")))
        return DriveKind::Removable;
    return DriveKind::Fixed;
}

DriveKind DriveKindOf(const QString& path)
{
    QString existing = QDir::cleanPath(path);
    // Walks up to the nearest existing folder: with only "/media/u/stick" present,
    // "/media/u/stick/new/a" steps to ".../new" and then to "stick". A relative text with no slash
    // becomes empty and is measured at "/".
    while (!existing.isEmpty() && !QFileInfo(existing).isDir()) {
        const int slash = existing.lastIndexOf(QLatin1Char('/'));
        existing = slash > 0 ? existing.left(slash) : (slash == 0 ? QStringLiteral("/") : QString());
        if (existing == QLatin1String("/"))
            break;
    }
    const QStorageInfo storage(existing.isEmpty() ? QStringLiteral("/") : existing);
    return DriveKindFor(QString::fromLatin1(storage.fileSystemType()), storage.rootPath());
}

QString CreateFailureText(DriveKind kind, bool enterKeyWording)
{
    switch (kind) {
    case DriveKind::Removable:
        return tr("You cannot create this folder.\nThe medium may be write-protected.");
    case DriveKind::Network:
        return tr("You do not have permission to create\nthis folder on the network.");
    case DriveKind::CdRom:
        return tr("You cannot create this folder\nas the CD ROM medium is read-only.");
    default:
        return enterKeyWording ? tr("You do not have permission or\notherwise cannot create this folder.")
                               : tr("You do not have permission\nto create this folder.");
    }
}

FolderCompletion CompleteFolderName(const QString& typed, int caret, QChar typedChar,
                                    const QStringList& folders, bool caseSensitiveNames)
{
    FolderCompletion out;
    out.text = typed;
    out.selectionStart = out.selectionEnd = caret;
    // out starts as the unchanged text with an empty selection at the caret and completed false,
    // so every early return leaves the box as it is.
    if (caret != typed.size() || typedChar == QLatin1Char('\b') || folders.size() != 1)
        return out;
    QString name = folders.front();
    // The typed part of the last path element.
    int cut = typed.lastIndexOf(QLatin1Char('\\'));
    if (cut < 0)
        cut = typed.lastIndexOf(QLatin1Char('/'));
    if (cut < 0)
        cut = typed.lastIndexOf(QLatin1Char(':'));
    const QString part = typed.mid(cut + 1);
    if (part.size() > name.size())
        return out;
    if (!caseSensitiveNames) {
        // A name stored all in capitals shows as "Capital first, rest lower"; typed capitals win.
        bool hasLower = false, hasSpace = false;
        for (QChar c : name) {
            hasLower = hasLower || c.isLower();
            hasSpace = hasSpace || c == QLatin1Char(' ');
        }
        // "PROGRAM" becomes "Program", while "MY DOCS" keeps its capitals because of the space.
        if (!hasLower && !hasSpace && !name.isEmpty())
            name = name.left(1).toUpper() + name.mid(1).toLower();
        // When the last typed character differs from the name at that place, the whole name takes
        // that character's case. Typed "proG" against "Program" compares "G" with "g", so the name
        // becomes "PROGRAM" and the rest "RAM".
        if (!part.isEmpty() && part.back() != name.at(part.size() - 1))
            name = typedChar.isUpper() ? name.toUpper() : name.toLower();
    }
    const QString rest = name.mid(part.size());
    // The rest is empty when the part already spells the whole name, and then nothing is added.
    if (rest.isEmpty())
        return out;
    out.completed = true;
    out.text = typed + rest;
    out.selectionStart = caret;
    out.selectionEnd = out.text.size();
    return out;
}

QStringList MatchingFolders(const QString& typed, const QString& base, bool caseSensitiveNames)
{
    QString t = typed;
    t.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const int slash = t.lastIndexOf(QLatin1Char('/'));
    // "a/b" gives parent "a" and part "b", "/x" gives "/" and "x", and "x" gives an empty parent,
    // which resolves to the base.
    const QString parentText = slash < 0 ? QString() : (slash == 0 ? QStringLiteral("/") : t.left(slash));
    const QString part = t.mid(slash + 1);
    QDir parent(ResolveTyped(parentText, base));
    if (!parent.exists())
        return {};
    // Every folder, then a plain prefix test: characters such as "*" or "[" in the typed part are
    // never patterns.
    const QStringList all = parent.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    QStringList out;
    const Qt::CaseSensitivity cs = caseSensitiveNames ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (const QString& name : all) {
        // An empty part matches every name, so "docs/" lists every folder inside docs.
        if (name.startsWith(part, cs))
            out.append(name);
    }
    return out;
}

bool CaseSensitiveNames(const QString& path)
{
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    Q_UNUSED(path);
    return false;
#else
    // Here the file-system type decides: vfat, exfat, ntfs, ntfs3 and cifs count as case-blind and
    // every other type as case-sensitive.
    const QString fs =
        QString::fromLatin1(QStorageInfo(path.isEmpty() ? QStringLiteral("/") : path).fileSystemType());
    return fs != QLatin1String("vfat") && fs != QLatin1String("exfat") && fs != QLatin1String("ntfs") &&
           fs != QLatin1String("ntfs3") && fs != QLatin1String("cifs");
#endif
}

bool NamesFolderToGoTo(const QString& typed, const QString& base)
{
    if (typed == QLatin1String("\\") || typed == QLatin1String("/"))
        return true;
    // Only the three-character drive form is gone to while typing, and only when the drive exists;
    // "C:" alone is not.
    if (typed.size() == 3 && isDriveForm(typed))
        return driveValid(typed);
    // "docs/" with an existing docs folder is true; "docs" stays false until a separator is typed.
    return !typed.isEmpty() && isSep(typed.back()) && QFileInfo(ResolveTyped(typed, base)).isDir();
}
