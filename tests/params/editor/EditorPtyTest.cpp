// The parameter editor end to end, as a user would meet it: the serial comms on a real pseudo-terminal
// with a simulated logger on the other end. A Type A and a Type B unit are read into the editor and
// show their tabs; Write changes the unit's registers; a ".cfg" file saves and opens byte for byte;
// the set-time dialog reads and sets the unit's clock; an interval and a due date typed on the Type A
// main page reach the unit's registers and read back through the start page's calibration-date read;
// a unit that falls silent or is unplugged mid-write leaves the editor open with the edits.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimeEdit>

#include "controls/ControlId.h"
#include "params/Config.h"
#include "params/ConfigDoc.h"
#include "params/SetTime.h"
#include "params/SetTimeHost.h"
#include "params/pages/ConfigGasTypeB.h"
#include "params/pages/ConfigMainTypeA.h"
#include "params/pages/ConfigMainTypeB.h"
#include "params/pages/ConfigManufactureTypeB.h"
#include "params/pages/NotSetDateEdit.h"
#include "params/sheet/ConfigSheet.h"
#include "platform/ScriptedPrompt.h"
#include "tables/NameTables.h"
#include "tables/Translation.h"
#include "tests/comms/serial/SerialTestKit.h"
#include "tests/params/editor/EditorKit.h"
#include "tests/params/support/ParamFileBuilder.h"
#include "tests/sim/PtyComPortMap.h"
#include "tests/sim/PtyPair.h"
#include "tests/sim/SimInstrument.h"
#include "tests/sim/SimUnits.h"
#include "tests/sim/TickUntil.h"

using Family = SimQuorelLogger::Family;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kCom = 3;

using PtyMap = PtyComPortMap; // COM kCom is the pseudo-terminal

// The editor's shell over the real serial comms.
class SerialConfigHost : public RecordingConfigHost
{
public:
    CCommsBase* serial = nullptr;
    CCommsBase* Comms() override { return serial; }
};

class ClockHost : public SetTimeHost
{
public:
    CCommsBase* serial = nullptr;
    QStringList messages;
    CCommsBase* Comms() override { return serial; }
    void SetHelpTopic(int) override {}
    void SetCommsOperation(int) override {}
    OleDateTime Now() override { return OleDateTime(2026, 12, 12, 20, 30, 0); }
    void ShowSelfClosingMessage(QWidget*, const QString& text) override { messages << text; }
};

class EditorOverPty : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { LoadNameTables(QStringLiteral(TRELVIX_SOURCE_DIR "/res")); }

    void SetUp() override
    {
        ASSERT_TRUE(pty.IsOpen()) << pty.ErrorText().toStdString();
        map.path = pty.slavePath();
        host.dataFolder = dir.path();
    }
    void TearDown() override
    {
        view.reset();
        comms.reset();
        if (sim)
            sim->Stop();
        QCoreApplication::processEvents();
    }

    // `parameters`: the first bytes of a Type B unit's memory (its parameter image), or empty.
    void Start(Family family, const QByteArray& parameters = {})
    {
        unit = std::make_unique<SimQuorelLogger>(family);
        if (family == Family::TypeA) {
            unit->SetMemory(PatternMemory(9, 3));
            for (int a = 0; a < 256; ++a)
                unit->SetRegister(a, std::uint8_t(a + 1));
            unit->SetRegister(0, '<');
            unit->SetRegister(3, 5);
            unit->SetRegister(4, 0);
        } else {
            QByteArray memory = PatternMemory(128, 3);
            memory[22] = 0;
            memory[23] = 0;
            memory.replace(0, parameters.size(), parameters);
            unit->SetMemory(memory);
        }
        sim = std::make_unique<SimInstrument>(pty.masterFd());
        sim->SetResponder(unit->Responder());
        sim->Start();

        SerialTiming timing = SerialTiming::Real();
        auto real = timing.sleep;
        timing.sleep = [real](int ms) { real(ms / 10); };
        comms = std::make_unique<CQuorelComms>();
        comms->SetPortOpener(&opener);
        comms->SetRawDownloadSink(&sink);
        comms->SetLogStarter(&starter);
        comms->SetTiming(timing);
        comms->SetHost(&commsHost);
        comms->SetAutoConnect(true);
        comms->OpenPort(kCom);
        ASSERT_TRUE(comms->IsPortOpen());
        comms->EnableComms(true);
        ASSERT_TRUE(RunUntil([&] { return comms->GetMode() == comms::COMMSMODE_CONNECTED; }));
        host.serial = comms.get();
        view = std::make_unique<CConfig>(&doc, &host);
        view->OnInitialUpdate();
        comms->AddListener(view.get());
    }

    bool RunUntil(const std::function<bool()>& done, int seconds = 30)
    {
        return TickUntil(*comms, done, seconds);
    }
    // What the user was told or asked, file questions left out.
    QStringList Boxes() const
    {
        QStringList out;
        for (const auto& c : prompt.calls())
            if (c.kind != "openFile" && c.kind != "saveFile")
                out << c.text;
        return out;
    }
    bool Idle() { return view->GetCommsState() == CConfig::StateIdle && !comms->IsRequestRunning(); }

    void ReadIntoEditor()
    {
        view->SetReadFromUnit(true);
        view->StartRetrieve();
        ASSERT_TRUE(RunUntil([&] { return view->AreParametersLoaded() && Idle(); }));
    }

    // A Type B-D unit read into the editor, its image byte 318 changed, and the bar's Cancel pressed
    // while the change is being written. Answers the unit's value of that byte before the edit.
    std::uint8_t EditThenCancelTheWrite()
    {
        ReadIntoEditor();
        const std::uint8_t before = unit->Register(318);
        doc.SetImageByte(318, std::uint8_t(before ^ 0xA5));
        // The boxes run an event loop, as real ones do, so what the comms post behind the cancel
        // arrives while they are up.
        prompt.whileTelling = [] { QCoreApplication::processEvents(); };
        view->OnWriteToInstrument();
        EXPECT_TRUE(RunUntil([&] { return view->GetCommsState() == CConfig::StateWriting; }, 60));
        comms->AbortOperation();
        return before;
    }

    QTemporaryDir dir;
    PtyPair pty;
    PtyMap map;
    QSerialPortOpener opener{map};
    RecordingSink sink;
    RecordingStarter starter;
    FakeHost commsHost;
    ScriptedPrompt prompt;
    std::unique_ptr<SimQuorelLogger> unit;
    std::unique_ptr<SimInstrument> sim;
    std::unique_ptr<CQuorelComms> comms;
    SerialConfigHost host;
    CConfigDoc doc;
    std::unique_ptr<CConfig> view;
};

