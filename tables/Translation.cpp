#include "tables/Translation.h"

#include <atomic>

#include <QDir>
#include <QFile>

#include "platform/CodePage.h"
#include "platform/Paths.h"
#include "platform/Profile.h"
#include "platform/Prompt.h"
#include "tables/NameTableData.h"

namespace {

std::atomic<bool> g_translationDisabled{false};

const QString kMiscSection = QStringLiteral("Miscellaneous");
const QString kLanguageEntry = QStringLiteral("Language Number");
constexpr int kNoLanguageStored = 9999;

bool ReadWholeFile(const QString& path, QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bytes = file.readAll();
    return true;
}

struct LocaleEntry
{
    QLocale::Language language;
    QLocale::Territory territory; // AnyTerritory: the language's usual identifier
    const char* id;
};

// The Windows-style locale identifiers of the locales the language lookup knows about.
constexpr LocaleEntry kLocaleIds[] = {
    {QLocale::Japanese, QLocale::AnyTerritory, "0411"},
    {QLocale::Korean, QLocale::AnyTerritory, "0412"},
    {QLocale::Chinese, QLocale::Taiwan, "0404"},
    {QLocale::Chinese, QLocale::HongKong, "0C04"},
    {QLocale::Chinese, QLocale::Singapore, "1004"},
    {QLocale::Chinese, QLocale::Macao, "1404"},
    {QLocale::Chinese, QLocale::AnyTerritory, "0804"},
    {QLocale::German, QLocale::Switzerland, "0807"},
    {QLocale::German, QLocale::Austria, "0C07"},
    {QLocale::German, QLocale::Luxembourg, "1007"},
    {QLocale::German, QLocale::Liechtenstein, "1407"},
    {QLocale::German, QLocale::AnyTerritory, "0407"},
    {QLocale::French, QLocale::Belgium, "080C"},
    {QLocale::French, QLocale::Canada, "0C0C"},
    {QLocale::French, QLocale::Switzerland, "100C"},
    {QLocale::French, QLocale::AnyTerritory, "040C"},
    {QLocale::Spanish, QLocale::Mexico, "080A"},
    {QLocale::Spanish, QLocale::Chile, "340A"},
    {QLocale::Spanish, QLocale::UnitedStates, "540A"},
    {QLocale::Spanish, QLocale::Argentina, "2C0A"},
    {QLocale::Spanish, QLocale::Colombia, "240A"},
    {QLocale::Spanish, QLocale::Guatemala, "100A"},
    {QLocale::Spanish, QLocale::CostaRica, "140A"},
    {QLocale::Spanish, QLocale::Panama, "180A"},
    {QLocale::Spanish, QLocale::DominicanRepublic, "1C0A"},
    {QLocale::Spanish, QLocale::Venezuela, "200A"},
    {QLocale::Spanish, QLocale::Peru, "280A"},
    {QLocale::Spanish, QLocale::Ecuador, "300A"},
    {QLocale::Spanish, QLocale::Uruguay, "380A"},
    {QLocale::Spanish, QLocale::Paraguay, "3C0A"},
    {QLocale::Spanish, QLocale::Bolivia, "400A"},
    {QLocale::Spanish, QLocale::ElSalvador, "440A"},
    {QLocale::Spanish, QLocale::Honduras, "480A"},
    {QLocale::Spanish, QLocale::Nicaragua, "4C0A"},
    {QLocale::Spanish, QLocale::PuertoRico, "500A"},
    {QLocale::Spanish, QLocale::LatinAmerica, "580A"},
    {QLocale::Spanish, QLocale::Cuba, "5C0A"},
    {QLocale::Spanish, QLocale::AnyTerritory, "0C0A"},
    {QLocale::English, QLocale::UnitedKingdom, "0809"},
    {QLocale::English, QLocale::AnyTerritory, "0409"},
};

} // namespace

QString TranslateText(const QString& text)
{
    if (g_translationDisabled.load(std::memory_order_acquire))
        return text;
    const auto tables = CurrentNameTables();
    const auto it = tables->translations.constFind(text);
    return it == tables->translations.cend() ? text : it.value();
}

bool IsTranslationDisabled()
{
    return g_translationDisabled.load(std::memory_order_acquire);
}

void SetTranslationDisabled(bool disabled)
{
    g_translationDisabled.store(disabled, std::memory_order_release);
    NoteTranslationChanged();
}

void LoadNameTables()
{
    LoadNameTables(Paths::InstallFolder());
}

