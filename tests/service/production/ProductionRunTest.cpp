// The 5300 production sequence end to end: the service page drives the 5300 link against a real
// Modbus TCP server, with a temporary production share and data folder. Configuration runs, patch
// runs, the serial list, the saved files, and the messages of every failure.
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>

#include "controls/ColorStatic.h"
#include "service/production/ProductionRules.h"
#include "tests/platform/ScopedTimeZone.h"
#include "tests/service/ServiceTestKit.h"

using Fault = SimModbusServer::Fault;
using Request = SimModbusServer::Request;

namespace {

// A configuration image with recognisable bytes and no serial number (a new unit's file).
QByteArray ConfigImage(int size = 8192)
{
    QByteArray image(size, '\0');
    for (int i = 0; i < size; ++i)
        image[i] = char((i * 13 + 5) & 0xFF);
    image[0] = char(136);
    image[3] = 0;
    image[4] = 0;
    return image;
}

const char* const kCommsError = "Error while communicating!! Aborting operation....";

class ProductionRun : public ServicePageFixture
{
public:
    void SetUp() override
    {
        ServicePageFixture::SetUp();
        server.SetIdentity(0, 0, 274, kBuildDateText); // a new unit: no device code, no serial
    }
    void WriteSerialList(int next)
    {
        QFile f(SerialListPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(production::SerialListBytes(next));
        f.write("tail", 4); // bytes after the number stay as they are
    }
    QString StartConfiguration(const QByteArray& file)
    {
        const QString path = WriteFile(QStringLiteral("cfg.bin"), file);
        page->SetConfigFilePath(path);
        page->ManufacturingDate()->setDate(QDate(2023, 11, 20));
        page->OnStartInstrumentConfiguration();
        return path;
    }
};

} // namespace

TEST_F(ProductionRun, ConfigurationOfANewUnitTakesTheNextListedSerialAndFilesTheImage)
{
    WriteSerialList(8123);
    Connect();
    prompt.queueAnswer(Prompt::Answer::Yes); // assign a new serial number
    page->AutoSensorDatesBox()->setChecked(true);
    StartConfiguration(ConfigImage(production::kLongConfigSize));
    ASSERT_TRUE(RunUntilPrompted(QStringLiteral("Instrument Configured Successfully!")));

    const QByteArray unit = server.Image();
    // The file's first 8192 bytes went to the unit, then the stamps.
    QByteArray expected = ConfigImage();
    const QByteArray today("\x0F\x03\x18", 3);
    const QByteArray mfg("\x14\x0B\x17", 3); // 20 Nov 2023
    expected.replace(721, 3, today);
    expected.replace(138, 3, today);
    expected[1] = mfg[1];
    expected[2] = mfg[2];
    for (int k = 1; k <= 6; ++k)
        expected.replace(production::SensorDateRegister(k), 3, mfg);
    expected[3] = char(8123 & 0xFF);
    expected[4] = char(8123 >> 8);
    // Register 31 got its 1 before the image went over it.
    EXPECT_EQ(unit, expected);

    // The list was advanced when the number was taken; its other bytes are untouched.
    EXPECT_EQ(ReadFile(SerialListPath()), production::SerialListBytes(8124) + QByteArray("tail"));
    const QString saved = OutgoingFolder() + QStringLiteral("/20240315_8123_cfg_01.cfg");
    EXPECT_EQ(page->LastSavedPath(), saved);
    EXPECT_EQ(ReadFile(saved), unit);
    EXPECT_EQ(serviceHost.selfClosing, QStringList{QStringLiteral("New Instrument Detected")});
    EXPECT_EQ(serviceHost.pauses, 1);
    EXPECT_EQ(
        PromptTexts(),
        (QStringList{
            QStringLiteral("An invalid serial number has been found would you like to assign a new one?"),
            QStringLiteral("The instrument's clock was not set."),
            QStringLiteral("Instrument Configured Successfully!\r\nFile saved as %1\r\n").arg(saved),
        }));
    EXPECT_EQ(page->Step(), CServicePage::STEP_READ_BACK);
    EXPECT_EQ(serviceHost.operations, std::vector<int>{1}); // the clock operation before the refused set

    // A second run of the same unit the same day gets the next name; the unit now has its serial, so
    // the list is left alone.
    ASSERT_TRUE(RunUntil([&] { return comms->GetMode() == comms::COMMSMODE_CONNECTED; }));
    Deliver();
    prompt.clear();
    QByteArray withSerial = ConfigImage();
    withSerial[3] = char(8123 & 0xFF);
    withSerial[4] = char(8123 >> 8);
    StartConfiguration(withSerial);
    ASSERT_TRUE(RunUntilPrompted(QStringLiteral("Instrument Configured Successfully!")));
    EXPECT_EQ(page->LastSavedPath(), OutgoingFolder() + QStringLiteral("/20240315_8123_cfg_02.cfg"));
    EXPECT_EQ(ReadFile(SerialListPath()), production::SerialListBytes(8124) + QByteArray("tail"));
}

// The instrument time entered on the page is the unit's wall-clock time: one that falls in the hour a
// summer-time change skips on this computer is a time like any other, not "Invalid Time" stopping the
// run.
TEST_F(ProductionRun, AnInstrumentTimeInTheHourTheClocksSkipHereIsNoInvalidTime)
{
    for (const SkippedWallClock& skipped : kSkippedWallClocks) {
        SCOPED_TRACE(skipped.zone);
        const ScopedTimeZone zone(skipped.zone);
        server.SetImage(QByteArray(8192, '\0'));
        server.SetIdentity(0, 0, 274, kBuildDateText);
        WriteSerialList(8123);
        Connect();
        prompt.clear();
        prompt.queueAnswer(Prompt::Answer::Yes); // assign a new serial number
        page->UpdatePcTimeBox()->setChecked(false);
        page->InstrumentDate()->setDate(QDate(skipped.year, skipped.month, skipped.day));
        page->InstrumentTime()->setTime(QTime(skipped.hour, skipped.minute, 0));
        StartConfiguration(ConfigImage());
        ASSERT_TRUE(RunUntil([&] {
            const QString shown = PromptTexts().join(QLatin1Char('|'));
            return shown.contains(QStringLiteral("Instrument Configured Successfully!")) ||
                   shown.contains(QStringLiteral("Invalid Time"));
        }));
        // The 5300 keeps no clock the link can set; the run says so and goes on.
        EXPECT_TRUE(PromptTexts().contains(QStringLiteral("The instrument's clock was not set.")));
        EXPECT_FALSE(PromptTexts().contains(QStringLiteral("Invalid Time")));
        comms.reset();
        serviceHost.comms = nullptr;
        Deliver();
    }
}

TEST_F(ProductionRun, SerialNumberFromTheLabelIsSetAndTheShareFallsBackToTheLocalFolder)
{
    Connect();
    ASSERT_TRUE(QDir(OutgoingFolder()).removeRecursively());
    prompt.queueAnswer(Prompt::Answer::No);
    serviceHost.serialAnswers = {8000};
    StartConfiguration(ConfigImage());
    ASSERT_TRUE(RunUntilPrompted(QStringLiteral("Instrument Configured Successfully!")));
    EXPECT_EQ(server.Register(3), 8000 & 0xFF);
    EXPECT_EQ(server.Register(4), 8000 >> 8);
    const QString local = serviceHost.data + QStringLiteral("/LOCAL_5300_CFG_FILES/20240315_8000_cfg_01.cfg");
    EXPECT_EQ(page->LastSavedPath(), local);
    EXPECT_EQ(ReadFile(local), server.Image());
    EXPECT_TRUE(PromptTexts().last().endsWith(
        QStringLiteral("**Warning**   Could not write to server file stored locally*****")));
    EXPECT_FALSE(QFile::exists(SerialListPath()));
}

TEST_F(ProductionRun, EveryFailureGivesItsMessageAndStops)
{
    struct Case
    {
        const char* name;
        std::function<void(ProductionRun&)> arrange;
        QByteArray file;
        const char* message;
        bool imageWritten;
    };
    const auto failAt = [](int address, Fault fault) {
        return [address, fault](ProductionRun& t) {
            t.server.SetFaultRule([address, fault](const Request& r) {
                return r.address == address && r.count <= 2 ? fault : Fault::None;
            });
        };
    };
    const auto none = [](ProductionRun&) {};
    const Case cases[] = {
        {"register 0 unreadable", failAt(0, Fault::Exception), ConfigImage(), kCommsError, false},
        {"register 31 not writable", failAt(31, Fault::Exception), ConfigImage(),
         "Make sure instrument is in IRDA mode\r\nand magnetic tool is activating reed switch!", false},
        {"file of the wrong length", none, ConfigImage(8191), "Invalid Configuration File", false},
        {"install date not writable", failAt(722, Fault::Exception), ConfigImage(), kCommsError, true},
        {"sensor date not writable", failAt(950, Fault::Exception), ConfigImage(), kCommsError, true},
        {"unit not new without a serial", [](ProductionRun& t) { t.server.SetRegister(0, 136); },
         ConfigImage(),
         "Instrument is suspected not to be new but has invalid serial number!\r\nAborting....", true},
        {"no serial list", [](ProductionRun& t) { t.prompt.queueAnswer(Prompt::Answer::Yes); }, ConfigImage(),
         "Could not get new 5300 serial num list.  Aborting....", true},
        {"label number cancelled", [](ProductionRun& t) { t.prompt.queueAnswer(Prompt::Answer::No); },
         ConfigImage(), "!!!!!!!!!!WARNING!!!!!!\r\nCould not write serial number! ABORTING...", true},
        {"label number out of range",
         [](ProductionRun& t) {
             t.prompt.queueAnswer(Prompt::Answer::No);
             t.serviceHost.serialAnswers = {4000};
         },
         ConfigImage(), "!!!!!!!!!!WARNING!!!!!!\r\nInvalid serial number! ABORTING...", true},
        {"serial registers not writable",
         [](ProductionRun& t) {
             t.prompt.queueAnswer(Prompt::Answer::No);
             t.serviceHost.serialAnswers = {8000};
             t.server.SetFaultRule([](const Request& r) {
                 return r.function == 16 && r.address == 4 ? Fault::Exception : Fault::None;
             });
         },
         ConfigImage(), "Error while writing serial number!! Aborting operation...", true},
        {"unit lost during the image write",
         [](ProductionRun& t) {
             t.server.SetFaultRule(
                 [](const Request& r) { return r.count > 100 ? Fault::Drop : Fault::None; });
         },
         ConfigImage(), "COMM ERROR!!!!!", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.SetFaultRule({});
        server.SetImage(QByteArray(8192, '\0'));
        server.SetIdentity(0, 0, 274, kBuildDateText);
        Connect();
        prompt.clear();
        c.arrange(*this);
        StartConfiguration(c.file);
        EXPECT_TRUE(RunUntilPrompted(QString::fromLatin1(c.message)));
        EXPECT_EQ(PromptTexts().last(), QString::fromLatin1(c.message));
        EXPECT_EQ(server.Image()[100] != 0, c.imageWritten);
        EXPECT_TRUE(QDir(OutgoingFolder()).isEmpty());
        server.SetFaultRule({});
        comms.reset();
        serviceHost.comms = nullptr;
        Deliver();
    }
}

TEST_F(ProductionRun, AStoppedRunGivesTheStatusLineBackToTheLink)
{
    // A run that stops after it has named its step ("Setting Install Date....", "Saving entire
    // instrument config to disk...") must not go on naming it: the line shows the link's status again.
    struct Case
    {
        const char* name;
        std::function<void(ProductionRun&)> arrange;
        const char* message;
    };
    const Case cases[] = {
        {"install date not writable",
         [](ProductionRun& t) {
             t.server.SetFaultRule([](const Request& r) {
                 return r.address == 722 && r.count <= 2 ? Fault::Exception : Fault::None;
             });
         },
         kCommsError},
        {"unit not new without a serial", [](ProductionRun& t) { t.server.SetRegister(0, 136); },
         "Instrument is suspected not to be new but has invalid serial number!\r\nAborting...."},
        {"no serial list", [](ProductionRun& t) { t.prompt.queueAnswer(Prompt::Answer::Yes); },
         "Could not get new 5300 serial num list.  Aborting...."},
        {"serial number dialog cancelled", [](ProductionRun& t) { t.prompt.queueAnswer(Prompt::Answer::No); },
         "!!!!!!!!!!WARNING!!!!!!\r\nCould not write serial number! ABORTING..."},
        {"serial number out of range",
         [](ProductionRun& t) {
             t.prompt.queueAnswer(Prompt::Answer::No);
             t.serviceHost.serialAnswers = {4000};
         },
         "!!!!!!!!!!WARNING!!!!!!\r\nInvalid serial number! ABORTING..."},
        {"nowhere to file the image",
         [](ProductionRun& t) {
             t.serviceHost.share.clear();
             t.WriteFile(QStringLiteral("data"), "a file where the data folder should be");
             t.prompt.queueAnswer(Prompt::Answer::No);
             t.serviceHost.serialAnswers = {8000};
         },
         "Could not write file to locally or to the server.  Check available disk space."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.SetFaultRule({});
        server.SetImage(QByteArray(8192, '\0'));
        server.SetIdentity(0, 0, 274, kBuildDateText);
        Connect();
        prompt.clear();
        c.arrange(*this);
        StartConfiguration(ConfigImage());
        ASSERT_TRUE(RunUntilPrompted(QString::fromLatin1(c.message)));
        ASSERT_EQ(PromptTexts().last(), QString::fromLatin1(c.message));
        EXPECT_EQ(page->StatusLine()->text(), comms->StatusText()->text() + QStringLiteral(" 5300"));
        server.SetFaultRule({});
        comms.reset();
        serviceHost.comms = nullptr;
        Deliver();
    }
}

TEST_F(ProductionRun, AFileThatCannotBeUsedStopsTheRunBeforeTheUnitIsTouched)
{
    // No file, or one that cannot be used: one box, the status line never names a sending that does
    // not start and keeps what it said of the unit, and nothing reaches the unit (register 31 keeps its
    // value).
    const struct
    {
        const char* what;
        QString path;
        const char* message;
    } cases[] = {
        {"no file chosen", QString(), "Invalid or No File Selected"},
        {"a file that is not there", root.filePath(QStringLiteral("missing.bin")),
         "Invalid or No File Selected"},
        {"a file of the wrong length", WriteFile(QStringLiteral("short.bin"), ConfigImage(8191)),
         "Invalid Configuration File"},
    };
    Connect();
    const int enable = server.Register(31);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        prompt.clear();
        server.ClearRequests();
        const QString before = page->StatusLine()->text();
        const QColor colour = page->StatusLine()->TextColor();
        QString statusUnderTheBox;
        prompt.whileTelling = [&] { statusUnderTheBox = page->StatusLine()->text(); };
        page->SetConfigFilePath(c.path);
        page->OnStartInstrumentConfiguration();
        EXPECT_EQ(PromptTexts(), QStringList{QString::fromLatin1(c.message)});
        EXPECT_EQ(prompt.calls().front().caption, QStringLiteral("Trelvix"));
        EXPECT_EQ(page->Step(), CServicePage::STEP_STOPPED);
        EXPECT_EQ(statusUnderTheBox, before);
        EXPECT_EQ(page->StatusLine()->text(), before);
        EXPECT_EQ(page->StatusLine()->TextColor(), colour);
        EXPECT_TRUE(server.Writes().empty());
        EXPECT_EQ(server.Register(31), enable);
    }
}

TEST_F(ProductionRun, NeitherShareNorLocalFolderWritableSavesNothing)
{
    Connect();
    serviceHost.share.clear();
    WriteFile(QStringLiteral("data"), "a file where the data folder should be");
    prompt.queueAnswer(Prompt::Answer::No);
    serviceHost.serialAnswers = {8000};
    StartConfiguration(ConfigImage());
    ASSERT_TRUE(RunUntilPrompted(QStringLiteral("Could not write file")));
    EXPECT_EQ(
        PromptTexts().last(),
        QStringLiteral("Could not write file to locally or to the server.  Check available disk space."));
    EXPECT_TRUE(page->LastSavedPath().isEmpty());
}

TEST_F(ProductionRun, PatchWritesItsEntriesStampsAndFilesTheImageReadBack)
{
    server.SetIdentity(136, 6123, 274, kBuildDateText);
    Connect();
    const QString patch =
        WriteFile(QStringLiteral("fix7.csv"),
                  "header line\r\n100,20,0,2,0,65535,4660\r\n200,0,0,1,0,255,9,extra,fields\r\n"
                  "300,0,0,1,0,255,1");
    page->SetConfigFilePath(patch);
    ASSERT_TRUE(page->IsPatchMode());
    page->OnStartInstrumentConfiguration();
    ASSERT_TRUE(RunUntilPrompted(QStringLiteral("Instrument Patched Successfully!")));
    EXPECT_EQ(server.Register(121), 0x12);
    EXPECT_EQ(server.Register(120), 0x34);
    EXPECT_EQ(server.Register(200), 9);
    EXPECT_NE(server.Register(300), 1); // the last line has no CR LF
    const QByteArray image = server.Image();
    EXPECT_EQ(image.mid(734, 8), QByteArray("fix7\0\0\0\0", 8));
    EXPECT_EQ(image.mid(742, 3), QByteArray("\x0F\x03\x18", 3));
    // Written highest byte first.
    const auto writes = server.Writes();
    ASSERT_GE(writes.size(), 3u);
    EXPECT_EQ(writes[0].first, 121);
    EXPECT_EQ(writes[1].first, 120);
    const QString saved = OutgoingFolder() + QStringLiteral("/20240315_6123_fix7_01.cfg");
    EXPECT_EQ(ReadFile(saved), image); // read back after the patch, not a stale image
    EXPECT_EQ(PromptTexts().last(),
              QStringLiteral(
                  "Instrument Patched Successfully!\r\nTotal number of fields patched = 2.\r\n File saved "
                  "as %1\r\n")
                  .arg(saved));
    EXPECT_EQ(page->PatchedCount(), 0);
}

TEST_F(ProductionRun, PatchFailuresStopBeforeAnythingIsFiled)
{
    struct Case
    {
        const char* name;
        QByteArray body;
        int failAddress; // -1: none
        int firmware;
        const char* message;
        bool anyWrite;
    };
    const Case cases[] = {
        {"bad line", "1,0,0,1,0,9,3\r\n2,0,0,1,0,9,12\r\n", -1, 274,
         "The patch file cannot be used: line 3: the value lies outside its own bounds. Nothing was written "
         "to the "
         "instrument.",
         false},
        {"write fails at a + 1", "100,20,0,2,0,65535,4660\r\n", 121, 274, "1Patch Address Val = 121", false},
        {"write fails at a", "100,20,0,2,0,65535,4660\r\n", 120, 274, "0Patch Address Val = 120", true},
        {"write fails at a + 3", "100,20,0,4,0,99999999,4660\r\n", 123, 274,
         "3Could not write to instrument! Aborting operation...", false},
        {"old firmware", "100,20,0,2,0,65535,4660\r\n", -1, 53, "Firmware version must be 54 or higher!",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.SetFaultRule({});
        server.SetIdentity(136, 6123, c.firmware, kBuildDateText);
        Connect();
        prompt.clear();
        server.ClearRequests();
        const int fail = c.failAddress;
        server.SetFaultRule([fail](const Request& r) {
            return r.function == 16 && r.address == fail ? Fault::Exception : Fault::None;
        });
        page->SetConfigFilePath(WriteFile(QStringLiteral("p.csv"), "h\r\n" + c.body));
        page->OnStartInstrumentConfiguration();
        EXPECT_TRUE(RunUntilPrompted(QString::fromLatin1(c.message), 5));
        EXPECT_EQ(PromptTexts().last(), QString::fromLatin1(c.message));
        EXPECT_EQ(!server.Writes().empty(), c.anyWrite);
        EXPECT_TRUE(QDir(OutgoingFolder()).isEmpty());
        EXPECT_FALSE(comms->IsBusy());
        comms.reset();
        serviceHost.comms = nullptr;
        Deliver();
    }
}

TEST_F(ProductionRun, GetTotalConfigRefreshesTheUnitImageOnly)
{
    Connect();
    page->OnGetTotalConfig();
    ASSERT_TRUE(RunUntilIdle());
    Deliver();
    EXPECT_EQ(page->UnitImage(), server.Image());
    EXPECT_EQ(page->Step(), CServicePage::STEP_TOTAL_CONFIG);
    EXPECT_TRUE(prompt.calls().empty());
    EXPECT_TRUE(QDir(OutgoingFolder()).isEmpty());
}
