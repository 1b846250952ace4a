// The folder pickers: Select and Enter rules, whole-path creation, failure texts, name completion.
// The dialog is never shown; its rules run on their own and through CDirDialog's entry points.
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "controls/ControlId.h"
#include "controls/DirDialog.h"
#include "controls/FolderDialog.h"
#include "controls/FolderRules.h"
#include "platform/ScriptedPrompt.h"

namespace {

// A temporary folder with: "Program Files/", "Programmes/", "PROGRA~1/" is absent; "Data/",
// "DOCS/", "readme.txt".
class FolderFixture : public ::testing::Test
{
protected:
    // Only the "Program Files", "Data" and "DOCS" folders and one file are created, which is why
    // "Prog" finds a single folder in MatchingFoldersOnDisk.
    void SetUp() override
    {
        // QTemporaryDir removes the whole tree when the fixture is destroyed.
        ASSERT_TRUE(tmp.isValid());
        root = tmp.path();
        QDir(root).mkpath("Program Files");
        QDir(root).mkpath("Data");
        QDir(root).mkpath("DOCS");
        QFile f(root + "/readme.txt");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file already exists once open succeeds; it closes as f leaves scope, before the test
        // body runs.
        f.write("x");
    }
    QTemporaryDir tmp;
    QString root;
};

} // namespace

// CheckSelectFolder judges text typed relative to root and returns Accept, Refuse with a message,
// or AskCreate with a question.
TEST_F(FolderFixture, SelectRuleTable)
{
    struct
    {
        const char* typed;
        FolderVerdictKind kind;
        // Each expected message is the typed text, a newline and this tail, for example
        // "readme.txt\nThis is a file not a directory.".
        const char* messageTail; // after the typed text and "\n"
    } cases[] = {
        {"", FolderVerdictKind::Accept, nullptr},
        {"\\", FolderVerdictKind::Accept, nullptr},
        {"Data", FolderVerdictKind::Accept, nullptr},
        {"Data/", FolderVerdictKind::Accept, nullptr},
        {"readme.txt", FolderVerdictKind::Refuse, "This is a file not a directory."},
        {"\\\\", FolderVerdictKind::Refuse, "This is not a valid folder."},
        {"\\\\server\\share", FolderVerdictKind::Refuse, "This is not a valid folder."},
        {"Q:", FolderVerdictKind::Refuse, "The drive is invalid."},
        {"Q:\\", FolderVerdictKind::Refuse, "The drive is invalid."},
        {"Q:\\Logs", FolderVerdictKind::Refuse, "The drive is invalid."},
        {"New/Deeper", FolderVerdictKind::AskCreate,
         "This folder does not exist.\n\nDo you want to create it?"},
    };
    for (const auto& c : cases) {
        const FolderVerdict v = CheckSelectFolder(QString::fromUtf8(c.typed), root);
        EXPECT_EQ(v.kind, c.kind) << c.typed;
        // Accepted entries have no tail, so only their kind is compared.
        if (c.messageTail) {
            EXPECT_EQ(v.message, QString::fromUtf8(c.typed) + "\n" + QString::fromUtf8(c.messageTail))
                << c.typed;
        }
    }
    // Empty text accepts the folder being browsed, in its cleaned form.
    EXPECT_EQ(CheckSelectFolder("", root).path, QDir::cleanPath(root)) << "empty: the current folder";
    // A relative path is joined onto root and its trailing "/" is dropped: "New/Deeper/" gives
    // root + "/New/Deeper".
    EXPECT_EQ(CheckSelectFolder("New/Deeper/", root).path, root + "/New/Deeper");
}

// CheckEnterFolder is looser than the select rule: a file and a path on an invalid drive are both
// accepted. Only a missing name in an existing place asks to create.
TEST_F(FolderFixture, EnterRuleTable)
{
    EXPECT_EQ(CheckEnterFolder("Data\\", root).kind, FolderVerdictKind::Accept);
    // The backslash is accepted as a separator, and the path comes back with "/" and no trailing
    // separator.
    EXPECT_EQ(CheckEnterFolder("Data\\", root).path, root + "/Data");
    EXPECT_EQ(CheckEnterFolder("readme.txt", root).kind, FolderVerdictKind::Accept) << "goes on to files too";
    EXPECT_EQ(CheckEnterFolder("Q:\\Missing", root).kind, FolderVerdictKind::Accept)
        << "invalid drive: no question";
    EXPECT_EQ(CheckEnterFolder("Missing", root).kind, FolderVerdictKind::AskCreate);
}

// With a Yes answer, all three missing levels are created in one step. The dialog is accepted and
// GetPath returns the folder with a trailing "/".
TEST_F(FolderFixture, SelectCreatesEveryMissingLevelOnYes)
{
    CDirDialog dlg(root);
    // ScriptedPrompt answers questions from its queue and records each call's kind and text.
    ScriptedPrompt prompt;
    prompt.queueAnswer(Prompt::Answer::Yes);
    const QString typed = root + "/Exports/2026/March";
    EXPECT_TRUE(dlg.SelectTyped(typed));
    EXPECT_TRUE(QFileInfo(typed).isDir());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.GetPath(), typed + "/");
    // Exactly one yes/no question is asked; a successful creation raises no further prompt.
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_EQ(prompt.calls()[0].kind, "yesNo");
    EXPECT_EQ(prompt.calls()[0].text, typed + "\nThis folder does not exist.\n\nDo you want to create it?");
}

