#pragma once
// Builders of small strings.txt / translation.txt fixtures in a temporary install folder.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// How a fixture file is damaged.
enum class FileFault
{
    None,
    CrLf,            // every line ends in CR LF
    NoFinalNewline,  // the last line has no line feed
    OddTrailingByte, // one stray byte after the last code unit
};

// UTF-16 LE bytes with a byte-order mark, lines joined by LF.
QByteArray Utf16File(const QStringList& lines, FileFault fault = FileFault::None);

// A temporary install folder holding the files it is given.
class FixtureFolder
{
public:
    FixtureFolder& strings(const QStringList& lines, FileFault fault = FileFault::None);
    FixtureFolder& translation(const QStringList& lines, FileFault fault = FileFault::None);
    FixtureFolder& raw(const QString& name, const QByteArray& bytes);
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

// Stores the selected language in the profile ("Miscellaneous"/"Language Number").
void SelectLanguage(int languageNumber);
