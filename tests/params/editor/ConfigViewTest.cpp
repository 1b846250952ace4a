// The parameter editor's view against a recording comms object: reading, every write path (Type A with
// the log clear, the other serial families, containers, patches), the failure codes, refused
// requests, units that do not match, Write while listening, tray mode, and the file commands.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include "comms/CommsMsgDlg.h"
#include "controls/ControlId.h"
#include "params/Config.h"
#include "params/ConfigDoc.h"
#include "params/pages/ConfigMainTypeB.h"
#include "params/sheet/ConfigPageFactory.h"
#include "params/sheet/ConfigSheet.h"
#include "platform/Profile.h"
#include "platform/ScriptedPrompt.h"
#include "tables/NameTables.h"
#include "tables/Translation.h"
#include "tests/params/editor/EditorKit.h"
#include "tests/params/support/ParamFileBuilder.h"
#include "tests/params/support/PatchAssembler.h"

using namespace ParamFixtures;
using Answer = Prompt::Answer;

namespace {

const QString kUploadFailed = QStringLiteral("Configuration Upload Failed due to a communications error");
const QString kMismatch =
    QStringLiteral("The current configuration of the Quorel does not match the configuration to be uploaded");

RawImage TypeAImage()
{
    RawImage raw(1);
    raw.typeASensor(3, 1).u16(6, 500).u8(9, 0).u8(10, 1).text(20, QStringLiteral("Shaft 4"), 64);
    return raw;
}

class ConfigViewTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { LoadNameTables(QStringLiteral(TRELVIX_SOURCE_DIR "/res")); }

    void SetUp() override
    {
        host.comms = &comms;
        host.mainFrame = &tray;
        host.dataFolder = dir.path();
        view = std::make_unique<CConfig>(&doc, &host);
        view->OnInitialUpdate();
    }

    // The editor shown for the connected unit and the parameters read from it.
    void ReadFromUnit(int type, const QByteArray& image, int model = 0)
    {
        comms.Connect(type, model);
        view->SetReadFromUnit(true);
        view->StartRetrieve();
        ASSERT_EQ(view->GetCommsState(), CConfig::StateReading);
        comms.Finish(image);
        ASSERT_TRUE(view->AreParametersLoaded());
        comms.requests.clear();
    }
    QString WriteFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = QDir(dir.path()).filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    QStringList Texts() const
    {
        QStringList out;
        for (const auto& c : prompt.calls())
            if (c.kind != "openFile" && c.kind != "saveFile")
                out << c.text;
        return out;
    }
    bool ControlsEnabled() const
    {
        return view->WriteButton()->isEnabled() && view->CloseButton()->isEnabled();
    }

    QTemporaryDir dir;
    ScriptedPrompt prompt;
    RecordingComms comms;
    RecordingConfigHost host;
    TrayRecorder tray;
    CConfigDoc doc;
    std::unique_ptr<CConfig> view;
};

} // namespace

TEST_F(ConfigViewTest, ReadingFromTheUnitLoadsTheDocumentAndBuildsThePages)
{
    comms.Connect(1);
    view->SetReadFromUnit(true);
    view->StartRetrieve();
    EXPECT_EQ(comms.Kinds(), QStringList{"Read0"});
    EXPECT_FALSE(ControlsEnabled());
    EXPECT_EQ(host.navigation, std::vector<bool>{false});
    EXPECT_EQ(host.helpTopic, 16);
    EXPECT_TRUE(view->Sheet()->IsLoadingShown());
    comms.Finish(TypeAImage().image());
    EXPECT_EQ(doc.GetImage(), TypeAImage().image());
    EXPECT_TRUE(doc.IsFromInstrument());
    EXPECT_EQ(view->Sheet()->TabTitles(), (QStringList{"Manufacturing", "Main", "File Operations"}));
    EXPECT_TRUE(ControlsEnabled());
    EXPECT_EQ(view->GetCommsState(), CConfig::StateIdle);
    EXPECT_TRUE(Texts().isEmpty());
}

TEST_F(ConfigViewTest, ReadFailuresAndRefusalsCloseTheEditorWithTheDownloadMessage)
{
    struct Case
    {
        const char* name;
        bool refuse;
        int failCode; // -1: answered "Finished" with a short image
        bool expectMessage;
    };
    for (const Case c : {Case{"refused", true, 0, true}, Case{"code 0", false, 0, true},
                         Case{"cancelled", false, 4, false}, Case{"short image", false, -1, true}}) {
        SCOPED_TRACE(c.name);
        prompt.clear();
        host.closed = 0;
        comms.Connect(1);
        if (c.refuse)
            comms.accepts.push_back(false);
        view->SetReadFromUnit(true);
        view->StartRetrieve();
        if (!c.refuse) {
            if (c.failCode >= 0)
                comms.Fail(c.failCode);
            else
                comms.Finish(QByteArray(10, '\1'));
        }
        EXPECT_EQ(host.closed, 1);
        EXPECT_TRUE(ControlsEnabled());
        EXPECT_EQ(view->GetCommsState(), CConfig::StateIdle);
        EXPECT_EQ(Texts().contains("Configuration Download Failed due to a communications error"),
                  c.expectMessage);
    }
}

TEST_F(ConfigViewTest, WritePathsRunTheirStatesInOrder)
{
    // Type A read from the unit, bytes 9 and 10 untouched: no log clear, pre-write read, then the write
    // of the 79 writable bytes with option 1; success closes the editor.
    ReadFromUnit(1, TypeAImage().image());
    view->OnWriteToInstrument();
    EXPECT_EQ(view->GetCommsState(), CConfig::StatePreWriteRead);
    EXPECT_TRUE(view->WaitBox()->isVisible());
    EXPECT_EQ(view->WaitBox()->Caption(), "Trelvix-G");
    comms.Finish(QByteArray(1, '\0'));
    EXPECT_EQ(view->GetCommsState(), CConfig::StateWriting);
    comms.Finish();
    EXPECT_EQ(comms.Kinds(), (QStringList{"Read2", "Write1"}));
    EXPECT_EQ(comms.requests[1].data, TypeAImage().image().mid(5));
    EXPECT_EQ(host.selfClosing, QStringList{"Configuration Uploaded OK"});
    EXPECT_EQ(host.closed, 1);
    EXPECT_FALSE(view->WaitBox()->isVisible());
    EXPECT_TRUE(Texts().isEmpty());
}

