// The browser's file commands offscreen with temp folders: the menus, the clipboard's MIME data after
// Cut and Copy, Paste (copy, move after the browser's own Cut, the scripted replace question) and its
// refill, Delete asked once before anything goes, the Properties box reading only, and QEL INFO
// handing at most 500 bytes of the unit image to a recording host.
#include <csignal>
#include <map>

#include <sys/resource.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include "controls/ControlId.h"
#include "data/core/FileMan.h"
#include "platform/MailSender.h"
#include "platform/Paths.h"
#include "platform/ScriptedPrompt.h"
#include "sessions/FilePropertiesDlg.h"
#include "sessions/OpenSession.h"
#include "sessions/SessionList.h"
#include "tests/sessions/SelectorTestKit.h"
#include "tests/sessions/browser/BrowserFixtures.h"

using namespace BrowserRules;

namespace {

// Fake selector host that stores each unit image handed to ShowTestReport instead of showing it,
// so a test can check exactly which bytes and which mode arrived.
class ReportHost final : public FakeSelectorHost
{
public:
    // One entry per ShowTestReport call, in call order. The QEL INFO test clears it before each
    // command, then expects exactly one entry with mode 0.
    std::vector<std::pair<QByteArray, int>> reports;
    // Copies the image into the list and shows nothing; a command that produces no report leaves
    // the list as it was.
    void ShowTestReport(const QByteArray& image, int mode) override { reports.emplace_back(image, mode); }
};

// Records every message instead of starting a mail program; answers `result`.
class RecordingSender final : public MailSender
{
public:
    // MailSender::install returns the sender it replaces. That sender is kept here and put back by
    // the destructor. Nested instances must therefore end in reverse order of creation, or an
    // older sender would be reinstalled too early.
    RecordingSender() : m_previous(MailSender::install(this)) {}
    ~RecordingSender() override { MailSender::install(m_previous); }
    Result Send(const Message& message) override
    {
        // Every call is stored in order, so a test can compare the second message with the first.
        // The answer is whatever `result` holds at the moment of the call.
        messages.push_back(message);
        return result;
    }
    std::vector<Message> messages;
    // Starts as Sent. The e-mail test switches it to Failed before its second send to reach the
    // "failed to send" message.
    Result result = Result::Sent;

private:
    MailSender* m_previous;
};

// A fake xdg-email first on PATH (or none at all): it records its arguments, one per line ending in
// "\n--\n", and for each attachment whether the file exists while it runs; then exits with `rc`.
struct FakeXdgEmail
{
    // The old PATH is saved here and restored by the destructor, so each instance must end before
    // the next one starts changing PATH.
    FakeXdgEmail(bool present, int rc) : m_path(qgetenv("PATH"))
    {
        // With `present` false, no script is written but PATH is still replaced below. The bin
        // folder stays empty, so no xdg-email can be found at all.
        if (present) {
            QFile f(bin.filePath(QStringLiteral("xdg-email")));
            f.open(QIODevice::WriteOnly);
            // The script empties both record files, then walks its arguments. `prev` holds the
            // argument before the current one, so a value that follows "--attach" is tested with
            // -f while the script runs. The record folder path goes inside single quotes and the
            // exit code replaces %2.
            f.write(QStringLiteral(
                        "#!/bin/sh\n"
                        "out='%1'\n"
                        ": > \"$out/args\"; : > \"$out/seen\"\n"
                        "prev=\n"
                        "for a in \"$@\"; do\n"
                        "  printf '%s\\n--\\n' \"$a\" >> \"$out/args\"\n"
                        "  if [ \"$prev\" = --attach ] && [ -f \"$a\" ]; then echo yes >> \"$out/seen\"; fi\n"
                        "  prev=\"$a\"\n"
                        "done\n"
                        "exit %2\n")
                        .arg(record.path())
                        .arg(rc)
                        .toUtf8());
            f.close();
            // Owner read, write and execute are needed so the shell can run the script by name
            // from PATH.
            f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        // PATH is replaced, not prepended to. Only the bin folder and a folder that does not exist
        // are searched, so no system xdg-email can answer instead of the fake one.
        qputenv("PATH", (bin.path() + QStringLiteral(":/nonexistent")).toLocal8Bit());
    }
    ~FakeXdgEmail() { qputenv("PATH", m_path); }
    QStringList Args() const
    {
        // Each argument was written followed by "\n--\n". For arguments "a" and "b" the file holds
        // "a\n--\nb\n--\n", which splits into "a", "b" and "". The trailing empty piece is dropped
        // below.
        QStringList args = QString::fromUtf8(ReadFileBytes(record.filePath(QStringLiteral("args"))))
                               .split(QStringLiteral("\n--\n"));
        if (!args.isEmpty() && args.last().isEmpty())
            args.removeLast();
        return args;
    }
    int SeenAttachments() const
    {
        // The script appends one "yes" line per attachment that existed as a regular file, so the
        // line count is the number of attachments seen.
        return int(ReadFileBytes(record.filePath(QStringLiteral("seen"))).count('\n'));
    }
    // Holds the generated script. It is declared before m_path, so it already exists when the
    // constructor body writes into it.
    QTemporaryDir bin;
    // Receives the "args" and "seen" files that the script writes on each run.
    QTemporaryDir record;

private:
    QByteArray m_path;
};

// The desktop's trash in a folder of the test: XDG_DATA_HOME, with HOME beside it so that the files
// deleted lie on the home volume and go to the home trash (XDG_DATA_HOME/Trash). `usable` false puts
// a plain file where the data folder would be: there is no trash to move files to.
class FakeTrash
{
public:
    // Saves HOME and XDG_DATA_HOME before replacing them. The separate set flag lets the
    // destructor tell an unset variable from an empty one.
    explicit FakeTrash(const QString& root, bool usable = true)
        : m_home(qgetenv("HOME")), m_data(qgetenv("XDG_DATA_HOME")),
          m_hadData(qEnvironmentVariableIsSet("XDG_DATA_HOME"))
    {
        const QString data = root + QStringLiteral("/xdg-data");
        // When the trash is not usable, a plain file takes the data folder's name. Nothing named
        // Trash can then be created beneath it.
        if (usable)
            QDir().mkpath(data);
        else
            WriteFileBytes(data, QByteArray("not a folder"));
        // HOME lies under the same root as the data folder, so the deleted files sit on the same
        // volume as the home trash.
        QDir().mkpath(root + QStringLiteral("/home"));
        qputenv("XDG_DATA_HOME", data.toLocal8Bit());
        qputenv("HOME", (root + QStringLiteral("/home")).toLocal8Bit());
        // Keeps its trailing slash so that Files() + name gives a file path directly.
        // QDir::cleanPath strips the slash where the message text is compared.
        m_files = data + QStringLiteral("/Trash/files/");
    }
    ~FakeTrash()
    {
        qputenv("HOME", m_home);
        if (m_hadData)
            qputenv("XDG_DATA_HOME", m_data);
        else
            qunsetenv("XDG_DATA_HOME");
    }
    // Where the trash keeps the files moved to it.
    QString Files() const { return m_files; }

private:
    QByteArray m_home;
    QByteArray m_data;
    bool m_hadData;
    QString m_files;
};

// Members are built in declaration order and destroyed in reverse. The root folder exists before
// the trash points into it. The dialog, which holds a pointer to the host, is destroyed before the
// host and the prompt. The environment is restored before the root folder is removed.
class FileCommands : public ::testing::Test
{
protected:
    // Every file and folder of a test lives under this folder and is removed with it.
    QTemporaryDir root;
    FakeTrash trash{root.path()};
    ReportHost host;
    ScriptedPrompt prompt;
    std::unique_ptr<COpenSession> dlg;

