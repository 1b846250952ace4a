// TLS on the FTP connection against a real server on loopback (pyftpdlib with TLS and a self-signed
// certificate the test trusts), and against a man in the middle that refuses AUTH TLS after a first
// TLS login. What the server received is read back from its transcript: user name and password never
// travel in clear unless the user has confirmed plain text for the server.
#include <gtest/gtest.h>

#include <iostream>

#include <QStringList>

#include "platform/ftp/FtpConnection.h"
#include "platform/ftp/FtpTlsPolicy.h"
#include "tests/platform/ftp/FtpTestServer.h"

namespace {

FtpConnection::Account account(const FtpTestServer& s)
{
    return {s.Server(), QString::fromLatin1(FtpTestServer::kUser),
            QString::fromLatin1(FtpTestServer::kPassword)};
}

// The lines of connection `n` (1 = the first connection the server saw).
QStringList connectionLines(const FtpTestServer& s, int n)
{
    QStringList lines;
    for (const QString& line : s.Transcript())
        if (line.section(QLatin1Char(' '), 0, 0).toInt() == n)
            lines << line.section(QLatin1Char(' '), 1);
    return lines;
}

// True when a USER or PASS line reached the server outside TLS.
bool credentialsInClear(const QStringList& transcript)
{
    for (const QString& line : transcript) {
        const QString rest = line.section(QLatin1Char(' '), 1);
        if (rest.startsWith(QLatin1String("CLEAR USER")) || rest.startsWith(QLatin1String("CLEAR PASS")))
            return true;
    }
    return false;
}

bool credentialsSent(const QStringList& lines)
{
    for (const QString& line : lines)
        if (line.contains(QLatin1String(" USER")) || line.contains(QLatin1String(" PASS")))
            return true;
    return false;
}

class FtpTlsTest : public ::testing::Test
{
protected:
    void TearDown() override { FtpTlsPolicy::SetTrustedCertificatesFile({}); }
};

} // namespace

TEST_F(FtpTlsTest, NewServerGetsTlsAndIsRememberedAsTlsServer)
{
    FtpTestServer server;
    ASSERT_TRUE(server.Put("UNIT7/UNIT7_0305.log", "log"));
    ASSERT_TRUE(server.Start({.tls = true})) << server.Error().toStdString();
    EXPECT_EQ(FtpTlsPolicy::ModeFor(server.Server()), FtpTlsPolicy::Mode::Require); // a new server

    FtpConnection c(account(server));
    ASSERT_TRUE(c.ChangeFolder(QStringLiteral("/UNIT7"))) << c.LastError().toStdString();
    std::vector<FtpEntry> entries;
    ASSERT_TRUE(c.List(entries)) << c.LastError().toStdString(); // the data connection is TLS too
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_TRUE(c.UsesTls());
    EXPECT_TRUE(FtpTlsPolicy::TlsUsed(server.Server()));

    const QStringList lines = connectionLines(server, 1);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.front().startsWith(QLatin1String("CLEAR AUTH"))) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("TLS USER unit"))) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("TLS PROT P"))) << lines.join('\n').toStdString();
    EXPECT_FALSE(credentialsInClear(server.Transcript()));
}

TEST_F(FtpTlsTest, RefusedAuthAfterATlsLoginSendsNoCredentials)
{
    FtpTestServer server;
    ASSERT_TRUE(server.Start({.tls = true, .stripTlsAfterLogin = true})) << server.Error().toStdString();
    {
        FtpConnection first(account(server));
        ASSERT_TRUE(first.Connect()) << first.LastError().toStdString();
    }
    // The next connection meets the man in the middle: AUTH is refused, as if the server had none.
    FtpConnection second(account(server));
    EXPECT_FALSE(second.Connect());
    EXPECT_TRUE(second.LastError().contains(QLatin1String("used an encrypted connection (TLS) before")))
        << second.LastError().toStdString();
    EXPECT_TRUE(second.LastError().contains(QLatin1String("Nothing was sent")));

    const QStringList stripped = connectionLines(server, 2);
    ASSERT_FALSE(stripped.isEmpty());
    EXPECT_FALSE(credentialsSent(stripped)) << stripped.join('\n').toStdString();
    EXPECT_FALSE(credentialsInClear(server.Transcript()));
    // The transcript, for the record.
    for (const QString& line : server.Transcript())
        std::cout << "  server received: " << line.toStdString() << '\n';
}

