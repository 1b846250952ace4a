#pragma once
// The low-range linearisation's view of the shell (LinearisationHost): the main frame's comms object
// and copied-gas slot, and the application's session windows.
// Thread rule: user-interface thread only.

#include "app/AppHosts.h"
#include "app/MainFrame.h"
#include "app/TrelvixApp.h"
#include "service/production/LinearisationHost.h"

class AppLinearisationHost final : public LinearisationHost
{
public:
    explicit AppLinearisationHost(CTrelvixApp& app) : m_app(app), m_shell(app) {}

    CCommsBase* Comms() override { return m_shell.Comms(); }
    boost::shared_ptr<Gas> CopiedTrace() override
    {
        CMainFrame* frame = m_app.GetMainFrame();
        return frame ? frame->GetComms() : boost::shared_ptr<Gas>();
    }
    void OpenSessionWindow(const boost::shared_ptr<Session>& session) override
    {
        m_app.OpenSessionWindow(session);
    }
    bool OpenSessionFile(const boost::shared_ptr<Session>& session, const QString& path) override
    {
        return m_app.OpenSessionFile(session, path, true);
    }

private:
    CTrelvixApp& m_app;
    AppStartPageHost m_shell;
};
