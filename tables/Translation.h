#pragma once
// Text translation, the language number and the lookups that depend on it.
//
// Every text the user sees passes through `TranslateText`. The translation table and the language
// names are filled once at start-up by `LoadNameTables` (which also fills the name tables of
// NameTables.h) and only read afterwards.
//
// Thread rule: `LoadNameTables` runs on the user-interface thread before any window or worker uses
// the tables; every lookup may be called from any thread (the log workers read them). A reload (tests
// only) swaps the whole table set at once, so a reader sees either the old or the new tables.
//
// A translated text is data, never a printf format: callers format their numbers on their own and
// join the translated text to them (a "%" in a translation must stay a "%").

#include <QLocale>
#include <QString>

// Reads "strings.txt" and "translation.txt" from the install folder (Paths::InstallFolder()).
void LoadNameTables();
// The same from `installFolder` (tests and portable use).
void LoadNameTables(const QString& installFolder);

// The text in the selected language when the translation table has exactly this text (case and
// blanks count), else `text` itself. Always `text` while translation is disabled.
QString TranslateText(const QString& text);

// The process-wide "translation disabled" flag: set when the translation file is missing, has no
// header or has no column for the selected language.
bool IsTranslationDisabled();
void SetTranslationDisabled(bool disabled);

// Language numbers: 0 English, 1 Japanese, 2 German, 3 French, 4 Korean, 5 Chinese, 6 Spanish.
// The selected language: profile "Miscellaneous"/"Language Number"; when it holds no value (9999)
// it is derived from the user's locale (`LanguageFromLocaleId`) and written back.
int GetLanguageNumber();
// The language of a Windows-style locale identifier written as four hexadecimal digits ("0411"),
// compared without regard to letter case; 0 for any identifier the program has no language for.
int LanguageFromLocaleId(const QString& localeId);
// The four-hexadecimal-digit locale identifier of `locale` (upper case, e.g. "0C0A"), or "0409"
// when the locale has no identifier the program knows.
QString LocaleIdOf(const QLocale& locale);

// The code page of 8-bit instrument and file texts for the stored language number (profile
// "Miscellaneous"/"Language Number", default 0): 932, 936, 949, CodePage::kAnsi (1252, the
// program's "ANSI" page) for German and French, else 65001 (UTF-8).
int GetLanguageCodePage();
int LanguageCodePage(int languageNumber);

// The application font (0..7, see the application object) a window gets for the selected language:
// Japanese 4, Chinese 6, Korean 7, any other 1.
int GetLanguageFontIndex();
int LanguageFontIndex(int languageNumber);

// The language names of the translation file's header; index = language number. Empty text for an
// index outside 0..count-1.
QString GetLanguageName(int index);
int GetLanguageCount();
