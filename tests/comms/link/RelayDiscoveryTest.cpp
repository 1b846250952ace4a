// The infrared discovery in relay mode against a fake relay on loopback, then the command layer over
// the opened service.
#include <chrono>

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "comms/link/IrDAComms.h"
#include "comms/link/IrDADiscovery.h"
#include "comms/link/Meridane3800Comms.h"
#include "comms/link/Meridane3800PacketComms.h"
#include "tests/sim/LinkUnitImages.h"
#include "tests/sim/SimLinkUnit.h"
#include "tests/sim/SimRelay.h"

namespace {

// Points a discovery at the fake relay's loopback port.
RelaySettings at(const SimRelay& relay)
{
    return RelaySettings{QStringLiteral("127.0.0.1"), relay.Port()};
}

// Shorter waits used by every test here except the silent-relay one, which sets its own.
CIrDADiscovery::Timing fast()
{
    return CIrDADiscovery::Timing{2000, 300};
}

} // namespace

// The settings file named by the environment variable decides the mode: an empty host name leaves
// infrared mode, where Discover fails as unavailable, and a host name with a port switches to
// relay mode.
TEST(RelayDiscovery, SettingsFileChoosesTheMode)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("relay.ini"));
    // Set before any discovery is built, since the default-constructed discovery and
    // RelaySettings::Read both take their settings from this file.
    qputenv("TRELVIX_RELAY_SETTINGS", file.toUtf8());
    {
        // Scoped so the QSettings is destroyed, and its values written to the file, before the
        // next discovery reads it.
        QSettings s(file, QSettings::IniFormat);
        s.setValue(QStringLiteral("hostName"), QString());
    }
    EXPECT_FALSE(CIrDADiscovery().IsRelayMode()); // present but empty: infrared mode
    CIrDADiscovery infrared;
    EXPECT_FALSE(infrared.Discover());
    EXPECT_TRUE(infrared.IsInfraredUnavailable());
    {
        QSettings s(file, QSettings::IniFormat);
        s.setValue(QStringLiteral("hostName"), QStringLiteral("relay.example"));
        s.setValue(QStringLiteral("port"), 6000);
    }
    const RelaySettings r = RelaySettings::Read();
    EXPECT_EQ(r.hostName, QStringLiteral("relay.example"));
    EXPECT_EQ(r.port, 6000);
    EXPECT_TRUE(CIrDADiscovery().IsRelayMode()); // the constructor does not connect
    // Unset so no later test picks up this temporary file.
    qunsetenv("TRELVIX_RELAY_SETTINGS");
}

// Discover succeeds on a relay with no unit and simply finds nothing; the second Discover, after a
// unit is set, reports its name and address.
TEST(RelayDiscovery, DiscoverWithAndWithoutAUnitThenQueries)
{
    SimRelay relay;
    ASSERT_TRUE(relay.IsListening());
    CIrDADiscovery d(at(relay));
    d.SetTiming(fast());
    EXPECT_EQ(relay.Connections(), 0);
    ASSERT_TRUE(d.Discover()); // connects, reads the greeting
    EXPECT_FALSE(d.IsFound());
    EXPECT_EQ(relay.Connections(), 1);

    SimLinkUnit unit(SimLinkUnit::Family::K7);
    unit.SetProtocolVersion(0);
    // The four address bytes reach the caller as DeviceId, so index 3 is the last one, 250.
    relay.SetUnit(&unit, QStringLiteral("Corvelle"), {1, 2, 3, 250});
    ASSERT_TRUE(d.Discover());
    EXPECT_TRUE(d.IsFound());
    EXPECT_EQ(d.DeviceName(), QStringLiteral("Corvelle"));
    EXPECT_EQ(d.DeviceId()[3], 250);

    QString serial;
    int version = -1;
    ASSERT_TRUE(d.QueryString(QStringLiteral("Device"), QStringLiteral("SerialNumber"), serial));
    ASSERT_TRUE(d.QueryInt(QStringLiteral("Communications"), QStringLiteral("Version"), version));
    EXPECT_EQ(serial, QStringLiteral("K7-000123"));
    EXPECT_EQ(version, 0);
    // An attribute the unit does not have is a wrong code: the control connection closes.
    EXPECT_FALSE(d.QueryInt(QStringLiteral("Device"), QStringLiteral("Colour"), version));
    // A wrong code closes the control connection, and Discover does not reopen it.
    EXPECT_FALSE(d.IsControlOpen());
    EXPECT_FALSE(d.Discover());
}

