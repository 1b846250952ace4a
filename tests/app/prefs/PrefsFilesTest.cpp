// The files page: folder lists and their rules, separators and their locale defaults, the open
// options and prompts with their shared defaults, the recent-sessions range.
#include "tests/app/prefs/PrefsTestSupport.h"

#include <QGroupBox>
#include <QPushButton>

#include "app/prefs/PrefsFiles.h"

namespace {

class PrefsFilesTest : public PrefsFixture
{
protected:
    std::unique_ptr<CPrefsSheet> ShowFiles(const QLocale& locale = QLocale(QLocale::English,
                                                                           QLocale::UnitedKingdom))
    {
        auto sheet = std::make_unique<CPrefsSheet>("Application Preferences", nullptr, 0, host);
        sheet->FilesPage()->SetLocale(locale);
        sheet->OnInitDialog();
        EXPECT_TRUE(sheet->SetActivePage(CPrefsSheet::kFilesPage));
        page = sheet->FilesPage();
        return sheet;
    }
    QComboBox* List(int id) { return Control<QComboBox>(page, id); }
    static QStringList Stored(const QString& format)
    {
        QStringList entries;
        for (int i = 0; i < 5; ++i)
            entries << Profile::GetString("File", QString(format).replace("%d", QString::number(i)),
                                          "<none>");
        return entries;
    }
    static void StoreFolders(const QString& ext, const QStringList& folders, int chosen)
    {
        for (int i = 0; i < folders.size(); ++i)
            Profile::WriteString("File", ext + " Default Directory " + QString::number(i), folders[i]);
        Profile::WriteInt("File", ext + " Default Directory chosen", chosen);
    }

    CPrefsFiles* page = nullptr;
};

} // namespace

TEST_F(PrefsFilesTest, FreshProfileShowsDefaults)
{
    auto sheet = ShowFiles();
    const struct
    {
        int id;
        const char* folder;
    } kinds[] = {
        {1098, "qelFiles"}, {1103, "qrgFiles"}, {1104, "mlgFiles"}, {1110, "cfgFiles"}, {1105, "csvFiles"}};
    for (const auto& k : kinds) {
        const QString folder = "/home/operator/.local/share/Trelvix/" + QString::fromLatin1(k.folder) + "/";
        EXPECT_EQ(Items(List(k.id)), QStringList(5, folder)) << k.id;
        EXPECT_EQ(List(k.id)->currentIndex(), 0) << k.id;
    }
    EXPECT_EQ(Items(List(1100)), (QStringList{",", ".", ";", ":"}));
    EXPECT_EQ(List(1100)->currentIndex(), 0);
    EXPECT_EQ(List(1106)->currentIndex(), 1);
    EXPECT_EQ(List(1107)->currentIndex(), 0);
    EXPECT_TRUE(List(1107)->isHidden());
    // The session selector's defaults: no save prompt for a download, open no session by itself.
    EXPECT_FALSE(Control<QCheckBox>(page, 1099)->isChecked());
    EXPECT_TRUE(Control<QRadioButton>(page, 1837)->isChecked());
    EXPECT_EQ(Control<QLineEdit>(page, 1415)->text(), "1");
    EXPECT_EQ(Control<QLineEdit>(page, 1115)->text(), "7");
    EXPECT_EQ(Control<QGroupBox>(page, 1561)->title(), "CSV Export - File Format");

    ASSERT_TRUE(sheet->PressOk());
    EXPECT_EQ(Stored(".qel Default Directory %d"),
              QStringList(5, "/home/operator/.local/share/Trelvix/qelFiles/"));
    EXPECT_EQ(Stored("Comma Separator %d"), (QStringList{",", ".", ";", ":", ""}));
    EXPECT_EQ(Profile::GetInt("File", "Comma Separator chosen", -1), 0);
    EXPECT_EQ(Profile::GetInt("File", "Decimal Separator chosen", -1), 1);
    EXPECT_EQ(Profile::GetInt("File", "Thousands Separator chosen", -1), 0);
    EXPECT_EQ(Profile::GetInt("File", "Open QEL Options", -1), 2);
    EXPECT_EQ(Profile::GetInt("File", "Prompt User to Save .qel", -1), 0);
    EXPECT_EQ(Profile::GetInt("File", "Prompt User to Save .qrg files", -1), 0);
    EXPECT_EQ(Profile::GetInt("File", "Open Recent QEL Files Total", -1), 1);
    EXPECT_EQ(Profile::GetInt("File", "Max age of log to expand", -1), 7);
    EXPECT_EQ(Profile::GetInt("File", "Open selection classic", -1), 0);
}