TEST_F(ConfigViewTest, TypeAFileWriteAsksAndClearsTheLogFirst)
{
    const QString path = WriteFile("a.cfg", TypeAImage().file());
    comms.Connect(1);
    view->SetReadFromUnit(false);
    prompt.queueFile(path);
    view->OnOpenConfigFile();
    ASSERT_EQ(view->Sheet()->TabTitles().size(), 3);
    EXPECT_EQ(view->LastFileName(), "a.cfg");

    prompt.queueAnswer(Answer::Cancel);
    view->OnWriteToInstrument();
    EXPECT_TRUE(comms.requests.empty()); // Cancel: nothing sent

    prompt.queueAnswer(Answer::Ok);
    view->OnWriteToInstrument();
    EXPECT_EQ(view->GetCommsState(), CConfig::StateClearingLog);
    comms.Finish();
    EXPECT_EQ(view->GetCommsState(), CConfig::StatePreWriteRead);
    comms.Finish(QByteArray(1, '\0'));
    comms.Finish();
    EXPECT_EQ(comms.Kinds(), (QStringList{"ClearLog-1", "Read2", "Write3"}));
    EXPECT_EQ(host.closed, 0); // a file's editor stays open
    EXPECT_TRUE(ControlsEnabled());
    ASSERT_EQ(prompt.calls()[1].kind, "okCancel");
    EXPECT_EQ(prompt.calls()[1].text, "The Instrument Log will be cleared, Do you want to continue?");
    EXPECT_EQ(prompt.calls()[1].caption, "Some options require units log to be cleared");
}

TEST_F(ConfigViewTest, TypeAFileOverTheUnitAsksOnlyWhenTheLogFormatBytesChange)
{
    ReadFromUnit(1, TypeAImage().image());
    struct Case
    {
        std::uint8_t byte9, byte10;
        bool asks;
    };
    for (const Case c : {Case{0, 7, false}, Case{0, 0, true}, Case{5, 1, true}}) {
        SCOPED_TRACE(int(c.byte9) * 256 + c.byte10);
        ReadFromUnit(1, TypeAImage().image());
        prompt.clear();
        RawImage file = TypeAImage();
        file.u8(9, c.byte9).u8(10, c.byte10);
        prompt.queueFile(WriteFile("t.cfg", file.file()));
        view->OnOpenConfigFile();
        EXPECT_EQ(view->IsTypeALogClearSet(), c.asks);
        EXPECT_EQ(doc.GetImageByte(10), c.byte10);
        prompt.queueAnswer(Answer::Cancel);
        view->OnWriteToInstrument();
        EXPECT_EQ(Texts().contains("The Instrument Log will be cleared, Do you want to continue?"), c.asks);
        if (!c.asks) {
            comms.Fail(4); // end the write started
        }
    }
}

TEST_F(ConfigViewTest, FailureCodesAndRefusalsDuringAWrite)
{
    // A failure during a write never drops the user's changes: code 8 says so with the serial message
    // and sends the comms back to listening, code 0 with the upload message, each saying the unit may
    // be written only in part; the editor stays open, its edits kept, ready to write again. A refused
    // request keeps the editor and its edits too.
    const QString kept = QStringLiteral("The Quorel was not written, or only in part.");
    ReadFromUnit(2, RawImage(2).u8(0, 136).image());
    doc.SetImageByte(42, 'Y'); // an edit
    view->OnWriteToInstrument();
    comms.Fail(8);
    ASSERT_EQ(Texts().size(), 1);
    EXPECT_TRUE(Texts()[0].startsWith(QStringLiteral("Serial Number mismatch!"))) << Texts()[0].toStdString();
    EXPECT_TRUE(Texts()[0].contains(kept));
    EXPECT_EQ(host.closed, 0);
    EXPECT_EQ(doc.GetImageByte(42), 'Y');
    EXPECT_TRUE(view->HasUnwrittenChanges());
    // The link drop that follows does not close the editor either.
    PostRegisteredMessage(view.get(), msg::QuorelListening);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(host.closed, 0);

    prompt.clear();
    comms.Connect(2);
    view->OnWriteToInstrument();
    comms.Finish(QByteArray(1, '\0'));
    comms.Fail(0);
    ASSERT_EQ(Texts().size(), 1);
    EXPECT_TRUE(Texts()[0].startsWith(kUploadFailed));
    EXPECT_TRUE(Texts()[0].contains(kept));
    EXPECT_EQ(host.closed, 0);
    EXPECT_TRUE(ControlsEnabled());
    EXPECT_EQ(view->GetCommsState(), CConfig::StateIdle);
    EXPECT_EQ(doc.GetImageByte(42), 'Y');
    // Written again: the unit gets the edit and the editor closes as after any write.
    view->OnWriteToInstrument();
    comms.Finish(QByteArray(1, '\0'));
    EXPECT_EQ(comms.requests.back().kind, QStringLiteral("Write"));
    EXPECT_EQ(comms.requests.back().data.at(42), 'Y');
    comms.Finish();
    EXPECT_EQ(host.closed, 1);
    EXPECT_FALSE(view->HasUnwrittenChanges());

    for (int refusedAt = 0; refusedAt < 2; ++refusedAt) {
        SCOPED_TRACE(refusedAt);
        ReadFromUnit(2, RawImage(2).u8(0, 136).image());
        doc.SetImageByte(42, 'Z'); // an edit
        prompt.clear();
        if (refusedAt == 1)
            comms.accepts.push_back(true);
        comms.accepts.push_back(false);
        view->OnWriteToInstrument();
        if (refusedAt == 1)
            comms.Finish(QByteArray(1, '\0'));
        EXPECT_EQ(Texts(), QStringList{kUploadFailed});
        EXPECT_EQ(host.closed, 1);
        EXPECT_TRUE(ControlsEnabled());
        EXPECT_EQ(view->GetCommsState(), CConfig::StateIdle);
        EXPECT_EQ(doc.GetImageByte(42), 'Z');
        EXPECT_TRUE(view->AreParametersLoaded());
        EXPECT_FALSE(view->WaitBox()->isVisible());
    }
}