// With a No answer nothing is created, SelectTyped returns false and the dialog is not accepted.
TEST_F(FolderFixture, SelectNoCreatesNothingAndStaysOpen)
{
    CDirDialog dlg(root);
    ScriptedPrompt prompt;
    prompt.queueAnswer(Prompt::Answer::No);
    EXPECT_FALSE(dlg.SelectTyped("Exports/2026"));
    EXPECT_FALSE(QFileInfo::exists(root + "/Exports"));
    EXPECT_NE(dlg.result(), QDialog::Accepted);
}

TEST_F(FolderFixture, SelectEmptyEndsWithTheCurrentFolderAndFileIsRefused)
{
    CDirDialog dlg(root + "/Data");
    EXPECT_EQ(dlg.GetPath(), root + "/Data/");
    // FindControl finds child widgets by the dialog's control ids.
    ASSERT_NE(FindControl(&dlg, CDirDialog::kFolderBox), nullptr);
    ASSERT_NE(FindControl(&dlg, CDirDialog::kSelectButton), nullptr);
    ScriptedPrompt prompt;
    CDirDialog other(root);
    // A refused file produces a message that needs no queued answer; its single recorded call
    // holds the typed name and the reason.
    EXPECT_FALSE(other.SelectTyped("readme.txt"));
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_EQ(prompt.calls()[0].text, "readme.txt\nThis is a file not a directory.");
    // Empty text selects the folder the dialog was opened on.
    EXPECT_TRUE(dlg.SelectTyped(""));
    EXPECT_EQ(dlg.GetPath(), root + "/Data/");
}

