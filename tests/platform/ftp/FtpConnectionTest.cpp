// The FTP connection against a real server on loopback, with MLSD and with LIST only.
#include <gtest/gtest.h>

#include <functional>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimeZone>

#include "platform/ftp/FtpConnection.h"
#include "tests/platform/FileSizeLimit.h"
#include "tests/platform/ftp/FtpTestServer.h"

namespace {

// Byte i is (i*7 + i/256) mod 256: i=1 gives 7, i=256 gives 1792+1 mod 256 = 1 where i=0 gave 0,
// so the sequence shifts each 256 bytes and a block sent twice or out of place does not compare
// equal.
QByteArray pattern(int size)
{
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char((i * 7 + i / 256) & 0xff);
    return b;
}

// Uses the test server's address with its fixed user name and password.
FtpConnection::Account account(const FtpTestServer& s)
{
    return {s.Server(), QString::fromLatin1(FtpTestServer::kUser),
            QString::fromLatin1(FtpTestServer::kPassword)};
}

// Returns a pointer into entries, valid only while the vector is unchanged, or null when no entry
// has that name.
const FtpEntry* find(const std::vector<FtpEntry>& entries, const QString& name)
{
    for (const FtpEntry& e : entries)
        if (e.name == name)
            return &e;
    return nullptr;
}

// The parameter tells the server whether to offer MLSD (true) or LIST only (false), so every test
// runs against both listing forms.
class FtpConnectionTest : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        // A time within the last day, so LIST also shows hours and minutes.
        recent = QDateTime::currentDateTimeUtc().addSecs(-3600);
        // Cut to the whole minute in UTC because LIST shows only hours and minutes; this lets the
        // exact equality on modified hold in both listing modes.
        recent = QDateTime(recent.date(), QTime(recent.time().hour(), recent.time().minute()), Qt::UTC);
        ASSERT_TRUE(server.Put("UNIT7/UNIT7_0305.log", pattern(1000), recent));
        ASSERT_TRUE(server.Put("UNIT7/site data #1.LOG", "x"));
        ASSERT_TRUE(server.Put("UNIT7/UNIT7.cfg", "cfg"));
        ASSERT_TRUE(server.MakeFolder("UNIT7/deeper"));
        ASSERT_TRUE(server.Put("root.txt", "r"));
        // Started only after the content is in place, with MLSD on or off as the parameter says.
        ASSERT_TRUE(server.Start({.mlsd = GetParam()})) << server.Error().toStdString();
    }

    FtpTestServer server;
    QDateTime recent;
    QTemporaryDir local;
};

TEST_P(FtpConnectionTest, ListsFoldersAndFilesWithSizesAndTimes)
{
    FtpConnection c(account(server));
    ASSERT_TRUE(c.Connect()) << c.LastError().toStdString();
    EXPECT_EQ(c.UsesMlsd(), GetParam());

    std::vector<FtpEntry> root;
    ASSERT_TRUE(c.List(root)) << c.LastError().toStdString();
    ASSERT_NE(find(root, "UNIT7"), nullptr);
    EXPECT_TRUE(find(root, "UNIT7")->isFolder);
    ASSERT_NE(find(root, "root.txt"), nullptr);
    EXPECT_FALSE(find(root, "root.txt")->isFolder);

    ASSERT_TRUE(c.ChangeFolder("/UNIT7")) << c.LastError().toStdString();
    EXPECT_EQ(c.CurrentFolder(), QStringLiteral("/UNIT7"));
    std::vector<FtpEntry> unit;
    ASSERT_TRUE(c.List(unit));
    // Four entries: the log, "site data #1.LOG", UNIT7.cfg and the folder deeper.
    EXPECT_EQ(unit.size(), 4u);
    const FtpEntry* log = find(unit, "UNIT7_0305.log");
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->size, 1000);
    EXPECT_EQ(log->modified, recent);
    ASSERT_NE(find(unit, "site data #1.LOG"), nullptr);
    ASSERT_NE(find(unit, "deeper"), nullptr);
    EXPECT_TRUE(find(unit, "deeper")->isFolder);

    ASSERT_TRUE(c.ChangeFolder(".."));
    // Going up from /UNIT7 gives an empty CurrentFolder for the root, not "/".
    EXPECT_EQ(c.CurrentFolder(), QString());
}

