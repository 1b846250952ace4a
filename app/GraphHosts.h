#pragma once
// The shell's side of what the session windows and sessions ask of it: GraphHost (the session
// document, frame and view) and SessionHost (a session opening and closing its windows), over
// CTrelvixApp and its main frame. The application owns both, installs them at start-up and removes
// them at exit. Thread rule: user-interface thread only.

#include "data/model/SessionHost.h"
#include "graph/GraphHost.h"

class CTrelvixApp;

class AppGraphHost final : public GraphHost
{
public:
    explicit AppGraphHost(CTrelvixApp& app) : m_app(app) {}

    void NoteOpenedFile(const QString& path) override;
    void AddToRecentFiles(const QString& path) override;
    void SetStatusText(int pane, const QString& text) override;
    bool HasServiceFeature(int feature) override;
    int ServiceLevel() override;
    void SetHelpTopic(int topic) override;
    // Drops the document from the open graph documents and its frame from the window list.
    void RemoveGraphDocument(CDocument* document) override;
    QList<QMdiSubWindow*> GraphFrames() override;
    void SetCurrentWindow(QMdiSubWindow* frame) override;
    void ShowSessionSelector() override;
    // The size state of the graph frames, and their arrangement while the graph page is current.
    void SetGraphFrameState(int state) override;
    // Into the main frame's copied-trace slot (CMainFrame::TransferComms).
    void SetCopiedTrace(const boost::shared_ptr<Gas>& gas) override;
    boost::shared_ptr<Gas> CopiedTrace() override;
    // The main frame's m_traceDragFlag and m_traceDragSource.
    bool TraceDragFlag() override;
    QObject* TraceDragSource() override;
    void SetTraceDrag(bool on, QObject* source) override;
    void ApplyLanguageFont(QWidget* window) override;
    // The graph window's test report: the connected unit with the window's response-time results.
    bool ShowTestReport(CGraphView& view) override;
    // The main frame's comms object, toolbar buttons, menu items, commands, graph arrangement and
    // toolbar.
    CCommsBase* Comms() override;
    void ShowToolBarButton(int id, bool shown) override;
    void ShowMenuItem(int id, bool shown) override;
    void RunFrameCommand(int id) override;
    void SetGraphArrange(int arrange) override;
    void LoadMainToolBar(int id) override;
    // Linearisation: the main frame's comms object, and the linearity report window.
    QString ConnectedSerialText() override;
    bool IsUnitConnected() override;
    LinearityReportWindow* CreateLinearityReport(CGraphView& view) override;
    // The production dialogs: step intervals (267), the unit check (268 checking mode), the
    // completion and the final-phase filing, with the shell's linearisation host.
    bool EnterStepIntervals(CGraphView& view, std::array<std::uint16_t, 5>& intervals) override;
    bool CheckUnitLinearisation(CGraphView& view, UnitLinearisation& unit) override;
    void CompleteLinearisation(CGraphView& view) override;
    void FileFinalPhase(CGraphView& view) override;

private:
    CTrelvixApp& m_app;
};

class AppSessionHost final : public SessionHost
{
public:
    explicit AppSessionHost(CTrelvixApp& app) : m_app(app) {}

    bool OpenSessionFile(const boost::shared_ptr<Session>& session, const QString& path,
                         bool withWindow) override;
    void OpenSessionWindow(const boost::shared_ptr<Session>& session) override;
    // The normal close of the view's MDI child (its save question included).
    bool CloseFrame(QObject* view) override;
    void RemoveFromWindowList(QObject* view) override;

private:
    CTrelvixApp& m_app;
};