    // Always ends in a slash. A root of "/tmp/x" and name "a" give "/tmp/x/a/", so a file name can
    // be appended directly.
    QString Folder(const QString& name) const
    {
        return root.path() + QLatin1Char('/') + name + QLatin1Char('/');
    }
    // Creates the folder first, so a test can write into a folder that does not exist yet.
    void Write(const QString& folder, const QString& name, const QByteArray& bytes)
    {
        QDir().mkpath(Folder(folder));
        ASSERT_TRUE(WriteFileBytes(Folder(folder) + name, bytes));
    }
    void SetUp() override
    {
        // These settings are written before the dialog is built, so the first listing already
        // shows .qel, .qrg, .mlg and .log files.
        Profile::WriteInt(QStringLiteral("Miscellaneous"), QStringLiteral("Language Number"), 0);
        for (const char* entry :
             {"Show *.qel in file open", "Show *.qrg in file open", "Show *.mlg in file open",
              "Show *.log in file open", "Open with session info"})
            Profile::WriteInt(QStringLiteral("File"), QString::fromLatin1(entry), 1);
        // Folder a starts with a container session file and a 3000-byte raw image. These are the
        // two rows every test begins with.
        Write(QStringLiteral("a"), QStringLiteral("one.qrg"), ContainerFile({QuickPlan{}}));
        Write(QStringLiteral("a"), QStringLiteral("two.qel"), RawImage(140, 3000));
        // Folder b holds a different one.qrg, so pasting one.qrg there meets an existing target
        // and brings up the replace question.
        Write(QStringLiteral("b"), QStringLiteral("one.qrg"), QByteArray("older copy"));
        // The browser opens in folder a because this setting is written before construction.
        Profile::WriteString(QStringLiteral("File"), QStringLiteral("current open session directory"),
                             Folder(QStringLiteral("a")));
        dlg = std::make_unique<COpenSession>(&host);
        dlg->resize(1000, 700);
        dlg->OnInitDialog();
    }
    // Every row lookup and selection helper below goes through this list.
    CSessionList& List() { return *dlg->List(); }
    // Linear search on the first column that returns the first matching row, or -1 when no row
    // shows that name.
    int RowOf(const QString& name)
    {
        for (int r = 0; r < List().GetItemCount(); ++r)
            if (List().GetItemText(r, 0) == name)
                return r;
        return -1;
    }
    // Clears the old selection first, so only the given names end up selected, each as a whole
    // row.
    void Select(const QStringList& names)
    {
        List().clearSelection();
        for (const QString& n : names)
            List().selectionModel()->select(List().model()->index(RowOf(n), 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    int SelectedCount() { return int(List().GetSelectedRows().size()); }
    // Names in the first column in row order. Tests compare it before and after a command to see
    // whether the list was refilled.
    QStringList Texts()
    {
        QStringList out;
        for (int r = 0; r < List().GetItemCount(); ++r)
            out << List().GetItemText(r, 0);
        return out;
    }
};

} // namespace

// The first two id lists differ only in their last id, 12 against 11. The third is shorter and in
// a different order, so both the order and the contents are checked.
TEST(BrowserMenus, CommandsByPlaceLanguageAndFeature)
{
    EXPECT_EQ(ContextMenuIds(true, 0, false), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12}));
    EXPECT_EQ(ContextMenuIds(true, 4, true), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(ContextMenuIds(false, 0, true), (std::vector<int>{5, 6, 4, 3, 7, 10}));
}

// Two rows are selected but the command is given only one row index. The clipboard must still
// carry both files, so the command reads the whole selection.
TEST_F(FileCommands, CutAndCopyPutTheFileListOnTheClipboard)
{
    Select({QStringLiteral("one.qrg"), QStringLiteral("two.qel")});
    const QStringList paths{Folder(QStringLiteral("a")) + QStringLiteral("one.qrg"),
                            Folder(QStringLiteral("a")) + QStringLiteral("two.qel")};
    // Copy runs first and Cut second. Each pass overwrites the clipboard and checks the URL list,
    // the newline-joined text and the "copy" or "cut" first line of the GNOME list.
    for (bool cut : {false, true}) {
        dlg->RunCommand(cut ? kCut : kCopy, RowOf(QStringLiteral("one.qrg")));
        const QMimeData* data = QApplication::clipboard()->mimeData();
        ASSERT_TRUE(data);
        ASSERT_EQ(data->urls().size(), 2);
        EXPECT_EQ(data->urls()[0].toLocalFile(), paths[0]);
        EXPECT_EQ(data->text(), paths.join(QLatin1Char('\n')));
        const QByteArray gnome = data->data(QStringLiteral("x-special/gnome-copied-files"));
        EXPECT_TRUE(gnome.startsWith(cut ? "cut\nfile://" : "copy\nfile://")) << gnome.constData();
        EXPECT_TRUE(QFileInfo::exists(paths[1])); // nothing is moved yet
    }
}

// Folder b already holds one.qrg, so exactly one replace question is expected. two.qel has no
// conflict and is copied without asking.
TEST_F(FileCommands, PasteCopiesOrMovesAndAsksBeforeReplacing)
{
    Select({QStringLiteral("one.qrg"), QStringLiteral("two.qel")});
    dlg->RunCommand(kCopy, 0);
    dlg->NavigateTo(Folder(QStringLiteral("b")));
    // No keeps b/one.qrg as "older copy" while the rest of the paste still goes ahead.
    prompt.queueAnswer(Prompt::Answer::No); // keep b/one.qrg
    dlg->RunCommand(kPaste, -1);
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_EQ(prompt.calls()[0].kind, QStringLiteral("yesNo"));
    EXPECT_TRUE(prompt.calls()[0].text.contains(Folder(QStringLiteral("b")) + QStringLiteral("one.qrg")));
    EXPECT_EQ(ReadFileBytes(Folder(QStringLiteral("b")) + QStringLiteral("one.qrg")),
              QByteArray("older copy"));
    EXPECT_TRUE(QFileInfo::exists(Folder(QStringLiteral("b")) + QStringLiteral("two.qel")));
    EXPECT_TRUE(QFileInfo::exists(Folder(QStringLiteral("a")) + QStringLiteral("two.qel")));
    EXPECT_TRUE(Texts().contains(QStringLiteral("two.qel"))); // refilled at once

    // The browser's own Cut moves; Yes replaces.
    dlg->NavigateTo(Folder(QStringLiteral("a")));
    Select({QStringLiteral("one.qrg")});
    // A Cut made inside the browser turns the next paste into a move, so one.qrg must vanish from
    // folder a.
    dlg->RunCommand(kCut, 0);
    dlg->NavigateTo(Folder(QStringLiteral("b")));
    // Yes lets the moved file replace b/one.qrg, which then holds the container bytes.
    prompt.queueAnswer(Prompt::Answer::Yes);
    dlg->RunCommand(kPaste, -1);
    EXPECT_FALSE(QFileInfo::exists(Folder(QStringLiteral("a")) + QStringLiteral("one.qrg")));
    EXPECT_EQ(ReadFileBytes(Folder(QStringLiteral("b")) + QStringLiteral("one.qrg")),
              ContainerFile({QuickPlan{}}));
}

// While alive, files this process writes may not grow past `bytes` (a full disk): a write past it
// fails with "File too large" instead of ending the process.
class FileSizeLimit
{
public:
    // Only the soft limit (rlim_cur) changes; the hard limit stays as it was. SIGXFSZ is ignored,
    // so under POSIX a write past the limit fails with EFBIG instead of the signal ending the
    // process.
    explicit FileSizeLimit(rlim_t bytes)
    {
        // m_ok becomes true only if both the read and the set succeed. The signal is changed
        // either way, and the destructor restores both the limit and the signal.
        m_ok = ::getrlimit(RLIMIT_FSIZE, &m_old) == 0;
        m_oldSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        m_ok = m_ok && ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldSignal);
    }
    bool ok() const { return m_ok; }

private:
    rlimit m_old{};
    void (*m_oldSignal)(int) = nullptr;
    bool m_ok = false;
};

// Covers three cases: a paste onto the same file reached through a link, a paste that fails
// partway, and the same paste repeated with room.
TEST_F(FileCommands, PasteNeverLosesTheOnlyCopyOrTheOldTarget)
{
    const QString original = Folder(QStringLiteral("a")) + QStringLiteral("one.qrg");
    const QByteArray bytes = ReadFileBytes(original);
    ASSERT_FALSE(bytes.isEmpty());

    // Pasted onto itself through a linked folder: nothing replaced, nothing lost, nothing asked; the
    // copy lands beside the original.
    const QString link = root.path() + QStringLiteral("/link");
    // The link makes folder a reachable under a second path, so the paste target is the source
    // file itself under another name.
    ASSERT_TRUE(QFile::link(Folder(QStringLiteral("a")), link));
    Select({QStringLiteral("one.qrg")});
    dlg->RunCommand(kCopy, 0);
    dlg->NavigateTo(link + QLatin1Char('/'));
    prompt.queueAnswer(Prompt::Answer::Yes);
    dlg->RunCommand(kPaste, -1);
    EXPECT_EQ(ReadFileBytes(original), bytes);
    // The same-file paste is treated like a paste into the file's own folder: a " - Copy" file
    // appears beside the original and no question is asked.
    EXPECT_EQ(ReadFileBytes(Folder(QStringLiteral("a")) + QStringLiteral("one - Copy.qrg")), bytes);
    EXPECT_TRUE(prompt.calls().empty());
    // The browser's own Cut, pasted onto itself the same way.
    dlg->NavigateTo(Folder(QStringLiteral("a")));
    Select({QStringLiteral("one.qrg")});
    dlg->RunCommand(kCut, 0);
    dlg->NavigateTo(link + QLatin1Char('/'));
    dlg->RunCommand(kPaste, -1);
    EXPECT_EQ(ReadFileBytes(original), bytes);

    // A copy that fails half way (the disk full) keeps the old target as it was and says so.
    const QByteArray big(256 * 1024, 'q');
    Write(QStringLiteral("a"), QStringLiteral("big.qel"), big);
    Write(QStringLiteral("b"), QStringLiteral("big.qel"), QByteArray("the old target"));
    dlg->NavigateTo(Folder(QStringLiteral("a")));
    // Refilling makes the newly written big.qel appear as a row, so the next Select can find it.
    dlg->RefillKinds();
    Select({QStringLiteral("big.qel")});
    ASSERT_EQ(SelectedCount(), 1);
    dlg->RunCommand(kCopy, 0);
    dlg->NavigateTo(Folder(QStringLiteral("b")));
    prompt.queueAnswer(Prompt::Answer::Yes); // replace it
    {
        // The limit covers only the paste. The files read afterwards are checked without it.
        FileSizeLimit limit(64 * 1024);
        // GTEST_SKIP leaves the test from inside the block, so the limit's destructor still
        // restores the old limit and signal.
        if (!limit.ok())
            GTEST_SKIP() << "no file-size limit can be set here";
        dlg->RunCommand(kPaste, -1);
    }
    EXPECT_EQ(ReadFileBytes(Folder(QStringLiteral("b")) + QStringLiteral("big.qel")),
              QByteArray("the old target"));
    // b must hold only one.qrg and big.qel. Hidden files are counted too, so a partial temporary
    // file left behind would raise the count above 2.
    EXPECT_EQ(QDir(Folder(QStringLiteral("b"))).entryList(QDir::Files | QDir::Hidden).size(),
              2); // no leftovers
    ASSERT_FALSE(prompt.calls().empty());
    // The failure is reported with a "stop" prompt that names the target that was kept.
    EXPECT_EQ(prompt.calls().back().kind, QStringLiteral("stop"));
    EXPECT_TRUE(prompt.calls().back().text.contains(Folder(QStringLiteral("b")) + QStringLiteral("big.qel")))
        << prompt.calls().back().text.toStdString();
    // With room, the same paste replaces it whole.
    prompt.queueAnswer(Prompt::Answer::Yes);
    dlg->RunCommand(kPaste, -1);
    EXPECT_EQ(ReadFileBytes(Folder(QStringLiteral("b")) + QStringLiteral("big.qel")), big);
}

// The same file pasted twice into its own folder, checked by name and content.
TEST_F(FileCommands, CopyPastedIntoItsOwnFolderMakesACopyAndCutStays)
{
    const QString folder = Folder(QStringLiteral("a"));
    const QByteArray bytes = ReadFileBytes(folder + QStringLiteral("one.qrg"));
    Select({QStringLiteral("one.qrg")});
    dlg->RunCommand(kCopy, 0);
    // The first paste makes " - Copy"; the second finds that name taken and makes " - Copy (2)".
    // No question is asked for either.
    dlg->RunCommand(kPaste, -1);
    dlg->RunCommand(kPaste, -1);
    EXPECT_EQ(ReadFileBytes(folder + QStringLiteral("one.qrg")), bytes);
    EXPECT_EQ(ReadFileBytes(folder + QStringLiteral("one - Copy.qrg")), bytes);
    EXPECT_EQ(ReadFileBytes(folder + QStringLiteral("one - Copy (2).qrg")), bytes);
    EXPECT_TRUE(Texts().contains(QStringLiteral("one - Copy (2).qrg")));
    EXPECT_TRUE(prompt.calls().empty());

    // Cut and pasted where it is, a file stays as it is and nothing is added.
    Select({QStringLiteral("two.qel")});
    dlg->RunCommand(kCut, 0);
    dlg->RunCommand(kPaste, -1);
    // Four files are expected: the two originals and the two copies. A cut pasted in place adds
    // nothing and removes nothing.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 4);
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("two.qel")));
}