TEST_P(FtpConnectionTest, FetchesSendsDeletesAndMakesFolders)
{
    FtpConnection c(account(server));
    // No Connect call: the first operation connects by itself.
    ASSERT_TRUE(c.ChangeFolder("UNIT7"));
    std::vector<qint64> seen;
    const QString path = local.filePath("copy.log");
    // The callback gets the bytes done so far and a second count it ignores here; returning true
    // lets the fetch go on.
    ASSERT_TRUE(c.Get("UNIT7_0305.log", path, [&](qint64 done, qint64) {
        seen.push_back(done);
        return true;
    })) << c.LastError().toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), pattern(1000)); // every byte, the last partial block included
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), 1000);

    // A name with blanks and "#" travels encoded.
    ASSERT_TRUE(c.Get("site data #1.LOG", local.filePath("s.log")));

    // Sends the fetched copy back under a new name, and the server's bytes are compared with the
    // pattern.
    ASSERT_TRUE(c.Put(path, "UNIT7.fcf"));
    EXPECT_EQ(server.Read("UNIT7/UNIT7.fcf"), pattern(1000));
    ASSERT_TRUE(c.Remove("UNIT7_0305.log"));
    EXPECT_FALSE(server.Exists("UNIT7/UNIT7_0305.log"));
    ASSERT_TRUE(c.MakeFolder("new"));
    EXPECT_TRUE(server.Exists("UNIT7/new"));
}

TEST_P(FtpConnectionTest, CancelledFetchLeavesNoPartialFile)
{
    // 4 MiB is 4194304 bytes, far beyond the 100000 bytes at which the callback below stops the
    // fetch.
    ASSERT_TRUE(server.Put("UNIT7/big.log", pattern(4 << 20)));
    FtpConnection c(account(server));
    ASSERT_TRUE(c.ChangeFolder("UNIT7"));
    const QString path = local.filePath("big.log");
    // Once the callback returns false, Get fails, WasCancelled is true and the partial local file
    // is removed.
    EXPECT_FALSE(c.Get("big.log", path, [](qint64 done, qint64) { return done < 100000; }));
    EXPECT_TRUE(c.WasCancelled());
    EXPECT_FALSE(QFile::exists(path));

    // The next operation connects again and works.
    ASSERT_TRUE(c.ChangeFolder("/UNIT7")) << c.LastError().toStdString();
    ASSERT_TRUE(c.Get("big.log", path));
    EXPECT_FALSE(c.WasCancelled());
    EXPECT_EQ(QFileInfo(path).size(), 4 << 20);

    // A cancel requested from another thread ends the next operation, a listing as well as a download,
    // until it is reset.
    ASSERT_TRUE(QFile::remove(path));
    // RequestCancel stays in force: both the listing and the fetch fail until ResetCancel.
    c.RequestCancel();
    std::vector<FtpEntry> entries;
    EXPECT_FALSE(c.List(entries));
    EXPECT_TRUE(c.WasCancelled());
    EXPECT_FALSE(c.Get("big.log", path));
    EXPECT_TRUE(c.WasCancelled());
    EXPECT_FALSE(QFile::exists(path));
    c.ResetCancel();
    EXPECT_TRUE(c.List(entries));
    EXPECT_FALSE(c.WasCancelled());
    EXPECT_TRUE(c.Get("big.log", path));
}

// A download that cannot be written here (a full disk) says why, leaves no partial file, and the
// connection still works.
TEST_P(FtpConnectionTest, AFetchThatCannotBeWrittenHereTellsTheSystemsReason)
{
    ASSERT_TRUE(server.Put("UNIT7/big.log", pattern(1 << 20)));
    FtpConnection c(account(server));
    ASSERT_TRUE(c.ChangeFolder("UNIT7"));
    const QString path = local.filePath("big.log");
    // A 64 KiB size limit under a 1 MiB file makes the local write fail; the message carries the
    // system's reason, and this is not counted as a cancel.
    EXPECT_FALSE(WithFileSizeLimit(64 * 1024, [&] { return c.Get("big.log", path); }));
    EXPECT_FALSE(c.WasCancelled());
    EXPECT_EQ(c.LastError(),
              QStringLiteral("The file big.log from the FTP server could not be written to %1: File too large").arg(path))
        << c.LastError().toStdString();
    EXPECT_FALSE(QFile::exists(path));

    // Without the limit the same connection fetches the whole file.
    ASSERT_TRUE(c.Get("big.log", path)) << c.LastError().toStdString();
    EXPECT_EQ(QFileInfo(path).size(), 1 << 20);
}

