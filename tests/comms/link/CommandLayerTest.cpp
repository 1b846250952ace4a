// The command layer against a simulated unit on a socket pair: raw (infrared) and Bluetooth-framed,
// the reply rules, and the Bluetooth retry rule on a fake clock.
#include <deque>
#include <functional>

#include <QBluetoothLocalDevice>
#include <gtest/gtest.h>

#include "comms/LinkNames.h"
#include "comms/bluetooth/QtBluetoothRadio.h"
#include "comms/link/BluetoothComms.h"
#include "comms/link/BluetoothDiscovery.h"
#include "comms/link/IrDAComms.h"
#include "comms/link/LinkClock.h"
#include "comms/link/Meridane3800Comms.h"
#include "comms/link/Meridane3800PacketComms.h"
#include "comms/link/Meridane3800PacketCommsBt.h"
#include "comms/link/PacketChannel.h"
#include "comms/transport/BluetoothModule.h"
#include "comms/transport/TcpStream.h"
#include "tests/sim/LinkUnitImages.h"
#include "tests/sim/SimLinkUnit.h"
#include "tests/sim/SocketPair.h"

using namespace linkproto;

namespace {

// A simulated unit on one end of a socket pair, with the IrDA command stack on the other. The unit
// is started on its end before the host stream is built.
struct RawLink
{
    SimLinkUnit unit;
    std::unique_ptr<CMeridane3800Comms> commands;
    // receiveMs bounds each receive of the IrDA stream, so silence costs at most that long per
    // read.
    explicit RawLink(SimLinkUnit::Family family = SimLinkUnit::Family::K7, int receiveMs = 500) : unit(family)
    {
        // Fills the simulated unit's blocks before it starts serving.
        linkfixture::PutBlocks(unit);
        SocketPair pair;
        unit.Start(pair.unit);
        auto stream = std::make_unique<CIrDAComms>(std::make_unique<TcpStream>(pair.host), "Communications",
                                                   "Corvelle");
        stream->SetReceiveTimeout(receiveMs);
        // The proof is built from the unit's own serial text, so a unit with no faults accepts the
        // handshake.
        commands = std::make_unique<CMeridane3800Comms>(
            std::make_unique<CMeridane3800PacketComms>(std::move(stream)), 0, unit.SerialText().toUtf8(),
            comms::LinkFamily::K7);
    }
    // Discards the version and date, for tests that need only success or failure.
    bool Handshake()
    {
        std::uint16_t v = 0;
        QString d;
        return commands->Handshake(v, d);
    }
};

} // namespace

TEST(CommandLayer, HandshakeStoresTheFirmwareTextAndProofIsChecked)
{
    // LinkNames holds process-wide state, so it is reset before checking the firmware text this
    // handshake stores.
    LinkNames::Reset();
    {
        RawLink link;
        link.unit.SetFirmware(105, "short");
        std::uint16_t v = 0;
        QString date;
        ASSERT_TRUE(link.commands->Handshake(v, date));
        EXPECT_EQ(v, 105);
        EXPECT_EQ(date, QStringLiteral("short"));
        EXPECT_EQ(LinkNames::LinkIrFirmwareText(), QStringLiteral("1.5"));
    }
    {
        RawLink link;
        // Each fault case uses a fresh link, so an injected fault cannot leak into the next
        // handshake.
        link.unit.InjectFault(CMD_PROOF, SimLinkUnit::Fault::RefuseProof);
        EXPECT_FALSE(link.Handshake());
    }
    {
        RawLink link;
        // A unit expecting a proof from a different serial (ten zero bytes) must fail the
        // handshake, just as a refused proof does.
        link.unit.SetExpectedProof(0, QByteArray(10, '\0')); // the unit expects another serial
        EXPECT_FALSE(link.Handshake());
    }
    {
        RawLink link;
        link.unit.InjectFault(CMD_HELLO, SimLinkUnit::Fault::WrongCode);
        EXPECT_FALSE(link.Handshake());
    }
}