TEST_F(ConfigViewTest, AShortRawFileOverTheUnitIsRefusedAndTheUnitsParametersStay)
{
    // Files of a few bytes opened over a Type B unit (model code 128). A container's first two bytes
    // with the unit's code pass the sensor test (a container is judged by its version byte) but hold no
    // image: the unit type check has no byte 2 to read and must not read one.
    const QByteArray unitImage = RawImage(2).u8(0, 128).image();
    ReadFromUnit(2, unitImage, 128);
    const QString mismatch = QStringLiteral(
        "The sensor configuration of the Quorel does not match the configuration to be uploaded");
    // The raw file's reader says why it refuses the file, then the editor that the open failed.
    const QStringList notParameters = {QStringLiteral("The file is not a user parameter file"),
                                       QStringLiteral("User Configuration open failed")};
    const struct
    {
        const char* name;
        QByteArray bytes;
        QStringList boxes;
    } cases[] = {
        {"empty.cfg", QByteArray(), {mismatch}},
        {"marker.cfg", QByteArray("\xFF", 1), {mismatch}},
        {"unit code.cfg", QByteArray("\xFF\x80", 2), notParameters},
        {"other code.cfg", QByteArray("\xFF\x81", 2), {mismatch}},
        {"kind cut.cfg", QByteArray("\xFF\x80\x02", 3), notParameters},
        {"tag only.cfg", QByteArray("\x67\x17", 2), {mismatch}},
        {"tag and code.cfg", QByteArray("\x67\x17\x80", 3), {mismatch}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = WriteFile(QString::fromLatin1(c.name), c.bytes);
        prompt.clear();
        prompt.queueFile(path);
        view->OnOpenConfigFile();
        EXPECT_EQ(Texts(), c.boxes) << Texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(doc.GetImage(), unitImage);
        EXPECT_TRUE(view->AreParametersLoaded());
    }
}

TEST_F(ConfigViewTest, WriteGoesOnlyToAConnectedMatchingUnit)
{
    ReadFromUnit(2, RawImage(2).u8(0, 136).image());
    comms.Listen();
    view->OnWriteToInstrument();
    EXPECT_EQ(Texts(), QStringList{"Communications Error"});

    prompt.clear();
    comms.Connect(1); // a Type A unit now
    view->OnWriteToInstrument();
    EXPECT_EQ(Texts(), QStringList{kMismatch});
    EXPECT_TRUE(comms.requests.empty());

    // A 5400 file: no comms object reports a 5400, so it is never written.
    prompt.clear();
    view->SetReadFromUnit(false);
    prompt.queueFile(WriteFile("q.cfg", Q5400Container(2)));
    view->OnOpenConfigFile();
    ASSERT_EQ(view->GetDeviceType(), 6);
    comms.Connect(7, 140);
    view->OnWriteToInstrument();
    EXPECT_EQ(Texts().back(), kMismatch);
    EXPECT_TRUE(comms.requests.empty());
}

TEST_F(ConfigViewTest, ContainerWriteGoesStraightToTheWrite)
{
    comms.Connect(7, 140);
    view->SetReadFromUnit(true);
    view->StartRetrieve();
    EXPECT_EQ(host.helpTopic, 23);
    comms.Finish(CorvelleContainer(false));
    ASSERT_EQ(view->Sheet()->TabTitles().size(), 3);
    comms.requests.clear();
    view->OnWriteToInstrument();
    EXPECT_EQ(view->GetCommsState(), CConfig::StateWriting);
    ASSERT_EQ(comms.Kinds(), QStringList{"Write2"});
    QByteArray expected;
    doc.BuildCorvelleContainer(expected, CorvelleTarget::Unit);
    EXPECT_EQ(comms.requests[0].data, expected);
    comms.Finish();
    EXPECT_EQ(host.closed, 1);
}

TEST_F(ConfigViewTest, TrayModeHidesTheWindowAndTellsTheTrayMenu)
{
    host.trayMode = true;
    ReadFromUnit(1, TypeAImage().image());
    EXPECT_EQ(tray.options, std::vector<int>{6});
    view->OnWriteToInstrument();
    EXPECT_EQ(host.hidden, 1);
    EXPECT_FALSE(view->WaitBox()->isVisible());
    comms.Finish(QByteArray(1, '\0'));
    comms.Finish();
    EXPECT_EQ(tray.options, (std::vector<int>{6, 7, 6}));
    EXPECT_TRUE(host.selfClosing.isEmpty());
    EXPECT_EQ(host.closed, 1);
}

TEST_F(ConfigViewTest, ConnectionMessagesSetTheButtonsAndCloseTheUnitsEditor)
{
    ReadFromUnit(1, TypeAImage().image());
    const auto send = [&](std::uint32_t m) {
        PostRegisteredMessage(view.get(), m);
        QCoreApplication::sendPostedEvents();
    };
    send(msg::CommsBusy);
    EXPECT_FALSE(view->WriteButton()->isEnabled());
    send(msg::CommsIdle);
    EXPECT_TRUE(view->WriteButton()->isEnabled());
    send(msg::QuorelInRange);
    EXPECT_FALSE(view->WriteButton()->isEnabled());
    EXPECT_EQ(host.closed, 0);
    send(msg::QuorelListening);
    EXPECT_EQ(host.closed, 1);
    view->SetReadFromUnit(false);
    send(msg::QuorelNoComms);
    EXPECT_EQ(host.closed, 1); // a file's editor stays
}

TEST_F(ConfigViewTest, IdleMessageAfterTheUnitHasGoneLeavesWriteOff)
{
    // An infrared link that loses its unit posts "Quorel Listening" and then "Comms Idle" once more;
    // an editor that stays open (a file's, or one with unwritten changes) must not offer Write to a
    // unit that is no longer there.
    ReadFromUnit(1, TypeAImage().image());
    view->SetReadFromUnit(false);
    const auto send = [&](std::uint32_t m) {
        PostRegisteredMessage(view.get(), m);
        QCoreApplication::sendPostedEvents();
    };
    comms.Listen();
    send(msg::QuorelListening);
    send(msg::CommsIdle);
    EXPECT_FALSE(view->WriteButton()->isEnabled());
    EXPECT_TRUE(view->CloseButton()->isEnabled());
    EXPECT_EQ(host.closed, 0);
}

TEST_F(ConfigViewTest, SaveProposesTheFamilyNameAndWritesTheFileByteForByte)
{
    const RawImage typeB = RawImage(2).u8(0, 136).typeBChannel(1, 2, 7, 2).typeBChannel(2, 0, 4, 1);
    ReadFromUnit(2, typeB.image());
    QString expected = QStringLiteral("QuorelD");
    for (int ch = 1; ch <= 11; ++ch)
        if (doc.GetChannelGasName(ch) != TranslateText("???"))
            expected += "_" + doc.GetChannelGasName(ch);
    const QString path = QDir(dir.path()).filePath("saved.cfg");
    prompt.queueFile(path);
    view->OnSaveConfigFile();
    EXPECT_EQ(prompt.lastFileQuestion.defaultName, expected);
    EXPECT_EQ(prompt.lastFileQuestion.folder, QDir(dir.path()).filePath("cfgFiles") + "/");
    EXPECT_EQ(prompt.lastFileQuestion.defaultSuffix, "cfg");
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), typeB.file());
}

TEST_F(ConfigViewTest, SaveAndWriteStopWhenThePageInFrontRefuses)
{
    auto* page = new RefusingPage;
    ConfigPageFactory::Register(1, ConfigPageRole::Main, [page](ConfigHost*) { return page; });
    ReadFromUnit(1, TypeAImage().image());
    ConfigPageFactory::Register(1, ConfigPageRole::Main, {});
    ASSERT_TRUE(view->Sheet()->SetActivePage(1));
    page->refuse = true;
    prompt.queueFile(QDir(dir.path()).filePath("x.cfg"));
    view->OnSaveConfigFile();
    view->OnWriteToInstrument();
    EXPECT_TRUE(Texts().isEmpty());
    EXPECT_TRUE(comms.requests.empty());
    EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath("x.cfg")));
}

