// The miscellaneous and language pages: filling from the profile, OK, and the changes that need a
// restart (font, size, language), with the chart's Japanese resource file.
#include "tests/app/prefs/PrefsTestSupport.h"

#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QTemporaryDir>

#include "app/prefs/PrefsLanguage.h"
#include "app/prefs/PrefsMisc.h"
#include "controls/FontCombo.h"
#include "controls/FontFallback.h"
#include "controls/TipWnd.h"

namespace {

const QString kRestartQuestion = "You will need to restart Trelvix before changes can take affect.  Would "
                                 "you like to restart Trelvix now?";

class PrefsMiscTest : public PrefsFixture
{
protected:
    std::unique_ptr<CPrefsSheet> ShowMisc()
    {
        auto sheet = OpenSheet();
        page = sheet->MiscPage();
        return sheet;
    }
    QComboBox* Sizes() { return Control<QComboBox>(page, 1518); }
    CFontCombo* Fonts() { return Control<CFontCombo>(page, 1516); }

    CPrefsMisc* page = nullptr;
};

} // namespace

TEST_F(PrefsMiscTest, FilledFromTheProfileAndStoredOnOk)
{
    Profile::WriteInt("Miscellaneous", "Main Program Font Size", 9);
    Profile::WriteInt("Miscellaneous", "Message Display Time", 4);
    Profile::WriteInt("Miscellaneous", "Show Email Program Selection", 1);
    Profile::WriteInt("Communications", "User cal warning", 0);
    Profile::WriteInt("Communications", "Time check tolerence", 11);
    auto sheet = ShowMisc();
    EXPECT_EQ(Sizes()->count(), 28);
    EXPECT_EQ(Sizes()->currentText(), "9");
    EXPECT_EQ(Control<QLineEdit>(page, 1415)->text(), "4");
    EXPECT_TRUE(Control<QCheckBox>(page, 1504)->isChecked());
    EXPECT_FALSE(Control<QCheckBox>(page, 1491)->isChecked());
    EXPECT_TRUE(Control<QCheckBox>(page, 1492)->isChecked());
    EXPECT_FALSE(Control<QCheckBox>(page, 1599)->isChecked());
    auto* tolerance = Control<QComboBox>(page, 1534);
    EXPECT_EQ(tolerance->count(), 12);
    EXPECT_EQ(tolerance->currentText(), "11 hours");
    EXPECT_EQ(Control<QCheckBox>(page, 1491)->text(), "Show user calibration warning");
    EXPECT_EQ(Control<QGroupBox>(page, 1535)->title(), "Time Compare on Quorel Connection");

    Control<QCheckBox>(page, 1491)->setChecked(true);
    Control<QCheckBox>(page, 1492)->setChecked(false);
    Control<QCheckBox>(page, 1599)->setChecked(true);
    Control<QLineEdit>(page, 1415)->setText("0");
    tolerance->setCurrentIndex(1);
    ASSERT_TRUE(sheet->PressOk());
    EXPECT_EQ(Profile::GetInt("Communications", "User cal warning", -1), 1);
    EXPECT_EQ(Profile::GetInt("Communications", "Factory cal warning", -1), 0);
    EXPECT_EQ(Profile::GetInt("Miscellaneous", "Auto Update Software", -1), 1);
    EXPECT_EQ(Profile::GetInt("Miscellaneous", "Message Display Time", -1), 0);
    EXPECT_EQ(Profile::GetInt("Communications", "Time check tolerence", -1), 1);
    EXPECT_EQ(Profile::GetInt("Miscellaneous", "Main Program Font Size", -1), 9);
    EXPECT_FALSE(Profile::Contains("Miscellaneous", "Main Program Font")); // written only on a change
    EXPECT_FALSE(host.restart);
}