TEST(CommandLayer, CommandsAndTheirFaults)
{
    RawLink link;
    ASSERT_TRUE(link.Handshake());
    link.unit.SetFlashLog(QByteArray("0123456789"), 0x1000, 0x1100, 0x1005);
    QByteArray bytes;
    // With the log set up as above, a five-byte read at 0x10FB, near the top of the area, is
    // expected to return the first five data bytes.
    ASSERT_TRUE(link.commands->ReadFlash(0x10FB, 5, bytes)); // the wrapped part: the oldest bytes
    EXPECT_EQ(bytes, QByteArray("01234"));
    // Once the ShortFlash fault is injected, the same kind of read must fail.
    link.unit.InjectFault(CMD_READ_FLASH, SimLinkUnit::Fault::ShortFlash);
    EXPECT_FALSE(link.commands->ReadFlash(0x1000, 5, bytes));

    // A second link gives the write checks a unit with no faults left over from the reads.
    RawLink again;
    ASSERT_TRUE(again.Handshake());
    again.unit.InjectFault(CMD_WRITE_BLOCK, SimLinkUnit::Fault::LengthInWriteReply);
    // A write reply that carries a length fails the write, and the commit count of 0 shows that no
    // commit follows it.
    EXPECT_FALSE(again.commands->WriteBlock(1, QByteArray(128, 'u')));
    EXPECT_EQ(again.unit.Count(CMD_COMMIT), 0); // no commit after a write reply with a length
    ASSERT_TRUE(again.commands->WriteBlock(1, QByteArray(128, 'w')));
    EXPECT_EQ(again.unit.Block(1), QByteArray(128, 'w'));
    EXPECT_EQ(again.unit.CommittedBlocks(), std::vector<int>{1});

    // An invalid date is still written. The unit stores the record shown, and reading it back
    // gives an invalid date instead of a failure.
    ASSERT_TRUE(again.commands->SetClock(OleDateTime::invalid()));
    EXPECT_EQ(again.unit.ClockRecord().toHex(), QByteArray("ff00ffffffffff00"));
    OleDateTime date;
    EXPECT_TRUE(again.commands->ReadClock(date));
    EXPECT_FALSE(date.isValid());
    // The record and the date it must read as are given as a pair, so the read is checked against
    // a known answer.
    again.unit.SetClockRecord(QByteArray::fromHex("e807050f0a1e0700"));
    ASSERT_TRUE(again.commands->ReadClock(date));
    EXPECT_EQ(date, OleDateTime(2024, 5, 15, 10, 30, 7));

    // The ring read returns both the record number and all 180 bytes set on the unit.
    again.unit.SetRing(18, QByteArray(180, 'r'));
    int record = 0;
    ASSERT_TRUE(again.commands->ReadLogRing(record, bytes));
    EXPECT_EQ(record, 18);
    EXPECT_EQ(bytes.size(), 180);
    EXPECT_TRUE(again.commands->ClearLog());
    // Block 9 does not exist: the unit answers with length 0, which fails the read.
    EXPECT_FALSE(again.commands->ReadBlock(9, bytes));
}

TEST(CommandLayer, SilenceAndADropEndInAFailureNotAHang)
{
    // A 200 ms receive timeout keeps the silent case short.
    RawLink link(SimLinkUnit::Family::K7, 200);
    ASSERT_TRUE(link.Handshake());
    QByteArray bytes;
    link.unit.InjectFault(CMD_READ_BLOCK, SimLinkUnit::Fault::Silence);
    EXPECT_FALSE(link.commands->ReadBlock(0, bytes));
    RawLink dropped(SimLinkUnit::Family::K7, 200);
    ASSERT_TRUE(dropped.Handshake());
    // The unit drops after 14 bytes of the reply, and a second read on the same link must fail as
    // well instead of waiting.
    dropped.unit.InjectFault(CMD_READ_BLOCK, SimLinkUnit::Fault::DropAfterBytes, 14);
    EXPECT_FALSE(dropped.commands->ReadBlock(0, bytes));
    EXPECT_FALSE(dropped.commands->ReadBlock(0, bytes));
}