TEST_F(FileCommands, ADeleteThatFailsSaysSo)
{
    Select({QStringLiteral("one.qrg")});
    // The file disappears after it is selected. The delete then finds nothing to remove.
    ASSERT_TRUE(QFile::remove(Folder(QStringLiteral("a")) + QStringLiteral("one.qrg"))); // gone meanwhile
    dlg->RunCommand(kDelete, 0);
    // one.qrg is a session file, which is deleted without a question, so the single prompt is the
    // failure report naming the path.
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_TRUE(prompt.calls()[0].text.contains(Folder(QStringLiteral("a")) + QStringLiteral("one.qrg")));
}

TEST_F(FileCommands, DeleteAsksOnceBeforeAnythingGoes)
{
    // Counts only yes/no questions, so the reports shown after deleting are not counted.
    const auto questions = [&] {
        int n = 0;
        for (const auto& c : prompt.calls())
            n += c.kind == QStringLiteral("yesNo") ? 1 : 0;
        return n;
    };
    Select({QStringLiteral("one.qrg"), QStringLiteral("two.qel")});
    // No must cancel the whole command. one.qrg, listed first and needing no question of its own,
    // must still be there, which shows the question comes before any file goes.
    prompt.queueAnswer(Prompt::Answer::No);
    dlg->RunCommand(kDelete, 0);
    EXPECT_TRUE(
        QFileInfo::exists(Folder(QStringLiteral("a")) + QStringLiteral("one.qrg"))); // listed first, kept
    EXPECT_EQ(Texts().size(), 2);
    prompt.queueAnswer(Prompt::Answer::Yes);
    dlg->RunCommand(kDelete, 0);
    // Two Delete commands gave two questions: one per command, even with two files selected.
    EXPECT_EQ(questions(), 2);
    EXPECT_FALSE(QFileInfo::exists(Folder(QStringLiteral("a")) + QStringLiteral("one.qrg")));
    EXPECT_FALSE(QFileInfo::exists(Folder(QStringLiteral("a")) + QStringLiteral("two.qel")));
    EXPECT_TRUE(Texts().isEmpty());
    // Session files go without a question.
    Write(QStringLiteral("a"), QStringLiteral("three.mlg"), ContainerFile({QuickPlan{}}));
    dlg->RefillKinds();
    Select({QStringLiteral("three.mlg")});
    dlg->RunCommand(kDelete, 0);
    EXPECT_EQ(questions(), 2);
    EXPECT_FALSE(QFileInfo::exists(Folder(QStringLiteral("a")) + QStringLiteral("three.mlg")));
}

