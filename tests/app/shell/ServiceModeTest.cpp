// Service levels: the feature table, the access codes, the stored level 1, the service settings file
// and the version text.
#include <QProcess>
#include <gtest/gtest.h>

#include <set>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/ServiceIni.h"
#include "app/ServiceMode.h"
#include "app/VersionInfo.h"
#include "platform/Profile.h"

namespace {

// Passed as the iteration count to MakeAccessCodeEntry so that hashing five codes in each SetUp
// stays quick; the entries still verify, as the later tests show by matching codes against them.
constexpr int kFastIterations = 1000; // test entries only; deployments use the default

// Clears the section first so codes left by an earlier test cannot match. The code at index i is
// stored as "Access Code i+1", so its position in the list decides the level it grants. Each index
// gets its own salt.
void storeCodes(const QStringList& codes)
{
    Profile::DeleteSection(QString::fromLatin1(service::kSection));
    for (int i = 0; i < codes.size(); ++i) {
        const QByteArray salt = QByteArray("salt-") + QByteArray::number(i);
        Profile::WriteString(QString::fromLatin1(service::kSection),
                             QStringLiteral("Access Code %1").arg(i + 1),
                             service::MakeAccessCodeEntry(codes[i], salt, kFastIterations));
    }
}

// Reads the stored level-one flag, giving 0 when the entry is absent, as it is after the section
// is deleted.
int storedFlag()
{
    return Profile::GetInt(QString::fromLatin1(service::kSection),
                           QString::fromLatin1(service::kEnabledEntry), 0);
}

// SetUp resets the level before storing the five codes, so each test starts at level 0. TearDown
// removes the section, so suites without this fixture see no stored codes.
class ServiceModeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        service::SetLevel(0);
        storeCodes({QStringLiteral("4711"), QStringLiteral("0815"), QStringLiteral("3141"),
                    QStringLiteral("2718"), QStringLiteral("1618")});
    }
    void TearDown() override
    {
        service::SetLevel(0);
        Profile::DeleteSection(QString::fromLatin1(service::kSection));
    }
};

} // namespace