// A raw parameter file damaged as a bad disk or transfer leaves it: every seventh byte of the image,
// from its first (the device code), flipped. The tag is whole, so the file still reads as one.
QByteArray Damaged(const QByteArray& file)
{
    QByteArray out = file;
    for (int i = 2; i < out.size(); i += 7)
        out[i] = char(std::uint8_t(out[i]) ^ 0xA5);
    return out;
}

// A raw Type B-D parameter file of a simulated unit's parameter image.
QByteArray TypeBcdFile(simunits::SerialModel model)
{
    const QByteArray image =
        simunits::MakeSerialUnit(model, 1, QDateTime(QDate(2026, 12, 14), QTime(9, 0))).memory.left(4096);
    ParamFixtures::RawImage raw(model == simunits::SerialModel::TypeC ? 3 : 2);
    for (int i = 0; i < image.size(); ++i)
        raw.u8(i, std::uint8_t(image[i]));
    return raw.file();
}

} // namespace

TEST(RawParameterFiles, EveryGoodFileFitsItsOwnUnitTypeOnlyAndADamagedOneNone)
{
    using ConfigRules::UnitFit;
    using simunits::SerialModel;
    struct Unit
    {
        const char* name;
        QByteArray file;
        int modelCode;
    };
    const Unit units[] = {
        {"simulated Type B", TypeBcdFile(SerialModel::TypeB), 128},
        {"simulated Type C", TypeBcdFile(SerialModel::TypeC), 135},
        {"simulated Type D", TypeBcdFile(SerialModel::TypeD), 133},
        {"detector", ParamFixtures::RawImage(2).u8(0, 129).file(), 129},
        {"monitor", ParamFixtures::RawImage(2).u8(0, 130).file(), 130},
        {"methanometer 131", ParamFixtures::RawImage(3).u8(0, 131).u8(300, 25).file(), 131},
        {"environmental unit", ParamFixtures::RawImage(2).u8(0, 132).file(), 132},
        {"device code 134", ParamFixtures::RawImage(2).u8(0, 134).file(), 134},
        {"gas monitor", ParamFixtures::RawImage(3).u8(0, 137).file(), 137},
    };
    for (const Unit& unit : units) {
        for (const Unit& file : units)
            EXPECT_EQ(ConfigRules::RawFileFitsUnit(file.file, unit.modelCode),
                      &file == &unit ? UnitFit::Fits : UnitFit::OtherUnitType)
                << file.name << " over " << unit.name;
        const QByteArray damaged = Damaged(unit.file);
        EXPECT_FALSE(ConfigRules::IsTypeBcdDeviceCode(std::uint8_t(damaged[2]))) << unit.name;
        EXPECT_EQ(ConfigRules::RawFileFitsUnit(damaged, unit.modelCode), UnitFit::UnknownUnitType)
            << unit.name;
        // Files of the other families are judged by the file test alone.
        EXPECT_EQ(
            ConfigRules::RawFileFitsUnit(ParamFixtures::RawImage(1).typeASensor(3, 1).file(), unit.modelCode),
            UnitFit::Fits);
        EXPECT_EQ(ConfigRules::RawFileFitsUnit(ParamFixtures::RawImage(4).u8(0, 136).file(), unit.modelCode),
                  UnitFit::Fits);
    }
}