void LoadNameTables(const QString& installFolder)
{
    auto set = std::make_shared<NameTableSet>();

    const QString stringsPath = QDir(installFolder).filePath(QStringLiteral("strings.txt"));
    QByteArray bytes;
    if (!ReadWholeFile(stringsPath, bytes)) {
        // Without the name tables the translation file is not read either: everything stays English.
        InstallNameTables(set);
        Prompt::current().information(QStringLiteral("Open gas file failed ") +
                                      QDir::toNativeSeparators(stringsPath));
        return;
    }
    set->strings = ParseStrings(SplitUtf16Lines(bytes));

    const int language = GetLanguageNumber();

    const QString translationPath = QDir(installFolder).filePath(QStringLiteral("translation.txt"));
    if (!ReadWholeFile(translationPath, bytes)) {
        SetTranslationDisabled(true);
        InstallNameTables(set);
        Prompt::current().information(QStringLiteral("Open translation file failed"));
        return;
    }
    TranslationTables translation = ParseTranslation(SplitUtf16Lines(bytes), language);
    set->languageNames = std::move(translation.languageNames);
    set->translations = std::move(translation.map);
    SetTranslationDisabled(translation.outcome != TranslationTables::Outcome::Translated);
    InstallNameTables(set);
    if (translation.outcome == TranslationTables::Outcome::NoHeaderEnd)
        Prompt::current().stop(QStringLiteral("Translation file has no data"),
                               QStringLiteral("Open File failed"));
}

int LanguageFromLocaleId(const QString& localeId)
{
    const QString id = localeId.toUpper();
    if (id == u"0411")
        return 1;
    if (id == u"0804" || id == u"0404" || id == u"0004" || id == u"0C04")
        return 5;
    if (id == u"0407" || id == u"0807" || id == u"0C07" || id == u"1007" || id == u"1407")
        return 2;
    if (id == u"0412")
        return 4;
    if (id == u"340A" || id == u"080A" || id == u"040A" || id == u"0C0A" || id == u"540A")
        return 6;
    return 0;
}

QString LocaleIdOf(const QLocale& locale)
{
    for (const LocaleEntry& e : kLocaleIds) {
        if (e.language == locale.language() &&
            (e.territory == QLocale::AnyTerritory || e.territory == locale.territory()))
            return QString::fromLatin1(e.id);
    }
    return QStringLiteral("0409");
}

int GetLanguageNumber()
{
    // Read again only when the profile has changed since the last call (the revision is taken before
    // the reads, so the write below makes the next call read once more).
    thread_local std::uint64_t revision = ~std::uint64_t(0);
    thread_local int number = 0;
    const std::uint64_t now = Profile::Revision();
    if (now == revision)
        return number;
    if (Profile::GetInt(kMiscSection, kLanguageEntry, kNoLanguageStored) == kNoLanguageStored)
        Profile::WriteInt(kMiscSection, kLanguageEntry, LanguageFromLocaleId(LocaleIdOf(QLocale())));
    number = Profile::GetInt(kMiscSection, kLanguageEntry, 0);
    revision = now;
    return number;
}

int LanguageCodePage(int languageNumber)
{
    switch (languageNumber) {
    case 1:
        return CodePage::kShiftJis;
    case 5:
        return CodePage::kGbk;
    case 4:
        return CodePage::kKorean;
    case 2:
    case 3:
        return CodePage::kAnsi;
    default:
        return CodePage::kUtf8;
    }
}

int GetLanguageCodePage()
{
    // Asked for at every text field written or read: the entry is read again only when the profile
    // has changed since (one copy per thread, no lock).
    thread_local std::uint64_t revision = ~std::uint64_t(0);
    thread_local int codePage = 0;
    const std::uint64_t now = Profile::Revision();
    if (now != revision) {
        codePage = LanguageCodePage(Profile::GetInt(kMiscSection, kLanguageEntry, 0));
        revision = now;
    }
    return codePage;
}

int LanguageFontIndex(int languageNumber)
{
    switch (languageNumber) {
    case 1:
        return 4; // Japanese
    case 5:
        return 6; // Chinese
    case 4:
        return 7; // Korean
    default:
        return 1;
    }
}

int GetLanguageFontIndex()
{
    return LanguageFontIndex(GetLanguageNumber());
}

QString GetLanguageName(int index)
{
    const auto tables = CurrentNameTables();
    return index >= 0 && index < tables->languageNames.size() ? tables->languageNames[index] : QString();
}

int GetLanguageCount()
{
    return int(CurrentNameTables()->languageNames.size());
}