// Creating "Inner" inside a read-only folder fails after the Yes, so a second prompt carries the
// failure text.
TEST_F(FolderFixture, CreationFailureIsReportedByMedium)
{
    const QString locked = root + "/Locked";
    QDir(root).mkpath("Locked");
    // Owner read and execute only: the folder can be listed and entered, but nothing can be added
    // to it.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
    // If mkdir still succeeds, the process ignores folder permissions, so the test is skipped
    // instead of failing.
    if (QDir(locked).mkdir("probe")) {
        QDir(locked).rmdir("probe");
        GTEST_SKIP() << "running with rights that ignore folder permissions";
    }
    CDirDialog dlg(root);
    ScriptedPrompt prompt;
    prompt.queueAnswer(Prompt::Answer::Yes);
    EXPECT_FALSE(dlg.SelectTyped("Locked/Inner/Deep"));
    ASSERT_EQ(prompt.calls().size(), 2u);
    EXPECT_EQ(prompt.calls()[1].text, "You do not have permission\nto create this folder.");
    // Write permission is restored so that the temporary directory can remove "Locked" when the
    // fixture ends.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// DriveKindFor maps a file-system type and mount point to a medium kind, and CreateFailureText
// gives the wording for each kind.
TEST(FolderRulesTest, FailureTextsAndMediumKinds)
{
    EXPECT_EQ(DriveKindFor("iso9660", "/media/cd"), DriveKind::CdRom);
    EXPECT_EQ(DriveKindFor("nfs4", "/srv"), DriveKind::Network);
    EXPECT_EQ(DriveKindFor("cifs", "/mnt/share"), DriveKind::Network);
    EXPECT_EQ(DriveKindFor("vfat", "/media/user/STICK"), DriveKind::Removable);
    EXPECT_EQ(DriveKindFor("ext4", "/"), DriveKind::Fixed);
    EXPECT_EQ(CreateFailureText(DriveKind::Removable),
              "You cannot create this folder.\nThe medium may be write-protected.");
    EXPECT_EQ(CreateFailureText(DriveKind::Network),
              "You do not have permission to create\nthis folder on the network.");
    EXPECT_EQ(CreateFailureText(DriveKind::CdRom),
              "You cannot create this folder\nas the CD ROM medium is read-only.");
    // With the second argument true, a fixed disk gets this wording.
    EXPECT_EQ(CreateFailureText(DriveKind::Fixed, true),
              "You do not have permission or\notherwise cannot create this folder.");
}

// CompleteFolderName completes only when the caret is at the end, the key is not backspace and
// exactly one folder matches. The added part takes the letter case of the typed text unless the
// match is case-sensitive.
TEST(FolderRulesTest, CompletionTable)
{
    struct
    {
        const char* name;
        const char* typed;
        int caret; // -1 = at the end
        char ch;
        QStringList folders;
        bool caseSensitive;
        const char* text;
        // selectionStart and selectionEnd mark the added part; equal values mean nothing was
        // added. For example, "C:\\Prog" has 7 characters and becomes "C:\\Program Files" with 16,
        // so the selection is 7 to 16.
        int selStart, selEnd;
    } cases[] = {
        {"one match completes", "C:\\Prog", -1, 'g', {"Program Files"}, false, "C:\\Program Files", 7, 16},
        {"second match stops it",
         "C:\\Prog",
         -1,
         'g',
         {"Program Files", "Programmes"},
         false,
         "C:\\Prog",
         7,
         7},
        {"caret in the middle", "C:\\Prog", 4, 'r', {"Program Files"}, false, "C:\\Prog", 4, 4},
        {"backspace", "C:\\Prog", -1, '\b', {"Program Files"}, false, "C:\\Prog", 7, 7},
        {"capitals stored: Capital first", "/x/do", -1, 'o', {"DOCS"}, false, "/x/docs", 5, 7},
        {"capitals typed win", "/x/DO", -1, 'O', {"DOCS"}, false, "/x/DOCS", 5, 7},
        {"stored capitals, typed first capital", "/x/Do", -1, 'o', {"DOCS"}, false, "/x/Docs", 5, 7},
        {"typed case differs: upper",
         "C:\\PRO",
         -1,
         'O',
         {"Program Files"},
         false,
         "C:\\PROGRAM FILES",
         6,
         16},
        {"typed case differs: lower", "/x/da", -1, 'a', {"DATA LOGS"}, false, "/x/data logs", 5, 12},
        {"typed case matches: name kept",
         "C:\\PROg",
         -1,
         'g',
         {"Program Files"},
         false,
         "C:\\PROgram Files",
         7,
         16},
        {"case-sensitive: real spelling", "/x/DO", -1, 'O', {"DOCS"}, true, "/x/DOCS", 5, 7},
        {"case-sensitive: no recasing", "/x/Da", -1, 'a', {"Data Logs"}, true, "/x/Data Logs", 5, 12},
        {"no folder", "/x/zz", -1, 'z', {}, false, "/x/zz", 5, 5},
    };
    for (const auto& c : cases) {
        const QString typed = QString::fromUtf8(c.typed);
        const int caret = c.caret < 0 ? int(typed.size()) : c.caret;
        // The character passed is the key just typed, taken from the table.
        const FolderCompletion r = CompleteFolderName(typed, caret, QChar(c.ch), c.folders, c.caseSensitive);
        EXPECT_EQ(r.text, QString::fromUtf8(c.text)) << c.name;
        EXPECT_EQ(r.selectionStart, c.selStart) << c.name;
        EXPECT_EQ(r.selectionEnd, c.selEnd) << c.name;
    }
}

// MatchingFolders lists folders in the typed text's parent, whether absolute or relative to the
// base, whose names start with the last component.
TEST_F(FolderFixture, MatchingFoldersOnDisk)
{
    EXPECT_EQ(MatchingFolders(root + "/Prog", root, true), QStringList{"Program Files"});
    EXPECT_EQ(MatchingFolders("Prog", root, true), QStringList{"Program Files"});
    EXPECT_TRUE(MatchingFolders("prog", root, true).isEmpty()) << "letter case counts on this file system";
    EXPECT_EQ(MatchingFolders("prog", root, false), QStringList{"Program Files"});
    EXPECT_TRUE(MatchingFolders("read", root, true).isEmpty()) << "files are not counted";
    // "[*" is matched as literal characters, not as a wildcard pattern.
    EXPECT_TRUE(MatchingFolders("[*", root, true).isEmpty()) << "no patterns";
    // NamesFolderToGoTo is true for an existing folder written with a trailing separator, and for
    // "/"; the bare name "Data" gives false.
    EXPECT_TRUE(NamesFolderToGoTo("Data/", root));
    EXPECT_FALSE(NamesFolderToGoTo("Data", root));
    EXPECT_TRUE(NamesFolderToGoTo("/", root));
}

// Real key events drive the box: completion fills in the rest of the name and selects it.
TEST_F(FolderFixture, TypingInTheFolderBoxCompletes)
{
    CDirDialog dlg(root);
    QLineEdit* box = dlg.FolderBox();
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->text(), root + "/") << "the box shows the folder being browsed";
    // The caret goes to the end first, since completion happens only there.
    box->setCursorPosition(box->text().size());
    QTest::keyClicks(box, "Prog");
    EXPECT_EQ(box->text(), root + "/Program Files");
    // The selected part is what completion added, so further typing replaces it.
    EXPECT_EQ(box->selectedText(), "ram Files");
    QTest::keyClick(box, Qt::Key_Left); // caret off the end: typing in the middle never completes
    QTest::keyClicks(box, "x");
    // No selection after the "x" shows that no completion took place.
    EXPECT_FALSE(box->hasSelectedText());
}

// PathFromItemList removes doubled separators, "." and the trailing "/", and returns native
// separators; empty input stays empty.
TEST(FolderDialogTest, PathFromItemList)
{
    EXPECT_EQ(CFolderDialog::PathFromItemList("/tmp//a/./b/"), QDir::toNativeSeparators("/tmp/a/b"));
    EXPECT_TRUE(CFolderDialog::PathFromItemList("").isEmpty());
}