TEST_F(FileCommands, DeletedFilesGoToTheTrashAndTheUserIsToldWhere)
{
    // A slip of the Delete key loses nothing: session files (asked nothing) and raw logs (after their
    // question) go to the desktop's trash, whole, and the user reads which files went there and where
    // the trash keeps them. Where there is no trash they are deleted, and the user reads that.
    struct Case
    {
        const char* what;
        QStringList names;
        bool trashUsable;
    } cases[] = {
        {"a session file, asked nothing", {QStringLiteral("one.qrg")}, true},
        {"a raw log after its question", {QStringLiteral("two.qel")}, true},
        {"both at once", {QStringLiteral("one.qrg"), QStringLiteral("two.qel")}, true},
        {"no trash here", {QStringLiteral("one.qrg"), QStringLiteral("two.qel")}, false},
    };
    int run = 0;
    // Each case gets its own root folder and its own trash.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString caseRoot = root.path() + QStringLiteral("/case%1").arg(++run);
        QDir().mkpath(caseRoot);
        // The case's trash replaces the fixture's environment settings and puts them back when it
        // ends with the iteration.
        const FakeTrash here(caseRoot, c.trashUsable);
        std::map<QString, QByteArray> bytes;
        for (const QString& name : c.names) {
            bytes[name] = ReadFileBytes(Folder(QStringLiteral("a")) + name);
            ASSERT_FALSE(bytes[name].isEmpty());
        }
        // Clears the calls and answers of the previous case, including a Yes that was queued but
        // never used because no question came.
        prompt.clear();
        prompt.queueAnswer(Prompt::Answer::Yes); // the raw log's question, when asked
        QStringList listedUnderTheBox;
        // Runs while a message is shown, keeping the list as it stood under the message box.
        prompt.whileTelling = [&] { listedUnderTheBox = Texts(); };
        Select(c.names);
        dlg->RunCommand(kDelete, 0);

        QStringList told;
        for (const auto& call : prompt.calls()) {
            if (call.kind != QStringLiteral("yesNo"))
                told << call.text;
        }
        // Exactly one message that is not a question must come per Delete, whether the files went
        // to the trash or were deleted.
        ASSERT_EQ(told.size(), 1) << told.join(QStringLiteral(" | ")).toStdString();
        for (const QString& name : c.names) {
            EXPECT_FALSE(QFileInfo::exists(Folder(QStringLiteral("a")) + name)) << name.toStdString();
            // The list was refilled before the message: it no longer shows the file behind it.
            EXPECT_FALSE(listedUnderTheBox.contains(name)) << name.toStdString();
            EXPECT_FALSE(Texts().contains(name)) << name.toStdString();
            // Each file name in the message is preceded by "\r\n", so every name begins a line.
            EXPECT_TRUE(told[0].contains(QStringLiteral("\r\n") + name)) << told[0].toStdString();
            if (c.trashUsable) {
                // The trashed file must arrive with the same bytes, so it is restorable as it was.
                EXPECT_EQ(ReadFileBytes(here.Files() + name), bytes[name]) << name.toStdString();
            }
        }
        if (c.trashUsable) {
            EXPECT_TRUE(
                told[0].startsWith(QStringLiteral("Moved to the trash, from where they can be restored:")))
                << told[0].toStdString();
            // Files() ends in a slash; cleanPath removes it, matching how the message prints the
            // trash folder.
            EXPECT_TRUE(told[0].endsWith(QStringLiteral("Trash folder: ") + QDir::cleanPath(here.Files())))
                << told[0].toStdString();
        } else {
            EXPECT_TRUE(
                told[0].startsWith(QStringLiteral("Deleted (there is no trash here to move them to):")))
                << told[0].toStdString();
            // With no trash, the deleted files must not turn up in a "files" folder under the
            // working directory either.
            for (const QString& name : c.names) // nowhere else either (the working folder)
                EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath(QStringLiteral("files/") + name)));
        }
        // The files back for the next case.
        Write(QStringLiteral("a"), QStringLiteral("one.qrg"), ContainerFile({QuickPlan{}}));
        Write(QStringLiteral("a"), QStringLiteral("two.qel"), RawImage(140, 3000));
        dlg->RefillKinds();
    }
}

