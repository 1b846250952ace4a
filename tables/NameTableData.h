#pragma once
// The contents of "strings.txt" and "translation.txt" and the pure functions that read them. The
// process-wide set (NameTables.h, Translation.h) is one immutable `NameTableSet`, swapped in whole.
//
// strings.txt: UTF-16 LE, a two-byte byte-order mark (skipped unchecked), lines ending in LF (a CR
// before it is dropped), empty lines ignored. "#dd..." (at least four characters, digits at positions
// 1 and 2) starts section dd; any other "#" line is a comment. Records of sections 1..6:
//   1, 2  sensor tables of families A and B: "FFFF^gas^range^param^text^more text"
//   3     gas names by gas code: "short^long"
//   4     events by event index: "name^text"
//   5     units names by units code: the whole line
//   6     "key^value" settings (kept, used by nothing)
// translation.txt: same encoding; a header of language names up to the first empty line, then blocks
// separated by empty lines: the English text, then one line per language from language 1 on.

#include <cstdint>
#include <memory>
#include <vector>

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

struct SensorTable
{
    std::vector<std::uint16_t> flags;
    std::vector<std::uint8_t> gasCodes;
    QStringList ranges; // readers use the leading decimal number
    QStringList params; // from field 4 to the end of the line; readers use the leading number
    QStringList texts;  // from field 5 on, every "^" turned into a line break
};

struct StringsTables
{
    SensorTable familyA;                     // section 1
    SensorTable familyB;                     // section 2
    QStringList gasShortNames, gasNames;     // section 3, index = gas code
    QStringList eventNames, eventTexts;      // section 4, index = event index
    QStringList unitsNames;                  // section 5, index = units code
    QList<QPair<QString, QString>> settings; // section 6
};

struct TranslationTables
{
    enum class Outcome
    {
        Translated,  // map filled for the selected language
        NoHeaderEnd, // the file ended before the header's empty line
        NoLanguage,  // language 0, or a language beyond the header: stay English
    };
    Outcome outcome = Outcome::NoLanguage;
    QStringList languageNames;
    QHash<QString, QString> map; // English -> selected language
};

struct NameTableSet
{
    StringsTables strings;
    QStringList languageNames;
    QHash<QString, QString> translations;
};

// Lines of a UTF-16 LE text with a byte-order mark (a trailing odd byte is ignored).
QStringList SplitUtf16Lines(const QByteArray& bytes);
// The section number a line starts, or -1 when it is not a section header.
int SectionHeaderNumber(const QString& line);
// The flag word of a sensor record: each of the first four characters' code minus 48 as one
// hexadecimal digit, the first most significant, modulo 65536; 0 for a record shorter than four.
std::uint16_t SensorFlagWord(const QString& record);
// The leading decimal number of a text (optional blanks and sign first); 0 when there is none.
// Saturates at the int range.
int LeadingNumber(const QString& text);

StringsTables ParseStrings(const QStringList& lines);
TranslationTables ParseTranslation(const QStringList& lines, int languageNumber);

// The set in force (never null; empty before the first load) and its replacement.
std::shared_ptr<const NameTableSet> CurrentNameTables();
void InstallNameTables(std::shared_ptr<const NameTableSet> tables);
// A number that changes at every InstallNameTables and every change of the translation switch
// (NoteTranslationChanged, called by SetTranslationDisabled): a text looked up while it read R may be
// kept and given again while it still reads R. Read before the look-up (any thread, no lock).
std::uint64_t TranslationRevision();
void NoteTranslationChanged();