TEST_F(ConfigViewTest, OpeningFiles)
{
    // Cancel with nothing loaded closes the editor; a file of another unit's sensor is refused; a
    // Corvelle container over the connected Corvelle unit reloads without rebuilding; with no unit it
    // switches the type and builds.
    view->SetReadFromUnit(false);
    view->OnOpenConfigFile();
    EXPECT_EQ(host.closed, 1);

    ReadFromUnit(1, TypeAImage().image());
    prompt.clear();
    prompt.queueFile(WriteFile("other.cfg", RawImage(1).typeASensor(9, 1).file()));
    view->OnOpenConfigFile();
    EXPECT_EQ(Texts(),
              QStringList{"The sensor configuration of the Quorel does not match the configuration to be "
                          "uploaded"});
    EXPECT_EQ(doc.GetImage(), TypeAImage().image());

    ReadFromUnit(7, CorvelleContainer(false), 140);
    CConfigPage* main = view->Sheet()->MainPage();
    prompt.queueFile(WriteFile("k7.cfg", CorvelleContainer(false, 9)));
    view->OnOpenConfigFile();
    EXPECT_EQ(view->Sheet()->MainPage(), main);
    EXPECT_EQ(doc.GetImage(), CorvelleContainer(false, 9));

    view->SetReadFromUnit(false);
    prompt.queueFile(WriteFile("q.cfg", Q5400Container(2)));
    view->OnOpenConfigFile();
    EXPECT_EQ(view->GetDeviceType(), 6);
    EXPECT_EQ(doc.GetInstrumentType(), 6);
    EXPECT_EQ(view->Sheet()->GetDeviceType(), 6);
    EXPECT_EQ(view->Sheet()->TabTitles().front(), "Manufacturing");
}

TEST_F(ConfigViewTest, A5400UnitComparesTheChannelConfigurations)
{
    // A connected unit with model code 139 (as a test double: no comms object reports one) compares
    // CH_CONFIG slots; one slot missing on one side is a difference.
    view->SetReadFromUnit(false);
    prompt.queueFile(WriteFile("q2.cfg", Q5400Container(2)));
    view->OnOpenConfigFile();
    ASSERT_EQ(view->GetDeviceType(), 6);
    comms.Connect(6, 139);
    prompt.clear();
    prompt.queueFile(WriteFile("q3.cfg", Q5400Container(3)));
    view->OnOpenConfigFile();
    EXPECT_EQ(Texts(), QStringList{kMismatch});
    prompt.clear();
    prompt.queueFile(WriteFile("q2b.cfg", Q5400Container(2)));
    view->OnOpenConfigFile();
    EXPECT_TRUE(Texts().isEmpty());
}

TEST_F(ConfigViewTest, A5300TakesBackTheParameterFileSavedFromIt)
{
    // A 5300 (model code 136) holds no channel-configuration blocks, nor does its parameter file: the
    // file saved from the unit loads back over it; files of other units are still refused.
    const auto unitImage = [](const QString& site) {
        RawImage raw(4);
        raw.q5300Channel(0, 0, 0, 1, 2, 250);
        raw.q5300Channel(1, 3, 12, 2, 1, 5000);
        for (int ch = 2; ch < 7; ++ch)
            raw.q5300Channel(ch, 0, 9, 0, 0, 0);
        return raw.text(71, site, 64);
    };
    ReadFromUnit(4, unitImage(QStringLiteral("Boiler house")).image(), 136);
    struct Case
    {
        const char* name;
        QByteArray file;
        QString message; // empty: loaded
    };
    const QString sensorMismatch = QStringLiteral(
        "The sensor configuration of the Quorel does not match the configuration to be uploaded");
    const Case cases[] = {
        {"another unit's type", RawImage(1).typeASensor(3, 1).file(), sensorMismatch},
        {"a 5400's container", Q5400Container(2), kMismatch},
        {"its own, edited", unitImage(QStringLiteral("Pump station 4")).file(), QString()},
    };
    for (const Case& c : cases) {
        prompt.clear();
        prompt.queueFile(WriteFile("file.cfg", c.file));
        view->OnOpenConfigFile();
        EXPECT_EQ(Texts().join("|").toStdString(), c.message.toStdString()) << c.name;
    }
    EXPECT_EQ(doc.GetUserText().toStdString(), "Pump station 4");
    EXPECT_EQ(view->GetDeviceType(), 4);
}

TEST_F(ConfigViewTest, A5400FileIsComparedByItsFourCharacterChannelTexts)
{
    // The channel texts at bytes 34-37 name the gas; the 12-byte text at 2 is free text that may
    // differ between a unit and a file for the same gases.
    const auto container = [](const char* text0, const char(&gas0)[5], const char* text1) {
        return Q5400ContainerWithConfigs({Q5400ChConfig(gas0, 3, text0), Q5400ChConfig("O2  ", 4, text1)});
    };
    view->SetReadFromUnit(false);
    prompt.queueFile(WriteFile("unit.cfg", container("CHANNEL ONE", "CO  ", "CHANNEL 3")));
    view->OnOpenConfigFile();
    ASSERT_EQ(view->GetDeviceType(), 6);
    comms.Connect(6, 139);
    struct Case
    {
        const char* name;
        QByteArray file;
        bool accepted;
    };
    const Case cases[] = {
        {"the same gases, other 12-byte texts", container("CO SENSOR", "CO  ", ""), true},
        {"another gas, the same 12-byte texts", container("CHANNEL ONE", "H2S ", "CHANNEL 3"), false},
    };
    for (const Case& c : cases) {
        prompt.clear();
        prompt.queueFile(WriteFile("file.cfg", c.file));
        view->OnOpenConfigFile();
        EXPECT_EQ(Texts().isEmpty(), c.accepted) << c.name << ": " << Texts().join("|").toStdString();
    }
}