TEST_F(PrefsMiscTest, SizeChangeAnsweredYesRestarts)
{
    Profile::WriteInt("Communications", "User cal warning", 1);
    auto sheet = ShowMisc();
    EXPECT_EQ(Sizes()->currentText(), "14");
    // The same size again asks nothing.
    page->OnSizeChanged();
    EXPECT_TRUE(prompt.calls().empty());

    Control<QCheckBox>(page, 1491)->setChecked(false); // not written by the restart
    Control<QLineEdit>(page, 1415)->setText("6");
    Sizes()->setCurrentIndex(11);
    prompt.queueAnswer(Prompt::Answer::Yes);
    page->OnSizeChanged();
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_EQ(prompt.calls()[0].text, kRestartQuestion);
    EXPECT_EQ(prompt.calls()[0].caption, "Restart Trelvix");
    EXPECT_TRUE(sheet->IsEndedForRestart());
    EXPECT_TRUE(host.restart);
    EXPECT_EQ(Profile::GetInt("Miscellaneous", "Miscellaneous Restart", 0), 1);
    EXPECT_EQ(Profile::GetInt("Miscellaneous", "Main Program Font Size", -1), 12);
    EXPECT_EQ(Profile::GetInt("Miscellaneous", "Message Display Time", -1), 6);
    EXPECT_EQ(Profile::GetInt("Communications", "User cal warning", -1), 1);
}

TEST_F(PrefsMiscTest, SizeChangeAnsweredNoIsStoredByOk)
{
    auto sheet = ShowMisc();
    Sizes()->setCurrentIndex(19);
    page->OnSizeChanged();
    EXPECT_FALSE(Profile::Contains("Miscellaneous", "Main Program Font Size"));
    EXPECT_FALSE(host.restart);
    // A size typed over the list: a size 1..28 counts, anything else keeps the stored size.
    Sizes()->setEditText("abc");
    ASSERT_TRUE(sheet->PressOk());
    EXPECT_EQ(Profile::GetInt("Miscellaneous", "Main Program Font Size", -1), 14);
    EXPECT_FALSE(Profile::Contains("Miscellaneous", "Miscellaneous Restart"));
}

TEST_F(PrefsMiscTest, FontChangeIsWrittenAtOnceAndAsksForRestart)
{
    auto sheet = ShowMisc();
    ASSERT_GE(Fonts()->count(), 2);
    const int other = Fonts()->currentText() == Fonts()->itemText(0) ? 1 : 0;
    const QString face = Fonts()->itemText(other);
    Fonts()->setCurrentIndex(other);
    page->OnFontChanged(); // answered No
    EXPECT_EQ(Profile::GetString("Miscellaneous", "Main Program Font"), face);
    EXPECT_EQ(prompt.calls().size(), 1u);
    EXPECT_FALSE(host.restart);

    prompt.queueAnswer(Prompt::Answer::Yes);
    page->OnFontChanged();
    EXPECT_TRUE(sheet->IsEndedForRestart());
    EXPECT_EQ(Profile::GetInt("Miscellaneous", "Miscellaneous Restart", 0), 1);
    EXPECT_EQ(Profile::GetInt("Miscellaneous", "Main Program Font Size", -1), 14);
}

TEST_F(PrefsMiscTest, MissingFaceShowsItsInstalledStandIn)
{
    Profile::WriteString("Miscellaneous", "Main Program Font", "MS Sans Serif");
    auto sheet = ShowMisc();
    const QString standIn = InstalledFaceFor("MS Sans Serif");
    if (Fonts()->findText(standIn, Qt::MatchFixedString) < 0)
        GTEST_SKIP() << "no listed stand-in on this machine";
    EXPECT_EQ(Fonts()->currentText().toLower(), standIn.toLower());
    EXPECT_EQ(page->InitialFont(), Fonts()->currentText());
    // Choosing the face shown asks nothing and writes nothing.
    page->OnFontChanged();
    EXPECT_TRUE(prompt.calls().empty());
    EXPECT_EQ(Profile::GetString("Miscellaneous", "Main Program Font"), "MS Sans Serif");
}

