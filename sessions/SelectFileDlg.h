#pragma once
// CSelectFileDlg: dialog 478 "Select Data File", the telemetry FTP browser. It lists the unit folders
// of the server, a unit's data files (".log"), fetches one data file and the unit's configuration
// files into the program's temp folder, shows a unit's text logs and deletes data files on the server.
// (The unit's online parameters and its position on a map are not built yet: buttons 1944 and 1979
// are hidden.)
//
// Results of DoModal: kIdOk when a data file arrived whole (ChosenFileName(), in the temp folder with
// the unit's ".cfg" files); kIdCancel for "Cancel" and for a transfer that failed or was cancelled
// (its partial file removed) or a first listing whose wait was cancelled; 0 when the first listing
// failed.
//
// Any FTP error: the connection is closed, its message shown, and the next action connects again.
// Every FTP action (listings, the data-file transfer, text logs, settings files, deletes, uploads) runs
// on a worker thread behind the please-wait box with Cancel (FtpWait.h); Cancel stops the action,
// closes the connection and leaves the browser as it was. Files over their caps (TlmFtpRules.h) and
// listings over 16 MiB are refused with a message.
//
// Controls: 1 "Open Tlm Data File", 2 "Cancel", 1916 listing pattern, 1917 list (sorted; item data 1
// for "[..]" and folders, 0 for data files), 1925 "View LOG.TXT", 1927 status line, 1944 "Online
// Parameters", 1979 "Locate Quorel Tlm", 1980 "Delete Data Files".

#include <functional>
#include <memory>

#include <QDialog>
#include <QStringList>

#include "data/params/CorvelleHWConfigBlock.h"
#include "data/params/CorvelleOpInfoBlock.h"
#include "data/params/CorvelleUserBlock.h"
#include "data/params/TlmCommsBlock.h"
#include "sessions/FtpWait.h"

class FileMan;
class TelemetrySettingsHost;

class FtpConnection;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

class CSelectFileDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kDialogId = 478;
    static constexpr int kIdOk = 1;
    static constexpr int kIdCancel = 2;
    static constexpr int kOpen = 1;
    static constexpr int kCancel = 2;
    static constexpr int kPattern = 1916;
    static constexpr int kList = 1917;
    static constexpr int kViewLog = 1925;
    static constexpr int kStatus = 1927;
    static constexpr int kOnlineParameters = 1944;
    static constexpr int kLocate = 1979;
    static constexpr int kDeleteFiles = 1980;
    // Item data of list entries (Qt::UserRole): 1 folder or "[..]", 0 data file; the server's exact
    // name is kept at kNameRole.
    static constexpr int kNameRole = Qt::UserRole + 1;

    explicit CSelectFileDlg(QWidget* parent = nullptr);
    ~CSelectFileDlg() override;

    void SetAccount(const QString& server, const QString& user, const QString& password);
    // OnInitDialog, then the modal loop (see the results above).
    int DoModal();

    // After kIdOk: the data file's name (its local copy is Paths::TempFolder() + "/" + name).
    QString ChosenFileName() const { return m_chosenName; }
    QString CurrentFolder() const { return m_currentFolder; }
    QStringList DataFiles() const { return m_dataFiles; }
    QString StatusText() const;
    QString TempFolder() const;

    bool OnInitDialog();
    bool FillList();
    void OnListDoubleClick(QListWidgetItem* item);
    void OnListSelChange();
    void OnOpen();
    void OnViewLog();
    void OnDeleteFiles();
    void OnOnlineParameters();
    void OnLocate();

    // Loads `path` into `container` and reads its "USER" and "COMMU" blocks into UserBlock() and
    // CommsBlock(); false when the file does not load or a block is missing or refuses its bytes.
    bool ReadUnitBlocks(FileMan& container, const QString& path);
    const CorvelleUserBlock& UserBlock() const { return m_userBlock; }
    const TlmCommsBlock& CommsBlock() const { return m_commsBlock; }
    // The parameter editor's dialogs; TelemetrySettingsHost::Installed() unless set.
    void SetSettingsHost(TelemetrySettingsHost* host) { m_settingsHost = host; }

    // Logs in (on the worker); false after showing the error or after Cancel.
    bool Connect();
    void CloseConnection();
    std::shared_ptr<FtpConnection> Connection() const { return m_connection; }
    // The common steps after an FTP error: close the connection and show its message.
    void ReportFtpError(const QString& message);

    void reject() override;

    // Worker steps (no windows, no prompts). FetchAll: every file of the connection's current folder
    // whose name ends in `suffix`, into `localFolder`, each refused above `maxBytes`; names that are no
    // plain path part are skipped and listed in `skipped`. False on an FTP error.
    static bool FetchAll(FtpConnection& c, const QString& suffix, const QString& localFolder, qint64 maxBytes,
                         QStringList& localPaths, QStringList& skipped);
    enum class SettingsFetch
    {
        Fetched,  // `name` is the local settings file ("" when only dated copies are there)
        NoConfig, // no settings file at all
        Error,    // an FTP error
    };
    // The unit's settings file for "Online Parameters", into `localFolder`: its ".fcf" when there is
    // one, else its plain ".cfg" renamed locally to ".fcf"; `name` is the name it goes back under.
    static SettingsFetch FetchSettingsFile(FtpConnection& c, const QString& localFolder, QString& name);

private:
    void setStatus(const QString& text);
    void enable(int id, bool on);
    QListWidgetItem* selectedItem() const;
    // The connection, made (not connected) on first use.
    FtpConnection& connection();
    // Runs `action` on the worker behind the please-wait box. Failed: with `report`, the error is shown
    // and the connection closed. Cancelled: the connection is closed and the status line says so.
    ftpwait::Result runFtp(const QString& text,
                           const std::function<bool(FtpConnection&, const workerwait::Progress&)>& action,
                           bool report = true);
    void warnSkipped(const QStringList& names);
    void removeTempConfigFiles();
    // The selected unit folder's path on the server ("" after "Make a selection" was shown).
    QString selectedUnitFolder();
    void onlineParameters(const QString& unitFolder);
    TelemetrySettingsHost* settingsHost() const;

    QString m_server;
    QString m_user;
    QString m_password;
    std::shared_ptr<FtpConnection> m_connection;
    QString m_currentFolder;
    bool m_foldersShown = false;
    bool m_waitCancelled = false; // an FTP wait was cancelled since DoModal began
    QStringList m_dataFiles;      // list texts of the current folder's data files, in server order
    QStringList m_dataFileNames;  // their exact server names, same order
    QString m_chosenName;
    TelemetrySettingsHost* m_settingsHost = nullptr;
    CorvelleUserBlock m_userBlock;
    TlmCommsBlock m_commsBlock;
    CorvelleOpInfoBlock m_opInfoBlock;
    CorvelleHWConfigBlock m_hwBlock;

    QLabel* m_pattern;
    QListWidget* m_list;
    QLabel* m_status;
};
