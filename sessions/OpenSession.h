#pragma once
// COpenSession: the "Open Session" browser (template 146, maximised). A folder tree on the left (filled
// when a node opens; pinned or shown on request and hidden again when the mouse moves away), the
// file list on the right (a CSessionList) showing each file of the checked kinds with its sessions'
// dates and counts, the kind boxes below, and buttons that jump to the default folders.
//
// The list and the current folder always agree: a folder change refills the list at once (emptied
// when no kind box is checked), and a folder that does not exist changes neither. OK hands back the
// current folder joined with each marked file row's name.
//
// Rows: per list row a RowRef (m_rows, in step with the list). File rows own their information
// buffer; session rows share the buffer or quick-info block they were made from, so their record
// stays valid as long as the row exists.
//
// Shell services (help topic, service level and features, the language font) go through
// SelectorHost. Thread rule: user-interface thread only.

#include <functional>
#include <memory>
#include <vector>

#include <QDateTime>
#include <QDialog>
#include <QStringList>

#include "sessions/rules/BrowserRules.h"

class CSessionList;
class CSXButton;
class CTitleText;
class QCheckBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class SelectorHost;

class COpenSession : public QDialog
{
    Q_OBJECT
public:
    static constexpr int IDD = 146;
    static constexpr int IDC_LOG_BOX = 1583;
    static constexpr int IDC_TITLE = 1499;
    static constexpr int IDC_GOTO_QRG = 1410;
    static constexpr int IDC_GOTO_QEL = 1001;
    static constexpr int IDC_GOTO_MLG = 1411;
    static constexpr int IDC_GOTO_POCKET = 1663;
    static constexpr int IDC_KEEP_OPEN = 1236;
    static constexpr int IDC_CHANGE_DIR = 1224;
    static constexpr int IDC_TREE = 1114;
    static constexpr int IDC_QRG_BOX = 1104;
    static constexpr int IDC_QEL_BOX = 1106;
    static constexpr int IDC_MLG_BOX = 1105;
    static constexpr int IDC_LIST = 1087;
    static constexpr int IDC_LABEL = 1361;
    static constexpr int IDC_SESSION_INFO = 1667;
    static constexpr int IDC_EMAIL = 1448;
    static constexpr int IDC_OK = 1;
    static constexpr int IDC_CANCEL = 2;
    static constexpr int kHelpTopic = 1;

    // Tree node images: 0 open folder, 1 closed folder, 3 fixed, 4 network, 5 optical, 6 RAM volume,
    // 10 the desktop, 15 the documents folder.
    static constexpr int kImageRole = Qt::UserRole + 1;
    static constexpr int kPathRole = Qt::UserRole + 2;

    enum class RowType
    {
        File,
        QuickSession,  // a session row of a container: `bytes` is its quick-info block
        LegacySession, // a session row of a legacy log: `bytes` the log's information, at `offset`
        Gas
    };
    struct RowRef
    {
        RowType type = RowType::File;
        std::shared_ptr<const QByteArray> bytes;
        qsizetype offset = 0;
    };

    // `now` gives the present time for the age of logs (the clock when not set).
    explicit COpenSession(SelectorHost* host, QWidget* parent = nullptr, std::function<QDateTime()> now = {});
    ~COpenSession() override;

    int exec() override;
    // Start: controls, profile values, tree roots, the start folder (run by exec; tests call it).
    void OnInitDialog();

    int GetResultCount() const { return int(m_resultPaths.size()); }
    QString GetResultPath(int index) const;
    void AddResultPath(const QString& path) { m_resultPaths << path; }

    // The folder the browser starts in: "current open session directory" (default: the session
    // files' folder of the data folder). The classic open-file dialog starts there too.
    static QString StartFolder();
    // Goes to `path` (a folder; "/" separators). A folder that does not exist changes nothing.
    void NavigateTo(const QString& path);
    QString CurrentFolder() const { return m_currentFolder; }

    // ---- Handlers (public for tests).
    void OnGotoDefault(int id);
    void ToggleFolderTree();
    void OnKeepOpen();
    void OnKindBox(int id);
    void OnOK();
    void OnCancel();
    void OnClose();
    void OnListDblClk();
    void OnMouseMovedAway();
    void OnExpandRow(int row, int markBits);
    void CollapseRow(int row);

    // ---- The list.
    void FillFileList(const QString& pattern, bool clearFirst, bool rawLog);
    void RemoveRowsWithSuffix(const QString& extension);
    int ExpandLogRow(int row);
    void ExpandSessionFileRow(int row);
    void ExpandLogSessionRow(int row);
    bool FillLegacyColumns(int row, const QByteArray& buffer, qsizetype offset);
    void PopulateFolderNode(QTreeWidgetItem* node);
    static bool HasSubfolders(const QString& path);

