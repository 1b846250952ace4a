#pragma once
// Test kit for the comms bar: a recording listener, a recording shell host, and a transport whose
// steps are counted and whose requests follow the request contract.
#include <QCoreApplication>
#include <QString>
#include <boost/make_shared.hpp>
#include <functional>
#include <ostream>
#include <vector>

#include "comms/CommsBase.h"
#include "comms/CommsHost.h"
#include "platform/RegisteredMessage.h"
#include "tables/AppMessages.h"

// One delivered message, in the order of delivery across all recorders.
struct Heard
{
    QString who;
    QString message;
    WPARAM_T wParam = 0;
    LPARAM_T lParam = 0;
    boost::shared_ptr<void> payload;
    bool operator==(const Heard& o) const
    {
        return who == o.who && message == o.message && wParam == o.wParam && lParam == o.lParam;
    }
};

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

inline void PrintTo(const Heard& h, std::ostream* os)
{
    *os << h.who.toStdString() << ":" << h.message.toStdString() << "(" << h.wParam << "," << h.lParam << ")";
}

inline std::vector<Heard>& Journal()
{
    static std::vector<Heard> journal;
    return journal;
}

class Recorder : public QObject, public MessageReceiver
{
public:
    explicit Recorder(QString name) : m_name(std::move(name)) {}
    LPARAM_T onRegisteredMessage(const RegisteredMessage& m) override
    {
        Journal().push_back({m_name, RegisteredMessageName(m.id), m.wParam, m.lParam, m.payload});
        if (onMessage)
            onMessage(m);
        return 0;
    }
    std::function<void(const RegisteredMessage&)> onMessage;

protected:
    void customEvent(QEvent* e) override { dispatchRegistered(e); }

private:
    QString m_name;
};

// Delivers every posted message and returns the journal since the last call.
inline std::vector<Heard> Deliver()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    std::vector<Heard> out;
    out.swap(Journal());
    return out;
}

// Delivers every posted message and returns what `who` heard of it.
inline std::vector<Heard> DeliverHeardBy(const QString& who)
{
    std::vector<Heard> out;
    for (const Heard& h : Deliver())
        if (h.who == who)
            out.push_back(h);
    return out;
}

inline Heard H(const char* who, const char* message, WPARAM_T w = 0)
{
    return {QString::fromLatin1(who), QString::fromLatin1(message), w, 0, {}};
}

class FakeHost : public CommsHost
{
public:
    QObject* mainFrame = nullptr;
    QObject* selectorView = nullptr;
    bool trayMode = false;
    int errorFlags = 0;
    std::vector<int> createdKinds;
    std::vector<bool> linkControlShown;
    int preferences = 0;
    int selectorShown = 0;
    int savedLogs = 0;
    QStringList connectionLog;

    QObject* MainFrame() override { return mainFrame; }
    bool IsTrayMode() override { return trayMode; }
    void CreateComms(int kind) override { createdKinds.push_back(kind); }
    void ShowStartPageLinkControl(bool show) override { linkControlShown.push_back(show); }
    void OnPreferences() override { ++preferences; }
    void ShowSessionSelector() override { ++selectorShown; }
    QObject* SessionSelectorView() override { return selectorView; }
    void LogConnection(const QString& line) override { connectionLog << line; }
    void SaveLogAsContainer(const boost::shared_ptr<Log>&) override { ++savedLogs; }
    int LogErrorFlags(const boost::shared_ptr<Log>&) override { return errorFlags; }
};

// A transport for the tests: a connected unit of a chosen type, one kind of request (a parameter
// read), and counters for every step the tick runs.
class TestComms : public CCommsBase
{
public:
    int sendCommands = 0, resends = 0, polls = 0, identifySteps = 0, keepAliveSent = 0, keepAliveChecked = 0;
    int readPortCalls = 0, reopened = 0, lastReopenPort = -1, readSteps = 0, cancelOps = 0, disconnects = 0;
    int clearLogs = 0;
    QObject* clearLogRequester = nullptr;
    // Resends after which a command times out and runs the Cancel handling, as the serial comms does.
    int resendLimit = 3;
    std::function<void()> onReadStep;

    void SetType(int deviceType) { SetDeviceType(deviceType); }
    void SetModel(int modelCode) { SetModelCode(modelCode); }
    void ForceMode(int mode) { SetMode(mode); }
    void Finish() { FinishRequest(); }
    void Fail(int code) { FailRequest(code); }
    void ShowStatus(const QString& text) { SetStatusText(text); }
    void RunTimer() { StartTickTimer(); }
    void HaltTimer() { StopTickTimer(); }
    bool Receive(const QByteArray& bytes) { return AppendReceived(bytes); }
    qsizetype ReceivedCount() const { return Received().size(); }

    bool ReadParameters(QObject* requester, const boost::shared_ptr<QByteArray>& target, int option) override
    {
        if (GetMode() != comms::COMMSMODE_CONNECTED || !target)
            return false;
        SetTarget(target);
        BeginRequest(requester, comms::COMMSMODE_READ_PARAMS);
        SetBusy(true);
        return true;
    }
    bool ClearLog(QObject* requester) override
    {
        ++clearLogs;
        clearLogRequester = requester;
        return true;
    }
    bool Connect() override
    {
        SetMode(comms::COMMSMODE_IDENTIFYING);
        ResetCommandTicks();
        return true;
    }
    bool Disconnect() override
    {
        ++disconnects;
        BackToListening();
        return true;
    }
    bool CancelOperation() override
    {
        ++cancelOps;
        FailRequest(0); // the link answers its own cancel too; nobody is left to hear it
        return true;
    }
    QString GetSerialNumberText() override { return QStringLiteral("12345"); }
    QString GetModelName() override { return QStringLiteral("QR K7"); }
    bool SendCommand(bool fresh) override
    {
        ++sendCommands;
        if (!fresh && ++resends > resendLimit) {
            resends = 0;
            AbortOperation();
        }
        return true;
    }
    void ReadPort() override { ++readPortCalls; }
    void OpenPort(int port) override
    {
        ++reopened;
        lastReopenPort = port;
    }
    void PollListening() override { ++polls; }
    void OnIdentifyReply() override { ++identifySteps; }
    void SendKeepAlive() override { ++keepAliveSent; }
    void CheckKeepAlive() override { ++keepAliveChecked; }
    void StepReadParameters() override
    {
        ++readSteps;
        if (onReadStep)
            onReadStep();
    }
};

// A stand-in for a Log: the bar only carries and hands on its pointer, never looks inside.
inline boost::shared_ptr<Log> StandInLog()
{
    struct Token
    {
        int unused = 0;
    };
    auto owner = boost::make_shared<Token>();
    return boost::shared_ptr<Log>(owner, reinterpret_cast<Log*>(owner.get()));
}
