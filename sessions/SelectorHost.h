#pragma once
// What the session selector asks of the application shell. The application implements it and hands
// it to the selector's template at start-up; tests pass a fake. Every call may be answered "nothing"
// (null, empty): the selector then does without.
//
// Session windows (open, close) go through SessionHost (data/model/SessionHost.h).
// Thread rule: user-interface thread only.

#include <boost/shared_ptr.hpp>

#include <QByteArray>
#include <QString>

class CCommsBase;
class QWidget;

class SelectorHost
{
public:
    virtual ~SelectorHost() = default;

    // The owner of message boxes and dialogs (the main window); may be null.
    virtual QWidget* MainWindow() = 0;
    // The connected unit's serial-number text (the main frame's comms object); empty without one.
    virtual QString SerialNumberText() = 0;
    // The selector page comes forward.
    virtual void ShowSelectorPage() = 0;

    // ---- Used by the selector view.
    // The graph page (the graph windows) comes forward.
    virtual void ShowGraphPage() {}
    // The start page comes forward.
    virtual void ShowStartPage() {}
    // The main window's Close All command (32839): every graph window is asked to close.
    virtual void CloseAllWindows() {}
    // The graph window `frame` becomes the current one of the main window's window list (its Window
    // menu and Back/Forward) and comes to the front, active.
    virtual void BringWindowForward(QWidget* frame) { (void)frame; }
    // The main frame's comms object; null without one.
    virtual CCommsBase* Comms() { return nullptr; }
    // The main frame's buffer that receives a link download.
    virtual boost::shared_ptr<QByteArray> DownloadBuffer() { return {}; }
    // The main frame's help topic and main toolbar.
    virtual void SetHelpTopic(int topic) { (void)topic; }
    virtual void LoadMainToolBar(int resourceId) { (void)resourceId; }
    // The program font of the user-interface language on `window` and its children.
    virtual void ApplyLanguageFont(QWidget* window) { (void)window; }

    // ---- Used by the session browser.
    // The application's service level (999 shows the browser's "without information" box) and
    // whether a service feature is granted (feature 1: .csv files and every 5300 gas are listed).
    virtual int ServiceLevel() { return 0; }
    virtual bool HasServiceFeature(int feature)
    {
        (void)feature;
        return false;
    }
    // The test report in its file mode (`mode` 0) on a unit's parameter image (QEL INFO). Unset, it
    // does nothing.
    virtual void ShowTestReport(const QByteArray& image, int mode)
    {
        (void)image;
        (void)mode;
    }
};