TEST_F(ConfigViewTest, PatchRunsEveryProgramThenAsksBeforeTheWrite)
{
    ReadFromUnit(7, CorvelleContainer(false), 140);
    const auto patchFile = [&](const QStringList& programs, std::uint8_t version) {
        ContainerBuilder b(version);
        for (const QString& p : programs)
            b.add("PATCH", PatchAsm::Assemble(3, p, "Program " + QString::number(b.bytes().size())));
        return WriteFile("p.pat", b.bytes());
    };
    struct Case
    {
        const char* name;
        QStringList programs;
        std::uint8_t version;
        Answer answer;
        QStringList writes;
        QString firstMessage;
    };
    const std::vector<Case> cases = {
        {"good, Yes", {"HALT", "HALT"}, 140, Answer::Yes, {"Write0"}, {}},
        {"good, No", {"HALT"}, 140, Answer::No, {}, {}},
        {"none", {}, 140, Answer::Yes, {}, "File contains no patching blocks!"},
        {"wrong version", {"HALT"}, 139, Answer::Yes, {}, kMismatch},
        {"second fails",
         {"HALT", "FATAL", "HALT"},
         140,
         Answer::Yes,
         {},
         "Invalid Patching File.  Aborting..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompt.clear();
        comms.requests.clear();
        prompt.queueFile(patchFile(c.programs, c.version));
        prompt.queueAnswer(c.answer);
        view->OnDoPatch();
        EXPECT_EQ(comms.Kinds(), c.writes);
        if (!c.firstMessage.isEmpty()) {
            ASSERT_FALSE(Texts().isEmpty());
            EXPECT_EQ(Texts()[0], c.firstMessage);
        }
        if (!c.writes.isEmpty()) {
            FileMan sent;
            ASSERT_TRUE(sent.Parse(comms.requests[0].data));
            EXPECT_EQ(sent.CountBlocks("PATCH"), 2);
            EXPECT_EQ(sent.CountBlocks("HW_INFO"), 1);
            EXPECT_EQ(prompt.calls().back().kind, "yesNo");
            comms.Finish();
        }
    }
    // A block that makes no machine fails as a bad run.
    prompt.clear();
    prompt.queueFile(
        WriteFile("bad.pat", ContainerBuilder(140).add("PATCH", QByteArray("\x09\0\0\0", 4)).bytes()));
    view->OnDoPatch();
    EXPECT_EQ(Texts(), (QStringList{"Invalid Patching File.  Aborting...",
                                    "Service Error: Program is from wrong version of VM"}));
}

TEST_F(ConfigViewTest, AFileThatIsNoPatchFileIsNamedWithWhyAndNothingIsAskedOrWritten)
{
    ReadFromUnit(7, CorvelleContainer(false), 140);
    const QByteArray good =
        ContainerBuilder(140).add("PATCH", PatchAsm::Assemble(3, "HALT", "Raise the alarms")).bytes();
    const QString tail = QStringLiteral(" Nothing was written to the Quorel.");
    struct Case
    {
        const char* name;
        QString file;
        QString told;
    };
    const Case cases[] = {
        {"text", WriteFile("notes.txt", "Shaft 4 alarms: 35 ppm\n"),
         "notes.txt is not a patch file: it does not begin as a patch file does (it may be a text or "
         "parameter file)." +
             tail},
        {"empty", WriteFile("empty.pat", {}), "empty.pat is not a patch file: the file is empty." + tail},
        {"cut short", WriteFile("short.pat", good.left(good.size() - 7)),
         "short.pat cannot be used as a patch file: it is cut short or damaged." + tail},
        {"header only", WriteFile("head.pat", good.left(2)),
         "head.pat cannot be used as a patch file: it is cut short or damaged." + tail},
        {"a folder", dir.path(),
         QFileInfo(dir.path()).fileName() + " could not be read (it is not an ordinary file)." + tail},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompt.clear();
        comms.requests.clear();
        prompt.queueFile(c.file);
        view->OnDoPatch();
        EXPECT_EQ(Texts(), QStringList{c.told});
        EXPECT_EQ(prompt.calls().back().kind, "stop"); // told, not asked
        EXPECT_TRUE(comms.Kinds().isEmpty());
        EXPECT_TRUE(ControlsEnabled());
        EXPECT_EQ(host.closed, 0);
    }
    // The good file it was cut from still goes to the question and the write.
    prompt.clear();
    prompt.queueFile(WriteFile("good.pat", good));
    prompt.queueAnswer(Answer::Yes);
    view->OnDoPatch();
    EXPECT_EQ(comms.Kinds(), QStringList{"Write0"});
    EXPECT_EQ(prompt.calls().back().kind, "yesNo");
    comms.Finish();
}

TEST_F(ConfigViewTest, AParameterFileOpenedOverTheUnitKeepsTheUnitsHardwareBlock)
{
    // Another unit's parameter file (a K7's over a connected Tlm, both containers of version 140) is
    // opened over the unit: the settings are the file's, the unit's identity (HW_INFO: serial number,
    // model, telemetry type) stays the unit's. A patch then writes every block, HW_INFO with them; the
    // unit must get its own back, not the other unit's.
    const QByteArray unitImage = CorvelleContainer(true, 5);
    ReadFromUnit(7, unitImage, 140);
    FileMan unitBlocks;
    ASSERT_TRUE(unitBlocks.Parse(unitImage));
    const QByteArray unitHw = *unitBlocks.FindBlockData("HW_INFO");
    const QByteArray other = CorvelleContainer(false, 9);
    FileMan otherBlocks;
    ASSERT_TRUE(otherBlocks.Parse(other));
    ASSERT_NE(*otherBlocks.FindBlockData("HW_INFO"), unitHw);
    ASSERT_NE(*otherBlocks.FindBlockData("USER"), *unitBlocks.FindBlockData("USER"));

    prompt.queueFile(WriteFile("other.cfg", other));
    view->OnOpenConfigFile();
    ASSERT_TRUE(Texts().isEmpty()) << Texts().join("|").toStdString();
    QByteArray current;
    doc.BuildCorvelleContainer(current, CorvelleTarget::File);
    FileMan shown;
    ASSERT_TRUE(shown.Parse(current));
    EXPECT_EQ(*shown.FindBlockData("HW_INFO"), unitHw);
    EXPECT_EQ(*shown.FindBlockData("USER"), *otherBlocks.FindBlockData("USER")); // the file's settings

    prompt.queueFile(
        WriteFile("p.pat", ContainerBuilder(140).add("PATCH", PatchAsm::Assemble(3, "HALT")).bytes()));
    prompt.queueAnswer(Answer::Yes);
    view->OnDoPatch();
    ASSERT_EQ(comms.Kinds(), QStringList{"Write0"});
    FileMan sent;
    ASSERT_TRUE(sent.Parse(comms.requests[0].data));
    EXPECT_EQ(*sent.FindBlockData("HW_INFO"), unitHw);
    comms.Finish();
}

TEST_F(ConfigViewTest, APatchWriteThatFailsSaysToLoadThePatchAgainNotToWriteTheEditor)
{
    // The patched parameters live only in the write: the editor still shows the unit's parameters as
    // read. A failed patch write must not send the user to Write (which would send the unpatched
    // parameters) as a failed ordinary write does.
    ReadFromUnit(7, CorvelleContainer(false), 140);
    const QString patch = WriteFile(
        "site.pat",
        ContainerBuilder(140)
            .add("PATCH",
                 PatchAsm::Assemble(3, "SETDATA \"\\0\\0\\0\\0USER\\0\"\nMOV d[50], \"PATCHED\\0\"\nHALT"))
            .bytes());
    for (const int code : {0, 4, 8}) {
        SCOPED_TRACE(code);
        prompt.clear();
        comms.requests.clear();
        comms.Connect(7, 140);
        prompt.queueFile(patch);
        prompt.queueAnswer(Answer::Yes);
        view->OnDoPatch();
        ASSERT_EQ(comms.Kinds(), QStringList{"Write0"});
        comms.Fail(code);
        const QString told = Texts().value(Texts().size() - 1);
        EXPECT_TRUE(told.contains(QStringLiteral("The Quorel was not written, or only in part")))
            << told.toStdString();
        EXPECT_TRUE(told.contains(QStringLiteral("load the patch again"))) << told.toStdString();
        EXPECT_FALSE(told.contains(QStringLiteral("write them again"))) << told.toStdString();
        EXPECT_EQ(view->GetCommsState(), CConfig::StateIdle);
    }
    // An ordinary write after it keeps its own message.
    prompt.clear();
    comms.Connect(7, 140);
    view->OnWriteToInstrument();
    comms.Fail(0);
    EXPECT_TRUE(Texts().value(0).contains(QStringLiteral("write them again")))
        << Texts().join("|").toStdString();
}

TEST_F(ConfigViewTest, PatchProgramsRunOffTheWindowBehindABoxWhoseCancelWritesNothing)
{
    // A hostile patch: CRC passes over 5 MiB until the file's byte budget is spent, seconds of work.
    // It runs on a worker while the editor's window keeps its events flowing; the box's Cancel ends it,
    // and nothing is written or asked.
    ReadFromUnit(7, CorvelleContainer(false), 140);
    ContainerBuilder b(140);
    b.add("PATCH", PatchAsm::Assemble(3, "loop: CRCUPDATE b[0]:5242880\nJMP =loop"));
    prompt.queueFile(WriteFile("slow.pat", b.bytes()));
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start(10);
    // The box is cancelled once the window's own timer has ticked a few times while it is up: the
    // ticks show the events flowing whatever the machine's load, without a time limit.
    int boxes = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<CCommsMsgDlg*>(w);
            if (box && box->isVisible()) {
                if (boxes == 0)
                    ticks = 0;
                boxes = 1;
                if (ticks <= 5)
                    return;
                watch.stop();
                box->findChild<QPushButton*>()->click();
                return;
            }
        }
    });
    watch.start(5);
    view->OnDoPatch();
    EXPECT_EQ(boxes, 1);
    EXPECT_GT(ticks, 5);
    EXPECT_TRUE(comms.Kinds().isEmpty());
    EXPECT_TRUE(Texts().isEmpty()) << Texts().join(" | ").toStdString();
}

