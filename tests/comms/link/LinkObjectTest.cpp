// The link object against a fake transport: the hooks record what the link hands over, and the test
// answers as the worker would.
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include "comms/CommsProgress.h"
#include "comms/LinkNames.h"
#include "comms/link/MeridaneTrelvixLink.h"
#include "data/core/FileMan.h"
#include "data/core/ParameterFields.h"
#include "platform/ScriptedPrompt.h"
#include "tests/comms/bar/CommsTestKit.h"
#include "tests/data/params/ImageBuilder.h"

namespace {

// Runs the event loop for `ms` milliseconds (the link's pause after a FLASH piece is a timer).
void Wait(int ms)
{
    // Pumps events in 10 ms slices, so timers such as the pause after a FLASH piece can fire while
    // the test waits.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// A snapshot of what the link had set up when it started one operation: the block id, the FLASH
// range and the data buffer at that moment, plus the request number.
struct Handed
{
    int operation;
    int blockId;
    std::uint32_t address, length;
    QByteArray data;
    std::uint32_t request;
};

// Replaces the hooks that would reach the worker. The setters only store their values, and
// StartOperation records all of them together with the request.
class FakeLink final : public MeridaneTrelvixLink
{
public:
    std::vector<Handed> handed;
    bool acceptOperations = true;
    bool clearOk = true;
    int blockId = 0;
    std::uint32_t address = 0, length = 0;
    QByteArray data;

    // With acceptOperations false the hand-over fails and nothing is recorded, which is how a
    // refused hand-over is tested.
    bool StartOperation(int operation, std::uint32_t request) override
    {
        if (!acceptOperations)
            return false;
        // The stored setter values are copied now, so a later setter call cannot change what this
        // operation recorded.
        handed.push_back({operation, blockId, address, length, data, request});
        return true;
    }
    void SetBlockId(int id) override { blockId = id; }
    void SetFlashRequest(std::uint32_t a, std::uint32_t l) override
    {
        address = a;
        length = l;
    }
    void SetDataBuffer(const QByteArray& bytes) override { data = bytes; }
    bool ClearDeviceLog() override { return clearOk; }

    // The worker's answer to the last operation handed over.
    void Answer(int lParam, const QByteArray& bytes = {}, std::uint32_t request = ~0u)
    {
        // Builds the finished message the worker would send. The default ~0u answers the latest
        // operation; passing an older request number plays a late answer.
        RegisteredMessage m;
        m.id = msg::CommsFinished;
        m.wParam = request == ~0u ? handed.back().request : request;
        m.lParam = lParam;
        m.payload = boost::make_shared<QByteArray>(bytes);
        // Handed to the link directly, not posted, so the link has handled the answer by the time
        // Answer returns.
        onRegisteredMessage(m);
    }
    void State(int state)
    {
        // A state change as the worker would report it; the tests use 3 for connected and 4 for
        // the unit going.
        RegisteredMessage m;
        m.id = msg::CommsStateChanged;
        m.wParam = WPARAM_T(state);
        onRegisteredMessage(m);
    }
};

// A checksummed HW_INFO image naming a K7, whose two addresses bound the area that FLASH pieces
// are read from.
QByteArray hwInfo(std::uint32_t areaStart, std::uint32_t areaEnd)
{
    return ImageBuilder(128, 1).text(50, "K7 Portable").u32(76, areaStart).u32(96, areaEnd).withChecksum();
}

QByteArray opInfo(std::uint32_t writeAddress, std::uint32_t logged)
{
    // A checksummed OP_INFO image holding the write address and the number of logged bytes;
    // GetLogSize later returns the logged value.
    return ImageBuilder(92, 2).u32(4, writeAddress).u32(8, logged).withChecksum();
}

// A link that is connected, has its identity blocks read, and has its hand-over record cleared, so
// each test sees only its own operations.
struct Rig
{
    // Declared first, so it is built before the link and destroyed after it.
    ScriptedPrompt prompt;
    FakeLink link;
    Recorder requester{QStringLiteral("requester")};

    explicit Rig(const char* irName = "Corvelle", std::uint32_t write = 0x2000, std::uint32_t logged = 0x2800)
    {
        // LinkNames is process-wide. Each rig resets it and sets an IrDA link with the given model
        // name, and that name decides the unit's family in the tests below.
        LinkNames::Reset();
        LinkNames::SetLinkOverIrDA(1);
        LinkNames::SetLinkModelName(QString::fromLatin1(irName));
        link.InitControls();
        link.EnableComms(true);
        Deliver();
        link.State(3); // connected: the link reads "HW_INFO", then "OP_INFO"
        // The answers follow the order the link asks in: HW_INFO first, then OP_INFO.
        link.Answer(0, hwInfo(0x1000, 0x9000));
        link.Answer(0, opInfo(write, logged));
        Deliver();
        // Cleared so the two identity reads do not count in later checks of handed.
        link.handed.clear();
    }
    std::vector<Heard> Answers()
    {
        // Delivers pending messages and returns what the requester heard.
        return DeliverHeardBy(QStringLiteral("requester"));
    }
};

} // namespace

TEST(LinkObject, ConnectReadsTheIdentityBlocks)
{
    Rig rig;
    EXPECT_TRUE(rig.link.IsUnitConnected());
    // 0x2800 is the logged count the rig passed to opInfo by default.
    EXPECT_EQ(rig.link.GetLogSize(), 0x2800);
    EXPECT_EQ(rig.link.GetModelCode(), 140);
    EXPECT_EQ(rig.link.GetDeviceType(), 7);
}

// The unit connected is named by its parameters ("HW_INFO": month and year digit of its date, then its
// serial), on the bar and to everyone who asks (the start page, the raw download's file name), until it
// goes. An NX's serial is never read at discovery: this is its only name.
TEST(LinkObject, TheConnectedUnitIsNamedAsItsParametersNameIt)
{
    struct Case
    {
        const char* what;
        const char* irName;
        QByteArray hw;
        const char* serial;
    };
    // Builds an NX HW_INFO with the given serial and a packed date on day 4 of the given month.
    const auto hw = [](int year, int month, std::uint16_t serial) {
        return ImageBuilder(128, 1)
            .text(50, "NX Portable")
            .u16(8, serial)
            .u32(46, ParameterFields::PackDate(OleDateTime(year, month, 4, 0, 0, 0)))
            .u32(76, 0x1000)
            .u32(96, 0x9000)
            .withChecksum();
    };
    // 2023-09 with serial 777 gives "09", year digit "3" and "00777"; 2011-12 with 1234 gives
    // "12", "1" and "01234". A 100-byte block gives no serial.
    const Case cases[] = {
        {"an NX", "NX", hw(2023, 9, 777), "09300777"},
        {"a K7 of a two-digit month", "Corvelle", hw(2011, 12, 1234), "12101234"},
        {"a block of the wrong size names none", "NX", QByteArray(100, '\x01'), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedPrompt prompt;
        FakeLink link;
        LinkNames::Reset();
        LinkNames::SetLinkOverIrDA(1);
        LinkNames::SetLinkModelName(QString::fromLatin1(c.irName));
        link.InitControls();
        link.EnableComms(true);
        Deliver();
        link.State(3);
        link.Answer(0, c.hw);
        link.Answer(0, opInfo(0x2000, 0x100));
        Deliver();
        ASSERT_TRUE(link.IsUnitConnected());
        EXPECT_EQ(link.GetSerialNumberText(), QString::fromLatin1(c.serial));
        // The status line ends with the same serial text, empty in the last case.
        EXPECT_TRUE(link.StatusText()->text().endsWith(QStringLiteral("Serial # ") + QString::fromLatin1(c.serial)))
            << link.StatusText()->text().toStdString();
        link.State(4); // the unit goes
        // The serial clears as soon as the unit goes, before anything more is delivered.
        EXPECT_EQ(link.GetSerialNumberText(), QString());
        Deliver();
    }
}

TEST(LinkObject, ParameterReadOfEachGroup)
{
    for (const char* name : {"Corvelle", "Tlm"}) {
        Rig rig(name);
        // Corvelle names a K7 here, with five parameter blocks; Tlm has six.
        const bool k7 = QByteArray(name) == "Corvelle";
        auto target = boost::make_shared<QByteArray>();
        ASSERT_TRUE(rig.link.ReadParameters(&rig.requester, target, 0));
        // A second request while the first is running is refused.
        EXPECT_FALSE(rig.link.ReadParameters(&rig.requester, target, 0)); // one request at a time
        QStringList rates;
        const int blocks = k7 ? 5 : 6;
        for (int id = 0; id < blocks; ++id) {
            ASSERT_EQ(int(rig.link.handed.size()), id + 1);
            EXPECT_EQ(rig.link.handed.back().blockId, id);
            // The rate is read before each answer, so it shows the share done before that block:
            // steps of 20% for five blocks and 17% for six.
            rates << rig.link.RateText()->text();
            // Block n is answered with 10+n bytes of 'a'+n, so CH_CAL (block 3) comes back as 13
            // 'd' bytes.
            rig.link.Answer(0, QByteArray(10 + id, char('a' + id)));
        }
        EXPECT_EQ(rates, k7 ? QStringList({"0%", "20%", "40%", "60%", "80%"})
                            : QStringList({"0%", "17%", "34%", "51%", "68%", "85%"}));
        // The requester hears a single answer after the last block.
        EXPECT_EQ(rig.Answers(), (std::vector<Heard>{H("requester", "Comms Finished")}));
        FileMan read;
        ASSERT_TRUE(read.Parse(*target));
        EXPECT_EQ(read.GetVersion(), 140);
        ASSERT_EQ(read.GetBlockCount(), blocks);
        EXPECT_EQ(read.GetBlockAt(blocks - 1)->GetName(),
                  k7 ? QStringLiteral("OP_INFO") : QStringLiteral("COMMU"));
        EXPECT_EQ(*read.FindBlockData(QStringLiteral("CH_CAL")), QByteArray(13, 'd')); // stored as read
    }
}

TEST(LinkObject, DownloadPiecesPercentagesAndContainer)
{
    Rig rig("Corvelle", 0x2000, 0x2800);
    // The target starts with old content, and DownloadLog empties it at once.
    auto target = boost::make_shared<QByteArray>("old");
    ASSERT_TRUE(rig.link.DownloadLog(&rig.requester, target, 0));
    EXPECT_TRUE(target->isEmpty());
    rig.link.Answer(0, hwInfo(0x1000, 0x9000));
    rig.link.Answer(0, ImageBuilder(128, 4).withChecksum());
    rig.link.Answer(0, ImageBuilder(256, 5).withChecksum());
    rig.link.Answer(0, QByteArray(35, 'x')); // a wrong length: the block object keeps its values
    rig.link.Answer(0, opInfo(0x2000, 0x2800));
    // After OP_INFO the next operation handed over is a FLASH read.
    ASSERT_EQ(rig.link.handed.back().operation, MeridaneTrelvixLink::OP_READ_FLASH);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges;
    QStringList percents;
    QByteArray expected;
    // Each piece is answered with 3 and bytes of its full length. The test then waits out the
    // pause before reading the next hand-over.
    for (int piece = 0; piece < 3; ++piece) {
        const Handed h = rig.link.handed.back();
        ranges.emplace_back(h.address, h.address + h.length);
        const QByteArray bytes(int(h.length), char('0' + piece));
        expected += bytes;
        rig.link.Answer(3, bytes);
        Wait(MeridaneTrelvixLink::kFlashPauseMs + 50);
        percents << rig.link.RateText()->text();
    }
    // The area is 0x1000–0x9000 (0x8000 bytes) with writing at 0x2000 and 0x2800 logged, so the
    // oldest byte is at 0x2000−0x2800+0x8000 = 0x7800. Pieces of at most 0x1000 run to the area's
    // end and go on from 0x1000 up to the write point.
    EXPECT_EQ(ranges, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{
                          {0x7800, 0x8800}, {0x8800, 0x9000}, {0x1000, 0x2000}}));
    // After each piece, 0x1000, 0x1800 and 0x2800 of the 0x2800 bytes are done: 40%, 60% and 100%.
    EXPECT_EQ(percents, QStringList({"40%", "60%", "100%"}));
    EXPECT_EQ(rig.Answers(), (std::vector<Heard>{H("requester", "Comms Finished")}));
    FileMan download;
    ASSERT_TRUE(download.Parse(*target));
    EXPECT_EQ(download.GetVersion(), 140);
    QStringList names;
    for (int i = 0; i < download.GetBlockCount(); ++i)
        names << download.GetBlockAt(i)->GetName();
    // FLASH comes last, holding the pieces in the order they were read.
    EXPECT_EQ(names, QStringList({"HW_INFO", "USER", "CH_CONFIG", "CH_CAL", "OP_INFO", "FLASH"}));
    EXPECT_EQ(*download.FindBlockData(QStringLiteral("FLASH")), expected);
    EXPECT_EQ(download.FindBlockData(QStringLiteral("CH_CAL"))->size(), 36); // rebuilt, not the 35 bytes
}

TEST(LinkObject, NoLoggedBytesAnswersNoLogOnce)
{
    // A Tlm with nothing logged. Six blocks are answered, with OP_INFO given as block 4 and
    // showing 0 logged bytes.
    Rig rig("Tlm", 0x2000, 0);
    auto target = boost::make_shared<QByteArray>();
    ASSERT_TRUE(rig.link.DownloadLog(&rig.requester, target, 0));
    for (int id = 0; id < 6; ++id)
        rig.link.Answer(0, id == 4   ? opInfo(0x2000, 0)
                           : id == 0 ? hwInfo(0x1000, 0x9000)
                                     : QByteArray(4, 'b'));
    EXPECT_EQ(rig.link.handed.size(), 6u); // no FLASH read
    // The user is told once, and the requester hears one failure, with 1.
    ASSERT_EQ(rig.prompt.calls().size(), 1u);
    EXPECT_EQ(rig.prompt.calls()[0].text, QStringLiteral("No log to download"));
    EXPECT_EQ(rig.Answers(), (std::vector<Heard>{H("requester", "Comms Failed", 1)}));
    EXPECT_FALSE(rig.link.IsBusy());
}

TEST(LinkObject, AnAreaLargerThanTheMemoryIsRefusedAsCorrupt)
{
    // Damaged hardware information: a log area of 2 GiB, all of it logged. Nothing is read from the
    // unit; the user is told the log is corrupt and the requester hears "Comms Failed".
    Rig rig("Corvelle", 0x2000, 0x7FFFFFFF);
    auto target = boost::make_shared<QByteArray>();
    ASSERT_TRUE(rig.link.DownloadLog(&rig.requester, target, 0));
    // The area runs from 0x1000 to 0x80001000, which is 0x80000000 bytes, and 0x7FFFFFFF bytes are
    // logged; the link refuses before any FLASH read.
    for (int id = 0; id < 5; ++id)
        rig.link.Answer(0, id == 4   ? opInfo(0x2000, 0x7FFFFFFF)
                           : id == 0 ? hwInfo(0x1000, 0x80001000)
                                     : QByteArray(4, 'b'));
    EXPECT_EQ(rig.link.handed.size(), 5u); // no FLASH read
    ASSERT_EQ(rig.prompt.calls().size(), 1u);
    EXPECT_EQ(rig.prompt.calls()[0].kind, QStringLiteral("stop"));
    EXPECT_EQ(rig.prompt.calls()[0].text, QStringLiteral("Log Extraction Failed due to Log Corruption"));
    EXPECT_EQ(rig.Answers(), (std::vector<Heard>{H("requester", "Comms Failed", 0)}));
    EXPECT_FALSE(rig.link.IsBusy());
    EXPECT_TRUE(target->isEmpty());
}

TEST(LinkObject, WriteOrdersWithAndWithoutPatch)
{
    const struct
    {
        const char* unit;
        bool patch;
        std::vector<int> ids;
    } cases[] = {{"Corvelle", false, {1, 4}},
                 {"Tlm", false, {1, 4, 5}},
                 {"Corvelle", true, {0, 1, 2, 3, 4}},
                 {"NX", true, {0, 1, 2, 3, 4, 5}}};
    // The handed block ids must match exactly. Without PATCH a K7 gets only blocks 1 and 4 and a
    // Tlm 1, 4 and 5; with PATCH every block of the family is written.
    for (const auto& c : cases) {
        Rig rig(c.unit);
        FileMan container(140);
        // Every named block is in the container, plus an unknown one, so which ids get written
        // depends on the link's choice, not on what the container holds.
        for (const char* name : {"COMMU", "OP_INFO", "CH_CAL", "CH_CONFIG", "USER", "HW_INFO", "SOMETHING"})
            container.AddBlock(QString::fromLatin1(name), QByteArray(8, name[0]));
        if (c.patch)
            container.AddBlock(QStringLiteral("PATCH"), QByteArray(1, 'p'));
        QByteArray bytes;
        container.Serialize(bytes);
        ASSERT_TRUE(rig.link.WriteParametersRaw(&rig.requester, bytes, 0));
        std::vector<int> ids;
        // Runs one step past the expected count, so an extra write would show up in ids.
        for (std::size_t i = 0; i < c.ids.size() + 1 && rig.link.handed.size() > i; ++i) {
            ids.push_back(rig.link.handed[i].blockId);
            EXPECT_EQ(rig.link.handed[i].operation, MeridaneTrelvixLink::OP_WRITE_BLOCK);
            // With 99 for the first block and 1 for the rest, every expected block is still handed
            // over and the requester hears finished.
            rig.link.Answer(i == 0 ? 99 : 1); // a skipped block goes on with the next
        }
        EXPECT_EQ(ids, c.ids) << c.unit;
        EXPECT_EQ(rig.Answers(), (std::vector<Heard>{H("requester", "Comms Finished")})) << c.unit;
    }
}

TEST(LinkObject, WriteRefusalsAndAnEmptyWrite)
{
    Rig rig;
    // Bytes that are not a container are refused at once.
    EXPECT_FALSE(rig.link.WriteParametersRaw(&rig.requester, QByteArray("not a container"), 0));
    FileMan nothing(140);
    nothing.AddBlock(QStringLiteral("CH_CAL"), QByteArray(36, 'c'));
    QByteArray bytes;
    nothing.Serialize(bytes);
    // A container holding only CH_CAL is accepted, hands nothing over, and still answers finished.
    ASSERT_TRUE(rig.link.WriteParametersRaw(&rig.requester, bytes, 0));
    EXPECT_TRUE(rig.link.handed.empty());
    EXPECT_EQ(rig.Answers(), (std::vector<Heard>{H("requester", "Comms Finished")}));
}

TEST(LinkObject, RefusedWithoutAUnitOrForAnUnknownFamily)
{
    ScriptedPrompt prompt;
    FakeLink idle;
    // This link is never enabled or connected, so all three requests are refused.
    idle.InitControls();
    Recorder requester(QStringLiteral("requester"));
    auto target = boost::make_shared<QByteArray>();
    EXPECT_FALSE(idle.DownloadLog(&requester, target, 0));
    EXPECT_FALSE(idle.ReadParameters(&requester, target, 0));
    EXPECT_FALSE(idle.ClearLog(&requester));

    // A model name of no known family still connects. Download and parameter read are refused, but
    // clear log is served.
    Rig rig("Stranger");
    EXPECT_TRUE(rig.link.IsUnitConnected());
    EXPECT_FALSE(rig.link.DownloadLog(&rig.requester, target, 0));
    EXPECT_FALSE(rig.link.ReadParameters(&rig.requester, target, 0));
    EXPECT_TRUE(rig.link.ClearLog(&rig.requester)); // the clock and clear log need no family
    // Only clear log's answer reaches the requester; the refusals send nothing.
    EXPECT_TRUE(rig.Answers().size() == 1);
}

TEST(LinkObject, CancelMidDownloadAnswersOnceAndDropsLatePieces)
{
    Rig rig;
    auto target = boost::make_shared<QByteArray>();
    ASSERT_TRUE(rig.link.DownloadLog(&rig.requester, target, 0));
    for (int id = 0; id < 5; ++id)
        rig.link.Answer(0, id == 0   ? hwInfo(0x1000, 0x9000)
                           : id == 4 ? opInfo(0x2000, 0x2800)
                                     : QByteArray(4, 'b'));
    // The sixth operation is the FLASH read. Its request is kept so a late answer can be sent
    // after the cancel.
    const std::uint32_t cancelled = rig.link.handed.back().request;
    rig.link.AbortOperation(); // the bar's Cancel
    // The late piece carries the cancelled request and must be dropped, with no further piece
    // asked for.
    rig.link.Answer(3, QByteArray(4096, 'l'), cancelled);
    Wait(MeridaneTrelvixLink::kFlashPauseMs + 50);
    // The cancel alone gives the single failure, with 4.
    EXPECT_EQ(rig.Answers(), (std::vector<Heard>{H("requester", "Comms Failed", 4)}));
    EXPECT_EQ(rig.link.handed.size(), 6u); // no further piece asked for
    EXPECT_FALSE(rig.link.IsBusy());
    // The next request is served.
    auto params = boost::make_shared<QByteArray>();
    ASSERT_TRUE(rig.link.ReadParameters(&rig.requester, params, 0));
    // A new request starts with the cancelled flag cleared.
    EXPECT_FALSE(rig.link.IsCancelled());
    // The five blocks of a K7 are answered in turn.
    for (int id = 0; id < 5; ++id)
        rig.link.Answer(0, QByteArray(4, 'p'));
    EXPECT_EQ(rig.Answers(), (std::vector<Heard>{H("requester", "Comms Finished")}));
}

// The bar's Cancel greys itself when pressed; a later transfer of any kind must be cancellable by a
// click again (a K7's full log takes minutes).
TEST(LinkObject, EveryTransferAfterACancelledOneCanBeCancelledByAClick)
{
    const struct
    {
        const char* name;
        bool (*start)(Rig&);
    } cases[] = {
        {"download", [](Rig& r) { return r.link.DownloadLog(&r.requester, boost::make_shared<QByteArray>(), 0); }},
        {"parameter read",
         [](Rig& r) { return r.link.ReadParameters(&r.requester, boost::make_shared<QByteArray>(), 0); }},
        {"parameter write",
         [](Rig& r) {
             FileMan file(140);
             file.AddBlock(QStringLiteral("USER"), QByteArray(128, 'u'));
             QByteArray bytes;
             file.Serialize(bytes);
             return r.link.WriteParametersRaw(&r.requester, bytes, 0);
         }},
    };
    // For each kind of transfer, a download is first cancelled by a click; then the transfer
    // starts and is clicked again.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        // The widget is sized and shown so the Cancel button is visible and receives the mouse
        // click.
        rig.link.resize(800, 30);
        rig.link.show();
        ASSERT_TRUE(rig.link.DownloadLog(&rig.requester, boost::make_shared<QByteArray>(), 0));
        QTest::mouseClick(rig.link.CancelButton(), Qt::LeftButton);
        EXPECT_EQ(rig.Answers(), (std::vector<Heard>{H("requester", "Comms Failed", 4)}));

        ASSERT_TRUE(c.start(rig));
        ASSERT_TRUE(rig.link.IsBusy());
        // This click would miss if the button stayed greyed after the first cancel. It must end
        // the transfer with the same failure and leave no request running.
        QTest::mouseClick(rig.link.CancelButton(), Qt::LeftButton);
        EXPECT_EQ(rig.Answers(), (std::vector<Heard>{H("requester", "Comms Failed", 4)}));
        EXPECT_FALSE(rig.link.IsBusy());
        EXPECT_FALSE(rig.link.IsRequestRunning());
    }
}

