#pragma once
// CSessionSelector: the session selector page (form 107). A tree-like list of the logs in the selector
// document, each followed by its sessions and, on request, each session by its gases. Ticked sessions
// are shown in graph windows (Show Session); unticked ones are closed. It is also the window the comms
// object and the log parsers report to at the end of a download: it saves the raw file, starts the
// parser, lists the result and opens sessions as "File"/"Open QEL Options" says.
//
// Rows: per list row a child count (m_childCounts: a log row's session rows, a session row's gas rows
// shown, 0 for a gas row) and the row's object (m_rowObjects: its Log, Session or Gas).
// A session row's mark means "wanted open" and drives the session's open state (0 closed, 1 to be
// opened, 2 open, 3 to be closed).
//
// Registered messages: "Comms Finished", "Comms Failed", "Log Process Finished" (payload = the Log,
// which the view takes over), "Log Process Failed" (wParam = code).
// Shell services go through SelectorHost; session windows through SessionHost.
// Thread rule: user-interface thread only.

#include <cstdint>
#include <vector>

#include <QWidget>
#include <boost/weak_ptr.hpp>

#include "data/logs/Log.h"
#include "platform/RegisteredMessage.h"

class CSessionList;
class CSessionSelectorDoc;
class CTitleText;
class QPushButton;
class SelectorHost;

class CSessionSelector : public QWidget, public MessageReceiver
{
    Q_OBJECT
public:
    static constexpr int IDD = 107;
    static constexpr int IDC_OPEN = 1519;
    static constexpr int IDC_CLEAR = 1001;
    static constexpr int IDC_SHOW = 1006;
    static constexpr int IDC_JOIN = 1590;
    static constexpr int IDC_TITLE = 1498;
    static constexpr int IDC_LIST = 1087;
    static constexpr int kHelpTopic = 2;
    static constexpr int kToolBar = 214;

    // One row's object: exactly one of the three is set.
    struct RowObject
    {
        LogPtr log;
        SessionPtr session;
        GasPtr gas;
    };

    CSessionSelector(CSessionSelectorDoc* doc, SelectorHost* host, QWidget* parent = nullptr);
    ~CSessionSelector() override;

    void OnInitialUpdate();
    void OnActivateView(bool activate);
    void UpdateButtonsAndLogMarks();

    // Handlers (public for the frame and for tests).
    void OnLogProcessFinished(const LogPtr& log);
    void OnLogProcessFailed(WPARAM_T code);
    void OnCommsFinished();
    void OnCommsFailed(WPARAM_T code);
    void OnShowSession();
    // Makes the graph window that holds `view` the active one, in front of the others (no window:
    // nothing happens).
    void BringWindowForward(QObject* view);
    // Join Sessions (button 1590): the open logger sessions chained into one, shown in a graph window.
    void OnJoinSessions();
    void OnClearSessionList();
    void OnOpenButton();
    // File Open (57601, and the Open.... button): the browser or the classic dialog, then each picked
    // file by its ending (SelectorFileOpen.cpp).
    void OnFileOpen();
    // The classic dialog's filter, in Qt's form (untranslated).
    static QString ClassicOpenFilter();
    // A file the list shows once: the row of the log read from the file at `path` (the same file on
    // disk, however the path is written), or -1.
    int ListedLogRow(const QString& path) const;
    // Selects (and shows) the row of the listed log of the file at `path`; false when none is listed.
    bool SelectListedFile(const QString& path);
    // True when `a` and `b` name one file: the same text, or the same file on disk.
    static bool SameFile(const QString& a, const QString& b);
    void OnMarkChanged(int row, int value);
    void OnExpandRow(int row, int bits);
    void OnCollapseRow(int row);
    void OnListClick();
    void OnListDoubleClick();
    void OnSize();

    CSessionList* List() const { return m_list; }
    CSessionSelectorDoc* Document() const { return m_doc; }
    const std::vector<std::uint32_t>& ChildCounts() const { return m_childCounts; }
    const std::vector<RowObject>& RowObjects() const { return m_rowObjects; }

    // Row texts, as pure rules.
    static QString LogRowText(const Log& log);
    static QString DateText(const OleDateTime& t);
    // The number of set bits of a session's error flags.
    static int ErrorCount(std::uint32_t flags);

    LPARAM_T onRegisteredMessage(const RegisteredMessage& message) override;

signals:
    // The Open.... button: the selector's File Open.
    void fileOpenRequested();

protected:
    void customEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void insertRow(int row, const QString& text, int icon, int state, int indent, const RowObject& object,
                   std::uint32_t childCount, const QStringList& columns = {});
    void removeRow(int row);
    void InsertSessionRows(int row, const LogPtr& log);
    void InsertGasRows(int row, const SessionPtr& session);
    void RemoveChildRows(int row);
    void selectRow(int row);
    void openWanted(const SessionPtr& s);
    // Row marks from the sessions' open states; gas rows and log rows without a source name unmarked.
    void refreshMarks();
    bool anyWantedOpen() const;
    bool anyOpen() const;
    // Show Session's work: every ticked session's window opened, every unticked one's closed.
    // True when a ticked session could not be shown (its row is unticked).
    bool showSessions();
    // A download broken off part way: when the document's raw data is this download's buffer, saved
    // as a file, and stops before the end of its log, the user is told where that part was kept and
    // that it is not the whole log (once per download).
    void TellOfKeptPart();
    // A log read from an image that stops before the end of its log: the user is told that its file
    // does not hold the whole log.
    static void TellCutShort(const Log& log);

    CSessionSelectorDoc* m_doc;
    SelectorHost* m_host;
    CTitleText* m_title = nullptr;
    CSessionList* m_list = nullptr;
    QPushButton* m_show = nullptr;
    QPushButton* m_join = nullptr;
    QPushButton* m_open = nullptr;
    QPushButton* m_clear = nullptr;
    QPoint m_showCorner;
    std::vector<std::uint32_t> m_childCounts;
    std::vector<RowObject> m_rowObjects;
    int m_classicOpen = 0;
    bool m_building = false; // Show Session is opening windows
    boost::weak_ptr<QByteArray> m_toldOfKept; // the download buffer whose kept part was told
};