// Checks features -2 to 13, past the 0 to 10 range, so a feature out of range must be refused even
// at the levels that grant everything.
TEST(ServiceFeatures, EveryLevel)
{
    const std::set<int> all{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    const std::set<int> regional{0, 3, 5, 7};
    struct Case
    {
        int level;
        std::set<int> granted;
    };
    // Levels 1 and 999 grant all features, and levels 2 to 5 grant only 0, 3, 5 and 7. Levels 0
    // and 6, the negative level and 1000 grant none.
    const Case cases[] = {{0, {}},       {1, all},   {2, regional}, {3, regional}, {4, regional},
                          {5, regional}, {999, all}, {6, {}},       {-1, {}},      {1000, {}}};
    for (const Case& c : cases) {
        for (int feature = -2; feature <= 13; ++feature)
            EXPECT_EQ(service::LevelHasFeature(c.level, feature), c.granted.count(feature) == 1)
                << "level " << c.level << " feature " << feature;
    }
}

// Levels 1 and 2 share the plain suffix. Levels 3 to 5 append a region name directly after it,
// with no space.
TEST(ServiceFeatures, Titles)
{
    EXPECT_EQ(service::LevelTitle(0), QStringLiteral("Trelvix"));
    EXPECT_EQ(service::LevelTitle(1), QStringLiteral("Trelvix (Service)"));
    EXPECT_EQ(service::LevelTitle(2), QStringLiteral("Trelvix (Service)"));
    EXPECT_EQ(service::LevelTitle(3), QStringLiteral("Trelvix (Service)U.S."));
    EXPECT_EQ(service::LevelTitle(4), QStringLiteral("Trelvix (Service)EUROPE"));
    EXPECT_EQ(service::LevelTitle(5), QStringLiteral("Trelvix (Service)AUSNZ"));
}

TEST_F(ServiceModeTest, EachCodeSetsItsLevelAndOnlyLevelOneIsStored)
{
    const QStringList codes{"4711", "0815", "3141", "2718", "1618"};
    // Runs from level 5 down to 1, so each lower code replaces a higher current level. The flag
    // must read 0 after codes 5 to 2 and become 1 only when the level-one code, entered last, is
    // accepted.
    for (int level = 5; level >= 1; --level) {
        const service::CodeOutcome out = service::EnterCode(codes[level - 1]);
        EXPECT_EQ(out.level, level);
        EXPECT_EQ(out.message, QStringLiteral("--- Service Mode Enabled ---"));
        EXPECT_EQ(out.icon, 378u);
        EXPECT_EQ(service::Level(), level);
        EXPECT_EQ(storedFlag(), level == 1 ? 1 : 0);
    }
}

// A higher level entered after level 1 must leave the stored flag in place rather than clear it.
TEST_F(ServiceModeTest, LevelTwoAfterLevelOneKeepsTheStoredFlag)
{
    service::EnterCode(QStringLiteral("4711"));
    service::EnterCode(QStringLiteral("0815"));
    EXPECT_EQ(service::Level(), 2);
    EXPECT_EQ(storedFlag(), 1);
    EXPECT_TRUE(service::StoredLevelOneFlag());
}

TEST_F(ServiceModeTest, WrongCodesChangeNothing)
{
    // Starts at level 3 so the test can show that a refused code leaves a level that is already
    // set unchanged.
    service::EnterCode(QStringLiteral("3141"));
    // Codes with a leading or trailing space, one digit too many or too few, and an empty code all
    // fail, so matching neither trims the input nor accepts a prefix.
    for (const char* wrong : {"0000", " 4711", "4711 ", "", "47111", "471"}) {
        const service::CodeOutcome out = service::EnterCode(QString::fromLatin1(wrong));
        EXPECT_EQ(out.level, 0) << wrong;
        EXPECT_EQ(out.message, QStringLiteral("Incorrect Password"));
        EXPECT_EQ(out.icon, 370u);
        EXPECT_EQ(service::Level(), 3);
    }
}

TEST_F(ServiceModeTest, NoStoredCodesAcceptNothing)
{
    // Removes the codes SetUp stored. With no entries at all, even the empty code matches no
    // level.
    Profile::DeleteSection(QString::fromLatin1(service::kSection));
    for (const char* code : {"4711", "", "0000"})
        EXPECT_EQ(service::MatchAccessCode(QString::fromLatin1(code)), 0);
}

TEST(ServiceCodes, MalformedEntriesNeverMatch)
{
    // The entry is made with salt "s". The check below shows the plain code does not appear in the
    // stored value.
    const QString good = service::MakeAccessCodeEntry(QStringLiteral("1234"), "s", kFastIterations);
    EXPECT_TRUE(service::AccessCodeMatches(QStringLiteral("1234"), good));
    EXPECT_FALSE(good.contains(QStringLiteral("1234")));
    // The bad entries are: a bare code, an empty hash, iteration counts of 0 and 999999999 next to
    // a real hash, another scheme name, and a hash of "zz". section(3) takes the real hash, and
    // section(0, 2) takes the first three fields.
    const QString bad[] = {
        QStringLiteral("1234"),
        QStringLiteral("pbkdf2-sha256$1000$73$"),
        QStringLiteral("pbkdf2-sha256$0$73$") + good.section(QLatin1Char('$'), 3),
        QStringLiteral("pbkdf2-sha256$999999999$73$") + good.section(QLatin1Char('$'), 3),
        QStringLiteral("md5$1000$73$00"),
        good.section(QLatin1Char('$'), 0, 2) + QStringLiteral("$zz"),
    };
    for (const QString& entry : bad)
        EXPECT_FALSE(service::AccessCodeMatches(QStringLiteral("1234"), entry)) << entry.toStdString();
}

TEST(ServiceSettingsFile, DefaultKeyReadsExistingFiles)
{
    // "A@" scrambled with the key the files have always been made with.
    EXPECT_EQ(servicesettings::Descramble(QByteArray("\xB2\xA5"), {}), QStringLiteral("A@"));
    // A scramble followed by a descramble with an empty key must return the plain text, spaces and
    // '@' separators included.
    const QString plain = QStringLiteral("FLT0.25@D_50 12 34@D_200 5@");
    EXPECT_EQ(servicesettings::Descramble(servicesettings::Scramble(plain, {}), {}), plain);
}

TEST(ServiceSettingsFile, Lookups)
{
    // FindValue returns the whole item, name and value, up to the next '@' or the end. The last
    // item, D_1000, has no trailing '@' and must still be found.
    const QString plain = QStringLiteral("D_50=1,2,3@D_200=9@D_1000=7");
    EXPECT_EQ(servicesettings::FindValue(plain, QStringLiteral("D_50")), QStringLiteral("D_50=1,2,3"));
    EXPECT_EQ(servicesettings::FindValue(plain, QStringLiteral("D_1000")), QStringLiteral("D_1000=7"));
    EXPECT_EQ(servicesettings::FindValue(plain, QStringLiteral("D_Other")), QString());
    // An empty name matches nothing, and the name must match case exactly.
    EXPECT_EQ(servicesettings::FindValue(plain, QString()), QString());
    EXPECT_EQ(servicesettings::FindValue(plain, QStringLiteral("d_50")), QString());
}

TEST(ServiceSettingsFile, ReadFromTheInstallFolderWithTheConfiguredKey)
{
    QTemporaryDir install;
    const QByteArray previous = qgetenv("TRELVIX_INSTALL_DIR");
    // Points the install folder at the temporary directory. The previous value is put back at the
    // end.
    qputenv("TRELVIX_INSTALL_DIR", install.path().toUtf8());
    EXPECT_EQ(service::GetServiceIniValue(QStringLiteral("FLT")), QString()); // no file

    QFile f(install.path() + QStringLiteral("/QelServ.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file is scrambled with the default key, which is the one the service reads with while no
    // key entry is set.
    f.write(servicesettings::Scramble(QStringLiteral("FLT3@D_Other 0A 0B@"), {}));
    f.close();
    EXPECT_EQ(service::GetServiceIniValue(QStringLiteral("FLT")), QStringLiteral("FLT3"));
    EXPECT_EQ(service::GetServiceIniValue(QStringLiteral("D_Other")), QStringLiteral("D_Other 0A 0B"));

    // Another key in the setting: the same file no longer reads.
    Profile::WriteString(QString::fromLatin1(service::kSection),
                         QString::fromLatin1(service::kSettingsKeyEntry), QStringLiteral("abcdef"));
    EXPECT_EQ(service::GetServiceIniValue(QStringLiteral("FLT")), QString());
    // Removing the entry brings back the default key for the tests that follow.
    Profile::DeleteEntry(QString::fromLatin1(service::kSection),
                         QString::fromLatin1(service::kSettingsKeyEntry));
    qputenv("TRELVIX_INSTALL_DIR", previous);
}

TEST(ServiceSettingsFile, ReadFromTheFileTheProfileNamesInPlaceOfTheInstallFolders)
{
    // A site's or a trial's file elsewhere (the simulator's Type D names one beside its profile).
    QTemporaryDir install, elsewhere;
    const QByteArray previous = qgetenv("TRELVIX_INSTALL_DIR");
    qputenv("TRELVIX_INSTALL_DIR", install.path().toUtf8());
    const auto write = [](const QString& path, const QString& plain) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(servicesettings::Scramble(plain, {}));
    };
    write(install.path() + QStringLiteral("/QelServ.ini"), QStringLiteral("FLT installed@"));
    const QString trial = elsewhere.path() + QStringLiteral("/QelServ.ini");
    write(trial, QStringLiteral("FLT trial@"));
    const QString section = QString::fromLatin1(service::kSection);
    const QString entry = QString::fromLatin1(service::kSettingsFileEntry);

    // With no file entry in the profile, the path is QelServ.ini in the install folder.
    EXPECT_EQ(service::SettingsFilePath(), install.path() + QStringLiteral("/QelServ.ini"));
    EXPECT_EQ(service::GetServiceIniValue(QStringLiteral("FLT")), QStringLiteral("FLT installed"));
    // Once the profile names the trial file, both the path and the lookups follow it in place of
    // the install folder.
    Profile::WriteString(section, entry, trial);
    EXPECT_EQ(service::SettingsFilePath(), trial);
    EXPECT_EQ(service::GetServiceIniValue(QStringLiteral("FLT")), QStringLiteral("FLT trial"));
    // A named file that is not there reads nothing (the install folder's is not used in its place).
    Profile::WriteString(section, entry, elsewhere.path() + QStringLiteral("/missing.ini"));
    EXPECT_EQ(service::GetServiceIniValue(QStringLiteral("FLT")), QString());
    Profile::DeleteEntry(section, entry);
    qputenv("TRELVIX_INSTALL_DIR", previous);
}

TEST(VersionInfo, VersionTextIsNormalised)
{
    using kestrane::windows::CVersionInfo;
    // Comma-and-space separators become dots and surrounding spaces are trimmed. Text that already
    // uses dots stays as it is.
    EXPECT_EQ(CVersionInfo::NormaliseVersion(QStringLiteral("2, 0, 1, 7")), QStringLiteral("2.0.1.7"));
    EXPECT_EQ(CVersionInfo::NormaliseVersion(QStringLiteral(" 1, 1, 0, 4 ")), QStringLiteral("1.1.0.4"));
    EXPECT_EQ(CVersionInfo::NormaliseVersion(QStringLiteral("3.2")), QStringLiteral("3.2"));
    const CVersionInfo info;
    EXPECT_EQ(info.ProductName(), QStringLiteral("Trelvix"));
    EXPECT_FALSE(info.ProductVersion().isEmpty());
}

TEST(ServiceModeCodes, DeploymentScriptMakesEntriesTheProgramAccepts)
{
    // scripts/service-code is how a deployment makes the stored value of a code.
    QProcess script;
    script.start(QStringLiteral("python3"), {QStringLiteral(TRELVIX_SOURCE_DIR "/scripts/service-code")});
    // If python3 cannot be started within five seconds, the test is skipped rather than failed.
    if (!script.waitForStarted(5000))
        GTEST_SKIP() << "python3 is not installed";
    // The code goes in on standard input with a newline. Closing the write channel lets the script
    // see the end of its input.
    script.write("Seal-7734\n");
    script.closeWriteChannel();
    ASSERT_TRUE(script.waitForFinished(30000));
    ASSERT_EQ(script.exitCode(), 0);
    // The output is trimmed so the trailing newline does not become part of the entry.
    const QString entry = QString::fromLatin1(script.readAllStandardOutput()).trimmed();
    EXPECT_FALSE(entry.contains(QStringLiteral("Seal-7734"))) << "the code itself is never printed";
    EXPECT_TRUE(service::AccessCodeMatches(QStringLiteral("Seal-7734"), entry));
    // A code that differs only in its last character must be refused by the same entry.
    EXPECT_FALSE(service::AccessCodeMatches(QStringLiteral("Seal-7735"), entry));
}
