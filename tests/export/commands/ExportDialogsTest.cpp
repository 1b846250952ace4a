/*
 * Exercises three export dialogs by finding their controls by id, driving them with clicks and
 * checks, and reading the dialog's public results after accept(). The language number is written
 * to the profile before a dialog is built, because the mining and Shift-JIS choices show or hide
 * by it, and it is reset to 0 afterwards. Folder browsing answers come from a ScriptedChooser
 * queue, so each browse either picks the queued folder or, with none queued, is cancelled.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "controls/ControlId.h"
#include "export/ExportGraphDlg.h"
#include "export/ExportPrefs.h"
#include "export/ExportQR3.h"
#include "platform/Profile.h"
#include "platform/ScriptedChooser.h"

namespace {

// Looks a control up by id as type T; a miss records a non-fatal failure that names the id, and
// the pointer is returned as found.
template <typename T> T* Ctl(const QWidget& w, int id)
{
    T* c = FindControlAs<T>(&w, id);
    EXPECT_NE(c, nullptr) << id;
    return c;
}

// Must run before a dialog is constructed, since the expected visibility in each case follows the
// language stored here.
void SetLanguage(int n)
{
    Profile::WriteInt(QStringLiteral("Miscellaneous"), QStringLiteral("Language Number"), n);
}

} // namespace

// Which choices show by language and the no-mining flag; the clipboard box follows the JPEG choice.
TEST(ExportGraphDlg, ShowsAndEnablesByChoiceAndLanguage)
{
    // mining and shiftJis are the expected visibilities: language 0 shows mining unless noMining
    // is set, and language 1 hides mining but shows Shift-JIS.
    struct Case
    {
        int language;
        bool noMining;
        bool mining, shiftJis;
    } cases[] = {
        {0, false, true, false},  {0, true, false, false},  {1, false, false, true},
        {4, false, false, false}, {5, false, false, false}, {2, false, true, false},
    };
    for (const Case& c : cases) {
        SetLanguage(c.language);
        CExportGraphDlg dlg(c.noMining);
        dlg.show();
        auto* jpeg = Ctl<QRadioButton>(dlg, CExportGraphDlg::IDC_JPEG);
        auto* csv = Ctl<QRadioButton>(dlg, CExportGraphDlg::IDC_CSV);
        auto* clip = Ctl<QCheckBox>(dlg, CExportGraphDlg::IDC_CLIPBOARD);
        EXPECT_EQ(Ctl<QRadioButton>(dlg, CExportGraphDlg::IDC_MINING)->isVisible(), c.mining) << c.language;
        EXPECT_EQ(Ctl<QCheckBox>(dlg, CExportGraphDlg::IDC_SHIFT_JIS)->isVisible(), c.shiftJis) << c.language;
        EXPECT_TRUE(csv->isChecked());
        EXPECT_FALSE(clip->isEnabled());
        // Choosing JPEG enables the clipboard box and disables Shift-JIS, so the accepted flags
        // report JPEG plus clipboard only.
        jpeg->click();
        EXPECT_TRUE(clip->isEnabled());
        EXPECT_FALSE(Ctl<QCheckBox>(dlg, CExportGraphDlg::IDC_SHIFT_JIS)->isEnabled());
        clip->setChecked(true);
        dlg.accept();
        EXPECT_TRUE(dlg.jpegChosen && dlg.copyToClipboard && !dlg.csvChosen && !dlg.miningChosen);
        // The dialog stays live after accept(), so switching back to CSV must disable the
        // clipboard box again.
        csv->click();
        EXPECT_FALSE(clip->isEnabled());
    }
    SetLanguage(0);
}

// The preferences show the stored patterns (the locale's when empty) and write only the switches.
TEST(ExportPrefs, WritesTheSwitchesOnly)
{
    const QString section = QStringLiteral("Export Prefs Key");
    // Clearing the section leaves only a date pattern stored, so the time label must fall back to
    // the locale's pattern, hence the non-empty check.
    Profile::DeleteSection(section);
    Profile::WriteString(section, QStringLiteral("Date Format"), QStringLiteral("yyyy-MM-dd"));
    CExportPrefs dlg;
    EXPECT_EQ(Ctl<QLabel>(dlg, CExportPrefs::IDC_DATE_PATTERN)->text(), QStringLiteral("yyyy-MM-dd"));
    EXPECT_FALSE(Ctl<QLabel>(dlg, CExportPrefs::IDC_TIME_PATTERN)->text().isEmpty());
    for (int id :
         {CExportPrefs::IDC_INCLUDE_EVENTS, CExportPrefs::IDC_INCLUDE_HEADER, CExportPrefs::IDC_SPLIT})
        EXPECT_TRUE(Ctl<QCheckBox>(dlg, id)->isChecked());
    Ctl<QCheckBox>(dlg, CExportPrefs::IDC_INCLUDE_HEADER)->setChecked(false);
    dlg.accept();
    // Each default passed is the opposite of the expected value (header 1 versus 0, events 0
    // versus 1), so the checks pass only if the dialog wrote the keys.
    EXPECT_EQ(Profile::GetInt(section, QStringLiteral("Export Include Header"), 1), 0);
    EXPECT_EQ(Profile::GetInt(section, QStringLiteral("Export Include Events"), 0), 1);
    EXPECT_FALSE(Profile::Contains(section, QStringLiteral("Time Format")));
    Profile::DeleteSection(section);
}

// The QR3 dialog: "Export and email...." checked with the folder controls off; the caller's folder
// shown and returned unchanged; a cancelled browse keeps it, a picked folder replaces it.
TEST(ExportQR3, FolderChoice)
{
    ScriptedChooser chooser;
    CExportQR3 dlg;
    dlg.folder = QStringLiteral("/data/logs");
    dlg.show();
    auto* label = Ctl<QLabel>(dlg, CExportQR3::IDC_DIR);
    auto* browse = Ctl<QPushButton>(dlg, CExportQR3::IDC_BROWSE);
    EXPECT_TRUE(Ctl<QRadioButton>(dlg, CExportQR3::IDC_AND_EMAIL)->isChecked());
    EXPECT_EQ(label->text(), QStringLiteral("/data/logs"));
    EXPECT_FALSE(browse->isEnabled() || label->isEnabled() ||
                 Ctl<QLabel>(dlg, CExportQR3::IDC_DIR_LABEL)->isEnabled());
    Ctl<QRadioButton>(dlg, CExportQR3::IDC_TO_FILE)->click();
    EXPECT_TRUE(browse->isEnabled());
    // No answer is queued, so the browse is cancelled; the chooser still records the current
    // folder as its starting point.
    browse->click(); // cancelled
    EXPECT_EQ(dlg.folder, QStringLiteral("/data/logs"));
    ASSERT_EQ(chooser.folderQuestions, QStringList{QStringLiteral("/data/logs")});
    chooser.folderAnswers.push_back(QStringLiteral("/data/qr3/"));
    browse->click();
    EXPECT_EQ(label->text(), QStringLiteral("/data/qr3/"));
    dlg.accept();
    EXPECT_EQ(dlg.choice, 0);
    EXPECT_EQ(dlg.folder, QStringLiteral("/data/qr3/"));

    // Accepted with the default "and email" radio untouched, this gives choice 1, while the first
    // dialog switched to file output and gave 0.
    CExportQR3 untouched;
    untouched.folder = QStringLiteral("/x/y");
    untouched.show();
    untouched.accept();
    EXPECT_EQ(untouched.choice, 1);
    EXPECT_EQ(untouched.folder, QStringLiteral("/x/y"));
}
