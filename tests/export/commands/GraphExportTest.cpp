#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <qcustomplot.h>

#include "docview/CommandIds.h"
#include "export/GraphExportCommands.h"
#include "platform/Profile.h"
#include "platform/ScriptedChooser.h"
#include "platform/ScriptedPrompt.h"
#include "tables/DefaultFolders.h"
#include "tests/export/PdfPrintKit.h"
#include "tests/graph/view/GraphViewFixture.h"
#include "tests/platform/FileSizeLimit.h"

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

// A JPEG that cannot be written: the message names the file and the reason, and a file of that name
// stays as it was.
TEST(GraphExport, AJpegThatCannotBeWrittenIsNamedWithItsReason)
{
    GraphViewFixture f(Gases({0, 0}), {900, 640});
    QTemporaryDir dir;
    const QString kept = dir.filePath(QStringLiteral("kept.jpg"));
    const QByteArray before("the user's own picture");
    {
        QFile file(kept);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(before);
    }
    struct Case
    {
        const char* name;
        QString path;
        rlim_t sizeLimit; // 0: none
        const char* reason;
    };
    const Case cases[] = {
        {"a folder that is gone", dir.filePath(QStringLiteral("gone/chart.jpg")), 0,
         "No such file or directory"},
        {"a file-size limit", kept, 2048, "Not every byte could be written"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPrompt prompt;
        ScriptedChooser chooser;
        chooser.saveAnswers.push_back(c.path);
        const auto run = [&] { return GraphExportCommands::RunExport(*f.view, {Kind::Jpeg, false}); };
        EXPECT_FALSE(c.sizeLimit ? WithFileSizeLimit(c.sizeLimit, run) : run());
        ASSERT_EQ(prompt.calls().size(), 1u);
        EXPECT_EQ(prompt.calls()[0].text.toStdString(),
                  "Could not write to file!\n" + c.path.toStdString() + "\n" + c.reason);
    }
    QFile file(kept);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("kept.jpg")});
}

// The JPEG file and the clipboard picture show the chart: each trace in its own colour across the
// width, and the texts and axes in the foreground colour, at the size the picture claims.
TEST(GraphExport, JpegAndClipboardPicturesShowTheTraces)
{
    std::vector<GasPlan> gases(2);
    for (GasPlan& g : gases)
        g.readings = 1500;
    GraphViewFixture f(gases, {900, 640});
    ScriptedPrompt prompt;
    ScriptedChooser chooser;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("chart.jpg"));
    chooser.saveAnswers.push_back(path);
    ASSERT_TRUE(GraphExportCommands::RunExport(*f.view, {Kind::Jpeg, false}));
    ASSERT_TRUE(GraphExportCommands::RunExport(*f.view, {Kind::Jpeg, true}));
    const QImage pictures[] = {QImage(path).convertToFormat(QImage::Format_RGB32),
                               QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32)};
    const QString shots = qEnvironmentVariable("TRELVIX_SCREENSHOTS");
    for (const QImage& picture : pictures) {
        const bool jpeg = &picture == &pictures[0];
        SCOPED_TRACE(jpeg ? "JPEG" : "clipboard");
        if (!shots.isEmpty())
            picture.save(shots + (jpeg ? QStringLiteral("/export-jpeg.png") : QStringLiteral("/export-clipboard.png")));
        ASSERT_EQ(picture.size(), f.view->viewport()->size());
        for (int t = 0; t < 2; ++t) {
            const QColor colour = f.view->Chart(0)->SubsetGraph(t)->pen().color();
            const Ink ink = FindInk(picture, picture.rect(), SameHue(colour));
            EXPECT_GE(ink.widthShare, 0.6) << "trace " << t << ": " << ink.pixels << " pixels";
            EXPECT_GE(ink.heightShare, 0.15) << "trace " << t;
        }
        // The texts: dark ink along the bottom (the time labels) and the left (the reading labels).
        const QRect bottom(0, picture.height() * 4 / 5, picture.width(), picture.height() / 5);
        EXPECT_GE(FindInk(picture, bottom, IsDark).widthShare, 0.4);
        EXPECT_GT(FindInk(picture, QRect(0, 0, picture.width() / 8, picture.height()), IsDark).pixels, 100);
    }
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

// A session with no file of its own (joined, imported, new): the JPEG and mining CSV dialogs open in
// the export folder with a plain name, never in the working folder with none.
TEST(GraphExport, ASessionWithoutAFileProposesThePlainNameInTheExportFolder)
{
    GraphViewFixture f(Gases({0, 0}));
    ScriptedPrompt prompt;
    ScriptedChooser chooser;
    ASSERT_TRUE(f.doc->GetFilePath().isEmpty());
    GraphExportCommands::RunExport(*f.view, {Kind::Jpeg, false});
    GraphExportCommands::RunExport(*f.view, {Kind::MiningCsv, false});
    ASSERT_EQ(chooser.saveQuestions.size(), 2u);
    for (const auto& question : chooser.saveQuestions) {
        EXPECT_EQ(question.initialFolder, DefaultFolders::CsvFolder());
        EXPECT_TRUE(QFileInfo(question.initialFolder).isAbsolute());
        EXPECT_EQ(question.fileName, QStringLiteral("Site survey_ Tank entry"));
    }
}
