#include "tests/tables/NameTableFiles.h"

#include <QFile>

#include "platform/Profile.h"

QByteArray Utf16File(const QStringList& lines, FileFault fault)
{
    const QString eol = fault == FileFault::CrLf ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QString text = lines.join(eol);
    if (fault != FileFault::NoFinalNewline)
        text += eol;
    QByteArray bytes("\xFF\xFE", 2);
    for (const QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    if (fault == FileFault::OddTrailingByte)
        bytes.append('A');
    return bytes;
}

FixtureFolder& FixtureFolder::raw(const QString& name, const QByteArray& bytes)
{
    QFile f(m_dir.filePath(name));
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return *this;
}

FixtureFolder& FixtureFolder::strings(const QStringList& lines, FileFault fault)
{
    return raw(QStringLiteral("strings.txt"), Utf16File(lines, fault));
}

FixtureFolder& FixtureFolder::translation(const QStringList& lines, FileFault fault)
{
    return raw(QStringLiteral("translation.txt"), Utf16File(lines, fault));
}

void SelectLanguage(int languageNumber)
{
    Profile::WriteInt(QStringLiteral("Miscellaneous"), QStringLiteral("Language Number"), languageNumber);
}