TEST(CommandLayer, LengthFieldOverOneMebibyteFailsBeforeAllocating)
{
    // No simulated unit here: the test writes raw bytes from the unit end, so it controls exactly
    // what the packet layer receives.
    SocketPair pair;
    TcpStream unitEnd(pair.unit);
    CMeridane3800PacketComms packets(
        std::make_unique<CIrDAComms>(std::make_unique<TcpStream>(pair.host), "Communications", "Corvelle"));
    LinkPacket huge;
    huge.command = 0x4006;
    huge.length = kMaxPayload + 1;
    // Only a header goes out, with a length one past kMaxPayload. The receive must fail on the
    // length alone and leave the payload empty.
    ASSERT_TRUE(unitEnd.Write(EncodeHeader(huge)));
    LinkPacket in;
    EXPECT_FALSE(packets.Receive(in));
    EXPECT_TRUE(in.payload.isEmpty());
}

TEST(CommandLayer, BluetoothFramesGoToAFramedUnit)
{
    LinkNames::Reset();
    SimLinkUnit unit(SimLinkUnit::Family::Tlm);
    unit.SetFraming(SimLinkUnit::Framing::Bluetooth);
    linkfixture::PutBlocks(unit);
    // The unit expects the proof built from firmware 110 and serial 87654321, the same values
    // given to the command object below.
    unit.SetExpectedProof(110, "87654321");
    SocketPair pair;
    unit.Start(pair.unit);
    auto stream = std::make_unique<CBluetoothComms>(std::make_unique<TcpStream>(pair.host), "Communications",
                                                    "QR Tlm 87654321 1.10");
    stream->SetTiming({300, 600});
    CMeridane3800CommsBt commands(std::make_unique<CMeridane3800PacketCommsBt>(std::move(stream)), 110,
                                  "87654321", comms::LinkFamily::Tlm);
    std::uint16_t v = 0;
    QString date;
    ASSERT_TRUE(commands.Handshake(v, date));
    EXPECT_EQ(LinkNames::LinkBtFirmwareText(), QStringLiteral("2.30"));
    // The host's kind field reaches the unit as "Tlm" padded with zero bytes to 15.
    EXPECT_EQ(unit.LastHostKind(), QByteArray("Tlm") + QByteArray(12, '\0'));
    QByteArray commu;
    ASSERT_TRUE(commands.ReadBlock(5, commu));
    EXPECT_EQ(commu, unit.Block(5));
    // 300 bytes go as a header frame and data frames of 128, 128 and 44.
    QByteArray image(300, '\x02');
    // Every byte of the image is 02, which the framing test shows is escaped, so every data byte
    // in every frame goes out stuffed.
    ASSERT_TRUE(commands.WriteBlock(5, image));
    EXPECT_EQ(unit.Block(5), image);
    EXPECT_TRUE(commands.Ping());
}

TEST(CommandLayer, BluetoothReceiveRejectsAnEchoedHeader)
{
    SocketPair pair;
    TcpStream unitEnd(pair.unit);
    CMeridane3800PacketCommsBt packets(std::make_unique<CBluetoothComms>(
        std::make_unique<TcpStream>(pair.host), "Communications", "QR K7 1 1.0"));
    // These are the same bytes the framing test marks as an echoed header; the packet layer must
    // refuse them as a reply.
    ASSERT_TRUE(unitEnd.Write(QByteArray::fromHex("028a0202020202020202")));
    LinkPacket in;
    EXPECT_FALSE(packets.Receive(in));
}