// OpenService hands its connection over as the returned stream and opens a fresh control
// connection, so the relay counts two.
TEST(RelayDiscovery, OpenHandsTheConnectionOverAndTheHandshakeRuns)
{
    SimRelay relay;
    SimLinkUnit unit(SimLinkUnit::Family::K7);
    linkfixture::PutBlocks(unit);
    relay.SetUnit(&unit);
    CIrDADiscovery d(at(relay));
    d.SetTiming(fast());
    ASSERT_TRUE(d.Discover());
    QString serial;
    int version = 0;
    ASSERT_TRUE(d.QueryString(QStringLiteral("Device"), QStringLiteral("SerialNumber"), serial));
    ASSERT_TRUE(d.QueryInt(QStringLiteral("Communications"), QStringLiteral("Version"), version));
    auto stream = d.OpenService(QStringLiteral("Communications"));
    ASSERT_TRUE(stream);
    EXPECT_EQ(relay.LastServiceName(), QByteArray("Communications"));
    EXPECT_EQ(relay.Connections(), 2); // a new control connection
    EXPECT_TRUE(d.IsControlOpen());

    // The command layer runs over the handed-over stream, built from the version and serial
    // queried just above.
    CMeridane3800Comms commands(std::make_unique<CMeridane3800PacketComms>(std::move(stream)),
                                std::uint16_t(version), serial.toUtf8(), comms::LinkFamily::K7);
    std::uint16_t firmware = 0;
    QString date;
    ASSERT_TRUE(commands.Handshake(firmware, date));
    EXPECT_EQ(firmware, 230);
    EXPECT_EQ(date, QStringLiteral("2024-03-01 12:00 build 0042"));
    // The host kind is the eight bytes of the name padded with seven zero bytes to fifteen.
    EXPECT_EQ(unit.LastHostKind(), QByteArray("Corvelle") + QByteArray(7, '\0'));
    QByteArray block;
    ASSERT_TRUE(commands.ReadBlock(3, block));
    EXPECT_EQ(block, unit.Block(3));
    // The control connection still answers while the service runs.
    EXPECT_TRUE(d.Discover());
    commands.Close();
    EXPECT_TRUE(unit.WaitFor(linkproto::CMD_CLOSE, 1));
}

// A refused service open also closes the control connection, so a later Discover fails.
TEST(RelayDiscovery, RefusedOpenClosesTheControlConnection)
{
    SimRelay relay;
    SimLinkUnit unit(SimLinkUnit::Family::Tlm);
    relay.SetUnit(&unit, QStringLiteral("Tlm"));
    relay.InjectFault(SimRelay::Fault::RefuseOpen);
    CIrDADiscovery d(at(relay));
    d.SetTiming(fast());
    ASSERT_TRUE(d.Discover());
    EXPECT_FALSE(d.OpenService(QStringLiteral("Communications")));
    EXPECT_FALSE(d.IsControlOpen());
    EXPECT_FALSE(d.Discover());
}

// Each relay fault breaks the line exchange, and the control connection stays open only where
// Discover succeeds. Backspaces are applied while reading a line, so that case still discovers.
TEST(RelayDiscovery, BadLinesFailTheDiscovery)
{
    const struct
    {
        SimRelay::Fault fault;
        bool discovers;
        const char* what;
    } cases[] = {
        {SimRelay::Fault::WrongGreeting, false, "greeting"},
        {SimRelay::Fault::WrongReady, false, "ready"},
        {SimRelay::Fault::WrongDiscover, false, "discover code"},
        {SimRelay::Fault::OverlongLine, false, "over-long line"},
        {SimRelay::Fault::CloseMidLine, false, "closed mid-line"},
        {SimRelay::Fault::Backspaces, true, "backspaces"},
    };
    // A fresh relay and unit for each case keeps one fault from carrying into the next.
    for (const auto& c : cases) {
        SimRelay relay;
        SimLinkUnit unit(SimLinkUnit::Family::K7);
        relay.SetUnit(&unit);
        relay.InjectFault(c.fault);
        CIrDADiscovery d(at(relay));
        d.SetTiming(fast());
        EXPECT_EQ(d.Discover(), c.discovers) << c.what;
        EXPECT_EQ(d.IsControlOpen(), c.discovers) << c.what;
    }
}

// With a relay that never answers, Discover must fail within its own waits, well under three
// seconds.
TEST(RelayDiscovery, SilentRelayEndsInATimeOut)
{
    SimRelay relay;
    relay.InjectFault(SimRelay::Fault::Silence);
    CIrDADiscovery d(at(relay));
    d.SetTiming(CIrDADiscovery::Timing{1000, 200});
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(d.Discover());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
}

// Nothing listens on the probed port any more, so Discover fails and leaves a non-empty error
// text.
TEST(RelayDiscovery, NoRelayListening)
{
    int port = 0;
    {
        SimRelay probe; // a port that was free a moment ago and is closed again
        port = probe.Port();
    }
    CIrDADiscovery d(RelaySettings{QStringLiteral("127.0.0.1"), port});
    d.SetTiming(fast());
    EXPECT_FALSE(d.Discover());
    EXPECT_FALSE(d.LastError().isEmpty());
}
