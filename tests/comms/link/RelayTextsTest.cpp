// What the user reads about the infrared relay says what to do in the program's terms: the relay that
// does not answer (a box) and the relay that is not set (the bar's status text) each name the file
// and the entries where its address and port are set, and no settings-store name of the program's own.
#include <functional>

#include <QLabel>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "comms/link/RelaySettings.h"
#include "platform/ScriptedPrompt.h"
#include "tests/comms/link/LinkTestKit.h"

using namespace linktest;

namespace {

// The relay's settings in a file of the test (TRELVIX_RELAY_SETTINGS), as a deployment keeps them.
class RelayFile
{
public:
    RelayFile()
    {
        path = dir.filePath(QStringLiteral("relay.ini"));
        QSettings(path, QSettings::IniFormat).setValue(QStringLiteral("port"), 5555);
        qputenv("TRELVIX_RELAY_SETTINGS", path.toUtf8());
    }
    ~RelayFile() { qunsetenv("TRELVIX_RELAY_SETTINGS"); }
    QTemporaryDir dir;
    QString path;
};

// The text the user reads when the link starts with `relay`.
QString TextShown(std::unique_ptr<Meridane3800Connection> relay, bool box)
{
    ScriptedPrompt prompt;
    CCommsThread link(std::move(relay));
    link.SetTiming(Fast());
    link.InitControls();
    link.EnableComms(true);
    link.Start(nullptr);
    QString text;
    EXPECT_TRUE(WaitUntil([&] {
        text =
            box ? (prompt.calls().empty() ? QString() : prompt.calls()[0].text) : link.StatusText()->text();
        return text.contains(QStringLiteral("relay"));
    }));
    link.StopWorker();
    return text;
}

} // namespace

TEST(RelayTexts, NameWhereTheRelayIsSetAndNoStoreName)
{
    const RelayFile file;
    int closedPort = 0;
    {
        SimRelay probe;
        closedPort = probe.Port();
    }
    const struct
    {
        const char* what;
        std::function<std::unique_ptr<Meridane3800Connection>()> relay;
        bool box;
    } cases[] = {
        {"a relay that does not answer", [&] { return RelayConnection(closedPort); }, true},
        {"no relay set",
         [] {
             return std::make_unique<Meridane3800Connection>(
                 [] { return std::make_unique<CIrDADiscovery>(RelaySettings{}); });
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString text = TextShown(c.relay(), c.box);
        EXPECT_TRUE(text.contains(QStringLiteral("The relay's address and port are the entries hostName and "
                                                 "port of the file ") +
                                  file.path))
            << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Dromix"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("settings)"))) << text.toStdString();
    }
    EXPECT_EQ(RelaySettings::FilePath(), file.path);
}