namespace {

// A packet layer with scripted results and a clock that moves on every receive.
class ScriptedChannel final : public PacketChannel
{
public:
    // A test clock that only the channel moves forward, so time passes only through receives.
    struct Clock final : LinkClock
    {
        std::int64_t now = 1000;
        std::int64_t NowMs() override { return now; }
    };
    Clock* clock = nullptr;
    int receiveMs = 2000;           // what each receive costs on the clock
    std::deque<bool> sends;         // results of the next sends (true when empty)
    std::deque<LinkPacket> replies; // replies; a receive without one fails
    // These count every call, failed ones included, and the retry tests compare them against the
    // limits.
    int sent = 0, received = 0;
    // Consumes one scripted result per send, and succeeds once the script is used up.
    bool Send(const LinkPacket&) override
    {
        ++sent;
        if (sends.empty())
            return true;
        const bool ok = sends.front();
        sends.pop_front();
        return ok;
    }
    // The clock advances by receiveMs before the reply queue is checked, so a failed receive still
    // costs time.
    bool Receive(LinkPacket& p) override
    {
        ++received;
        clock->now += receiveMs;
        if (replies.empty())
            return false;
        p = replies.front();
        replies.pop_front();
        return true;
    }
    void Close() override {}
};

// Builds the Bluetooth command layer on a scripted channel and a fake clock. channel is a borrowed
// pointer into the channel that the command object now owns.
struct RetryRig
{
    // Declared before commands, so it is destroyed after the command object that holds its
    // address.
    ScriptedChannel::Clock clock;
    ScriptedChannel* channel;
    std::unique_ptr<CMeridane3800CommsBt> commands;
    RetryRig()
    {
        auto c = std::make_unique<ScriptedChannel>();
        c->clock = &clock;
        channel = c.get();
        // The same clock goes to the channel and to the command object, so the retry timing reads
        // the time that receives advance.
        commands = std::make_unique<CMeridane3800CommsBt>(std::move(c), 0, QByteArray(),
                                                          comms::LinkFamily::K7, &clock);
    }
};

// A block-read reply whose parameter carries the block id; a read of block 0 does not take a reply
// for another id.
LinkPacket blockReply(int id)
{
    LinkPacket p;
    p.command = 0x4004;
    p.parameter = std::uint32_t(id);
    p.length = 4;
    p.payload = "abcd";
    return p;
}

} // namespace

TEST(BluetoothRetry, SilentUnitFailsAfterSixAttempts)
{
    RetryRig rig;
    QByteArray bytes;
    EXPECT_FALSE(rig.commands->ReadBlock(0, bytes));
    // Each receive costs 2000 ms starting from 1000. The sixth attempt starts at 10 s and ends at
    // 12 s, and no attempt starts after it.
    EXPECT_EQ(rig.channel->received, 6); // attempts at 0, 2, 4, 6, 8 and 10 s
    EXPECT_EQ(rig.clock.now - 1000, 12000);
}

TEST(BluetoothRetry, AttemptAndFailedSendLimits)
{
    {
        RetryRig rig;
        // At 10 ms per receive the time never runs out, so the limit of ten receives ends the
        // command.
        rig.channel->receiveMs = 10; // fast failures: the attempt limit decides
        QByteArray bytes;
        EXPECT_FALSE(rig.commands->ReadBlock(0, bytes));
        EXPECT_EQ(rig.channel->received, 10);
        EXPECT_EQ(rig.channel->sent, 11); // the eleventh attempt sends but does not receive
    }
    {
        RetryRig rig;
        // Eleven failed sends end the command without a single receive.
        rig.channel->sends = std::deque<bool>(11, false);
        QByteArray bytes;
        EXPECT_FALSE(rig.commands->ReadBlock(0, bytes));
        EXPECT_EQ(rig.channel->received, 0);
        EXPECT_EQ(rig.channel->sent, 11);
    }
    {
        RetryRig rig;
        // After ten failed sends, the next send succeeds and the one scripted reply completes the
        // read.
        rig.channel->sends = std::deque<bool>(10, false); // ten failed sends are still allowed
        rig.channel->replies.push_back(blockReply(0));
        QByteArray bytes;
        EXPECT_TRUE(rig.commands->ReadBlock(0, bytes));
        EXPECT_EQ(bytes, QByteArray("abcd"));
    }
    {
        RetryRig rig;
        // The two replies for block 1 are passed over by a read of block 0, which succeeds on the
        // third receive.
        rig.channel->replies = {blockReply(1), blockReply(1), blockReply(0)}; // wrong ids, then right
        rig.channel->receiveMs = 10;
        QByteArray bytes;
        EXPECT_TRUE(rig.commands->ReadBlock(0, bytes));
        EXPECT_EQ(rig.channel->received, 3);
    }
}

