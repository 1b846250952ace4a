#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>

#include "graph/GraphFileCommands.h"
#include "platform/Profile.h"
#include "platform/ScriptedChooser.h"
#include "platform/ScriptedPrompt.h"
#include "tables/ProductionFolders.h"
#include "tests/graph/view/GraphViewFixture.h"

namespace {

using Answer = Prompt::Answer;
using PF = ProductionFolders;

// A session window on a changed session, the profile's folders pointing into a temporary folder.
struct SaveFixture
{
    explicit SaveFixture(bool production = false, bool dumpFile = false, bool modifiedData = false)
    {
        Profile::DeleteSection(QStringLiteral("Production"));
        Profile::WriteString(QStringLiteral("File"), QStringLiteral(".qrg Default Directory 0"),
                             dir.filePath("qrg"));
        Profile::WriteString(QStringLiteral("File"), QStringLiteral(".mlg Default Directory 0"),
                             dir.filePath("mlg"));
        session = BuildGraphSession(Gases({0, 0}));
        session->SetLinearisationFlag(production ? 1 : 0);
        session->SetDumpFile(dumpFile);
        if (modifiedData)
            session->MarkModified();
        doc = std::make_unique<CSessionDoc>();
        doc->SetSession(session);
        view = std::make_unique<CGraphView>(doc.get());
        view->resize(800, 600);
        view->OnInitialUpdate();
        doc->SetModifiedFlag(true);
    }
    ~SaveFixture()
    {
        view.reset();
        doc.reset();
        Profile::DeleteSection(QStringLiteral("Production"));
        Profile::DeleteSection(QStringLiteral("File"));
    }
    bool Close() { return GraphFileCommands(*view).SaveModified(); }

    QTemporaryDir dir;
    ScriptedPrompt prompt;
    ScriptedChooser chooser;
    SessionPtr session;
    std::unique_ptr<CSessionDoc> doc;
    std::unique_ptr<CGraphView> view;
};

} // namespace

TEST(SaveModified, UnchangedSessionClosesWithoutAQuestion)
{
    SaveFixture f;
    f.doc->SetModifiedFlag(false);
    EXPECT_TRUE(f.Close());
    EXPECT_TRUE(f.prompt.calls().empty());
    EXPECT_TRUE(f.chooser.saveQuestions.empty());
}

// A never-saved production session goes to "<folder>/Incomplete/Incomplete_<serial>.mlg" without a
// question; the folder is asked for once while unset and remembered.
TEST(SaveModified, ProductionSessionSavedIntoTheProductionFolder)
{
    SaveFixture f(true);
    f.chooser.folderAnswers.push_back(f.dir.filePath(QStringLiteral("production")));
    EXPECT_TRUE(f.Close());
    const QString target = f.dir.filePath(QStringLiteral("production/Incomplete/Incomplete_1234.mlg"));
    EXPECT_TRUE(QFile::exists(target));
    EXPECT_EQ(f.doc->GetFilePath(), target);
    EXPECT_TRUE(f.prompt.calls().empty());
    EXPECT_EQ(f.chooser.folderQuestions.size(), 1);
    EXPECT_EQ(PF::Stored(PF::Kind::Linearisation), f.dir.filePath(QStringLiteral("production/")));
    EXPECT_FALSE(f.view->IsModified());

    SaveFixture again(true);
    PF::Store(PF::Kind::Linearisation, again.dir.filePath(QStringLiteral("p2")));
    EXPECT_TRUE(again.Close());
    EXPECT_TRUE(again.chooser.folderQuestions.isEmpty()); // read from the profile, not asked
    EXPECT_TRUE(QFile::exists(again.dir.filePath(QStringLiteral("p2/Incomplete/Incomplete_1234.mlg"))));
    EXPECT_EQ(GraphFileCommands::ProductionTarget(QStringLiteral("/f"), 0xFFFFFFFFu),
              QStringLiteral("/f/Incomplete/Incomplete_-1.mlg"));
}