// The Properties box must leave the file's last-read time as it was and report five values.
TEST_F(FileCommands, PropertiesOnlyRead)
{
    const QString path = Folder(QStringLiteral("a")) + QStringLiteral("two.qel");
    const QDateTime before = QFileInfo(path).lastRead();
    CFilePropertiesDlg box(path);
    const QStringList v = box.Values();
    ASSERT_EQ(v.size(), 5);
    EXPECT_EQ(v[0], QStringLiteral("two.qel"));
    EXPECT_EQ(v[1] + QLatin1Char('/'), Folder(QStringLiteral("a")));
    // The size may be printed with or without a thousands separator, so both "3,000" and "3000"
    // pass.
    EXPECT_TRUE(v[2].contains(QStringLiteral("3,000")) || v[2].contains(QStringLiteral("3000")));
    EXPECT_EQ(v[4], QStringLiteral("Raw Log File"));
    EXPECT_EQ(QFileInfo(path).lastRead(), before);
    // A folder path shows "Folder" as its kind.
    EXPECT_EQ(CFilePropertiesDlg(Folder(QStringLiteral("a"))).Values()[4], QStringLiteral("Folder"));
}

TEST_F(FileCommands, QelInfoHandsAtMost500BytesOfTheUnitImage)
{
    // A raw file, a container (its dump block, not its header) and a short raw file.
    FileMan container{std::uint8_t(140)};
    // For a container, the 500 bytes must come from the dump block, not from the container's
    // header. The changed byte makes the dump differ in content from a plain image of the same
    // size.
    QByteArray dump = RawImage(140, 2000);
    dump[1] = char(0x42);
    container.AddBlock(QStringLiteral("RawDataDumpBlock"), dump);
    QByteArray containerBytes;
    container.Serialize(containerBytes);
    Write(QStringLiteral("a"), QStringLiteral("box.qel"), containerBytes);
    Write(QStringLiteral("a"), QStringLiteral("tiny.qel"), RawImage(140, 100));
    dlg->RefillKinds();
    struct Case
    {
        const char* name;
        QByteArray expected;
    } cases[] = {
        {"two.qel", RawImage(140, 500)}, {"box.qel", dump.left(500)}, {"tiny.qel", RawImage(140, 100)}};
    for (const Case& c : cases) {
        host.reports.clear();
        Select({QString::fromLatin1(c.name)});
        dlg->RunCommand(kQelInfo, 0);
        ASSERT_EQ(host.reports.size(), 1u) << c.name;
        EXPECT_EQ(host.reports[0].first, c.expected) << c.name;
        EXPECT_EQ(host.reports[0].second, 0);
    }
    // A .qrg file sends no report to the host. Instead, the user is told it is not a qel file.
    Select({QStringLiteral("one.qrg")});
    host.reports.clear();
    dlg->RunCommand(kQelInfo, 0);
    EXPECT_TRUE(host.reports.empty());
    EXPECT_EQ(prompt.calls().back().text, QStringLiteral("Not an Qel File"));
}

