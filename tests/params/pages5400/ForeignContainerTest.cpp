// Block containers that are no parameter files (a session file or a raw download renamed ".cfg", an
// empty container) opened in the parameter editor: the user is told the file is not a parameter file,
// and no empty parameter set is shown as if it had been read.
#include <gtest/gtest.h>

#include <memory>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "data/core/FileMan.h"
#include "params/Config.h"
#include "params/ConfigDoc.h"
#include "platform/ScriptedPrompt.h"
#include "tables/NameTables.h"
#include "tests/params/editor/EditorKit.h"
#include "tests/params/support/ParamFileBuilder.h"

namespace {

// A parameter editor on the document given, opening the file at `path` through File Operations'
// Open (the prompt answers the file question with it). `fromUnit` marks the document as read from
// the connected unit.
struct EditorOpening
{
    ScriptedPrompt prompt;
    RecordingComms comms;
    RecordingConfigHost host;
    std::unique_ptr<CConfig> view;

    void Open(CConfigDoc& doc, const QString& folder, const QString& path, bool fromUnit)
    {
        host.comms = &comms;
        host.dataFolder = folder;
        view = std::make_unique<CConfig>(&doc, &host);
        view->OnInitialUpdate();
        view->SetReadFromUnit(fromUnit);
        prompt.queueFile(path);
        view->OnOpenConfigFile();
    }

    bool Told(const QString& text) const
    {
        for (const ScriptedPrompt::Call& call : prompt.calls())
            if (call.text == text)
                return true;
        return false;
    }
};

} // namespace

TEST(ForeignContainerAsParameterFile, IsRefusedWithTheNotAParameterFileMessage)
{
    LoadNameTables(QStringLiteral(TRELVIX_SOURCE_DIR "/res"));
    QTemporaryDir dir;
    struct Case
    {
        const char* what;
        std::uint8_t version;
        QStringList blocks;
    };
    const Case cases[] = {
        {"a Type B session file", 128, {"SessionDataBlock", "SessionQuickInfoBlock"}},
        {"a raw download", 128, {"RawDataDumpBlock", "SessionQuickInfoBlock"}},
        {"a container of the 5400's version with no blocks", 139, {}},
        {"a container of the Corvelle version with a foreign block", 140, {"GraphDataBlock"}},
    };
    for (const Case& c : cases) {
        FileMan container(c.version);
        container.SetKind(2);
        for (const QString& name : c.blocks)
            container.AddBlock(name, QByteArray(64, '\x11'));
        const QString path = QDir(dir.path()).filePath("foreign.cfg");
        ASSERT_TRUE(container.SaveFile(path));

        CConfigDoc doc;
        EditorOpening editor;
        editor.Open(doc, dir.path(), path, false);

        EXPECT_FALSE(editor.view->AreParametersLoaded()) << c.what;
        bool told = false;
        for (const ScriptedPrompt::Call& call : editor.prompt.calls())
            told = told || (call.text == "The file is not a user parameter file" &&
                            call.caption == "Incorrect parameters format");
        EXPECT_TRUE(told) << c.what;
    }
}

// The builder's two-channel 5400 container still opens as before.
TEST(ForeignContainerAsParameterFile, ParameterContainerStillOpens)
{
    LoadNameTables(QStringLiteral(TRELVIX_SOURCE_DIR "/res"));
    QTemporaryDir dir;
    const QByteArray bytes = ParamFixtures::Q5400Container(2);
    const QString path = QDir(dir.path()).filePath("unit.cfg");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    CConfigDoc doc;
    EditorOpening editor;
    editor.Open(doc, dir.path(), path, false);
    EXPECT_TRUE(editor.view->AreParametersLoaded());
    EXPECT_EQ(editor.view->GetDeviceType(), 6);
}

// Opened over the connected Type B unit's parameters, a Type B session file (a container whose version
// byte is the unit's model code) leaves the unit's parameters as they were read.
TEST(ForeignContainerAsParameterFile, SessionFileOverTheUnitsParametersChangesNothing)
{
    LoadNameTables(QStringLiteral(TRELVIX_SOURCE_DIR "/res"));
    QTemporaryDir dir;
    FileMan session(128);
    session.SetKind(2);
    session.AddBlock(QStringLiteral("SessionDataBlock"), QByteArray(4000, '\x22'));
    session.AddBlock(QStringLiteral("SessionQuickInfoBlock"), QByteArray(1066, '\x33'));
    const QString path = QDir(dir.path()).filePath("session.cfg");
    ASSERT_TRUE(session.SaveFile(path));

    CConfigDoc doc; // outlives the editor's view, which holds it
    EditorOpening editor;
    editor.comms.Connect(ConfigDevice::TypeB, 128);
    doc.SetInstrumentType(ConfigDevice::TypeB);
    ASSERT_EQ(doc.LoadImage(QByteArray(4096, '\x05'), false), ImageLoad::Loaded);
    const QByteArray unitImage = doc.GetImage();
    editor.Open(doc, dir.path(), path, true);

    EXPECT_EQ(doc.GetImage(), unitImage);
    EXPECT_TRUE(editor.Told("The file is not a user parameter file"));
}