namespace {

class PrefsLanguageTest : public PrefsFixture
{
protected:
    std::unique_ptr<CPrefsSheet> ShowLanguage()
    {
        host.installFolder = install.path();
        auto sheet = OpenSheet();
        EXPECT_TRUE(sheet->SetActivePage(CPrefsSheet::kLanguagePage));
        page = sheet->LanguagePage();
        return sheet;
    }
    QComboBox* Languages() { return Control<QComboBox>(page, 1096); }
    bool InInstall(const char* name) const
    {
        return QFile::exists(install.filePath(QString::fromLatin1(name)));
    }
    void Touch(const char* name)
    {
        QFile f(install.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    QTemporaryDir install;
    CPrefsLanguage* page = nullptr;
};

} // namespace

TEST_F(PrefsLanguageTest, ListsTheLanguagesAndSelectsTheStoredOne)
{
    Profile::WriteInt("Miscellaneous", "Language Number", 2);
    auto sheet = ShowLanguage();
    ASSERT_EQ(Languages()->count(), GetLanguageCount());
    EXPECT_EQ(Languages()->itemText(0), GetLanguageName(0));
    EXPECT_EQ(Languages()->currentIndex(), 2);
    EXPECT_EQ(Control<QPushButton>(page, 2016)->text(), "Set Language");
    // The page has no OK step.
    Languages()->setCurrentIndex(3);
    ASSERT_TRUE(sheet->PressOk());
    EXPECT_EQ(Profile::GetInt("Miscellaneous", "Language Number", -1), 2);
}

TEST_F(PrefsLanguageTest, AnsweredNoThenSetLanguageStoresWithoutRestart)
{
    auto sheet = ShowLanguage();
    ASSERT_GE(Languages()->count(), 3);
    Languages()->setCurrentIndex(2);
    page->OnLanguageChanged();
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_EQ(prompt.calls()[0].text, kRestartQuestion);
    EXPECT_EQ(Profile::GetInt("Miscellaneous", "Language Number", -1), 0);
    page->OnLanguageChanged(); // the same choice again asks nothing
    EXPECT_EQ(prompt.calls().size(), 1u);
    Control<QPushButton>(page, 2016)->click();
    EXPECT_EQ(Profile::GetInt("Miscellaneous", "Language Number", -1), 2);
    EXPECT_FALSE(host.restart);
    EXPECT_FALSE(Profile::Contains("Miscellaneous", "Miscellaneous Restart"));
}

TEST_F(PrefsLanguageTest, AnsweredYesStoresAndRestarts)
{
    auto sheet = ShowLanguage();
    Languages()->setCurrentIndex(3);
    prompt.queueAnswer(Prompt::Answer::Yes);
    page->OnLanguageChanged();
    EXPECT_EQ(Profile::GetInt("Miscellaneous", "Language Number", -1), 3);
    EXPECT_EQ(Profile::GetInt("Miscellaneous", "Miscellaneous Restart", 0), 1);
    EXPECT_TRUE(host.restart);
    EXPECT_TRUE(sheet->IsEndedForRestart());
}

TEST_F(PrefsLanguageTest, JapaneseMovesTheChartResourceIntoUseAndBack)
{
    Touch("enPE932b.dll");
    auto sheet = ShowLanguage();
    Languages()->setCurrentIndex(1);
    page->OnLanguageChanged();
    EXPECT_TRUE(InInstall("PE932b.dll"));
    EXPECT_FALSE(InInstall("enPE932b.dll"));
    Languages()->setCurrentIndex(0);
    page->OnLanguageChanged();
    EXPECT_TRUE(InInstall("enPE932b.dll"));
    EXPECT_FALSE(InInstall("PE932b.dll"));
    EXPECT_EQ(prompt.calls().size(), 2u); // each answered No: the file moves whatever the answer
}

TEST_F(PrefsLanguageTest, ChartResourceThatCannotMoveSkipsTheQuestion)
{
    Touch("enPE932b.dll");
    Touch("PE932b.dll");
    auto sheet = ShowLanguage();
    Languages()->setCurrentIndex(1);
    page->OnLanguageChanged();
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_EQ(prompt.calls()[0].kind, "stop");
    EXPECT_TRUE(InInstall("enPE932b.dll"));
    EXPECT_TRUE(InInstall("PE932b.dll"));
    EXPECT_FALSE(host.restart);
}