TEST_P(FtpConnectionTest, FilesAndListingsAboveTheirCapsAreRefusedWithAMessage)
{
    // The cap of a fetch: a file one byte over it is refused whole (no partial file), one at it comes.
    ASSERT_TRUE(server.Put("UNIT7/cap.log", pattern(5000)));
    FtpConnection c(account(server));
    ASSERT_TRUE(c.ChangeFolder("UNIT7"));
    const QString path = local.filePath("cap.log");
    // The fourth argument caps the size: 5000 bytes against a cap of 4999 is refused, against 5000
    // it comes, so a file exactly at the cap passes.
    EXPECT_FALSE(c.Get("cap.log", path, {}, 4999));
    EXPECT_FALSE(c.WasCancelled());
    EXPECT_TRUE(c.LastError().contains(QStringLiteral("larger than 4999 bytes")))
        << c.LastError().toStdString();
    EXPECT_FALSE(QFile::exists(path));
    ASSERT_TRUE(c.ChangeFolder("/UNIT7"));
    ASSERT_TRUE(c.Get("cap.log", path, {}, 5000)) << c.LastError().toStdString();
    EXPECT_EQ(QFileInfo(path).size(), 5000);

    // A listing above its cap (16 MiB; lowered here so that a small folder exceeds it) is refused
    // with a message, and the next listing under the cap works.
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(server.Put(QStringLiteral("UNIT7/a_rather_long_data_file_name_%1.log").arg(i), "x"));
    // Forty names of 34 or 35 characters are over 1360 bytes of names alone, so the listing
    // exceeds a 1000-byte limit in either form.
    c.SetListingLimit(1000);
    std::vector<FtpEntry> entries;
    EXPECT_FALSE(c.List(entries));
    // A refused listing leaves the vector empty rather than holding part of it.
    EXPECT_TRUE(entries.empty());
    EXPECT_TRUE(c.LastError().contains(QStringLiteral("larger than 1000 bytes")))
        << c.LastError().toStdString();
    // Puts back the default cap so the next listing is judged by it.
    c.SetListingLimit(FtpConnection::kListingLimit);
    ASSERT_TRUE(c.ChangeFolder("/UNIT7"));
    EXPECT_TRUE(c.List(entries)) << c.LastError().toStdString();
    // At least 41: the 40 new files plus the folder's earlier entries.
    EXPECT_GE(entries.size(), 41u);
}

TEST_P(FtpConnectionTest, ErrorsGiveOneMessageAndTheNextCallReconnects)
{
    FtpConnection c(account(server));
    // A failed step leaves the connection closed, with a message.
    EXPECT_FALSE(c.ChangeFolder("/NOSUCH"));
    EXPECT_FALSE(c.LastError().isEmpty());
    EXPECT_FALSE(c.IsConnected());
    EXPECT_FALSE(c.Get("missing.log", local.filePath("m.log")));
    EXPECT_FALSE(QFile::exists(local.filePath("m.log")));

    // The server goes away and comes back on the same port.
    const int port = server.Port();
    server.Stop();
    std::vector<FtpEntry> entries;
    EXPECT_FALSE(c.List(entries));
    ASSERT_TRUE(server.Start({.mlsd = GetParam(), .port = port}));
    // The listing after the restart connects again by itself, without a Connect call.
    EXPECT_TRUE(c.List(entries)) << c.LastError().toStdString();
    EXPECT_NE(find(entries, "UNIT7"), nullptr);
}

TEST_P(FtpConnectionTest, WrongPasswordIsRefusedWithoutShowingIt)
{
    FtpConnection c({server.Server(), "unit", "WrongPassword42"});
    EXPECT_FALSE(c.Connect());
    EXPECT_FALSE(c.LastError().isEmpty());
    // The message must not repeat the password that was refused.
    EXPECT_FALSE(c.LastError().contains("WrongPassword42"));
}

