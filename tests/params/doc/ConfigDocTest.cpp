// The editor's document class: user parameter files opened and saved through the document, with the
// user's messages, and the Tlm/NX test taken from the comms layer's link names.

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "comms/LinkNames.h"
#include "params/ConfigDoc.h"
#include "platform/ScriptedPrompt.h"
#include "tables/NameTables.h"
#include "tests/params/support/ParamFileBuilder.h"
#include "tests/platform/FileSizeLimit.h"

using namespace ParamFixtures;

namespace {

class ConfigDocFiles : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { LoadNameTables(QStringLiteral(TRELVIX_SOURCE_DIR "/res")); }
    void TearDown() override { LinkNames::Reset(); }

    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    static QByteArray Read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(ConfigDocFiles, OpensAndSavesARawFileByteForByte)
{
    RawImage raw(2);
    raw.typeBChannel(1, 2, 7, 1);
    const QString path = Write("unit.cfg", raw.file());
    CConfigDoc doc;
    ScriptedPrompt prompt;
    ASSERT_TRUE(doc.OnOpenDocument(path));
    EXPECT_TRUE(prompt.calls().empty());
    EXPECT_EQ(doc.GetInstrumentType(), 2);
    EXPECT_EQ(doc.GetPathName(), path);
    const QString copy = m_dir.filePath("copy.cfg");
    ASSERT_TRUE(doc.OnSaveDocument(copy));
    EXPECT_EQ(Read(copy), raw.file());
    EXPECT_TRUE(QFileInfo(copy).permissions() & QFileDevice::ReadOther);
}

TEST_F(ConfigDocFiles, RefusedFilesAreReportedAndChangeNothing)
{
    CConfigDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(Write("a.cfg", RawImage(1).file())));
    const QByteArray image = doc.GetImage();

    ScriptedPrompt prompt;
    const QByteArray unknown = WithTag(RawImage(4).file(), 0);
    const QString unknownPath = Write("unknown.cfg", unknown);
    EXPECT_FALSE(doc.OnOpenDocument(unknownPath));
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_EQ(prompt.calls()[0].kind, "information");
    EXPECT_EQ(prompt.calls()[0].text, "The file is not a user parameter file");
    EXPECT_EQ(prompt.calls()[0].caption, "Incorrect parameters format");
    EXPECT_FALSE(doc.WasLastFileRecognised());

    prompt.clear();
    const QByteArray cut = Truncated(RawImage(4).file(), 3000);
    const QString cutPath = Write("cut.cfg", cut);
    EXPECT_FALSE(doc.OnOpenDocument(cutPath));
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_EQ(prompt.calls()[0].kind, "stop");

    prompt.clear();
    EXPECT_FALSE(doc.OnOpenDocument(m_dir.filePath("missing.cfg")));
    EXPECT_EQ(prompt.calls().size(), 1u);

    EXPECT_EQ(doc.GetInstrumentType(), 1);
    EXPECT_EQ(doc.GetImage(), image);
    EXPECT_EQ(Read(unknownPath), unknown); // the files themselves untouched
    EXPECT_EQ(Read(cutPath), cut);
}

// A parameter file that cannot be saved: the message names the file and the reason, and a file of
// that name stays as it was.
TEST_F(ConfigDocFiles, AFailedSaveNamesTheFileAndTheReason)
{
    RawImage raw(2);
    CConfigDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(Write("unit.cfg", raw.file())));
    const QByteArray before("the user's own parameters");
    const QString kept = Write("kept.cfg", before);
    struct Case
    {
        const char* name;
        QString path;
        rlim_t sizeLimit; // 0: none
        const char* reason;
    };
    const Case cases[] = {
        {"a folder that is gone", m_dir.filePath("gone/unit.cfg"), 0, "No such file or directory"},
        {"a file-size limit", kept, 64, "File too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPrompt prompt;
        const auto save = [&] { return doc.OnSaveDocument(c.path); };
        EXPECT_FALSE(c.sizeLimit ? WithFileSizeLimit(c.sizeLimit, save) : save());
        ASSERT_EQ(prompt.calls().size(), 1u);
        EXPECT_EQ(prompt.calls()[0].text.toStdString(),
                  "Failed to save document.\n" + c.path.toStdString() + "\n" + c.reason);
    }
    EXPECT_EQ(Read(kept), before);
    EXPECT_EQ(doc.GetPathName(), m_dir.filePath("unit.cfg"));
}

TEST_F(ConfigDocFiles, ATlmContainerIsSavedForItsOwnerOnly)
{
    CConfigDoc doc;
    doc.SetInstrumentType(7);
    ASSERT_EQ(doc.LoadImage(CorvelleContainer(false), false), ImageLoad::Loaded);
    const QString k7 = m_dir.filePath("k7.fcf");
    ASSERT_TRUE(doc.OnSaveDocument(k7));
    EXPECT_EQ(Read(k7), CorvelleContainer(false));

    // A Tlm unit found over Bluetooth ("qr tlm" in any case). Parameters read without a COMMU block
    // are saved without one: no settings of an earlier unit, nor made-up ones, go into the file.
    LinkNames::SetLinkOverIrDA(0);
    LinkNames::SetLinkBtDeviceName(QStringLiteral("qr tlm"));
    EXPECT_TRUE(doc.IsTlmOrNxUnit());
    const QString none = m_dir.filePath("none.fcf");
    ASSERT_TRUE(doc.OnSaveDocument(none));
    EXPECT_EQ(Read(none), CorvelleContainer(false));
    // Read with its COMMU block: the file carries it, readable by its owner only.
    ASSERT_EQ(doc.LoadImage(CorvelleContainer(true), false), ImageLoad::Loaded);
    const QString tlm = m_dir.filePath("tlm.fcf");
    ASSERT_TRUE(doc.OnSaveDocument(tlm));
    FileMan saved;
    ASSERT_TRUE(saved.LoadFile(tlm));
    EXPECT_EQ(saved.CountBlocks("COMMU"), 1);
    EXPECT_FALSE(QFileInfo(tlm).permissions() &
                 (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteOther));

    LinkNames::SetLinkOverIrDA(1);
    LinkNames::SetLinkModelName(QStringLiteral("Corvelle"));
    EXPECT_FALSE(doc.IsTlmOrNxUnit());
    LinkNames::SetLinkModelName(QStringLiteral("NX"));
    EXPECT_TRUE(doc.IsTlmOrNxUnit());
}