    // ---- File commands (BrowserFileCommands.cpp).
    // The context menu of a right press at `pos` (list viewport) over `row` (-1 for none).
    void OnContextMenu(int row, const QPoint& pos);
    // Runs a context-menu command as if chosen over `row`.
    void RunCommand(int id, int row);
    // The full paths of the selected rows with a name, in list order.
    QStringList SelectedPaths();
    void CopyToClipboard(bool cut);
    void Paste();
    // Delete: the selected files go to the desktop's trash (QFile::moveToTrash), or are deleted where
    // there is none; the user is told which, and where the trash keeps them.
    void DeleteSelected();
    struct DeleteOutcome
    {
        QStringList trashed;  // file names moved to the trash
        QString trashFolder;  // where the trash keeps them
        QStringList deleted;  // file names deleted for want of a trash
        QStringList failures; // full path, line break, why
    };
    static DeleteOutcome MoveToTrashOrDelete(const QStringList& paths);
    // True when the desktop's home trash is there (made when missing) to take files.
    static bool HomeTrashReady();
    // What the user is told of a delete that went through; empty when nothing went.
    static QString DeleteOutcomeText(const DeleteOutcome& outcome);
    void ShowProperties(int row);
    void QelInfo();
    // Export QEL to QR3 Compatible: CExportQR3 with the current folder, then ExportQr3To.
    void OnExportQr3();
    // The QR3 copies of the selected raw logs: `choice` 0 into `folder`, 1 into the private e-mail
    // folder (TrelvixQR3_TMP in the program's temp folder, kept until the program ends because the mail
    // program reads the copies after the launch) and then e-mailed. Returns the copies written.
    QStringList ExportQr3To(int choice, const QString& folder);
    // That private e-mail folder (emptied and removed when the program ends).
    static QString Qr3MailFolder();
    // "Email Selected Files": the rows marked for opening (mark 2) as attachments.
    void OnEmailSelectedFiles();
    // Sends `paths` as the attachments of one message, each named after its last "/".
    void EmailFiles(const QStringList& paths);
    // Shows a self-closing notice ("Export Complete"); tests replace it.
    void SetNoticeHook(std::function<void(const QString&)> hook) { m_notice = std::move(hook); }
    // The refill from the checked kinds (".mlg" first, clearing), then ".csv" when `csv`; the list is
    // emptied when no kind is checked. Paste and Delete refill without ".csv".
    void RefillKinds(bool csv = false);

    CSessionList* List() const { return m_list; }
    QTreeWidget* Tree() const { return m_tree; }
    const std::vector<RowRef>& Rows() const { return m_rows; }
    bool IsTreeShown() const { return m_treeShown; }
    bool IsPinned() const { return m_keepTreeOpen != 0; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void DoLayout();
    void SetFolderCaption(const QString& caption);
    QStringList SelectedNames();
    void SendMail(const QStringList& paths, const QStringList& names);
    void OnTreeSelChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void RefillForFolder();
    void AddRoot(const QString& text, const QString& path, int image);
    void SetNodeImage(QTreeWidgetItem* node, int image);
    void InsertRow(int row, const QString& text, int icon, int state, int indent, const RowRef& ref,
                   const QStringList& columns = {});
    void RemoveRow(int row);
    int InsertGasRows(int row, const QByteArray& quickInfoBlock);
    int InsertLegacyGasRows(int row, const BrowserRules::LegacyRecord& record, bool lelNamed);
    void ReadInfoInto(int& row, const QString& name, bool rawLog);
    void WriteKindsAndFolder();
    void WriteTreeAndInfo();
    QCheckBox* KindBox(const QString& extension) const;
    QDateTime Now() const;

    SelectorHost* m_host;
    std::function<QDateTime()> m_now;
    CTitleText* m_title = nullptr;
    QCheckBox* m_logBox = nullptr;
    QCheckBox* m_qrgBox = nullptr;
    QCheckBox* m_mlgBox = nullptr;
    QCheckBox* m_qelBox = nullptr;
    QCheckBox* m_infoBox = nullptr;
    QLabel* m_label = nullptr;
    QPushButton* m_gotoQel = nullptr;
    QPushButton* m_gotoQrg = nullptr;
    QPushButton* m_gotoMlg = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_email = nullptr;
    QPushButton* m_cancel = nullptr;
    CSXButton* m_keepOpen = nullptr;
    CSXButton* m_changeDir = nullptr;
    QTreeWidget* m_tree = nullptr;
    CSessionList* m_list = nullptr;
    std::vector<RowRef> m_rows;
    QStringList m_resultPaths;
    QString m_currentFolder;
    QString m_desktopPath;
    QString m_documentsPath;
    bool m_treeShown = false;
    int m_keepTreeOpen = 0;
    int m_sessionInfo = 1;
    int m_listTop = 0;
    std::function<void(const QString&)> m_notice;
    QStringList m_cutPaths; // the browser's own Cut: pasting these moves them
    bool m_initialised = false;
    bool m_closing = false;
};