TEST(BrowserMail, Qr3NamesAndTheNote)
{
    // Everything from the first dot is dropped before "_QR3.qel" is added. "log.b.qel" gives
    // "log_QR3.qel", and ".qel" leaves an empty base and gives "_QR3.qel".
    const std::pair<const char*, const char*> names[] = {{"Site 3.qel", "Site 3_QR3.qel"},
                                                         {"log.b.qel", "log_QR3.qel"},
                                                         {"noext", "noext_QR3.qel"},
                                                         {".qel", "_QR3.qel"}};
    for (const auto& [in, out] : names)
        EXPECT_EQ(Qr3Name(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;
    // With no names, the note still has its blank lines: the list part is empty, so "Files:" is
    // followed by four newlines.
    EXPECT_EQ(EmailNote({}),
              QStringLiteral("To ....\n\nThis email contains the following Log Files:\n\n\n\nFrom ...."));
    EXPECT_EQ(EmailNote({QStringLiteral("a.qel"), QStringLiteral("b c.qrg")}),
              QStringLiteral("To ....\n\nThis email contains the following Log Files:\n\na.qel\n\nb c.qrg\n\n"
                             "\n\nFrom ...."));
    // Only "/" separates folders here, so a backslash stays part of the attachment name.
    EXPECT_EQ(AttachmentName(QStringLiteral("/tmp/x/a\\b.qel")), QStringLiteral("a\\b.qel"));
}

TEST(BrowserPaste, NamesOfCopiesInTheirOwnFolder)
{
    // The extension starts at the last dot, so "log.b.qrg" keeps "log.b" as its base. A name that
    // is only a dot part, like ".mlg", has no extension, and " - Copy" goes at its end. Number 1
    // adds no count; 2 and above add " (n)".
    const struct
    {
        const char* name;
        int n;
        const char* copy;
    } cases[] = {{"Site 3.qel", 1, "Site 3 - Copy.qel"},
                 {"Site 3.qel", 2, "Site 3 - Copy (2).qel"},
                 {"log.b.qrg", 1, "log.b - Copy.qrg"},
                 {"noext", 3, "noext - Copy (3)"},
                 {".mlg", 1, ".mlg - Copy"}};
    for (const auto& c : cases)
        EXPECT_EQ(PastedCopyName(QString::fromLatin1(c.name), c.n), QString::fromLatin1(c.copy)) << c.name;
}

// Folder mode: names, the 64 KiB cut, the 5300 and non-raw refusals, a container's unit image, an
// unreadable file reported with the loop going on, and "Export Complete" once.
TEST_F(FileCommands, Qr3CopiesIntoAFolder)
{
    // The dump is 70000 bytes, more than 0x10000 (65536), so the exported container copy must be
    // cut.
    FileMan container{std::uint8_t(140)};
    QByteArray dump = RawImage(140, 70000);
    dump[1] = char(0x42);
    container.AddBlock(QStringLiteral("RawDataDumpBlock"), dump);
    QByteArray containerBytes;
    container.Serialize(containerBytes);
    Write(QStringLiteral("a"), QStringLiteral("box.qel"), containerBytes);
    // 65537 bytes goes one byte over the 65536 limit and is cut to exactly 65536. log.b.qel, at
    // 40000 bytes, is copied whole.
    Write(QStringLiteral("a"), QStringLiteral("Site 3.qel"), RawImage(140, 65537));
    Write(QStringLiteral("a"), QStringLiteral("log.b.qel"), RawImage(140, 40000));
    // unit.qel is written with a different first argument, and the test expects it to draw the
    // 5300 refusal.
    Write(QStringLiteral("a"), QStringLiteral("unit.qel"), RawImage(0x88, 3000));
    Write(QStringLiteral("a"), QStringLiteral("gone.qel"), RawImage(140, 3000));
    dlg->RefillKinds();
    Select({QStringLiteral("one.qrg"), QStringLiteral("box.qel"), QStringLiteral("Site 3.qel"),
            QStringLiteral("log.b.qel"), QStringLiteral("unit.qel"), QStringLiteral("gone.qel")});
    // gone.qel is removed after it is selected, so the export meets a file it cannot open and must
    // go on to the next row.
    QFile::remove(Folder(QStringLiteral("a")) + QStringLiteral("gone.qel"));
    QStringList notices;
    dlg->SetNoticeHook([&](const QString& text) { notices << text; });
    QTemporaryDir out;
    const QStringList written = dlg->ExportQr3To(0, out.path());
    // Of six selected rows, three are written: box, Site 3 and log.b. The qrg, the 5300 file and
    // the missing file are each reported instead.
    EXPECT_EQ(written.size(), 3);
    const std::pair<const char*, QByteArray> copies[] = {{"box_QR3.qel", dump.left(0x10000)},
                                                         {"Site 3_QR3.qel", RawImage(140, 0x10000)},
                                                         {"log_QR3.qel", RawImage(140, 40000)}};
    for (const auto& [name, bytes] : copies)
        EXPECT_EQ(ReadFileBytes(out.filePath(QString::fromLatin1(name))), bytes) << name;
    EXPECT_FALSE(QFileInfo::exists(out.filePath(QStringLiteral("unit_QR3.qel"))));
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files).size(), 3);
    QStringList texts;
    for (const auto& call : prompt.calls())
        texts << call.text;
    // The three messages appear in list order, not grouped by kind. The open failure has two
    // spaces before the path.
    const QStringList expected{
        QStringLiteral("one.qrg is not an qel file and therefore cannot be exported."),
        QStringLiteral("Could not open file  ") + Folder(QStringLiteral("a")) + QStringLiteral("gone.qel"),
        QStringLiteral("unit.qel is an Quorel 5300 file and cannot be exported to Quorel 3.")}; // list order
    EXPECT_EQ(texts.join(QLatin1Char('|')).toStdString(), expected.join(QLatin1Char('|')).toStdString());
    // "Export Complete" is shown only once for the whole run, not once per file.
    EXPECT_EQ(notices, QStringList{QStringLiteral("Export Complete")});

    // Every file refused: nothing written, no notice.
    notices.clear();
    Select({QStringLiteral("unit.qel")});
    // With every file refused, the result is empty and no notice is shown.
    EXPECT_TRUE(dlg->ExportQr3To(0, out.path()).isEmpty());
    EXPECT_TRUE(notices.isEmpty());
}