TEST(LinkObject, HandOverFailureAndUnitLeavingAnswerOnce)
{
    Rig rig;
    auto target = boost::make_shared<QByteArray>();
    rig.link.acceptOperations = false;
    // The request is accepted, but the hand-over fails, so the failure arrives as an answer, with
    // 0.
    ASSERT_TRUE(rig.link.ReadParameters(&rig.requester, target, 0));
    EXPECT_EQ(rig.Answers(), (std::vector<Heard>{H("requester", "Comms Failed", 0)}));
    rig.link.acceptOperations = true;
    ASSERT_TRUE(rig.link.ReadParameters(&rig.requester, target, 0));
    rig.link.Answer(0, QByteArray(4, 'a'));
    // The unit going mid-read ends the request with one failure, and the read's later answer is
    // dropped.
    rig.link.State(4);                      // the worker let the unit go after a failed read
    rig.link.Answer(0, QByteArray(4, 'b')); // late: dropped
    EXPECT_EQ(rig.Answers(), (std::vector<Heard>{H("requester", "Comms Failed", 0)}));
    EXPECT_FALSE(rig.link.IsUnitConnected());
}

TEST(LinkObject, ClearLogAndStateTexts)
{
    Rig rig;
    ASSERT_TRUE(rig.link.ClearLog(&rig.requester));
    // A successful clear sets the log size to 0; a failed clear answers failed.
    EXPECT_EQ(rig.link.GetLogSize(), 0);
    rig.link.clearOk = false;
    ASSERT_TRUE(rig.link.ClearLog(&rig.requester));
    EXPECT_EQ(rig.Answers(),
              (std::vector<Heard>{H("requester", "Comms Finished"), H("requester", "Comms Failed")}));
    // State 7 shows "Comms Error" and state 2 shows "In Range".
    rig.link.State(7);
    EXPECT_EQ(rig.link.StatusText()->text(), QStringLiteral("Comms Error"));
    rig.link.State(2);
    EXPECT_EQ(rig.link.StatusText()->text(), QStringLiteral("In Range"));
    EXPECT_TRUE(rig.link.IsInRange());
}