TEST_F(EditorOverPty, ADamagedTypeBFileIsNotOpenedOverTheUnitNorWrittenToIt)
{
    const QByteArray good = TypeBcdFile(simunits::SerialModel::TypeB);
    Start(Family::TypeBCD, good.mid(2));
    ReadIntoEditor();
    const QByteArray unitImage = doc.GetImage();
    const QByteArray unitMemory = unit->Memory().left(4096);
    ASSERT_EQ(unitImage, good.mid(2));
    const QString goodPath = QDir(dir.path()).filePath("north-shaft.cfg");
    const QString damagedPath = QDir(dir.path()).filePath("north-shaft-damaged.cfg");
    for (const auto& [path, bytes] : {std::pair{goodPath, good}, std::pair{damagedPath, Damaged(good)}}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    const auto unitType = [&] {
        auto* page = qobject_cast<CConfigManufactureTypeB*>(view->Sheet()->ManufacturePage());
        view->Sheet()->SetActivePage(page);
        return page ? page->ValueText(CConfigManufactureTypeB::IDC_UNIT_TYPE) : QString();
    };
    const QString unknown = QStringLiteral("north-shaft-damaged.cfg was not opened: its unit type (device "
                                           "code 37) is not one of a Type B, C or D. "
                                           "The file may be damaged.");

    // Over the unit the damaged file is refused with its name and why; the editor keeps the unit's.
    prompt.queueFile(damagedPath);
    view->OnOpenConfigFile();
    EXPECT_EQ(Boxes(), QStringList{unknown});
    EXPECT_EQ(doc.GetImage(), unitImage);
    EXPECT_EQ(unitType(), "Quorel Type B Logger");
    // The good file opens as before.
    prompt.clear();
    prompt.queueFile(goodPath);
    view->OnOpenConfigFile();
    EXPECT_TRUE(Boxes().isEmpty()) << Boxes().join("|").toStdString();
    EXPECT_EQ(doc.GetImage(), good.mid(2));

    // Opened for a file ("Open Parameter File") it is shown, "Unknown" and all, but Write sends none
    // of it: the unit keeps every byte.
    view->SetReadFromUnit(false);
    prompt.clear();
    prompt.queueFile(damagedPath);
    view->OnOpenConfigFile();
    ASSERT_TRUE(Boxes().isEmpty()) << Boxes().join("|").toStdString();
    EXPECT_EQ(unitType(), "Unknown");
    view->OnWriteToInstrument();
    EXPECT_EQ(Boxes(),
              QStringList{QStringLiteral(
                  "north-shaft-damaged.cfg was not written to the Quorel: its unit type (device code 37) "
                  "is not one of a Type B, C or D. The file may be damaged.")});
    EXPECT_TRUE(Idle());
    EXPECT_EQ(unit->Memory().left(4096), unitMemory);

    // The good file opened the same way is written.
    prompt.clear();
    prompt.queueFile(goodPath);
    view->OnOpenConfigFile();
    doc.SetImageByte(318, std::uint8_t(unitMemory[318] ^ 0x01));
    view->OnWriteToInstrument();
    ASSERT_TRUE(RunUntil([&] { return !host.selfClosing.isEmpty() && Idle(); }, 60));
    EXPECT_TRUE(Boxes().isEmpty()) << Boxes().join("|").toStdString();
    EXPECT_EQ(unit->Register(318), std::uint8_t(unitMemory[318] ^ 0x01));
}

TEST_F(EditorOverPty, AnotherModelsFileWithTheUnitsSensorsGoesOnlyWhenTheUserSaysSo)
{
    // A good file of another Type B-D model (device code 129) whose sensors are the unit's passes the
    // sensor test: it may be meant (one set of levels for several models), so the user is asked, No
    // by default, before it is opened over the unit or written to it.
    const QByteArray good = TypeBcdFile(simunits::SerialModel::TypeB);
    Start(Family::TypeBCD, good.mid(2));
    ReadIntoEditor();
    const QByteArray unitImage = doc.GetImage();
    const QByteArray unitMemory = unit->Memory().left(4096);
    QByteArray other = good;
    other[2] = char(129);
    const QString path = QDir(dir.path()).filePath("detector.cfg");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(other);
    }
    const QString opening = QStringLiteral(
        "detector.cfg holds the parameters of a Quorel Detector (device code 129), and the connected "
        "Quorel is a Quorel Type B Logger (device code 128). Do you want to open it anyway?");
    const QString writing = QStringLiteral(
        "detector.cfg holds the parameters of a Quorel Detector (device code 129), and the connected "
        "Quorel is a Quorel Type B Logger (device code 128). Do you want to write it to the Quorel anyway?");

    // Over the unit: No keeps the unit's parameters, Yes opens the file.
    prompt.queueFile(path);
    prompt.queueAnswer(Prompt::Answer::No);
    view->OnOpenConfigFile();
    EXPECT_EQ(Boxes(), QStringList{opening});
    EXPECT_EQ(doc.GetImage(), unitImage);
    prompt.clear();
    prompt.queueFile(path);
    prompt.queueAnswer(Prompt::Answer::Yes);
    view->OnOpenConfigFile();
    EXPECT_EQ(Boxes(), QStringList{opening});
    EXPECT_EQ(doc.GetImage(), other.mid(2));

    // Opened for a file: No at Write sends nothing, Yes writes it.
    view->SetReadFromUnit(false);
    prompt.clear();
    prompt.queueFile(path);
    view->OnOpenConfigFile();
    ASSERT_TRUE(Boxes().isEmpty()) << Boxes().join("|").toStdString();
    doc.SetImageByte(318, std::uint8_t(unitMemory[318] ^ 0x01));
    prompt.queueAnswer(Prompt::Answer::No);
    view->OnWriteToInstrument();
    EXPECT_EQ(Boxes(), QStringList{writing});
    EXPECT_TRUE(Idle());
    EXPECT_EQ(unit->Memory().left(4096), unitMemory);
    prompt.clear();
    prompt.queueAnswer(Prompt::Answer::Yes);
    view->OnWriteToInstrument();
    ASSERT_TRUE(RunUntil([&] { return !host.selfClosing.isEmpty() && Idle(); }, 60));
    EXPECT_EQ(Boxes(), QStringList{writing});
    EXPECT_EQ(unit->Register(318), std::uint8_t(unitMemory[318] ^ 0x01));
}