TEST_P(FtpConnectionTest, FailuresAreToldInTheUsersTermsWithWhatToCheck)
{
    // What failed, where to mend it when the user can ("Enter Account Details"), and never libcurl's
    // own words ("Failed to connect to 127.0.0.1 port 4021 after 0 ms: Couldn't connect to server").
    const int port = server.Port();
    const QString where = QStringLiteral("\"Enter Account Details\"");
    struct Case
    {
        const char* what;
        FtpConnection::Account account;
        bool serverGone;
        // run performs the step that should fail; says lists text the message must contain, and
        // accountAdvice tells whether it must point to "Enter Account Details".
        std::function<bool(FtpConnection&)> run;
        QStringList says;
        bool accountAdvice;
    };
    const auto connect = [](FtpConnection& c) { return c.Connect(); };
    const Case cases[] = {
        {"a wrong password",
         {server.Server(), "unit", "WrongPassword42"},
         false,
         connect,
         {"The FTP server " + server.Server() + " refused the user name or password.", "Check them in " + where},
         true},
        {"an unknown user",
         {server.Server(), "nobody", FtpTestServer::kPassword},
         false,
         connect,
         {"refused the user name or password."},
         true},
        {"a folder that is not there",
         account(server),
         false,
         [](FtpConnection& c) { return c.ChangeFolder("/NOSUCH"); },
         {"Could not open the folder /NOSUCH on the FTP server " + server.Server() +
          ": it is not there, or this account may not use it."},
         false},
        {"a file that is not there",
         account(server),
         false,
         [this](FtpConnection& c) { return c.ChangeFolder("/UNIT7") && c.Get("missing.log", local.filePath("m")); },
         {"Could not fetch the file missing.log from the FTP server " + server.Server(), "The server answered: 550"},
         false},
        {"a server that is not there",
         account(server),
         true,
         connect,
         {"The FTP server " + server.Server() + " could not be reached.",
          "Check the server address and port in " + where + ", that the server is running"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A case with serverGone stops the server before connecting and starts it again afterwards
        // on the same port, so the later cases and tests find it.
        if (c.serverGone)
            server.Stop();
        FtpConnection conn(c.account);
        EXPECT_FALSE(c.run(conn));
        const QString told = conn.LastError();
        for (const QString& part : c.says)
            EXPECT_TRUE(told.contains(part)) << told.toStdString() << "\n  lacks: " << part.toStdString();
        EXPECT_EQ(told.contains(where), c.accountAdvice) << told.toStdString();
        // Phrases from the transfer library and raw command words such as RETR and CWD must never
        // reach the message.
        for (const char* developer : {"Couldn't", "Failed to", "after 0 ms", "curl", "RETR ", "CWD ", "response"})
            EXPECT_FALSE(told.contains(QString::fromLatin1(developer))) << told.toStdString();
        if (c.serverGone) {
            ASSERT_TRUE(server.Start({.mlsd = GetParam(), .port = port}));
        }
    }
}

TEST_P(FtpConnectionTest, HostileNamesAreRefusedBeforeAnythingIsSent)
{
    FtpConnection c(account(server));
    ASSERT_TRUE(c.ChangeFolder("UNIT7"));
    // A second command smuggled into a name would delete the configuration file.
    EXPECT_FALSE(c.Remove("x\r\nDELE UNIT7.cfg"));
    // A name reaching out of the current folder with "../" is refused as well.
    EXPECT_FALSE(c.Get("../root.txt", local.filePath("r")));
    EXPECT_FALSE(c.ChangeFolder("a\nb"));
    EXPECT_TRUE(server.Exists("UNIT7/UNIT7.cfg"));
    EXPECT_TRUE(server.Exists("root.txt"));

    // Each server text carries credentials, a path, a scheme, only a blank, or a port above 65535,
    // and Connect rejects it with "not valid".
    for (const char* bad : {"unit:pw@127.0.0.1", "127.0.0.1/UNIT7", "http://127.0.0.1", " ", "host:99999"}) {
        FtpConnection other({bad, "unit", "pw"});
        EXPECT_FALSE(other.Connect()) << bad;
        EXPECT_TRUE(other.LastError().contains("not valid")) << bad;
    }
}

// Names each instance Mlsd or ListOnly after the parameter.
INSTANTIATE_TEST_SUITE_P(Listing, FtpConnectionTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Mlsd" : "ListOnly"; });

} // namespace
