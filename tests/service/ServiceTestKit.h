#pragma once
// The service page against the simulated 5300: a recording ServiceHost with a temporary production
// share and data folder and a fixed clock, and a fixture that makes the page, connects the 5300 link
// to the Modbus TCP server and runs the page's requests to their end.

#include <deque>
#include <optional>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/Profile.h"
#include "service/ServiceHost.h"
#include "service/ServicePage.h"
#include "tests/comms/modbus/ModbusTestKit.h"

class TestServiceHost : public ServiceHost
{
public:
    CCommsBase* comms = nullptr;
    QString share;
    QString data;
    QDateTime now{QDate(2024, 3, 15), QTime(10, 20, 30)};
    std::deque<std::optional<int>> serialAnswers; // AskSerialNumber's answers; empty: Cancel
    QStringList selfClosing;
    int pauses = 0;
    QString chosenFile;
    QString chooserStart;
    std::vector<int> operations;
    int configPageFlag = -1;
    int downloadFlag = -1;
    bool downloadTaken = true; // what DownloadLog answers
    int setTimeRuns = 0;

    CCommsBase* Comms() override { return comms; }
    void SetCommsOperation(int operation) override { operations.push_back(operation); }
    void ShowConfigPage(int flag) override { configPageFlag = flag; }
    bool DownloadLog(int flag) override
    {
        downloadFlag = flag;
        return downloadTaken;
    }
    void RunSetTimeDialog(QWidget*) override { ++setTimeRuns; }
    QString ProductionShare() override { return share; }
    QString DataFolder() override { return data; }
    QDateTime Now() override { return now; }
    QString ChooseFile(QWidget*, const QString& start) override
    {
        chooserStart = start;
        return chosenFile;
    }
    std::optional<int> AskSerialNumber(QWidget*) override
    {
        if (serialAnswers.empty())
            return std::nullopt;
        const auto a = serialAnswers.front();
        serialAnswers.pop_front();
        return a;
    }
    void ShowSelfClosingMessage(QWidget*, const QString& text) override { selfClosing << text; }
    void Pause(int) override { ++pauses; }
};

class ServicePageFixture : public Modbus5300Fixture
{
public:
    QTemporaryDir root;
    TestServiceHost serviceHost;
    std::unique_ptr<CServicePage> page;

    void SetUp() override
    {
        Modbus5300Fixture::SetUp();
        ASSERT_TRUE(root.isValid());
        serviceHost.share = root.filePath(QStringLiteral("share"));
        serviceHost.data = root.filePath(QStringLiteral("data"));
        ASSERT_TRUE(QDir().mkpath(OutgoingFolder()));
        Profile::DeleteSection(QStringLiteral("Production")); // what an earlier page stored
        page = std::make_unique<CServicePage>(&serviceHost);
        page->OnInitialUpdate();
    }
    void TearDown() override
    {
        page.reset();
        Modbus5300Fixture::TearDown();
    }
    // Connects the link with the page listening.
    void Connect()
    {
        MakeComms(false);
        comms->AddListener(page.get());
        serviceHost.comms = comms.get();
        ASSERT_TRUE(RunUntil([&] { return comms->GetMode() == comms::COMMSMODE_CONNECTED; }));
        Deliver();
    }
    QString ConfigFolder() const
    {
        return root.filePath(QStringLiteral("share/production/production 5300/configuration files"));
    }
    QString OutgoingFolder() const { return ConfigFolder() + QStringLiteral("/outgoing instrument files"); }
    QString SerialListPath() const
    {
        return root.filePath(QStringLiteral("share/production/production 5300/sn5300.dat"));
    }
    QString WriteFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = root.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    static QByteArray ReadFile(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Runs the comms until a message box holding `fragment` has been shown, or for at most `seconds`.
    bool RunUntilPrompted(const QString& fragment, int seconds = 15)
    {
        return RunUntil(
            [&] {
                for (const auto& c : prompt.calls())
                    if (c.text.contains(fragment))
                        return true;
                return false;
            },
            seconds);
    }
    QStringList PromptTexts() const
    {
        return prompt.texts();
    }
};