TEST_F(EditorOverPty, AnOpenThatLoadsNothingLeavesTheEditorNamingTheUnitsParameters)
{
    // "Open Parameter File" over the unit's parameters shows the editor for a file before the file is
    // chosen. Cancel, or a file that does not open, leaves the unit's parameters in the editor: the
    // Manufacturing page must go on naming them, not the file opened last.
    const QByteArray good = TypeBcdFile(simunits::SerialModel::TypeB);
    Start(Family::TypeBCD, good.mid(2));
    const QString goodPath = QDir(dir.path()).filePath("north-shaft.cfg");
    const QString shortPath = QDir(dir.path()).filePath("cut-short.cfg");
    for (const auto& [path, bytes] : {std::pair{goodPath, good}, std::pair{shortPath, good.left(1000)}}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A file opened earlier leaves its name with the document.
    view->SetReadFromUnit(false);
    prompt.queueFile(goodPath);
    view->OnOpenConfigFile();
    ASSERT_TRUE(view->AreParametersLoaded());
    ReadIntoEditor();
    auto* page = qobject_cast<CConfigManufactureTypeB*>(view->Sheet()->ManufacturePage());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(view->Sheet()->SetActivePage(page));
    const QString unitFile = page->ValueText(CConfigManufactureTypeB::IDC_FILE);
    EXPECT_EQ(page->ValueText(CConfigManufactureTypeB::IDC_FILE_LABEL), "Config File Name");
    EXPECT_NE(unitFile, "north-shaft.cfg");

    struct Case
    {
        const char* name;
        QString path; // empty: Cancel
    };
    for (const Case& c : {Case{"cancelled", QString()}, Case{"cut short", shortPath}}) {
        SCOPED_TRACE(c.name);
        prompt.clear();
        view->SetReadFromUnit(false); // what "Open Parameter File" does first
        if (!c.path.isEmpty())
            prompt.queueFile(c.path);
        view->OnOpenConfigFile();
        EXPECT_TRUE(view->IsForConnectedUnit());
        EXPECT_EQ(view->Sheet()->ManufacturePage(), page);
        EXPECT_EQ(page->ValueText(CConfigManufactureTypeB::IDC_FILE_LABEL), "Config File Name");
        EXPECT_EQ(page->ValueText(CConfigManufactureTypeB::IDC_FILE), unitFile);
        EXPECT_EQ(doc.GetImage(), good.mid(2));
    }
    // A file that opens is shown as the file it is.
    view->SetReadFromUnit(false);
    prompt.queueFile(goodPath);
    view->OnOpenConfigFile();
    EXPECT_FALSE(view->IsForConnectedUnit());
    page = qobject_cast<CConfigManufactureTypeB*>(view->Sheet()->ManufacturePage());
    ASSERT_TRUE(view->Sheet()->SetActivePage(page));
    EXPECT_EQ(page->ValueText(CConfigManufactureTypeB::IDC_FILE_LABEL), "Parameter File Name");
    EXPECT_EQ(page->ValueText(CConfigManufactureTypeB::IDC_FILE), "north-shaft.cfg");
}

TEST_F(EditorOverPty, TypeAUnitIsReadEditedWrittenSavedAndReopened)
{
    Start(Family::TypeA);
    ReadIntoEditor();
    EXPECT_EQ(view->GetDeviceType(), 1);
    EXPECT_EQ(view->Sheet()->TabTitles(), (QStringList{"Manufacturing", "Main", "File Operations"}));
    ASSERT_EQ(doc.GetImage().size(), 84);
    EXPECT_EQ(doc.GetImageByte(83), unit->Register(128));

    // Save, then the file opens again byte for byte.
    const QString path = QDir(dir.path()).filePath("unit.cfg");
    prompt.queueFile(path);
    view->OnSaveConfigFile();
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray file = saved.readAll();
    EXPECT_EQ(file.mid(2), doc.GetImage());
    EXPECT_EQ(file.left(2), QByteArray("\x66\x17", 2)); // tag 5990

    // An edit, then Write: the unit's register holds it and the editor closes.
    doc.SetImageByte(83, 0x5A);
    view->OnWriteToInstrument();
    ASSERT_TRUE(RunUntil([&] { return host.closed == 1 && Idle(); }));
    EXPECT_EQ(unit->Register(128), 0x5A);
    EXPECT_EQ(host.selfClosing, QStringList{"Configuration Uploaded OK"});
    EXPECT_TRUE(Boxes().isEmpty()) << Boxes().join(",").toStdString();

    // The saved file opened over the unit (bytes 9 and 10 as the unit has them): written back as saved.
    ReadIntoEditor();
    prompt.queueFile(path);
    view->OnOpenConfigFile();
    EXPECT_EQ(doc.GetImage(), file.mid(2));
    EXPECT_FALSE(view->IsTypeALogClearSet());
    view->OnWriteToInstrument();
    ASSERT_TRUE(RunUntil([&] { return host.closed == 2 && Idle(); })) << Boxes().join(",").toStdString();
    EXPECT_EQ(unit->Register(128), std::uint8_t(file.at(2 + 83)));
    EXPECT_TRUE(Boxes().isEmpty()) << Boxes().join(",").toStdString();
}

TEST_F(EditorOverPty, TypeBUnitShowsItsTabsAndTakesAWrite)
{
    Start(Family::TypeBCD);
    ReadIntoEditor();
    EXPECT_EQ(view->GetDeviceType(), 2);
    const QStringList tabs = view->Sheet()->TabTitles();
    ASSERT_GE(tabs.size(), 3);
    EXPECT_EQ(tabs.mid(0, 2), (QStringList{"Manufacturing", "Main"}));
    EXPECT_EQ(tabs.back(), "File Operations");
    EXPECT_EQ(int(view->Sheet()->GasPages().size()), tabs.size() - 3);
    EXPECT_EQ(doc.GetImage(), unit->Memory().left(4096));

    doc.SetImageByte(318, 0xA5);
    view->OnWriteToInstrument();
    ASSERT_TRUE(RunUntil([&] { return host.closed == 1 && Idle(); }, 60));
    EXPECT_EQ(unit->Register(318), 0xA5);
    EXPECT_TRUE(Boxes().isEmpty()) << Boxes().join(",").toStdString();
}

TEST_F(EditorOverPty, TypeBMainAndGasPagesEditedAndWritten)
{
    // A monitor (code 131) whose channel 1 is a carbon monoxide sensor read in tenths, overflow 100.0.
    ParamFixtures::RawImage image(2);
    image.u8(0, 131)
        .u16(22, 0)
        .u8(30, 0x09)
        .u8(36, 30)
        .u8(38, 20)
        .u16(40, 30)
        .u8(202, 0x81 | (6 << 2))
        .u8(204, 0x80)
        .typeBChannel(1, 1, 3, 1)
        .u8(303, 0x02)
        .u8(304, 0x80 | (1 << 5))
        .u16(306, 1000)
        .u16(308, 250)
        .u16(310, 0)
        .u16(312, 350)
        .u8(314, 30)
        .u16(315, 101);
    Start(Family::TypeBCD, image.image());
    ReadIntoEditor();
    CConfigSheet* sheet = view->Sheet();
    auto* main = qobject_cast<CConfigMainTypeB*>(sheet->MainPage());
    ASSERT_NE(main, nullptr);
    ASSERT_FALSE(sheet->GasPages().empty());
    auto* gas = qobject_cast<CConfigGasTypeB*>(sheet->GasPages().front());
    ASSERT_NE(gas, nullptr);
    EXPECT_EQ(gas->Channel(), 1);
    EXPECT_EQ(sheet->TabTitles().at(2), doc.GetChannelGasName(1));

    // The main page: key lock on, "Stop" when full, 30 minutes.
    ASSERT_TRUE(sheet->SetActivePage(main));
    FindControlAs<QCheckBox>(main, CConfigMainTypeB::IDC_KEY_LOCK)->click();
    FindControlAs<QRadioButton>(main, CConfigMainTypeB::IDC_STOP)->click();
    FindControlAs<QComboBox>(main, CConfigMainTypeB::IDC_INTERVAL)->setCurrentIndex(8);
    // Channel 1: high alarm 40.0, STEL 55.5 over 60 minutes, peak logging.
    ASSERT_TRUE(sheet->SetActivePage(gas));
    EXPECT_EQ(FindControlAs<QLineEdit>(gas, CConfigGasTypeB::IDC_HIGH)->text(), "25.0");
    FindControlAs<QLineEdit>(gas, CConfigGasTypeB::IDC_HIGH)->setText("40");
    FindControlAs<QLineEdit>(gas, CConfigGasTypeB::IDC_STEL)->setText("55.5");
    FindControlAs<QComboBox>(gas, CConfigGasTypeB::IDC_PERIOD)->setCurrentIndex(2);
    FindControlAs<QRadioButton>(gas, CConfigGasTypeB::IDC_PEAK_HIGH)->click();

    view->OnWriteToInstrument();
    ASSERT_TRUE(RunUntil([&] { return host.closed == 1 && Idle(); }, 60));
    EXPECT_EQ(host.selfClosing, QStringList{"Configuration Uploaded OK"});
    EXPECT_TRUE(Boxes().isEmpty()) << Boxes().join(",").toStdString();
    EXPECT_EQ(unit->Register(30), 0x80 | 0x40 | 0x09);
    EXPECT_EQ(unit->Register(40) | (unit->Register(41) << 8), 1800);
    EXPECT_EQ(unit->Register(308) | (unit->Register(309) << 8), 400);
    EXPECT_EQ(unit->Register(312) | (unit->Register(313) << 8), 555);
    EXPECT_EQ(unit->Register(314), 60);
    EXPECT_EQ(unit->Register(315) | (unit->Register(316) << 8), 101);
    EXPECT_EQ(unit->Register(304), 0x80 | (2 << 5));
    EXPECT_EQ(unit->Register(36), 30);
    EXPECT_EQ(unit->Register(202), 0x81 | (6 << 2));

    // Read again: the editor shows what the unit now holds.
    ReadIntoEditor();
    gas = qobject_cast<CConfigGasTypeB*>(view->Sheet()->GasPages().front());
    ASSERT_TRUE(view->Sheet()->SetActivePage(gas));
    EXPECT_EQ(FindControlAs<QLineEdit>(gas, CConfigGasTypeB::IDC_HIGH)->text(), "40.0");
    EXPECT_TRUE(FindControlAs<QRadioButton>(gas, CConfigGasTypeB::IDC_PEAK_HIGH)->isChecked());
}

// A simulated Type D unit logging every 60 s: its interval list (device code 133) starts at 10
// minutes, so the page shows the unit's own value, and a Write made to change the site text keeps it.
TEST_F(EditorOverPty, TypeDIntervalTheListDoesNotOfferSurvivesAWriteOfTheSiteText)
{
    QByteArray image =
        simunits::MakeSerialUnit(simunits::SerialModel::TypeD, 1, QDateTime(QDate(2026, 12, 14), QTime(9, 0)))
            .memory.left(4096);
    image[40] = char(60);
    image[41] = 0;
    Start(Family::TypeBCD, image);
    ReadIntoEditor();
    CConfigSheet* sheet = view->Sheet();
    auto* main = qobject_cast<CConfigMainTypeB*>(sheet->MainPage());
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(sheet->SetActivePage(main));
    EXPECT_EQ(FindControlAs<QComboBox>(main, CConfigMainTypeB::IDC_INTERVAL)->currentText(),
              QStringLiteral("60 seconds (as read)"));
    FindControlAs<QLineEdit>(main, CConfigMainTypeB::IDC_SITE)->setText(QStringLiteral("Ammonia plant"));

    view->OnWriteToInstrument();
    ASSERT_TRUE(RunUntil([&] { return host.closed == 1 && Idle(); }, 60));
    EXPECT_EQ(host.selfClosing, QStringList{"Configuration Uploaded OK"});
    EXPECT_EQ(unit->Register(40) | (unit->Register(41) << 8), 60);
    QByteArray site;
    for (int a = 42; a < 42 + 13; ++a)
        site += char(unit->Register(a));
    EXPECT_EQ(site, QByteArray("Ammonia plant"));
}

// A high alarm typed below the low alarm on a gas page is refused at Write with a message naming
// both; no register write reaches the unit. Corrected, the pair is written.
TEST_F(EditorOverPty, TypeBHighAlarmBelowTheLowAlarmIsNotWritten)
{
    // A monitor (code 131) whose channel 1 is an oxygen sensor read in tenths: high 23.5, low 19.5.
    ParamFixtures::RawImage image(2);
    image.u8(0, 131)
        .u16(22, 0)
        .u8(30, 0x09)
        .typeBChannel(1, 5, 3, 1)
        .u8(302, 1 << 6)
        .u8(303, 0x02)
        .u8(304, 0x80 | (1 << 5))
        .u16(306, 1000)
        .u16(308, 235)
        .u16(310, 195)
        .u16(312, 0)
        .u8(314, 30)
        .u16(315, 0);
    Start(Family::TypeBCD, image.image());
    ReadIntoEditor();
    CConfigSheet* sheet = view->Sheet();
    ASSERT_FALSE(sheet->GasPages().empty());
    auto* gas = qobject_cast<CConfigGasTypeB*>(sheet->GasPages().front());
    ASSERT_NE(gas, nullptr);
    ASSERT_TRUE(sheet->SetActivePage(gas));
    auto* high = FindControlAs<QLineEdit>(gas, CConfigGasTypeB::IDC_HIGH);
    EXPECT_EQ(high->text(), "23.5");
    EXPECT_EQ(FindControlAs<QLineEdit>(gas, CConfigGasTypeB::IDC_LOW)->text(), "19.5");
    const auto writes = [&] {
        int n = 0;
        for (const QByteArray& c : unit->Commands())
            n += c.endsWith('$') || c.endsWith('!');
        return n;
    };

    high->setText("18.0");
    view->OnWriteToInstrument();
    RunUntil([] { return false; }, 1); // a second for a write to reach the unit, had one started
    EXPECT_EQ(Boxes(), QStringList{"The Instantaneous High Alarm (18.0) is below the Instantaneous Low Alarm "
                                   "(19.5). The Instantaneous High Alarm must not be below the Instantaneous "
                                   "Low Alarm."});
    EXPECT_EQ(writes(), 0);
    EXPECT_EQ(host.closed, 0);
    EXPECT_EQ(unit->Register(308) | (unit->Register(309) << 8), 235);

    prompt.clear();
    high->setText("24.0");
    view->OnWriteToInstrument();
    ASSERT_TRUE(RunUntil([&] { return host.closed == 1 && Idle(); }, 60));
    EXPECT_TRUE(Boxes().isEmpty()) << Boxes().join(",").toStdString();
    EXPECT_GT(writes(), 0);
    EXPECT_EQ(unit->Register(308) | (unit->Register(309) << 8), 240);
    EXPECT_EQ(unit->Register(310) | (unit->Register(311) << 8), 195);
}

TEST_F(EditorOverPty, SetTimeDialogReadsAndSetsTheUnitsClock)
{
    Start(Family::TypeA);
    unit->SetClock(2025, 3, 4, 5, 6, 7);
    ClockHost clockHost;
    clockHost.serial = comms.get();
    CSetTime dlg(clockHost);
    auto* set = FindControlAs<QPushButton>(&dlg, CSetTime::IDC_SET);
    EXPECT_FALSE(set->isEnabled()); // while the clock is read
    ASSERT_TRUE(RunUntil([&] { return set->isEnabled(); }));
    auto* date = FindControlAs<QDateEdit>(&dlg, CSetTime::IDC_DATE);
    auto* time = FindControlAs<QTimeEdit>(&dlg, CSetTime::IDC_TIME);
    EXPECT_EQ(date->date(), QDate(2025, 3, 4));
    EXPECT_EQ(time->time(), QTime(5, 6, 7));

    date->setDate(QDate(2026, 1, 2));
    time->setTime(QTime(3, 4, 5));
    set->click();
    ASSERT_TRUE(RunUntil([&] { return !clockHost.messages.isEmpty() && !comms->IsRequestRunning(); }));
    EXPECT_EQ(unit->Clock(), (std::array<int, 6>{2026, 1, 2, 3, 4, 5}));
    EXPECT_EQ(clockHost.messages, QStringList{"Time Set Successfully"});
}

TEST_F(EditorOverPty, TypeAIntervalAndDueDateTypedOnTheMainPageReachTheUnit)
{
    Start(Family::TypeA);
    ReadIntoEditor();
    auto* page = qobject_cast<CConfigMainTypeA*>(view->Sheet()->MainPage());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(view->Sheet()->SetActivePage(page));
    // 2 minutes 5 seconds, and a due date after 2015 (a year code above 8).
    for (const auto& [id, text] : {std::pair{int(CConfigMainTypeA::IDC_MINUTES), "2"},
                                   std::pair{int(CConfigMainTypeA::IDC_SECONDS), "5"}}) {
        auto* edit = FindControlAs<QLineEdit>(page, id);
        edit->selectAll();
        edit->insert(QString::fromLatin1(text));
    }
    FindControlAs<CNotSetDateEdit>(page, CConfigMainTypeA::IDC_DUE_DATE)->setDate(QDate(2031, 4, 15));
    view->OnWriteToInstrument();
    ASSERT_TRUE(RunUntil([&] { return host.closed == 1 && Idle(); }));
    EXPECT_TRUE(Boxes().isEmpty()) << Boxes().join(",").toStdString();
    EXPECT_EQ(unit->Register(9), 125);
    EXPECT_EQ(unit->Register(10), 0);
    EXPECT_EQ(unit->Register(230), 2031 - 2007);
    EXPECT_EQ(unit->Register(231), 4);
    EXPECT_EQ(unit->Register(232), 15);

    // The start page's calibration-date read gives the same date.
    auto date = boost::make_shared<OleDateTime>();
    QObject requester;
    ASSERT_TRUE(comms->ReadUserCalDate(&requester, date));
    ASSERT_TRUE(RunUntil([&] { return !comms->IsRequestRunning(); }));
    ASSERT_TRUE(date->isValid());
    EXPECT_EQ(date->toQDateTime().date(), QDate(2031, 4, 15));
}

TEST_F(EditorOverPty, AUnitThatFallsSilentMidWriteLeavesTheEditorOpenWithTheEdits)
{
    Start(Family::TypeA);
    ReadIntoEditor();
    const std::uint8_t before = unit->Register(128);
    doc.SetImageByte(83, std::uint8_t(before ^ 0x5A)); // the user's edit, written last

    // The unit answers four register writes, then nothing more (the link drops mid-write).
    // (static: the simulator's thread may still call the responder while the test ends)
    static std::atomic<int> writes;
    static std::atomic<bool> silent;
    writes = 0;
    silent = false;
    SimQuorelLogger* logger = unit.get();
    sim->SetResponder([logger](QByteArray& pending) -> std::optional<QByteArray> {
        if (!silent && pending.contains('!') && writes.load() >= 4)
            silent = true;
        if (silent) {
            pending.clear();
            return QByteArray();
        }
        std::optional<QByteArray> reply = logger->Respond(pending);
        if (reply && reply->startsWith(">>OK"))
            ++writes;
        return reply;
    });
    view->OnWriteToInstrument();
    const auto editorsBox = [&] {
        for (const QString& box : Boxes())
            if (box.startsWith(QStringLiteral("Configuration Upload Failed due to a communications error")))
                return box;
        return QString();
    };
    ASSERT_TRUE(
        RunUntil([&] { return !editorsBox().isEmpty() && view->GetCommsState() == CConfig::StateIdle; }, 60))
        << Boxes().join(",").toStdString();

    // Told that the unit was not (or only partly) written (after the comms' own time-out box); the
    // editor and the edit are still there.
    EXPECT_EQ(host.closed, 0);
    EXPECT_TRUE(editorsBox().contains(QStringLiteral("not written, or only in part")));
    EXPECT_TRUE(view->AreParametersLoaded());
    EXPECT_EQ(doc.GetImageByte(83), std::uint8_t(before ^ 0x5A));
    EXPECT_EQ(unit->Register(128), before);
    EXPECT_TRUE(host.selfClosing.isEmpty());

    // The comms give the unit up; the editor stays while it is gone.
    QCoreApplication::processEvents();
    EXPECT_EQ(host.closed, 0);

    // The unit is back: the same edits are written again, and then the editor closes as after any write.
    silent = false;
    writes = -1000;
    sim->SetResponder(unit->Responder());
    ASSERT_TRUE(RunUntil([&] { return comms->GetMode() == comms::COMMSMODE_CONNECTED && Idle(); }, 60));
    prompt.clear();
    view->OnWriteToInstrument();
    ASSERT_TRUE(RunUntil([&] { return host.closed == 1 && Idle(); }, 60));
    EXPECT_EQ(unit->Register(128), std::uint8_t(before ^ 0x5A));
    EXPECT_EQ(host.selfClosing, QStringList{"Configuration Uploaded OK"});
    EXPECT_TRUE(Boxes().isEmpty()) << Boxes().join(",").toStdString();
}

TEST_F(EditorOverPty, AUnitUnpluggedMidWriteLeavesTheEditorOpenWhileTheMessageIsUp)
{
    Start(Family::TypeA);
    ReadIntoEditor();
    const std::uint8_t before = unit->Register(128);
    doc.SetImageByte(83, std::uint8_t(before ^ 0x5A));

    // The unit answers four register writes; then its cable is pulled (the pseudo-terminal's far end
    // goes, and the program's reads fail).
    static std::atomic<int> writes;
    writes = 0;
    SimQuorelLogger* logger = unit.get();
    sim->SetResponder([logger](QByteArray& pending) -> std::optional<QByteArray> {
        std::optional<QByteArray> reply = logger->Respond(pending);
        if (reply && reply->startsWith(">>OK"))
            ++writes;
        return reply;
    });
    // The failure box runs an event loop, as a real one does: what the comms post behind the failure
    // ("Quorel No Comms") arrives while the user reads it.
    prompt.whileTelling = [] { QCoreApplication::processEvents(); };
    view->OnWriteToInstrument();
    bool unplugged = false;
    const auto told = [&] {
        for (const QString& box : Boxes())
            if (box.contains(QStringLiteral("not written, or only in part")))
                return true;
        return false;
    };
    ASSERT_TRUE(RunUntil(
        [&] {
            if (!unplugged && writes.load() >= 4) {
                sim->Stop();
                pty.CloseMaster();
                unplugged = true;
            }
            return unplugged && told() && view->GetCommsState() == CConfig::StateIdle;
        },
        60))
        << Boxes().join(",").toStdString();
    QCoreApplication::processEvents();

    // The message says the changes are still in the editor, and they are: the editor stays open.
    EXPECT_EQ(host.closed, 0);
    EXPECT_TRUE(view->AreParametersLoaded());
    EXPECT_EQ(doc.GetImageByte(83), std::uint8_t(before ^ 0x5A));
    EXPECT_EQ(unit->Register(128), before);
    EXPECT_TRUE(host.selfClosing.isEmpty());
}

TEST_F(EditorOverPty, CancelPressedMidWriteLeavesTheEditorOpenWithTheEdits)
{
    Start(Family::TypeBCD);
    const std::uint8_t before = EditThenCancelTheWrite();
    const auto told = [&] {
        for (const QString& box : Boxes())
            if (box.contains(QStringLiteral("not written, or only in part")))
                return true;
        return false;
    };
    ASSERT_TRUE(RunUntil([&] { return told() && Idle(); }, 60)) << Boxes().join(",").toStdString();
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    // The message says the changes are still in the editor, and they are.
    EXPECT_EQ(host.closed, 0) << Boxes().join(",").toStdString();
    EXPECT_TRUE(view->AreParametersLoaded());
    EXPECT_EQ(doc.GetImageByte(318), std::uint8_t(before ^ 0xA5));
}

// A write broken off keeps the edits for the unit they were read from. When another unit of the same
// type is connected in its place (the first one's battery died, the next one was picked up), Write
// does not give it the first unit's parameters: the user is told, and nothing is sent to it.
TEST_F(EditorOverPty, EditsLeftByABrokenWriteAreNotWrittenToAnotherUnit)
{
    Start(Family::TypeBCD);
    const QString first = comms->GetSerialNumberText();
    const std::uint8_t before = EditThenCancelTheWrite();

    // Another unit, the same type and model with another unit number, answers from now on.
    static std::unique_ptr<SimQuorelLogger> other; // the simulator's thread may call it while the test ends
    other = std::make_unique<SimQuorelLogger>(Family::TypeBCD);
    QByteArray memory = unit->Memory();
    memory[4] = char(std::uint8_t(memory[4]) + 1);
    other->SetMemory(memory);
    sim->SetResponder(other->Responder());
    ASSERT_TRUE(RunUntil(
        [&] {
            return comms->GetMode() == comms::COMMSMODE_CONNECTED && comms->GetSerialNumberText() != first &&
                   Idle();
        },
        60));
    const QString second = comms->GetSerialNumberText();
    ASSERT_EQ(host.closed, 0);

    prompt.clear();
    view->OnWriteToInstrument();
    RunUntil([&] { return !Boxes().isEmpty() && Idle(); }, 10);
    const QString told = Boxes().join(QStringLiteral("|"));
    EXPECT_EQ(Boxes().size(), 1) << told.toStdString();
    EXPECT_TRUE(told.contains(first) && told.contains(second)) << told.toStdString();
    const QList<QByteArray> asked = other->Commands();
    EXPECT_EQ(std::count_if(asked.begin(), asked.end(), [](const QByteArray& c) { return c.endsWith('$'); }),
              0)
        << "parameter writes sent to the other unit";
    EXPECT_EQ(other->Register(318), before);
    EXPECT_EQ(host.closed, 0);
    EXPECT_EQ(doc.GetImageByte(318), std::uint8_t(before ^ 0xA5));
}
