#pragma once
// The main frame under test: the application started with a fake comms object per link kind, a
// session template whose documents open any path containing "good", and graph views that answer the
// save question from a script.

#include <deque>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <gtest/gtest.h>

#include "app/AppCommands.h"
#include "app/MainFrame.h"
#include "app/ServiceMode.h"
#include "app/TrelvixApp.h"
#include "comms/CommsBase.h"
#include "docview/DocTemplate.h"
#include "platform/Profile.h"
#include "platform/ScriptedPrompt.h"
#include "tests/app/InstalledFiles.h"

// A comms object that records the requests it is given and answers them as told.
class FakeComms : public CCommsBase
{
public:
    explicit FakeComms(int kind) : kind(kind) {}

    int kind;
    bool accept = true; // the answer of every request
    std::vector<int> reopened;
    int downloads = 0;
    int clears = 0;
    int connects = 0;
    int disconnects = 0;
    QByteArray lastRequest;
    QByteArray lastCommand;
    QObject* lastRequester = nullptr;
    QByteArray replyToGive; // copied into the reply of SendRequestRaw / QueryCommand

    void OpenPort(int port) override { reopened.push_back(port); }
    bool SendRequestRaw(QObject* requester, const QByteArray& request,
                        const boost::shared_ptr<QByteArray>& reply) override
    {
        lastRequester = requester;
        lastRequest = request;
        *reply = replyToGive;
        return accept;
    }
    bool QueryCommand(QObject* requester, const QByteArray& command,
                      const boost::shared_ptr<QByteArray>& reply) override
    {
        lastRequester = requester;
        lastCommand = command;
        *reply = replyToGive;
        return accept;
    }
    bool WriteCommand(QObject* requester, const QByteArray& command) override
    {
        lastRequester = requester;
        lastCommand = command;
        return accept;
    }
    bool DownloadLog(QObject* requester, const boost::shared_ptr<QByteArray>&, int) override
    {
        lastRequester = requester;
        ++downloads;
        if (accept)
            BeginRequest(requester, comms::COMMSMODE_DOWNLOAD);
        return accept;
    }
    bool ClearLog(QObject* requester) override
    {
        lastRequester = requester;
        ++clears;
        return accept;
    }
    bool Connect() override
    {
        ++connects;
        return accept;
    }
    bool Disconnect() override
    {
        ++disconnects;
        return accept;
    }
    int GetModelCode() override { return modelCode; }
    int modelCode = 0;

    // The failure of the request running.
    void Fail(int code) { FailRequest(code); }

    // Test access to the state a transport sets.
    void SetUnit(int deviceType, bool connected)
    {
        SetDeviceType(deviceType);
        SetMode(connected ? comms::COMMSMODE_CONNECTED : comms::COMMSMODE_LISTENING);
    }
};

// A session document that opens any path containing "good".
class FakeSessionDoc : public CDocument, public SessionDocumentHooks
{
public:
    boost::shared_ptr<Session> session;
    void SetSession(const boost::shared_ptr<Session>& s) override { session = s; }
    bool OnOpenDocument(const QString& path) override { return path.contains(QStringLiteral("good")); }
};

// A graph view whose save question answers from the scripted prompt: Yes saves, No discards, Cancel
// refuses.
class FakeGraphView : public QWidget, public GraphViewHooks
{
public:
    int asked = 0;
    bool saved = false;
    bool SaveModified() override
    {
        ++asked;
        const auto a = Prompt::current().yesNoCancel(QStringLiteral("Save changes?"));
        if (a == Prompt::Answer::Cancel)
            return false;
        saved = a == Prompt::Answer::Yes;
        return true;
    }
};

class FrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        static int run = 0;
        const QString root = qEnvironmentVariable("TRELVIX_TEST_ROOT");
        Profile::UseFile(root + QStringLiteral("/frame-profile-%1.ini").arg(++run));
        const QString install = root + QStringLiteral("/install");
        InstallShippedFiles(install);
        service::SetLevel(0);
        Profile::WriteInt(QStringLiteral("Miscellaneous"), QStringLiteral("Message Display Time"), 0);
        app = CTrelvixApp::theApp();
        app->SetRestart(false);
        app->SetPortEnumerator([] { return QList<SerialPortEntry>{}; });
        app->SetProcessStarter([](const QString&, const QStringList&) { return true; });
        app->SetCommsFactory([this](int kind) {
            auto* fake = new FakeComms(kind);
            built.push_back(fake);
            kinds.push_back(kind);
            return boost::shared_ptr<CCommsBase>(fake);
        });
    }

    void TearDown() override
    {
        if (running)
            app->ExitInstance();
        running = false;
        service::SetLevel(0);
    }

    // Starts the application; the session template is replaced by the fake one.
    void start()
    {
        running = app->InitInstance();
        ASSERT_TRUE(running);
        app->SetSessionTemplate(std::make_unique<CDocTemplate>(
            215, QStringLiteral("Unnamed Session\nTrelvix"), [] { return new FakeSessionDoc; },
            [](CDocument*) { return new FakeGraphView; }));
        frame = app->GetMainFrame();
        ASSERT_NE(frame, nullptr);
        // No page is the active view: commands reach the frame (an active start page takes the
        // commands its buttons share with the menus first).
        frame->MdiArea()->setActiveSubWindow(nullptr);
    }

    // A start in tray mode ("Miscellaneous"/"SysTrayMode" 1) on a desktop that has a system tray, or
    // none.
    void startInTray(bool trayAvailable = true)
    {
        Profile::WriteInt(QStringLiteral("Miscellaneous"), QStringLiteral("SysTrayMode"), 1);
        app->SetTrayCheck([trayAvailable] { return trayAvailable; });
        start();
        app->SetTrayCheck({});
    }

    FakeComms* comms() const { return dynamic_cast<FakeComms*>(frame->m_comms.get()); }

    static void processEvents()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    CTrelvixApp* app = nullptr;
    CMainFrame* frame = nullptr;
    bool running = false;
    std::vector<FakeComms*> built; // not owned; may be gone
    std::vector<int> kinds;
    ScriptedPrompt prompt;
};
