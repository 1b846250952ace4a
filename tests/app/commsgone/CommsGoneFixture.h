#pragma once
// The application with comms objects that show any use after the frame let them go.
//
// The frame's rebuild (CreateComms, queued; the tray mode's rebuild after a failed keep-alive does the
// same) runs inside whatever modal box or dialog is open, since their loops run the event loop. The
// tests make it run there: a scripted question runs it while it is asked, a dialog's own loop runs it
// from a timer.
//
// What "let go" means depends on the build. Normally the frame's release is caught by the shared
// pointer's deleter, which keeps the object but poisons it: every operation that reaches it after is
// recorded in `after`, and the test fails on any. Built with the address sanitizer the object is
// really freed, and any touch at all (virtual or not) is a sanitizer report.

#include <functional>
#include <memory>
#include <vector>

#include <QCoreApplication>
#include <QMdiArea>
#include <QPointer>
#include <QStringList>
#include <gtest/gtest.h>

#include "app/MainFrame.h"
#include "app/ServiceMode.h"
#include "app/TrelvixApp.h"
#include "comms/CommsBase.h"
#include "platform/Profile.h"
#include "platform/RegisteredMessage.h"
#include "platform/ScriptedPrompt.h"
#include "tables/AppMessages.h"
#include "tests/app/InstalledFiles.h"

#if defined(__SANITIZE_ADDRESS__)
#define COMMS_GONE_FREED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define COMMS_GONE_FREED 1
#endif
#endif
#ifndef COMMS_GONE_FREED
#define COMMS_GONE_FREED 0
#endif

// A comms object that records its operations, accepts its requests and lets the test answer them.
class PoisonComms : public CCommsBase
{
public:
    explicit PoisonComms(int kind) : kind(kind) {}

    const int kind;
    bool released = false; // the frame has let it go (its deleter ran)
    QStringList calls;     // every operation
    QStringList after;     // operations after the release: each one is a use after free
    QStringList retired;   // operations after the frame retired it
    QObject* requester = nullptr;
    boost::shared_ptr<QByteArray> target; // the last read's target or query's reply
    int modelCode = 0;

    // A unit of `deviceType` connected (or only listening).
    void SetUnit(int deviceType, bool connected = true, int model = 0)
    {
        SetDeviceType(deviceType);
        modelCode = model;
        SetMode(connected ? comms::COMMSMODE_CONNECTED : comms::COMMSMODE_LISTENING);
    }
    // Answers the last request: the target gets `bytes`, the requester "Comms Finished".
    void Finish(const QByteArray& bytes = {})
    {
        if (target)
            *target = bytes;
        PostRegisteredMessage(requester, msg::CommsFinished);
        QCoreApplication::sendPostedEvents();
    }

    bool ReadParameters(QObject* r, const boost::shared_ptr<QByteArray>& t, int) override
    {
        return request("ReadParameters", r, t);
    }
    bool WriteParameters(QObject* r, const boost::shared_ptr<QByteArray>&, int) override
    {
        return request("WriteParameters", r, {});
    }
    bool WriteParametersRaw(QObject* r, const QByteArray&, int) override
    {
        return request("WriteParametersRaw", r, {});
    }
    bool ClearLog(QObject* r) override { return request("ClearLog", r, {}); }
    bool QueryCommand(QObject* r, const QByteArray&, const boost::shared_ptr<QByteArray>& reply) override
    {
        return request("QueryCommand", r, reply);
    }
    bool WriteCommand(QObject* r, const QByteArray&) override { return request("WriteCommand", r, {}); }
    bool DownloadLog(QObject* r, const boost::shared_ptr<QByteArray>&, int) override
    {
        return request("DownloadLog", r, {});
    }
    bool SendRequestRaw(QObject* r, const QByteArray&, const boost::shared_ptr<QByteArray>& reply) override
    {
        return request("SendRequestRaw", r, reply);
    }
    bool ReadClock(QObject* r, const boost::shared_ptr<OleDateTime>&) override
    {
        return request("ReadClock", r, {});
    }
    bool SetClock(QObject* r, const OleDateTime&) override { return request("SetClock", r, {}); }
    // The 5300's register exchanges: each one's answer comes from `registerHook` (numbered from 1), which
    // may run what the exchange's please-wait loop runs; without a hook every exchange succeeds.
    const std::function<bool(int)>* registerHook = nullptr;
    bool WriteRegister(int, int) override { return exchange("WriteRegister"); }
    bool ReadRegister(int, int& value) override
    {
        value = 0;
        return exchange("ReadRegister");
    }
    bool CancelOperation() override
    {
        touch("CancelOperation");
        return true;
    }
    bool Connect() override
    {
        touch("Connect");
        Connected();
        return true;
    }
    bool Disconnect() override
    {
        // As the serial comms does: the unit is let go and the bar listens again.
        touch("Disconnect");
        PostToListeners(msg::QuorelDisconnecting);
        BackToListening();
        return true;
    }
    int GetModelCode() override
    {
        touch("GetModelCode");
        return modelCode;
    }
    QString GetSerialNumberText() override
    {
        touch("GetSerialNumberText");
        return QStringLiteral("QR01234567");
    }
    void OpenPort(int) override { touch("OpenPort"); }

private:
    int m_exchanges = 0;
    bool exchange(const char* op)
    {
        touch(op);
        // The hook lives in the test, not in this object, which it may see released.
        const std::function<bool(int)>* hook = registerHook;
        return hook && *hook ? (*hook)(++m_exchanges) : true;
    }
    void touch(const char* op)
    {
        calls << QString::fromLatin1(op);
        if (IsRetired())
            retired << QString::fromLatin1(op);
        if (released)
            after << QString::fromLatin1(op);
    }
    // Accepted while a unit is connected, as the request contract has it.
    bool request(const char* op, QObject* r, const boost::shared_ptr<QByteArray>& t)
    {
        touch(op);
        if (!IsUnitConnected())
            return false;
        requester = r;
        target = t;
        return true;
    }
};

class CommsGoneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        static int run = 0;
        const QString root = qEnvironmentVariable("TRELVIX_TEST_ROOT");
        Profile::UseFile(root + QStringLiteral("/gone-profile-%1.ini").arg(++run));
        InstallShippedFiles(root + QStringLiteral("/install"));
        service::SetLevel(0);
        Profile::WriteInt(QStringLiteral("Miscellaneous"), QStringLiteral("Message Display Time"), 0);
        Profile::WriteInt(QStringLiteral("Communications"), QStringLiteral("Quorel Type"), 1);
        app = CTrelvixApp::theApp();
        app->SetRestart(false);
        app->SetPortEnumerator([] { return QList<SerialPortEntry>{}; });
        app->SetProcessStarter([](const QString&, const QStringList&) { return true; });
        app->SetCommsFactory([this](int kind) {
            auto* comms = new PoisonComms(kind);
            comms->registerHook = &registerExchanges;
            built.push_back(comms);
#if COMMS_GONE_FREED
            return boost::shared_ptr<CCommsBase>(comms);
#else
            return boost::shared_ptr<CCommsBase>(comms, [this](CCommsBase* p) {
                auto* poisoned = static_cast<PoisonComms*>(p);
                poisoned->released = true;
                graveyard.emplace_back(poisoned);
            });
#endif
        });
    }

    void TearDown() override
    {
        // Poisoned objects: whatever reached them after their release is a use after free.
        for (const auto& dead : graveyard) {
            if (dead) {
                EXPECT_TRUE(dead->after.isEmpty())
                    << "used after release: " << dead->after.join(", ").toStdString();
            }
        }
        if (running)
            app->ExitInstance();
        running = false;
        service::SetLevel(0);
        // The comms dock's widget actions still own the bars they once held and delete them with the
        // frame; what is left is deleted here.
        for (const auto& dead : graveyard)
            delete dead.data();
        graveyard.clear();
    }

    void start()
    {
        running = app->InitInstance();
        ASSERT_TRUE(running);
        frame = app->GetMainFrame();
        ASSERT_NE(frame, nullptr);
        // No page is the active view: commands reach the frame.
        frame->MdiArea()->setActiveSubWindow(nullptr);
    }

    PoisonComms* current() const
    {
        return dynamic_cast<PoisonComms*>(frame->m_comms.get());
    }

    // The frame's rebuild of the link in use, run as a modal loop runs it.
    void rebuild()
    {
        frame->CreateComms(frame->GetCommsKindInUse());
        processEvents();
    }

    static void processEvents()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    // Nothing outside the object reached it once the frame had retired it (a freed object cannot be
    // looked at: the sanitizer has watched it instead).
    static void expectUntouchedSinceRetired(const QPointer<PoisonComms>& old)
    {
        if (old) {
            EXPECT_TRUE(old->retired.isEmpty()) << old->retired.join(", ").toStdString();
        }
    }

    // How often the user was told that no instrument is connected.
    int toldGone() const
    {
        int n = 0;
        for (const auto& c : prompt.calls())
            n += c.text == QStringLiteral("No instrument is connected") ? 1 : 0;
        return n;
    }

    CTrelvixApp* app = nullptr;
    CMainFrame* frame = nullptr;
    bool running = false;
    std::function<bool(int)> registerExchanges;   // every object's register exchanges (PoisonComms)
    std::vector<PoisonComms*> built;              // not owned; freed ones are not touched
    std::vector<QPointer<PoisonComms>> graveyard; // released by the frame, kept poisoned
    ScriptedPrompt prompt;
};