TEST_F(ConfigViewTest, HostilePatchesEndWithAMessageAndWriteNothing)
{
    // Files that would run for hours or fill the memory: each ends on the file's budget with the
    // machine's message, and nothing is written or asked. Printing without end only loses its output.
    ReadFromUnit(7, CorvelleContainer(false), 140);
    QString printer = PatchAsm::FillB5MiB();
    for (int i = 0; i < 50; ++i)
        printer += QStringLiteral("PRINT b[0]:5242880\n");
    printer += QStringLiteral("HALT\n");
    struct Case
    {
        const char* name;
        QStringList programs;
        QStringList texts;
    };
    const Case cases[] = {
        {"a 5 MiB move in a loop",
         {QStringLiteral("loop: MOV c[0], b[0]:5242880\nJMP =loop")},
         {"Invalid Patching File.  Aborting...", "Service Error: Byte limit exceeded"}},
        {"a jump to itself",
         {QStringLiteral("loop: JMP =loop")},
         {"Invalid Patching File.  Aborting...", "Service Error: Instruction limit exceeded"}},
        {"50 prints of 5 MiB", {printer}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompt.clear();
        comms.requests.clear();
        ContainerBuilder b(140);
        for (const QString& p : c.programs)
            b.add("PATCH", PatchAsm::Assemble(3, p));
        prompt.queueFile(WriteFile("hostile.pat", b.bytes()));
        prompt.queueAnswer(Answer::No);
        view->OnDoPatch();
        EXPECT_TRUE(comms.Kinds().isEmpty());
        if (c.texts.isEmpty()) {
            ASSERT_FALSE(prompt.calls().empty());
            // Ran to its end, then asked.
            EXPECT_EQ(prompt.calls().back().kind, "yesNo") << Texts().join(" | ").toStdString();
        } else {
            EXPECT_EQ(Texts(), c.texts);
        }
    }
}

// The program font reaches the editor as it is set up; the captions of Write and Close must fit their
// buttons at every size the preferences offer and in the longest translations.
TEST_F(ConfigViewTest, WriteAndCloseCaptionsFitTheirButtonsInTheProgramFont)
{
    class FontHost : public RecordingConfigHost
    {
    public:
        QFont font;
        void ApplyLanguageFont(QWidget* window) override { window->setFont(font); }
    };
    const QString misc = QStringLiteral("Miscellaneous");
    const QString language = QStringLiteral("Language Number");
    struct Case
    {
        int languageNumber;
        int pixelSize;
    };
    for (const Case c : {Case{0, 14}, Case{0, 28}, Case{2, 28}, Case{3, 28}, Case{6, 28}}) {
        SCOPED_TRACE(testing::Message() << "language " << c.languageNumber << ", " << c.pixelSize << " px");
        Profile::WriteInt(misc, language, c.languageNumber);
        LoadNameTables(QStringLiteral(TRELVIX_SOURCE_DIR "/res"));
        FontHost fontHost;
        fontHost.comms = &comms;
        fontHost.mainFrame = &tray;
        fontHost.dataFolder = dir.path();
        fontHost.font.setPixelSize(c.pixelSize);
        CConfigDoc bigDoc;
        CConfig big(&bigDoc, &fontHost);
        big.OnInitialUpdate();
        big.resize(1600, 1000);
        big.show();
        QCoreApplication::processEvents();
        for (QPushButton* button : {big.WriteButton(), big.CloseButton()}) {
            SCOPED_TRACE(button->text().toStdString());
            EXPECT_GE(button->width(), button->sizeHint().width());
            EXPECT_GE(button->height(), button->sizeHint().height());
        }
        // Side by side, the one not over the other.
        EXPECT_LT(big.WriteButton()->geometry().right(), big.CloseButton()->geometry().left());
    }
    Profile::WriteInt(misc, language, 0);
    LoadNameTables(QStringLiteral(TRELVIX_SOURCE_DIR "/res"));
}

// On a small screen (a 1024 x 768 laptop, or a large screen scaled to a logical 960 x 540) the page
// is smaller than the sheet and its buttons: the user scrolls to reach every part of it, Write and
// Close included, whether the page is too low or too narrow.
TEST_F(ConfigViewTest, OnASmallScreenScrollingReachesWriteCloseAndTheWholeSheet)
{
    const RawImage typeB = RawImage(2).u8(0, 136).typeBChannel(1, 2, 7, 2).typeBChannel(2, 0, 4, 1);
    ReadFromUnit(2, typeB.image());
    for (const QSize size : {QSize(960, 420), QSize(640, 700)}) {
        SCOPED_TRACE(testing::Message() << size.width() << " x " << size.height());
        // The main window's page: its frame gives the view the page's room, and shows what is in it.
        QWidget page;
        view->setParent(&page);
        page.resize(size);
        view->setGeometry(page.rect());
        view->show();
        page.show();
        QCoreApplication::processEvents();
        // The user drags every scroll bar to its end: right and down.
        for (QScrollBar* bar : view->findChildren<QScrollBar*>())
            if (bar->isVisible())
                bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
        for (QPushButton* button : {view->WriteButton(), view->CloseButton()}) {
            SCOPED_TRACE(button->text().toStdString());
            const QRect onPage(button->mapTo(&page, QPoint(0, 0)), button->size());
            EXPECT_TRUE(page.rect().contains(onPage)) << onPage.y() << " " << onPage.bottom();
            EXPECT_EQ(page.childAt(onPage.center()), button); // in sight, nothing over it
        }
        QFrame* frame = view->SheetFrame();
        const QPoint corner = frame->mapTo(&page, QPoint(frame->width() - 2, frame->height() - 2));
        EXPECT_TRUE(page.rect().contains(corner)) << corner.x() << ", " << corner.y();
        view->hide();
        view->setParent(nullptr); // the fixture owns the view
    }
}

TEST_F(ConfigViewTest, PictureOfTheEditorForReview)
{
    const RawImage typeB = RawImage(2).u8(0, 136).typeBChannel(1, 2, 7, 2).typeBChannel(2, 0, 4, 1);
    view->resize(900, 640);
    view->show();
    ReadFromUnit(2, typeB.image());
    view->Sheet()->SetActivePage(view->Sheet()->GetPageCount() - 1);
    QCoreApplication::processEvents();
    const QString path = QStringLiteral(TRELVIX_BUILD_DIR "/params_editor.png");
    EXPECT_TRUE(view->grab().save(path));
    view->Sheet()->ShowLoadingPage();
    QCoreApplication::processEvents();
    EXPECT_TRUE(view->grab().save(QStringLiteral(TRELVIX_BUILD_DIR "/params_editor_loading.png")));
}

TEST_F(ConfigViewTest, LeavingAsksOnlyWhileChangesAreNeitherWrittenNorSaved)
{
    const auto typeSite = [&](const QString& text) {
        CConfigSheet* sheet = view->Sheet();
        ASSERT_TRUE(sheet->SetActivePage(sheet->MainPage()));
        auto* site = FindControlAs<QLineEdit>(sheet->MainPage(), CConfigMainTypeB::IDC_SITE);
        ASSERT_NE(site, nullptr);
        site->setText(text);
    };
    const auto siteShown = [&] {
        CConfigSheet* sheet = view->Sheet();
        auto* site = FindControlAs<QLineEdit>(sheet->MainPage(), CConfigMainTypeB::IDC_SITE);
        return site ? site->text() : QString();
    };
    const RawImage unit = RawImage(2).u8(0, 136);

    // Read and untouched: leaving loses nothing and asks nothing.
    ReadFromUnit(2, unit.image());
    EXPECT_FALSE(view->HoldsUnsavedChanges());
    EXPECT_TRUE(view->MayLeave());
    EXPECT_TRUE(prompt.calls().empty());

    ASSERT_TRUE(view->Sheet()->SetActivePage(view->Sheet()->MainPage()));
    const QString original = siteShown();
    // A changed site text: the question, the safe No the default; No keeps the editor, from its Close
    // button too.
    typeSite(QStringLiteral("Shaft 9"));
    EXPECT_TRUE(view->HoldsUnsavedChanges());
    prompt.queueAnswer(Answer::No);
    EXPECT_FALSE(view->MayLeave());
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_EQ(prompt.calls()[0].text, CConfig::LeaveQuestion());
    EXPECT_EQ(prompt.calls()[0].kind, QStringLiteral("yesNo"));
    EXPECT_TRUE(prompt.calls()[0].destructive);
    prompt.queueAnswer(Answer::No);
    view->CloseButton()->click();
    EXPECT_EQ(host.closed, 0);
    EXPECT_TRUE(view->AreParametersLoaded());
    // Changed back, nothing would be lost.
    typeSite(original);
    EXPECT_FALSE(view->HoldsUnsavedChanges());
    typeSite(QStringLiteral("Shaft 9"));

    // A failed write leaves them unwritten; a write that succeeds closes the unit's editor.
    view->OnWriteToInstrument();
    comms.Finish(QByteArray(1, '\0'));
    comms.Fail(0);
    EXPECT_TRUE(view->HoldsUnsavedChanges());
    view->OnWriteToInstrument();
    comms.Finish(QByteArray(1, '\0'));
    comms.Finish();
    EXPECT_EQ(host.closed, 1);
    EXPECT_FALSE(view->HoldsUnsavedChanges());

    // A file's editor stays open after its write: what was written is no longer at risk; a change
    // made while the write ran, after its bytes were taken, is.
    prompt.clear();
    view->SetReadFromUnit(false);
    prompt.queueFile(WriteFile("b.cfg", unit.file()));
    view->OnOpenConfigFile();
    ASSERT_TRUE(view->AreParametersLoaded());
    EXPECT_FALSE(view->HoldsUnsavedChanges());
    typeSite(QStringLiteral("Shaft 10"));
    EXPECT_TRUE(view->HoldsUnsavedChanges());
    view->OnWriteToInstrument();
    comms.Finish(QByteArray(1, '\0'));
    typeSite(QStringLiteral("Shaft 11"));
    ASSERT_TRUE(view->Sheet()->SetActivePage(0));
    comms.Finish();
    EXPECT_EQ(host.closed, 1);
    EXPECT_TRUE(view->HoldsUnsavedChanges());

    // Saved to a file: nothing to lose.
    const QString saved = QDir(dir.path()).filePath("saved.cfg");
    prompt.queueFile(saved);
    view->OnSaveConfigFile();
    ASSERT_TRUE(QFile::exists(saved));
    EXPECT_FALSE(view->HoldsUnsavedChanges());
    prompt.clear();
    view->CloseButton()->click();
    EXPECT_EQ(host.closed, 2);
    EXPECT_TRUE(prompt.calls().empty());
}

TEST_F(ConfigViewTest, LeavingWhileAWriteRunsSaysTheWriteWouldStopPartWay)
{
    // Closing the program while the parameters are being written stops the write part way, changed
    // or not (a file's parameters count as kept): the question says so, and No lets the write finish.
    const RawImage unit = RawImage(2).u8(0, 136);
    struct Case
    {
        bool preWriteReadDone; // false: the read before the write is still running
        Answer answer;
    };
    for (const Case c : {Case{false, Answer::No}, Case{false, Answer::Yes}, Case{true, Answer::No},
                         Case{true, Answer::Yes}}) {
        SCOPED_TRACE(c.preWriteReadDone);
        ReadFromUnit(2, unit.image());
        prompt.clear();
        view->OnWriteToInstrument();
        if (c.preWriteReadDone)
            comms.Finish(QByteArray(1, '\0'));
        ASSERT_EQ(view->GetCommsState(),
                  c.preWriteReadDone ? CConfig::StateWriting : CConfig::StatePreWriteRead);
        ASSERT_FALSE(view->HoldsUnsavedChanges());
        prompt.queueAnswer(c.answer);
        EXPECT_EQ(view->MayLeave(), c.answer == Answer::Yes);
        ASSERT_EQ(prompt.calls().size(), 1u);
        EXPECT_EQ(prompt.calls()[0].text, CConfig::WriteRunningQuestion());
        EXPECT_TRUE(prompt.calls()[0].destructive);
        if (!c.preWriteReadDone)
            comms.Finish(QByteArray(1, '\0'));
        comms.Finish();
        // Written: leaving asks nothing more.
        prompt.clear();
        EXPECT_TRUE(view->MayLeave());
        EXPECT_TRUE(prompt.calls().empty());
    }
}

TEST_F(ConfigViewTest, AFilesLevelsAreCheckedOnEveryPageBeforeTheyAreWritten)
{
    // A Type D unit: channel 1 an ammonia sensor, one decimal place, overflow 100.0 ppm. A parameter
    // file opened over it and written from the page in front (the manufacturing page): a level past
    // the sensor's limit, on a page the user never opened, is refused on its page, and nothing is
    // sent; a file whose levels pass is written, and the page in front stays in front.
    const auto unit = [](std::uint16_t high) {
        return RawImage(2).u8(0, 133).typeBChannel(1, 10, 12, 1).u16(306, 1000).u16(308, high).u16(317, 400);
    };
    struct Case
    {
        std::uint16_t high; // the file's raw high alarm level
        bool written;
    };
    for (const Case c : {Case{1000, true}, Case{5000, false}}) {
        SCOPED_TRACE(c.high);
        ReadFromUnit(2, unit(250).image(), 133);
        prompt.clear();
        prompt.queueFile(WriteFile("d.cfg", unit(c.high).file()));
        view->OnOpenConfigFile();
        ASSERT_TRUE(Texts().isEmpty()) << Texts().join(u'|').toStdString();
        CConfigSheet* sheet = view->Sheet();
        ASSERT_EQ(sheet->GetActiveIndex(), 0);
        view->OnWriteToInstrument();
        if (c.written) {
            EXPECT_TRUE(Texts().isEmpty()) << Texts().join(u'|').toStdString();
            EXPECT_EQ(sheet->GetActiveIndex(), 0);
            ASSERT_EQ(comms.requests.size(), 1u);
            EXPECT_EQ(comms.requests[0].kind, "Read"); // the read before the write
            comms.Finish(QByteArray(1, '\0'));
            comms.Finish();
        } else {
            EXPECT_EQ(Texts(), QStringList{"Alarm level is out of range."});
            ASSERT_EQ(sheet->GasPages().size(), 1u);
            EXPECT_EQ(sheet->GetActivePage(), static_cast<CPropertyPage*>(sheet->GasPages()[0]));
            EXPECT_TRUE(comms.requests.empty());
            EXPECT_EQ(view->GetCommsState(), CConfig::StateIdle);
        }
        comms.requests.clear();
    }
}

TEST_F(ConfigViewTest, EveryPageShownAndLeftUntouchedLeavesNothingToLose)
{
    // Each family's pages fill themselves and write back what they showed: turning through them all
    // changes nothing, so leaving asks nothing.
    struct Case
    {
        const char* name;
        QByteArray file;
    };
    RawImage typeB(2);
    typeB.u8(0, 136).typeBChannel(1, 2, 3, 0).typeBChannel(2, 5, 1, 1);
    const Case cases[] = {
        {"type-b.cfg", typeB.file()},
        {"q5400.cfg", Q5400Container(2)},
        {"corvelle.cfg", CorvelleContainer(true)},
    };
    view->SetReadFromUnit(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompt.clear();
        prompt.queueFile(WriteFile(c.name, c.file));
        view->OnOpenConfigFile();
        ASSERT_TRUE(view->AreParametersLoaded()) << Texts().join(u'|').toStdString();
        CConfigSheet* sheet = view->Sheet();
        for (int i = 0; i < sheet->GetPageCount(); ++i) {
            ASSERT_TRUE(sheet->SetActivePage(i)) << Texts().join(u'|').toStdString();
            ASSERT_TRUE(sheet->ReactivateCurrentPage()) << Texts().join(u'|').toStdString();
            EXPECT_FALSE(view->HoldsUnsavedChanges())
                << sheet->TabTitles().join(u',').toStdString() << " at " << i;
        }
        ASSERT_TRUE(sheet->SetActivePage(0));
        EXPECT_FALSE(view->HoldsUnsavedChanges());
        EXPECT_TRUE(view->MayLeave());
        EXPECT_TRUE(Texts().isEmpty()) << Texts().join(u'|').toStdString();
    }
}

TEST_F(ConfigViewTest, AWriteThatLosesTheUnitLeavesWriteGreyedUntilTheUnitIsBack)
{
    // The link drops during a write: "Quorel Listening" arrives while the failure box is up. After the
    // box Close is enabled and the changes kept, but Write stays greyed with no unit to write to (the
    // bar shows none), until the unit is connected again.
    ReadFromUnit(7, CorvelleContainer(false), 140);
    view->OnWriteToInstrument();
    ASSERT_EQ(view->GetCommsState(), CConfig::StateWriting);
    prompt.whileTelling = [&] {
        comms.Listen();
        PostRegisteredMessage(view.get(), msg::QuorelListening);
        QCoreApplication::sendPostedEvents();
    };
    comms.Fail(0);
    ASSERT_EQ(Texts().size(), 1);
    EXPECT_TRUE(Texts()[0].startsWith(kUploadFailed));
    EXPECT_EQ(host.closed, 0);
    EXPECT_TRUE(view->CloseButton()->isEnabled());
    EXPECT_FALSE(view->WriteButton()->isEnabled());

    comms.Connect(7, 140);
    PostRegisteredMessage(view.get(), msg::QuorelConnected);
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(view->WriteButton()->isEnabled());
}