// A copy made into the folder the browser shows is listed at once; one made elsewhere leaves the list.
TEST_F(FileCommands, Qr3CopyIntoTheShownFolderIsListed)
{
    QStringList notices;
    dlg->SetNoticeHook([&](const QString& text) { notices << text; });
    const QStringList before = Texts();
    QTemporaryDir out;
    Select({QStringLiteral("two.qel")});
    // Exporting into a folder other than the shown one leaves the list unchanged.
    ASSERT_EQ(dlg->ExportQr3To(0, out.path()).size(), 1);
    EXPECT_EQ(Texts(), before);

    Select({QStringLiteral("two.qel")});
    // Exporting into the shown folder a refills the list, so it gains exactly one row,
    // two_QR3.qel.
    ASSERT_EQ(dlg->ExportQr3To(0, Folder(QStringLiteral("a"))).size(), 1);
    EXPECT_TRUE(Texts().contains(QStringLiteral("two_QR3.qel"))) << Texts().join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(Texts().size(), before.size() + 1);
    EXPECT_EQ(notices, (QStringList{QStringLiteral("Export Complete"), QStringLiteral("Export Complete")}));
}

// E-mail mode through a fake xdg-email: the subject, the note and the copies, each of which exists
// while the program runs and after it returns; then the missing program and the exits 3 and 4.
TEST_F(FileCommands, Qr3CopiesByEmail)
{
    Write(QStringLiteral("a"), QStringLiteral("Site 3.qel"), RawImage(140, 5000));
    dlg->RefillKinds();
    // Two rows go by e-mail; their copies are named "_QR3" in list order inside a temporary mail
    // folder.
    Select({QStringLiteral("Site 3.qel"), QStringLiteral("two.qel")});
    const QString mailFolder = Paths::TempFolder() + QStringLiteral("/TrelvixQR3_TMP/");
    {
        // PATH points at the fake xdg-email only inside this block. The failure loop below makes a
        // new fake for each run.
        FakeXdgEmail mail(true, 0);
        const QStringList written = dlg->ExportQr3To(1, QString());
        EXPECT_EQ(written, (QStringList{mailFolder + QStringLiteral("Site 3_QR3.qel"),
                                        mailFolder + QStringLiteral("two_QR3.qel")}));
        // The whole command line is checked in order: subject, body (the note naming the copies)
        // and one "--attach" per copy.
        EXPECT_EQ(
            mail.Args(),
            (QStringList{QStringLiteral("--subject"), QStringLiteral("Gas Detector Log Files"),
                         QStringLiteral("--body"),
                         QStringLiteral("To ....\n\nThis email contains the following Log Files:\n\n"
                                        "Site 3_QR3.qel\n\ntwo_QR3.qel\n\n\n\nFrom ...."),
                         QStringLiteral("--attach"), written[0], QStringLiteral("--attach"), written[1]}));
        // Both copies were found as files while xdg-email ran, so they are written before the
        // program starts. The check below shows they also remain after it returns.
        EXPECT_EQ(mail.SeenAttachments(), 2);
        for (const QString& copy : written)
            EXPECT_TRUE(QFileInfo::exists(copy)) << copy.toStdString();
        // The mail folder must not be readable by group or others.
        EXPECT_EQ(QFileInfo(mailFolder).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
        EXPECT_TRUE(prompt.calls().empty()); // no "Export Complete" in e-mail mode
    }
    // No program at all and exit code 3 give the same "Unable to load" message; exit code 4 gives
    // the send failure.
    const std::tuple<bool, int, const char*> failures[] = {{false, 0, "Unable to load mail system support."},
                                                           {true, 3, "Unable to load mail system support."},
                                                           {true, 4, "Send Mail failed to send message."}};
    for (const auto& [present, rc, text] : failures) {
        FakeXdgEmail mail(present, rc);
        const auto before = prompt.calls().size();
        dlg->ExportQr3To(1, QString());
        // Each failure adds exactly one prompt.
        ASSERT_EQ(prompt.calls().size(), before + 1) << rc;
        EXPECT_EQ(prompt.calls().back().text, QString::fromLatin1(text)) << rc;
    }
}

// "Email Selected Files" sends the rows marked for opening, in list order; none marked sends a message
// with no attachments and no names in its note.
TEST_F(FileCommands, EmailSelectedFilesSendsTheMarkedRows)
{
    // Installed for the whole test, so the button and the direct call below both reach this
    // recorder.
    RecordingSender sender;
    EXPECT_TRUE(FindControl(dlg.get(), COpenSession::IDC_EMAIL)->isEnabled());
    // In this test, state 2 marks a row to be sent and state 1 unmarks it. The attachments follow
    // list order, not the order of marking.
    List().SetItemState(RowOf(QStringLiteral("one.qrg")), 2);
    List().SetItemState(RowOf(QStringLiteral("two.qel")), 2);
    // The button is clicked through the widget so the signal path to the command is tested as
    // well.
    qobject_cast<QPushButton*>(FindControl(dlg.get(), COpenSession::IDC_EMAIL))->click();
    ASSERT_EQ(sender.messages.size(), 1u);
    const MailSender::Message& m = sender.messages[0];
    EXPECT_EQ(m.subject, QStringLiteral("Gas Detector Log Files"));
    EXPECT_EQ(m.attachments, (QStringList{Folder(QStringLiteral("a")) + QStringLiteral("one.qrg"),
                                          Folder(QStringLiteral("a")) + QStringLiteral("two.qel")}));
    EXPECT_EQ(m.body, EmailNote({QStringLiteral("one.qrg"), QStringLiteral("two.qel")}));
    // The flag value is compared as it stands.
    EXPECT_EQ(m.flags, 0x09);

    // With every row set to 1, nothing is marked. The message still goes out, with no attachments
    // and a note that names no files.
    for (int r = 0; r < List().GetItemCount(); ++r)
        List().SetItemState(r, 1);
    // A Failed result must bring up the send-failure message after the message is recorded.
    sender.result = MailSender::Result::Failed;
    dlg->OnEmailSelectedFiles();
    ASSERT_EQ(sender.messages.size(), 2u);
    EXPECT_TRUE(sender.messages[1].attachments.isEmpty());
    EXPECT_EQ(sender.messages[1].body, EmailNote({}));
    EXPECT_EQ(prompt.calls().back().text, QStringLiteral("Send Mail failed to send message."));
}

// A picture of the Properties box for a look by eye: written only when TRELVIX_SCREENSHOT_DIR is set.
TEST_F(FileCommands, Screenshot)
{
    const QString folder = qEnvironmentVariable("TRELVIX_SCREENSHOT_DIR");
    // Skipped unless the variable names a folder, so normal runs write no pictures.
    if (folder.isEmpty())
        GTEST_SKIP() << "TRELVIX_SCREENSHOT_DIR not set";
    CFilePropertiesDlg box(Folder(QStringLiteral("a")) + QStringLiteral("two.qel"));
    box.show();
    // Processing events lets the shown box finish its layout and painting before it is grabbed.
    QCoreApplication::processEvents();
    EXPECT_TRUE(box.grab().save(folder + QStringLiteral("/properties.png")));
    // The browser is shown and grabbed the same way for a second picture.
    dlg->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(dlg->grab().save(folder + QStringLiteral("/browser.png")));
}