TEST_F(PrefsFilesTest, DecimalCommaLocaleChoosesSemicolonList)
{
    auto sheet = ShowFiles(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(List(1100)->currentIndex(), 2);
    EXPECT_EQ(List(1106)->currentIndex(), 0);
}

TEST_F(PrefsFilesTest, StoredValuesFillTheControlsAndOkWritesThemBack)
{
    StoreFolders(".qrg", {"/a/", "/b/", "", "/c/"}, 2);
    Profile::WriteString("File", "Comma Separator 4", "|");
    Profile::WriteInt("File", "Comma Separator chosen", 4);
    Profile::WriteInt("File", "Open QEL Options", 0);
    Profile::WriteInt("File", "Open Recent QEL Files Total", 3);
    Profile::WriteInt("File", "Prompt User to Save .qel", 1);
    Profile::WriteInt("File", "Max age of log to expand", 30);
    auto sheet = ShowFiles();
    // Empty entries are skipped; the fifth entry is missing and takes the default.
    EXPECT_EQ(Items(List(1103)),
              (QStringList{"/a/", "/b/", "/c/", "/home/operator/.local/share/Trelvix/qrgFiles/"}));
    EXPECT_EQ(List(1103)->currentText(), "/c/");
    EXPECT_EQ(List(1100)->currentText(), "|");
    EXPECT_TRUE(Control<QRadioButton>(page, 1420)->isChecked());
    EXPECT_TRUE(Control<QCheckBox>(page, 1099)->isChecked());

    Control<QRadioButton>(page, 1421)->setChecked(true);
    Control<QCheckBox>(page, 1119)->setChecked(true);
    ASSERT_TRUE(sheet->PressOk());
    EXPECT_EQ(Stored(".qrg Default Directory %d"),
              (QStringList{"/a/", "/b/", "/c/", "/home/operator/.local/share/Trelvix/qrgFiles/", ""}));
    EXPECT_EQ(Profile::GetInt("File", ".qrg Default Directory chosen", -1), 2);
    EXPECT_EQ(Profile::GetInt("File", "Comma Separator chosen", -1), 4);
    EXPECT_EQ(Profile::GetInt("File", "Open QEL Options", -1), 1);
    EXPECT_EQ(Profile::GetInt("File", "Open Recent QEL Files Total", -1), 3);
    EXPECT_EQ(Profile::GetInt("File", "Prompt User to Save .qrg files", -1), 1);
    EXPECT_EQ(Profile::GetInt("File", "Max age of log to expand", -1), 30);
}

TEST_F(PrefsFilesTest, BrowsePutsTheChosenFolderOnTop)
{
    StoreFolders(".qel", {"/1/", "/2/", "/3/", "/4/", "/5/"}, 1);
    host.folderAnswers = {"/data/logs"};
    auto sheet = ShowFiles();
    Control<QPushButton>(page, 1101)->click();
    EXPECT_EQ(host.pickerTitles, QStringList{"Select a folder for storing QEL files"});
    EXPECT_EQ(List(1098)->currentIndex(), 0);
    EXPECT_EQ(List(1098)->currentText(), "/data/logs/");
    ASSERT_TRUE(sheet->PressOk());
    EXPECT_EQ(Stored(".qel Default Directory %d"), (QStringList{"/data/logs/", "/1/", "/2/", "/3/", "/4/"}));
    EXPECT_EQ(Profile::GetInt("File", ".qel Default Directory chosen", -1), 0);
}

TEST_F(PrefsFilesTest, BrowseCancelledPutsTheSelectedFolderOnTopAgain)
{
    StoreFolders(".csv", {"/1/", "/2/"}, 1);
    auto sheet = ShowFiles();
    page->OnBrowse(1109);
    EXPECT_EQ(host.pickerTitles, QStringList{"Select a folder for storing CSV files"});
    EXPECT_EQ(Items(List(1105)).mid(0, 3), (QStringList{"/2/", "/1/", "/2/"}));
    EXPECT_EQ(List(1105)->currentIndex(), 0);

    // Nothing selected and nothing chosen: no empty entry.
    List(1105)->setCurrentIndex(-1);
    const int count = List(1105)->count();
    page->OnBrowse(1109);
    EXPECT_EQ(List(1105)->count(), count);
}

TEST_F(PrefsFilesTest, TypedFolderIsStoredOnTopAndChosen)
{
    auto sheet = ShowFiles();
    List(1110)->setEditText("/typed/cfg/");
    ASSERT_TRUE(sheet->PressOk());
    EXPECT_EQ(Profile::GetString("File", ".cfg Default Directory 0"), "/typed/cfg/");
    EXPECT_EQ(Profile::GetString("File", ".cfg Default Directory 1"),
              "/home/operator/.local/share/Trelvix/cfgFiles/");
    EXPECT_EQ(Profile::GetInt("File", ".cfg Default Directory chosen", -1), 0);
}

TEST_F(PrefsFilesTest, SixthFolderMovesToTheTop)
{
    StoreFolders(".mlg", {"/1/", "/2/", "/3/", "/4/", "/5/"}, 0);
    host.folderAnswers = {"/new"};
    auto sheet = ShowFiles();
    page->OnBrowse(1108);           // the list now holds six folders
    List(1104)->setCurrentIndex(5); // the old fifth, now sixth
    ASSERT_TRUE(sheet->PressOk());
    EXPECT_EQ(Stored(".mlg Default Directory %d"), (QStringList{"/5/", "/new/", "/1/", "/2/", "/3/"}));
    EXPECT_EQ(Profile::GetInt("File", ".mlg Default Directory chosen", -1), 0);
}

TEST_F(PrefsFilesTest, RecentSessionsRange)
{
    const struct
    {
        const char* text;
        bool accepted;
        const char* message;
    } cases[] = {
        {"0", false, "Enter an integer between 1 and 100."},
        {"101", false, "Enter an integer between 1 and 100."},
        {"", false, "Enter an integer."},
        {"1", true, ""},
        {"100", true, ""},
    };
    for (const auto& c : cases) {
        prompt.clear();
        auto sheet = ShowFiles();
        Control<QLineEdit>(page, 1415)->setText(QString::fromLatin1(c.text));
        EXPECT_EQ(sheet->SetActivePage(CPrefsSheet::kMiscPage), c.accepted) << c.text;
        EXPECT_EQ(sheet->PressOk(), c.accepted) << c.text;
        if (c.accepted) {
            EXPECT_EQ(Profile::GetInt("File", "Open Recent QEL Files Total", -1), QString(c.text).toInt());
            EXPECT_TRUE(prompt.calls().empty());
        } else {
            ASSERT_EQ(prompt.calls().size(), 2u) << c.text;
            EXPECT_EQ(prompt.calls()[0].text, c.message);
            EXPECT_EQ(sheet->GetActivePage(), page);
            EXPECT_FALSE(Profile::Contains("File", "Open Recent QEL Files Total"));
        }
    }
}

TEST_F(PrefsFilesTest, UnreadableHiddenMaxAgePassesThroughWithoutLockingThePage)
{
    // The oldest-log field is hidden, so the user cannot mend a stored value it cannot hold: the page
    // must still be left and stored, with the value passed through unchanged.
    Profile::WriteInt("File", "Max age of log to expand", -1);
    auto sheet = ShowFiles();
    EXPECT_TRUE(sheet->SetActivePage(CPrefsSheet::kMiscPage));
    EXPECT_TRUE(sheet->PressOk());
    EXPECT_TRUE(prompt.calls().empty());
    EXPECT_EQ(Profile::GetInt("File", "Max age of log to expand", 0), -1);
}
