/*
 * Lets start-page tests drive the page with no device attached. FakeComms records each request in
 * call order and keeps only the latest date or reply buffer. A test then answers by filling that
 * buffer and posting "Comms Finished", or "Comms Failed", to the last requester, delivering it
 * before the call returns. FakeStartHost hands the page its comms object, windows and a fixed
 * clock, and logs each host call as text. A request must come before its answer, because each
 * answer goes to requests.back().
 */
#pragma once
// Test kit for the start page: a fake comms object that records the page's requests and answers them
// as a comms object would (target filled, then "Comms Finished" posted), a recording host, and a
// recording service page.
#include <QCoreApplication>
#include <QLabel>
#include <QStringList>
#include <boost/make_shared.hpp>
#include <vector>

#include "app/StartPageHost.h"
#include "comms/CommsBase.h"
#include "platform/RegisteredMessage.h"
#include "tables/AppMessages.h"

// One entry per request. The request bytes are filled only for "Registers"; the other kinds leave
// them empty.
struct CommsRequest
{
    QString kind; // "ReadClock", "ReadUserCalDate", "ReadFactoryCalDate", "Registers", "ClearLog"
    QObject* requester = nullptr;
    QByteArray request;
};

class FakeComms : public CCommsBase
{
public:
    std::vector<CommsRequest> requests;
    // These hold only the most recent target. A second date or register request made before the
    // first is answered replaces it, so an answer always lands in the newest buffer.
    boost::shared_ptr<OleDateTime> dateTarget;
    boost::shared_ptr<QByteArray> replyTarget;
    // Every request method returns this. Setting it to false makes the page see a refused request,
    // which is still recorded.
    bool accept = true;
    int linkState = 0;
    QString serial = QStringLiteral("12345");

    void SetType(int deviceType) { SetDeviceType(deviceType); }
    void SetBarText(const QString& text) { SetStatusText(text); }
    // A port or relay problem the bar names by itself ("COM3 in use by process 42 (minicom)").
    void SetBarProblem(const QString& text) { SetProblemStatusText(text); }
    void SetUnitConnected(bool connected)
    {
        SetMode(connected ? comms::COMMSMODE_CONNECTED : comms::COMMSMODE_LISTENING);
    }

    int GetLinkState() override { return linkState; }
    QString GetSerialNumberText() override { return serial; }
    bool ReadClock(QObject* r, const boost::shared_ptr<OleDateTime>& d) override
    {
        return date("ReadClock", r, d);
    }
    bool ReadUserCalDate(QObject* r, const boost::shared_ptr<OleDateTime>& d) override
    {
        return date("ReadUserCalDate", r, d);
    }
    bool ReadFactoryCalDate(QObject* r, const boost::shared_ptr<OleDateTime>& d) override
    {
        return date("ReadFactoryCalDate", r, d);
    }
    bool SendRequestRaw(QObject* r, const QByteArray& request,
                        const boost::shared_ptr<QByteArray>& reply) override
    {
        // Every raw request is recorded as "Registers", whatever its bytes say.
        requests.push_back({QStringLiteral("Registers"), r, request});
        replyTarget = reply;
        return accept;
    }
    bool ClearLog(QObject* r) override
    {
        requests.push_back({QStringLiteral("ClearLog"), r, {}});
        return accept;
    }

    // The last request's answer: its date, then "Comms Finished" to the requester, delivered.
    void AnswerDate(const OleDateTime& d)
    {
        *dateTarget = d;
        // Writes through dateTarget, so a date request must have been made first; the message goes
        // to whoever asked last, even if that was a different kind of request.
        finish();
    }
    void AnswerReply(const QByteArray& reply)
    {
        *replyTarget = reply;
        finish();
    }
    // The last request failed: "Comms Failed" (0) to the requester, delivered.
    void AnswerFailed()
    {
        PostRegisteredMessage(requests.back().requester, msg::CommsFailed);
        // Delivers the posted message at once, so the page's reaction is visible on the test's
        // next line without running an event loop.
        QCoreApplication::sendPostedEvents();
    }
    QStringList Kinds() const
    {
        QStringList out;
        for (const CommsRequest& r : requests)
            out << r.kind;
        return out;
    }

private:
    bool date(const char* kind, QObject* r, const boost::shared_ptr<OleDateTime>& d)
    {
        requests.push_back({QString::fromLatin1(kind), r, {}});
        dateTarget = d;
        return accept;
    }
    void finish()
    {
        PostRegisteredMessage(requests.back().requester, msg::CommsFinished);
        QCoreApplication::sendPostedEvents();
    }
};

