// The browser's file commands offscreen with temp folders: the menus, the clipboard's MIME data after
// Cut and Copy, Paste (copy, move after the browser's own Cut, the scripted replace question) and its
// refill, Delete asked once before anything goes, the Properties box reading only, and QEL INFO
// handing at most 500 bytes of the unit image to a recording host.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include "data/core/FileMan.h"
#include "platform/ScriptedPrompt.h"
#include "sessions/FilePropertiesDlg.h"
#include "sessions/OpenSession.h"
#include "sessions/SessionList.h"
#include "tests/sessions/SelectorTestKit.h"
#include "tests/sessions/browser/BrowserFixtures.h"

using namespace BrowserRules;

namespace {

class ReportHost final : public FakeSelectorHost
{
public:
    std::vector<std::pair<QByteArray, int>> reports;
    void ShowTestReport(const QByteArray& image, int mode) override { reports.emplace_back(image, mode); }
};

class FileCommands : public ::testing::Test
{
protected:
    QTemporaryDir root;
    ReportHost host;
    ScriptedPrompt prompt;
    std::unique_ptr<COpenSession> dlg;

    QString Folder(const QString& name) const
    {
        return root.path() + QLatin1Char('/') + name + QLatin1Char('/');
    }
    void Write(const QString& folder, const QString& name, const QByteArray& bytes)
    {
        QDir().mkpath(Folder(folder));
        ASSERT_TRUE(WriteFileBytes(Folder(folder) + name, bytes));
    }
    void SetUp() override
    {
        Profile::WriteInt(QStringLiteral("Miscellaneous"), QStringLiteral("Language Number"), 0);
        for (const char* entry :
             {"Show *.qel in file open", "Show *.qrg in file open", "Show *.mlg in file open",
              "Show *.log in file open", "Open with session info"})
            Profile::WriteInt(QStringLiteral("File"), QString::fromLatin1(entry), 1);
        Write(QStringLiteral("a"), QStringLiteral("one.qrg"), ContainerFile({QuickPlan{}}));
        Write(QStringLiteral("a"), QStringLiteral("two.qel"), RawImage(140, 3000));
        Write(QStringLiteral("b"), QStringLiteral("one.qrg"), QByteArray("older copy"));
        Profile::WriteString(QStringLiteral("File"), QStringLiteral("current open session directory"),
                             Folder(QStringLiteral("a")));
        dlg = std::make_unique<COpenSession>(&host);
        dlg->resize(1000, 700);
        dlg->OnInitDialog();
    }
    CSessionList& List() { return *dlg->List(); }
    int RowOf(const QString& name)
    {
        for (int r = 0; r < List().GetItemCount(); ++r)
            if (List().GetItemText(r, 0) == name)
                return r;
        return -1;
    }
    void Select(const QStringList& names)
    {
        List().clearSelection();
        for (const QString& n : names)
            List().selectionModel()->select(List().model()->index(RowOf(n), 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    QStringList Texts()
    {
        QStringList out;
        for (int r = 0; r < List().GetItemCount(); ++r)
            out << List().GetItemText(r, 0);
        return out;
    }
};

} // namespace

TEST(BrowserMenus, CommandsByPlaceLanguageAndFeature)
{
    EXPECT_EQ(ContextMenuIds(true, 0, false), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12}));
    EXPECT_EQ(ContextMenuIds(true, 4, true), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(ContextMenuIds(false, 0, true), (std::vector<int>{5, 6, 4, 3, 7, 10}));
}

TEST_F(FileCommands, CutAndCopyPutTheFileListOnTheClipboard)
{
    Select({QStringLiteral("one.qrg"), QStringLiteral("two.qel")});
    const QStringList paths{Folder(QStringLiteral("a")) + QStringLiteral("one.qrg"),
                            Folder(QStringLiteral("a")) + QStringLiteral("two.qel")};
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

TEST_F(FileCommands, PasteCopiesOrMovesAndAsksBeforeReplacing)
{
    Select({QStringLiteral("one.qrg"), QStringLiteral("two.qel")});
    dlg->RunCommand(kCopy, 0);
    dlg->NavigateTo(Folder(QStringLiteral("b")));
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
    dlg->RunCommand(kCut, 0);
    dlg->NavigateTo(Folder(QStringLiteral("b")));
    prompt.queueAnswer(Prompt::Answer::Yes);
    dlg->RunCommand(kPaste, -1);
    EXPECT_FALSE(QFileInfo::exists(Folder(QStringLiteral("a")) + QStringLiteral("one.qrg")));
    EXPECT_EQ(ReadFileBytes(Folder(QStringLiteral("b")) + QStringLiteral("one.qrg")),
              ContainerFile({QuickPlan{}}));
}

TEST_F(FileCommands, DeleteAsksOnceBeforeAnythingGoes)
{
    Select({QStringLiteral("one.qrg"), QStringLiteral("two.qel")});
    prompt.queueAnswer(Prompt::Answer::No);
    dlg->RunCommand(kDelete, 0);
    EXPECT_TRUE(
        QFileInfo::exists(Folder(QStringLiteral("a")) + QStringLiteral("one.qrg"))); // listed first, kept
    EXPECT_EQ(Texts().size(), 2);
    prompt.queueAnswer(Prompt::Answer::Yes);
    dlg->RunCommand(kDelete, 0);
    EXPECT_EQ(prompt.calls().size(), 2u);
    EXPECT_FALSE(QFileInfo::exists(Folder(QStringLiteral("a")) + QStringLiteral("one.qrg")));
    EXPECT_FALSE(QFileInfo::exists(Folder(QStringLiteral("a")) + QStringLiteral("two.qel")));
    EXPECT_TRUE(Texts().isEmpty());
    // Session files go without a question.
    Write(QStringLiteral("a"), QStringLiteral("three.mlg"), ContainerFile({QuickPlan{}}));
    dlg->RefillKinds();
    Select({QStringLiteral("three.mlg")});
    dlg->RunCommand(kDelete, 0);
    EXPECT_EQ(prompt.calls().size(), 2u);
    EXPECT_FALSE(QFileInfo::exists(Folder(QStringLiteral("a")) + QStringLiteral("three.mlg")));
}

TEST_F(FileCommands, PropertiesOnlyRead)
{
    const QString path = Folder(QStringLiteral("a")) + QStringLiteral("two.qel");
    const QDateTime before = QFileInfo(path).lastRead();
    CFilePropertiesDlg box(path);
    const QStringList v = box.Values();
    ASSERT_EQ(v.size(), 5);
    EXPECT_EQ(v[0], QStringLiteral("two.qel"));
    EXPECT_EQ(v[1] + QLatin1Char('/'), Folder(QStringLiteral("a")));
    EXPECT_TRUE(v[2].contains(QStringLiteral("3,000")) || v[2].contains(QStringLiteral("3000")));
    EXPECT_EQ(v[4], QStringLiteral("Raw Log File"));
    EXPECT_EQ(QFileInfo(path).lastRead(), before);
    EXPECT_EQ(CFilePropertiesDlg(Folder(QStringLiteral("a"))).Values()[4], QStringLiteral("Folder"));
}

TEST_F(FileCommands, QelInfoHandsAtMost500BytesOfTheUnitImage)
{
    // A raw file, a container (its dump block, not its header) and a short raw file.
    FileMan container{std::uint8_t(140)};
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
    Select({QStringLiteral("one.qrg")});
    host.reports.clear();
    dlg->RunCommand(kQelInfo, 0);
    EXPECT_TRUE(host.reports.empty());
    EXPECT_EQ(prompt.calls().back().text, QStringLiteral("Not an Qel File"));
}

// A picture of the Properties box for a look by eye: written only when TRELVIX_SCREENSHOT_DIR is set.
TEST_F(FileCommands, Screenshot)
{
    const QString folder = qEnvironmentVariable("TRELVIX_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "TRELVIX_SCREENSHOT_DIR not set";
    CFilePropertiesDlg box(Folder(QStringLiteral("a")) + QStringLiteral("two.qel"));
    box.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(box.grab().save(folder + QStringLiteral("/properties.png")));
}
