#pragma once
// What the session window (document, frame, view) asks of the application and its main frame. The
// shell implements it (app/AppHosts.cpp) and installs it at start-up; tests install a fake. With
// nothing installed the requests are dropped and the queries answer their neutral value.
// Thread rule: user-interface thread only.

#include <array>
#include <cstdint>

#include <boost/shared_ptr.hpp>

#include <QList>
#include <QString>

class Gas;
class CCommsBase;
class CDocument;
class LinearityReportWindow;
class CGraphView;
class QMdiSubWindow;
class QObject;
class QWidget;

class GraphHost
{
public:
    virtual ~GraphHost() = default;

    // After a session file was opened: the shell's opened-file note and the recent-file list.
    virtual void NoteOpenedFile(const QString& path) = 0;
    virtual void AddToRecentFiles(const QString& path) = 0;
    // Status-bar pane `pane` of the main frame.
    virtual void SetStatusText(int pane, const QString& text) = 0;
    // The application's service level allows `feature`.
    virtual bool HasServiceFeature(int feature) = 0;
    virtual int ServiceLevel() = 0;
    virtual void SetHelpTopic(int topic) = 0;

    // Closing a session window: drop `document` from the open graph documents; the frames of those
    // that remain, in opening order.
    virtual void RemoveGraphDocument(CDocument* document) = 0;
    virtual QList<QMdiSubWindow*> GraphFrames() = 0;
    // Makes `frame` the main frame's current window.
    virtual void SetCurrentWindow(QMdiSubWindow* frame) = 0;
    // The last session window closed: the session selector page comes back (current page 2, window
    // list cleared, the application's "Session Selector" command).
    virtual void ShowSessionSelector() = 0;
    // Size state of the graph frames (0 minimised, 1 maximised, 2 restored) and their arrangement.
    virtual void SetGraphFrameState(int state) = 0;
    // The main frame's copied-trace slot takes `gas` (a copy of a visible trace), replacing what it
    // held. The default keeps nothing.
    virtual void SetCopiedTrace(const boost::shared_ptr<Gas>& gas) { (void)gas; }
    // What the slot holds (null when empty).
    virtual boost::shared_ptr<Gas> CopiedTrace() { return {}; }
    // The main frame's trace drag: its paste flag and the chart where the drag began (null when
    // none). A graph view sets both when a drag-copy starts and clears them when it ends.
    virtual bool TraceDragFlag() { return false; }
    virtual QObject* TraceDragSource() { return nullptr; }
    virtual void SetTraceDrag(bool on, QObject* source)
    {
        (void)on;
        (void)source;
    }
    // The language's dialog font on `window` and its children (the graph dialogs when they open).
    virtual void ApplyLanguageFont(QWidget* window) { (void)window; }
    // The graph window's test report command (the report with this window's response-time results).
    // False when the shell has no test report: the command goes on to the main frame.
    virtual bool ShowTestReport(CGraphView& view)
    {
        (void)view;
        return false;
    }

    // The main frame's comms object; null without one.
    virtual CCommsBase* Comms() { return nullptr; }
    // Shows or hides the main toolbar's button of command `id`; the menu item stays.
    virtual void ShowToolBarButton(int id, bool shown)
    {
        (void)id;
        (void)shown;
    }
    // Takes the item of command `id` out of the session window's menu (false) or puts it back (true).
    // The menu is shared by every session window, so an item one window takes out comes back for the
    // next window whose rule shows it.
    virtual void ShowMenuItem(int id, bool shown)
    {
        (void)id;
        (void)shown;
    }
    // The main frame runs its own command `id` (the window arrangement commands).
    virtual void RunFrameCommand(int id) { (void)id; }
    // The arrangement the graph page restores: 0 tiled, 1 cascaded, 2 maximised.
    virtual void SetGraphArrange(int arrange) { (void)arrange; }
    // The main frame loads toolbar `id` (215 becomes 281 where service feature 7 is granted).
    virtual void LoadMainToolBar(int id) { (void)id; }
    // ---- Linearisation (the production dialogs of the service layer). The defaults answer as a
    // shell without them: no unit, Cancel, nothing done.
    // The connected unit's serial-number text ("QR" and the number); empty when none is connected.
    virtual QString ConnectedSerialText() { return {}; }
    virtual bool IsUnitConnected() { return false; }
    // The step-interval dialog preset with `intervals` (seconds); true on OK with the typed ones.
    virtual bool EnterStepIntervals(CGraphView& view, std::array<std::uint16_t, 5>& intervals)
    {
        (void)view;
        (void)intervals;
        return false;
    }
    // What the unit holds of its linearisation, read and checked by the completion dialog in its
    // checking mode: the five applied levels and the cal gas (display units), the phase (0 second,
    // 1 final) and, when `factorsRead`, the five factors the unit holds (32768 = 1.0), from which the
    // phase was judged.
    struct UnitLinearisation
    {
        std::array<float, 5> levels{};
        float calGas = 0.0f;
        int phase = 0;
        std::array<float, 5> factors{};
        bool factorsRead = false;
    };
    // True on OK with `unit` filled; false when the dialog ended otherwise (nothing to do).
    virtual bool CheckUnitLinearisation(CGraphView& view, UnitLinearisation& unit)
    {
        (void)view;
        (void)unit;
        return false;
    }
    // The write prompt's OK: the factors checked, written to the unit and the run filed.
    virtual void CompleteLinearisation(CGraphView& view) { (void)view; }
    // The final phase after the results are labelled: the run joined to the unit's incomplete log.
    virtual void FileFinalPhase(CGraphView& view) { (void)view; }
    // The linearity report window of `view`, made hidden as a child of it; null when the shell has none
    // (the view then keeps the report alone).
    virtual LinearityReportWindow* CreateLinearityReport(CGraphView& view)
    {
        (void)view;
        return nullptr;
    }

    static GraphHost* current();
    // Installs `host` (not owned; null removes it). Returns the previous one.
    static GraphHost* install(GraphHost* host);
};
