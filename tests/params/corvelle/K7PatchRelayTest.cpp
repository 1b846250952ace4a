// "Load Patch to Instrument" end to end on a K7: a simulated K7 behind the fake infrared relay on a
// loopback socket, the link object finding it, the editor reading it, a patch file run, the write the
// user agrees to, and a second read that shows what the unit now holds.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "comms/LinkNames.h"
#include "data/params/CorvelleUserBlock.h"
#include "params/Config.h"
#include "params/ConfigDoc.h"
#include "params/pages/ConfigMainCorvelle.h"
#include "params/sheet/ConfigSheet.h"
#include "platform/Profile.h"
#include "platform/ScriptedPrompt.h"
#include "tables/NameTables.h"
#include "tests/comms/link/LinkTestKit.h"
#include "tests/params/corvelle/DialogDriver.h"
#include "tests/params/corvelle/RelayEditorFixture.h"
#include "tests/params/editor/EditorKit.h"
#include "tests/params/support/ParamFileBuilder.h"
#include "tests/params/support/PatchAssembler.h"
#include "tests/sim/LinkUnitImages.h"

using namespace linktest;
using namespace dialogdriver;
using Page = CConfigMainCorvelle;
using Answer = Prompt::Answer;

namespace {

constexpr int kUser = 1;

class K7PatchOverRelay : public RelayEditorFixture
{
protected:
    K7PatchOverRelay() : RelayEditorFixture(SimLinkUnit::Family::K7) {}
    void SetUp() override
    {
        PrepareUnit();
        CorvelleUserBlock user;
        ASSERT_TRUE(user.FromBytes(unit.Block(kUser)));
        user.siteId = QStringLiteral("Shaft 4");
        QByteArray image;
        ASSERT_TRUE(user.ToBytes(image));
        unit.SetBlock(kUser, image);
        StartLink();
    }
    QString SiteShown()
    {
        auto* main = qobject_cast<Page*>(view.Sheet()->MainPage());
        EXPECT_TRUE(main && view.Sheet()->SetActivePage(main));
        return main ? Edit(main, Page::IDC_SITE)->text() : QString();
    }
    QString PatchFile(const QString& program)
    {
        const QString path = QDir(dir.path()).filePath(QStringLiteral("site.pat"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(ParamFixtures::ContainerBuilder(140)
                    .add("PATCH", PatchAsm::Assemble(3, program, QStringLiteral("Site name")))
                    .bytes());
        return path;
    }
};

} // namespace

TEST_F(K7PatchOverRelay, APatchThatResizesABlockOfTheUnitIsToldAndNothingIsWritten)
{
    // The K7 keeps each parameter block at its own fixed size ("USER" 128 bytes). A patch that makes
    // one longer or shorter would leave the unit a block the editor can never read again (blank
    // values); it is told, with the block and both sizes, before anything is asked or written.
    struct Case
    {
        const char* name;
        const char* program;
        QString told;
    };
    const QString tail = QStringLiteral(" Nothing was written to the Quorel.");
    const Case cases[] = {
        {"grown", "SETDATA \"\\0\\0\\0\\0USER\\0\"\nMOV d[50], \"North\\0\"\nSETSIZE =160\nHALT",
         "The patch changes the size of the USER block to 160 bytes; the Quorel keeps it at 128 bytes." +
             tail},
        {"shrunk", "SETDATA \"\\0\\0\\0\\0OP_INFO\\0\"\nSETSIZE =64\nHALT",
         "The patch changes the size of the OP_INFO block to 64 bytes; the Quorel keeps it at 92 bytes." +
             tail},
    };
    Read();
    const QByteArray before = unit.Block(kUser);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompt.clear();
        prompt.queueFile(PatchFile(QString::fromLatin1(c.program)));
        prompt.queueAnswer(Answer::Yes);
        view.OnDoPatch();
        Spin(200);
        QStringList told;
        for (const auto& call : prompt.calls())
            if (call.kind != "openFile")
                told << call.text;
        EXPECT_EQ(told, QStringList{c.told});
        EXPECT_TRUE(unit.CommittedBlocks().empty());
        EXPECT_EQ(unit.Block(kUser), before);
        EXPECT_EQ(view.GetCommsState(), CConfig::StateIdle);
        EXPECT_TRUE(view.WriteButton()->isEnabled());
    }
    EXPECT_EQ(SiteShown(), "Shaft 4");

    // The same change without the resize is written, and read back as the K7 now holds it.
    prompt.clear();
    prompt.queueFile(
        PatchFile(QStringLiteral("SETDATA \"\\0\\0\\0\\0USER\\0\"\nMOV d[50], \"North\\0\"\nHALT")));
    prompt.queueAnswer(Answer::Yes);
    view.OnDoPatch();
    ASSERT_TRUE(
        WaitUntil([this] { return host.closed == 1 && view.GetCommsState() == CConfig::StateIdle; }, 20000));
    EXPECT_EQ(unit.CommittedBlocks(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(unit.Block(kUser).size(), CorvelleUserBlock::kImageSize);
    Read();
    EXPECT_EQ(SiteShown(), "North");
}
