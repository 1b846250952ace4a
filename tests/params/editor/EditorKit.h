#pragma once
// Test kit for the parameter editor: a recording comms object whose requests are accepted or refused
// from a queue and answered by the test (the target filled, then "Comms Finished" or "Comms Failed"
// posted and delivered), a recording shell host, and a page that refuses to be left on demand.
#include <deque>
#include <vector>

#include <QCoreApplication>
#include <QStringList>
#include <boost/make_shared.hpp>

#include "comms/CommsBase.h"
#include "params/ConfigHost.h"
#include "params/sheet/ConfigPage.h"
#include "platform/RegisteredMessage.h"
#include "tables/AppMessages.h"

struct EditorRequest
{
    QString kind; // "Read", "Write", "ClearLog"
    int option = -1;
    QByteArray data; // what a write sent
};

class RecordingComms : public CCommsBase
{
public:
    std::vector<EditorRequest> requests;
    std::deque<bool> accepts; // the next requests' answers; empty: accepted
    boost::shared_ptr<QByteArray> readTarget;
    QObject* requester = nullptr;
    int backToListening = 0;
    int noComms = 0;
    int modelCode = 0;

    // A connected unit of `deviceType` (`model` its model code).
    void Connect(int deviceType, int model = 0)
    {
        SetDeviceType(deviceType);
        modelCode = model;
        SetMode(comms::COMMSMODE_CONNECTED);
    }
    void Listen() { SetMode(comms::COMMSMODE_LISTENING); }
    int GetModelCode() override { return modelCode; }

    bool ReadParameters(QObject* r, const boost::shared_ptr<QByteArray>& target, int option) override
    {
        requests.push_back({QStringLiteral("Read"), option, {}});
        readTarget = target;
        requester = r;
        return next();
    }
    bool WriteParameters(QObject* r, const boost::shared_ptr<QByteArray>& data, int option) override
    {
        requests.push_back({QStringLiteral("Write"), option, data ? *data : QByteArray()});
        requester = r;
        return next();
    }
    bool ClearLog(QObject* r) override
    {
        requests.push_back({QStringLiteral("ClearLog"), -1, {}});
        requester = r;
        return next();
    }

    // "Comms Finished" to the last requester; a read's target gets `bytes` first.
    void Finish(const QByteArray& bytes = {})
    {
        if (readTarget && !requests.empty() && requests.back().kind == QStringLiteral("Read"))
            *readTarget = bytes;
        PostRegisteredMessage(requester, msg::CommsFinished);
        QCoreApplication::sendPostedEvents();
    }
    void Fail(int code)
    {
        PostRegisteredMessage(requester, msg::CommsFailed, WPARAM_T(code));
        QCoreApplication::sendPostedEvents();
    }
    QStringList Kinds() const
    {
        QStringList out;
        for (const EditorRequest& r : requests)
            out << r.kind + QString::number(r.option);
        return out;
    }

private:
    bool next()
    {
        if (accepts.empty())
            return true;
        const bool a = accepts.front();
        accepts.pop_front();
        return a;
    }
};

class RecordingConfigHost : public ConfigHost
{
public:
    RecordingComms* comms = nullptr;
    QObject* mainFrame = nullptr;
    bool trayMode = false;
    bool pageShown = true;
    int serviceFeatures = 0; // bit n: feature n
    int closed = 0;
    int hidden = 0;
    int helpTopic = -1;
    std::vector<bool> navigation;
    QStringList selfClosing;
    QString dataFolder;

    CCommsBase* Comms() override { return comms; }
    QObject* MainFrameWindow() override { return mainFrame; }
    bool IsTrayMode() override { return trayMode; }
    void HideMainWindow() override { ++hidden; }
    void SetHelpTopic(int topic) override { helpTopic = topic; }
    void EnableNavigation(bool enable) override { navigation.push_back(enable); }
    void CloseConfigPage() override { ++closed; }
    bool IsConfigPageShown() override { return pageShown; }
    bool HasServiceFeature(int feature) override { return (serviceFeatures >> feature) & 1; }
    QString DataFolder() override { return dataFolder; }
    void ShowSelfClosingMessage(QWidget*, const QString& text) override { selfClosing << text; }
    void Pause(int) override {}
};

// Records "Tray Menu Option".
class TrayRecorder : public QObject, public MessageReceiver
{
public:
    std::vector<int> options;
    LPARAM_T onRegisteredMessage(const RegisteredMessage& m) override
    {
        if (m.id == msg::TrayMenuOption)
            options.push_back(int(m.wParam));
        return 0;
    }

protected:
    void customEvent(QEvent* e) override { dispatchRegistered(e); }
};

// A main page that refuses to be left while `refuse` is set, and counts the protocol's calls.
class RefusingPage : public CConfigMain
{
public:
    RefusingPage() : CConfigMain(159, QStringLiteral("Main")) {}
    bool refuse = false;
    int activations = 0;
    int leaves = 0;
    void OnSetActive() override { ++activations; }
    bool OnKillActive() override
    {
        ++leaves;
        return !refuse;
    }
};
