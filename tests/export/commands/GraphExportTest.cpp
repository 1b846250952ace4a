#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "docview/CommandIds.h"
#include "export/GraphExportCommands.h"
#include "platform/Profile.h"
#include "platform/ScriptedChooser.h"
#include "platform/ScriptedPrompt.h"
#include "tables/DefaultFolders.h"
#include "tests/graph/view/GraphViewFixture.h"

using Kind = GraphExportCommands::Kind;

// The JPEG file and the clipboard picture: the first chart at the window's client size.
TEST(GraphExport, JpegAndClipboardAtClientSize)
{
    GraphViewFixture f(Gases({0, 0}), {900, 640});
    ScriptedPrompt prompt;
    ScriptedChooser chooser;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("chart.jpg"));
    chooser.saveAnswers.push_back(path);
    ASSERT_TRUE(GraphExportCommands::RunExport(*f.view, {Kind::Jpeg, false}));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(3) == QByteArray("\xFF\xD8\xFF", 3));
    const QSize client = f.view->viewport()->size();
    EXPECT_EQ(QImage(path).size(), client);

    QApplication::clipboard()->clear();
    ASSERT_TRUE(GraphExportCommands::RunExport(*f.view, {Kind::Jpeg, true}));
    EXPECT_EQ(QApplication::clipboard()->image().size(), client);
    EXPECT_EQ(chooser.saveQuestions.size(), 1u); // the clipboard asks for no file
    EXPECT_TRUE(prompt.calls().empty());
}

// The names the save dialogs propose; the mining and JPEG names come from the session file's path.
TEST(GraphExport, ProposedNames)
{
    GraphViewFixture f(Gases({0, 0}));
    ScriptedPrompt prompt;
    ScriptedChooser chooser;
    QTemporaryDir dir;
    ASSERT_TRUE(f.doc->OnSaveDocument(dir.filePath(QStringLiteral("site.v2.qrg"))));
    GraphExportCommands::RunExport(*f.view, {Kind::Csv, false});
    GraphExportCommands::RunExport(*f.view, {Kind::MiningCsv, false});
    GraphExportCommands::RunExport(*f.view, {Kind::Jpeg, false});
    ASSERT_EQ(chooser.saveQuestions.size(), 3u);
    EXPECT_EQ(chooser.saveQuestions[0].fileName, QStringLiteral("Site survey_ Tank entry"));
    EXPECT_EQ(chooser.saveQuestions[0].initialFolder, DefaultFolders::CsvFolder());
    EXPECT_EQ(chooser.saveQuestions[0].defaultExtension, QStringLiteral("csv"));
    EXPECT_EQ(chooser.saveQuestions[1].fileName, QStringLiteral("site.v2"));
    EXPECT_EQ(chooser.saveQuestions[1].initialFolder, dir.path());
    EXPECT_EQ(chooser.saveQuestions[2].fileName, QStringLiteral("site.v2"));
    EXPECT_EQ(chooser.saveQuestions[2].defaultExtension, QStringLiteral("jpg"));

    EXPECT_EQ(GraphExportCommands::PathBeforeExtension(QStringLiteral("/a/b/session")), QString());
    EXPECT_EQ(GraphExportCommands::CsvProposedName(QStringLiteral("Log: a/b:c")),
              QStringLiteral("Log_ a_b_c"));
    EXPECT_TRUE(GraphExportCommands::NoMining(false, 1));
    EXPECT_TRUE(GraphExportCommands::NoMining(true, 6));
    EXPECT_FALSE(GraphExportCommands::NoMining(false, 6));
}

// Overlaid gases of different instruments refuse both CSV layouts before any dialog; the chosen CSV
// path is written through the window's state.
TEST(GraphExport, MixedGasesRefuseCsv)
{
    GraphViewFixture f(Gases({0, 0}));
    ScriptedPrompt prompt;
    ScriptedChooser chooser;
    f.session->GetGas(1)->SetOriginText(QStringLiteral("unit 99"));
    ASSERT_TRUE(f.doc->HasMixedGases());
    EXPECT_FALSE(GraphExportCommands::RunExport(*f.view, {Kind::Csv, false}));
    EXPECT_FALSE(GraphExportCommands::RunExport(*f.view, {Kind::MiningCsv, false}));
    EXPECT_TRUE(chooser.saveQuestions.empty());
    ASSERT_EQ(prompt.calls().size(), 2u);
    EXPECT_TRUE(
        prompt.calls()[0].text.startsWith(QStringLiteral("Data from different Quorels cannot be exported")));

    GraphViewFixture plain(Gases({0, 0}));
    QTemporaryDir dir;
    chooser.saveAnswers.push_back(dir.filePath(QStringLiteral("x.csv")));
    ASSERT_TRUE(GraphExportCommands::RunExport(*plain.view, {Kind::Csv, false}));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("x.csv"))));
}