// Counts "Quorel Connect Finished".
class FakeServicePage : public QObject, public MessageReceiver
{
public:
    int connectFinished = 0;
    LPARAM_T onRegisteredMessage(const RegisteredMessage& m) override
    {
        // Only a message whose wParam and lParam are both zero is counted; the same id with any
        // other parameters is ignored.
        if (m.id == msg::QuorelConnectFinished && m.wParam == 0 && m.lParam == 0)
            ++connectFinished;
        return 0;
    }

protected:
    // Posted registered messages arrive as custom events and are routed here to
    // onRegisteredMessage.
    void customEvent(QEvent* e) override { dispatchRegistered(e); }
};

class FakeStartHost : public StartPageHost
{
public:
    CCommsBase* comms = nullptr;
    QObject* mainFrame = nullptr;
    QObject* servicePage = nullptr;
    // A fixed time, so checks that depend on dates, such as calibration warnings, give the same
    // result on every run.
    OleDateTime now = OleDateTime(2026, 6, 15, 12, 0, 0);
    // Only the void actions are logged; the getters and calibration warnings leave no entry here.
    QStringList calls; // every call, "Name(arg)"
    struct CalWarning
    {
        QString text;
        int kind;
    };
    std::vector<CalWarning> calWarnings;

    CCommsBase* Comms() override { return comms; }
    QObject* MainFrameWindow() override { return mainFrame; }
    void SetCommsOperation(int op) override { calls << QStringLiteral("SetCommsOperation(%1)").arg(op); }
    void LoadMainToolBar(int id) override { calls << QStringLiteral("LoadMainToolBar(%1)").arg(id); }
    void SetHelpTopic(int topic) override { calls << QStringLiteral("SetHelpTopic(%1)").arg(topic); }
    void CloseMainWindow() override { calls << QStringLiteral("CloseMainWindow()"); }
    void ApplyLanguageFont(QWidget*) override { calls << QStringLiteral("ApplyLanguageFont()"); }
    void DownloadLog(int flag) override { calls << QStringLiteral("DownloadLog(%1)").arg(flag); }
    void ShowConfigPage(int flag) override { calls << QStringLiteral("ShowConfigPage(%1)").arg(flag); }
    void LoadRemoteFiles(int flag) override { calls << QStringLiteral("LoadRemoteFiles(%1)").arg(flag); }
    void PostFileOpenToSessionSelector() override { calls << QStringLiteral("FileOpenToSessionSelector()"); }
    void PostFileOpenToConfig() override { calls << QStringLiteral("FileOpenToConfig()"); }
    void ShowSessionSelector() override { calls << QStringLiteral("ShowSessionSelector()"); }
    QObject* ServicePageView() override { return servicePage; }
    void RunSetTimeDialog(QWidget*) override { calls << QStringLiteral("RunSetTimeDialog()"); }
    void RunCalibrationWarning(const QString& text, int kind) override
    {
        calWarnings.push_back({text, kind});
    }
    OleDateTime Now() override { return now; }
    // File names whose deletion fails, as a locked or protected file's would.
    QStringList undeletable;
    bool RemoveFile(const QString& path) override
    {
        // Matching on "/" plus the name means "a.log" blocks ".../a.log" but not ".../ba.log".
        // Paths that match nothing fall through to the host's real removal.
        for (const QString& name : undeletable)
            if (path.endsWith(QLatin1Char('/') + name))
                return false;
        return StartPageHost::RemoveFile(path);
    }
};