TEST_F(FtpTlsTest, PlainServerIsRefusedUntilTheUserConfirmsIt)
{
    FtpTestServer server;
    ASSERT_TRUE(server.Start({.confirmPlain = false})) << server.Error().toStdString();
    FtpConnection refused(account(server));
    EXPECT_FALSE(refused.Connect());
    EXPECT_TRUE(refused.LastError().contains(QLatin1String("does not offer an encrypted connection")))
        << refused.LastError().toStdString();
    EXPECT_FALSE(credentialsSent(connectionLines(server, 1)));

    // Unticking "Require TLS" alone allows nothing; the user's confirmation for the server does.
    FtpTlsPolicy::SetRequireTls(server.Server(), false);
    EXPECT_EQ(FtpTlsPolicy::ModeFor(server.Server()), FtpTlsPolicy::Mode::Require);
    FtpTlsPolicy::ConfirmPlain(server.Server());
    FtpConnection confirmed(account(server));
    ASSERT_TRUE(confirmed.Connect()) << confirmed.LastError().toStdString();
    EXPECT_FALSE(confirmed.UsesTls());
    EXPECT_FALSE(FtpTlsPolicy::TlsUsed(server.Server()));
    EXPECT_TRUE(connectionLines(server, 2).contains(QStringLiteral("CLEAR USER unit")));
}

TEST_F(FtpTlsTest, ConfirmedPlainServerThatOffersTlsIsHeldToIt)
{
    FtpTestServer server;
    ASSERT_TRUE(server.Start({.tls = true})) << server.Error().toStdString();
    FtpTlsPolicy::SetRequireTls(server.Server(), false);
    FtpTlsPolicy::ConfirmPlain(server.Server());
    ASSERT_EQ(FtpTlsPolicy::ModeFor(server.Server()), FtpTlsPolicy::Mode::Try);

    FtpConnection c(account(server));
    ASSERT_TRUE(c.Connect()) << c.LastError().toStdString();
    EXPECT_TRUE(c.UsesTls());
    EXPECT_TRUE(connectionLines(server, 1).contains(QStringLiteral("TLS USER unit")));
    // TLS worked once: from now on it is required, plain-text confirmation or not.
    EXPECT_TRUE(FtpTlsPolicy::TlsUsed(server.Server()));
    EXPECT_EQ(FtpTlsPolicy::ModeFor(server.Server()), FtpTlsPolicy::Mode::Require);
}

TEST_F(FtpTlsTest, UntrustedCertificateIsRefusedBeforeTheLogin)
{
    FtpTestServer server;
    ASSERT_TRUE(server.Start({.tls = true})) << server.Error().toStdString();
    FtpTlsPolicy::SetTrustedCertificatesFile({}); // the system's store knows no such certificate
    FtpConnection c(account(server));
    EXPECT_FALSE(c.Connect());
    EXPECT_FALSE(credentialsSent(connectionLines(server, 1)));
    EXPECT_FALSE(FtpTlsPolicy::TlsUsed(server.Server()));
}

TEST(FtpTlsPolicy, ServerKeys)
{
    struct Case
    {
        const char* server;
        const char* key;
    } cases[] = {
        {"FTP.Example.com", "ftp.example.com:21"},
        {" ftp://ftp.example.com:2121/ ", "ftp.example.com:2121"},
        {"[::1]", "[::1]:21"},
        {"[::1]:990", "[::1]:990"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FtpTlsPolicy::ServerKey(QString::fromLatin1(c.server)), QString::fromLatin1(c.key))
            << c.server;
    // The same server written two ways is one server.
    FtpTlsPolicy::RememberTlsUsed(QStringLiteral("Telemetry.Example.com"));
    EXPECT_TRUE(FtpTlsPolicy::TlsUsed(QStringLiteral("ftp://telemetry.example.com:21")));
    EXPECT_EQ(FtpTlsPolicy::ModeFor(QStringLiteral("telemetry.example.com")), FtpTlsPolicy::Mode::Require);
}