TEST(BluetoothRetry, PingLimitsAndCommitTimedFromTheCommandStart)
{
    {
        RetryRig rig;
        rig.channel->receiveMs = 10;
        // With fast failures, a ping gives up after three receives.
        EXPECT_FALSE(rig.commands->Ping());
        EXPECT_EQ(rig.channel->received, 3);
    }
    {
        RetryRig rig;
        // Four failed sends end a ping before any receive.
        rig.channel->sends = std::deque<bool>(4, false);
        EXPECT_FALSE(rig.commands->Ping());
        EXPECT_EQ(rig.channel->received, 0);
    }
    {
        // The write takes four slow attempts; the commit's attempts go on in the window that began
        // with the write, so it fails after two of them (at 8 and 10 s).
        RetryRig rig;
        // Three 0x7FFF replies each use a 2 s attempt, so this reply comes on the fourth receive,
        // at 8 s. The commit's two receives then make six in all.
        LinkPacket written;
        written.command = 0x0009;
        rig.channel->replies = {LinkPacket{0x7FFF, 0, 0, {}}, LinkPacket{0x7FFF, 0, 0, {}},
                                LinkPacket{0x7FFF, 0, 0, {}}, written};
        EXPECT_FALSE(rig.commands->WriteBlock(1, "ab"));
        EXPECT_EQ(rig.channel->received, 6);
    }
}

TEST(BluetoothDiscovery, WithoutAnAdapterTheInquiryCannotRun)
{
    // The check needs a machine without an adapter, so it is skipped where one exists.
    if (!QBluetoothLocalDevice::allDevices().isEmpty())
        GTEST_SKIP() << "a Bluetooth adapter is present";
    // The radio factory is process-wide and is reset to nullptr at the end, so later tests start
    // without it.
    bluetooth::SetRadioFactory(&trelvix_bluetooth_radio); // the module's code, linked in
    CBluetoothDiscovery d;
    EXPECT_FALSE(d.Discover());
    EXPECT_FALSE(d.IsFound());
    EXPECT_TRUE(d.UnavailableText().isEmpty()) << "only the adapter is missing: the usual box";
    // HasPrefix is expected to match regardless of letter case.
    EXPECT_TRUE(CBluetoothDiscovery::HasPrefix(QStringLiteral("qr k7 1"), QStringLiteral("QR K7 ")));
    bluetooth::SetRadioFactory(nullptr);
}

// Without the module (none beside this test program) the inquiry cannot run, at once, and says why;
// Abort and Connect stay harmless.
TEST(BluetoothDiscovery, WithoutTheModuleTheInquiryCannotRunAndSaysWhy)
{
    // The folder is reset to an empty string at the end. After a failed Discover, Abort must
    // return quietly and Connect must return nullptr.
    bluetooth::SetModuleFolder(QStringLiteral(TRELVIX_SOURCE_DIR "/comms")); // no module there
    CBluetoothDiscovery d;
    EXPECT_FALSE(d.Discover());
    EXPECT_FALSE(d.IsFound());
    EXPECT_TRUE(d.UnavailableText().contains(QLatin1String(bluetooth::kModuleFileName)))
        << d.UnavailableText().toStdString();
    d.Abort();
    EXPECT_EQ(d.Connect(QStringLiteral("Communications")), nullptr);
    bluetooth::SetModuleFolder(QString());
}