// A production folder that cannot be written, or none chosen: the close stops, says so, and the
// window and document stay modified.
TEST(SaveModified, UnwritableProductionFolderKeepsTheWindow)
{
    for (bool chosen : {true, false}) {
        SaveFixture f(true);
        QFile blocker(f.dir.filePath(QStringLiteral("blocker")));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        if (chosen)
            PF::Store(PF::Kind::Linearisation, blocker.fileName()); // a file, not a folder
        f.view->SetModified(true);
        EXPECT_FALSE(f.Close());
        ASSERT_EQ(f.prompt.calls().size(), 1u);
        EXPECT_EQ(f.prompt.calls().front().kind, QStringLiteral("warning"));
        EXPECT_TRUE(f.view->IsModified());
        EXPECT_TRUE(f.doc->IsModified());
        EXPECT_TRUE(f.doc->GetFilePath().isEmpty());
    }
}

// A changed session read from a dump file: the convert question, then the save question.
TEST(SaveModified, DumpFileAsksTwoQuestions)
{
    {
        SaveFixture f(false, true);
        f.prompt.queueAnswer(Answer::Cancel);
        EXPECT_FALSE(f.Close());
        ASSERT_EQ(f.prompt.calls().size(), 1u);
        EXPECT_EQ(f.prompt.calls()[0].caption, QStringLiteral("Convert and Save"));
    }
    {
        SaveFixture f(false, true);
        f.prompt.queueAnswer(Answer::Yes); // convert: Save As, cancelled
        f.prompt.queueAnswer(Answer::No);  // do not save
        EXPECT_TRUE(f.Close());
        ASSERT_EQ(f.prompt.calls().size(), 2u);
        EXPECT_EQ(f.prompt.calls()[1].text,
                  QStringLiteral("Would You Like To Save Changes To Site survey: Tank entry?"));
        EXPECT_EQ(f.chooser.saveQuestions.size(), 1u);
        EXPECT_EQ(f.chooser.saveQuestions[0].defaultExtension, QStringLiteral("qrg"));
    }
}

// Yes on data changed after extraction opens Save As (.mlg); Yes on an unmodified session writes
// into the session folder under the display name without a dialog; a cancelled Save As keeps the
// window open.
TEST(SaveModified, YesSavesByKind)
{
    {
        SaveFixture f(false, false, true);
        f.prompt.queueAnswer(Answer::Yes);
        EXPECT_FALSE(f.Close()); // Save As cancelled
        f.prompt.queueAnswer(Answer::Yes);
        const QString chosen = f.dir.filePath(QStringLiteral("mine.mlg"));
        f.chooser.saveAnswers.push_back(chosen);
        EXPECT_TRUE(f.Close());
        ASSERT_EQ(f.chooser.saveQuestions.size(), 2u);
        EXPECT_EQ(f.chooser.saveQuestions[0].fileName, QStringLiteral("Site survey_Tank entry.mlg"));
        EXPECT_EQ(f.chooser.saveQuestions[0].initialFolder, f.dir.filePath(QStringLiteral("mlg/")));
        EXPECT_TRUE(QFile::exists(chosen));
        EXPECT_FALSE(f.doc->IsModified());
    }
    {
        SaveFixture f;
        f.prompt.queueAnswer(Answer::Yes);
        EXPECT_TRUE(f.Close());
        EXPECT_TRUE(f.chooser.saveQuestions.empty());
        EXPECT_TRUE(QFile::exists(f.dir.filePath(QStringLiteral("qrg/Site survey_Tank entry.qrg"))));
    }
    EXPECT_EQ(GraphFileCommands::SaveName(QStringLiteral("../x: y/z"), QStringLiteral("qrg")),
              QStringLiteral(".._x_y_z.qrg"));
}

// A session saved under another name is named after its new file in its window's title, and so in the
// Windows menu, as a window opened from that file is; before, it kept the old file's name while its
// next Save went to the new file.
TEST(SaveModified, SaveAsNamesTheWindowAfterItsNewFile)
{
    SaveFixture f;
    QMdiArea area;
    QMdiSubWindow* frame = area.addSubWindow(f.view.release()); // the window owns its view now
    auto* view = static_cast<CGraphView*>(frame->widget());
    view->OnInitialUpdate();
    const QString before = frame->windowTitle();
    EXPECT_EQ(before, f.doc->GetDisplayName());

    const QString target = f.dir.filePath(QStringLiteral("North & South.qrg"));
    f.chooser.saveAnswers.push_back(target);
    ASSERT_TRUE(GraphFileCommands(*view).OnFileSaveAs());
    ASSERT_TRUE(QFile::exists(target));
    EXPECT_EQ(frame->windowTitle(), target);
    EXPECT_EQ(view->Title(), target);
}
