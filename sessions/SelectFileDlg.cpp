/*
 * A Qt dialog that browses an FTP server one folder level deep, lists the ".log" data files of a
 * unit folder and downloads a chosen one, with the folder's ".cfg" files, into the private temp
 * folder. From the same dialog the user can delete data files, view a unit's ".txt" logs, edit and
 * upload a unit's online parameters, and show the unit's GPS position on a map. Every server step
 * goes through one lazily created shared connection and runs on a worker behind a progress box.
 * Cancelling or a reported failure drops that connection, so the next action starts on a fresh
 * one. Items carry Qt::UserRole 1 for folders and "[..]" and 0 for data files, and kNameRole holds
 * the bare server name. DoModal must be the entry point, because it fills the first listing before
 * exec().
 */
#include "sessions/SelectFileDlg.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/ControlId.h"
#include "controls/LanguageFont.h"
#include "controls/MapAddress.h"
#include "controls/ResourceIcon.h"
#include "controls/ShowHTML.h"
#include "data/core/FileMan.h"
#include "platform/Paths.h"
#include "platform/Prompt.h"
#include "platform/ftp/FtpConnection.h"
#include "sessions/FtpFileTransfer.h"
#include "sessions/FtpWait.h"
#include "sessions/LogViewer.h"
#include "sessions/MultiDelete.h"
#include "sessions/TelemetrySettingsHost.h"
#include "sessions/TlmFtpRules.h"
#include "sessions/TlmUnitSettings.h"
#include "tables/Translation.h"

namespace {

// The list's order: "[..]" first, then by text without regard to case, so folders ("[") and data
// files keep the order the users know.
class ListItem : public QListWidgetItem
{
public:
    using QListWidgetItem::QListWidgetItem;
    // A tie without regard to case falls back to the case-sensitive compare, so "A.log" and
    // "a.log" still get a fixed order: 'A' sorts before 'a'. "[..]" against "[Unit1]" returns true
    // at once.
    bool operator<(const QListWidgetItem& other) const override
    {
        const bool upA = text() == QLatin1String("[..]");
        const bool upB = other.text() == QLatin1String("[..]");
        if (upA != upB)
            return upA;
        const int c = text().compare(other.text(), Qt::CaseInsensitive);
        return c != 0 ? c < 0 : text() < other.text();
    }
};

// The server name is read from kNameRole rather than from the visible text, which carries brackets
// for folders and extra text for data files; the "[..]" item has no kNameRole and gives an empty
// QString.
QString unitOf(const QListWidgetItem* item)
{
    return item->data(CSelectFileDlg::kNameRole).toString();
}

} // namespace

// Each button gets a control id so enable() can find it through FindControl. autoDefault is off on
// all of them, so only Open, made the default below, reacts to Enter. Sorting on the list makes
// every added ListItem fall into the order set by ListItem::operator<.
CSelectFileDlg::CSelectFileDlg(QWidget* parent) : QDialog(parent)
{
    SetControlId(this, kDialogId);
    auto button = [this](int id, const char* text) {
        auto* b = new QPushButton(TranslateText(QString::fromUtf8(text)), this);
        SetControlId(b, id);
        b->setAutoDefault(false);
        return b;
    };
    auto* open = button(kOpen, "Open Tlm Data File");
    open->setDefault(true);
    auto* cancel = button(kCancel, "Cancel");
    auto* viewLog = button(kViewLog, "View LOG.TXT");
    auto* online = button(kOnlineParameters, "Online Parameters");
    auto* locate = button(kLocate, "Locate Quorel Tlm");
    auto* remove = button(kDeleteFiles, "Delete Data Files");
    m_pattern = new QLabel(this);
    SetControlId(m_pattern, kPattern);
    m_list = new QListWidget(this);
    SetControlId(m_list, kList);
    m_list->setSortingEnabled(true);
    m_list->setMinimumSize(420, 300);
    m_status = new QLabel(this);
    SetControlId(m_status, kStatus);
    m_status->setWordWrap(true);
    m_status->setFrameShape(QFrame::StyledPanel);

    auto* side = new QVBoxLayout;
    for (QPushButton* b : {open, viewLog, online, locate, remove})
        side->addWidget(b);
    side->addStretch();
    side->addWidget(cancel);
    auto* top = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(m_pattern);
    left->addWidget(m_list, 1);
    top->addLayout(left, 1);
    top->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(m_status);

    // Cancel goes to the overridden reject(), so it ends the dialog with kIdCancel like Escape
    // does.
    connect(open, &QPushButton::clicked, this, &CSelectFileDlg::OnOpen);
    connect(cancel, &QPushButton::clicked, this, &CSelectFileDlg::reject);
    connect(viewLog, &QPushButton::clicked, this, &CSelectFileDlg::OnViewLog);
    connect(remove, &QPushButton::clicked, this, &CSelectFileDlg::OnDeleteFiles);
    connect(online, &QPushButton::clicked, this, &CSelectFileDlg::OnOnlineParameters);
    connect(locate, &QPushButton::clicked, this, &CSelectFileDlg::OnLocate);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &CSelectFileDlg::OnListDoubleClick);
    connect(m_list, &QListWidget::itemSelectionChanged, this, &CSelectFileDlg::OnListSelChange);
}

// Dropping the connection here closes it before the dialog's members go away.
CSelectFileDlg::~CSelectFileDlg()
{
    CloseConnection();
}

// The account is always stored; it is used only when connection() next has to build a connection,
// so an unchanged account keeps the open one.
void CSelectFileDlg::SetAccount(const QString& server, const QString& user, const QString& password)
{
    if (server != m_server || user != m_user || password != m_password)
        CloseConnection(); // the next action connects with the new account
    m_server = server;
    m_user = user;
    m_password = password;
}

QString CSelectFileDlg::StatusText() const
{
    return m_status->text();
}

// Every call makes sure the folder exists as a private folder, so callers can write into the
// returned path at once.
QString CSelectFileDlg::TempFolder() const
{
    const QString folder = Paths::TempFolder();
    Paths::EnsurePrivateFolder(folder);
    return folder;
}

void CSelectFileDlg::setStatus(const QString& text)
{
    m_status->setText(text);
}

// An id with no matching control is ignored.
void CSelectFileDlg::enable(int id, bool on)
{
    if (QWidget* w = FindControl(this, id))
        w->setEnabled(on);
}

QListWidgetItem* CSelectFileDlg::selectedItem() const
{
    const auto items = m_list->selectedItems();
    return items.isEmpty() ? nullptr : items.front();
}

// The connection is built from the stored account on first use and again after CloseConnection()
// has reset it.
FtpConnection& CSelectFileDlg::connection()
{
    if (!m_connection)
        m_connection = std::make_shared<FtpConnection>(FtpConnection::Account{m_server, m_user, m_password});
    return *m_connection;
}

// Returns Ok, Cancelled or Failed from ftpwait::Run. With report false a failure is left to the
// caller and the connection stays open, so the caller can still read LastError(). Calling
// connection() first makes sure m_connection is set before it is copied into held.
ftpwait::Result
CSelectFileDlg::runFtp(const QString& text,
                       const std::function<bool(FtpConnection&, const workerwait::Progress&)>& action,
                       bool report)
{
    // The worker holds its own reference: the connection lives through the action whatever happens.
    connection();
    const std::shared_ptr<FtpConnection> held = m_connection;
    const ftpwait::Result r = ftpwait::Run(this, *held, text, action);
    if (r == ftpwait::Result::Cancelled) {
        // The action stopped where it was: the next one starts on a fresh connection.
        m_waitCancelled = true;
        CloseConnection();
        setStatus(TranslateText(QStringLiteral("Cancelled")));
    } else if (r == ftpwait::Result::Failed && report) {
        ReportFtpError(held->LastError());
    }
    return r;
}

bool CSelectFileDlg::Connect()
{
    return runFtp(ftpwait::ListingText(), [](FtpConnection& c, const workerwait::Progress&) {
               return c.Connect();
           }) == ftpwait::Result::Ok;
}

// Close() runs before the reset; a worker still holding its own shared pointer keeps the object
// alive until it lets go.
void CSelectFileDlg::CloseConnection()
{
    if (m_connection)
        m_connection->Close();
    m_connection.reset();
}

// The connection is closed before the message shows, so whatever the user does next reconnects.
void CSelectFileDlg::ReportFtpError(const QString& message)
{
    CloseConnection();
    Prompt::current().stop(message, TranslateText(QStringLiteral("Select Data File")));
}

// m_waitCancelled is cleared so a cancel from an earlier run cannot count. If the first listing
// fails, the dialog is never shown: the result is kIdCancel when the user cancelled it and 0
// otherwise.
int CSelectFileDlg::DoModal()
{
    m_waitCancelled = false;
    if (!OnInitDialog())
        return m_waitCancelled ? kIdCancel : 0; // a cancelled first listing is the user's Cancel
    return exec();
}

// The browse starts at the server root (empty m_currentFolder). After FillList these four buttons
// are turned off even if the root listing enabled them; OnListSelChange turns them back on once a
// folder is selected.
bool CSelectFileDlg::OnInitDialog()
{
    ApplyLanguageFontTo(this);
    setWindowTitle(TranslateText(QStringLiteral("Select Data File")));
    enable(kViewLog, false);
    enable(kDeleteFiles, false);
    m_currentFolder.clear();
    if (!FillList())
        return false;
    for (int id : {kOnlineParameters, kViewLog, kDeleteFiles, kLocate})
        enable(id, false);
    return true;
}

bool CSelectFileDlg::FillList()
{
    m_dataFiles.clear();
    m_dataFileNames.clear();
    const QString pattern = m_currentFolder + QStringLiteral("/*");
    m_pattern->setText(pattern);
    m_list->clear();
    if (!m_currentFolder.isEmpty()) {
        auto* up = new ListItem(QStringLiteral("[..]"));
        up->setData(Qt::UserRole, 1);
        m_list->addItem(up);
    }
    std::vector<FtpEntry> entries;
    const QString folder = m_currentFolder.isEmpty() ? QStringLiteral("/") : m_currentFolder;
    if (runFtp(ftpwait::ListingText(), [&](FtpConnection& c, const workerwait::Progress&) {
            return c.ChangeFolder(folder) && c.List(entries);
        }) != ftpwait::Result::Ok)
        return false;
    const bool atRoot = pattern.size() < 3;
    for (const FtpEntry& e : entries) {
        // At the root every entry takes this branch: folders become "[name]" items and plain files
        // are not listed. Deeper down, folders are skipped and only files go on. Button state and
        // m_foldersShown are set per entry, so the last entry decides them; with no entries they
        // keep their earlier state.
        if (e.isFolder || atRoot) {
            if (!atRoot)
                continue; // nothing deeper than one folder level
            for (int id : {kViewLog, kOnlineParameters, kLocate})
                enable(id, true);
            enable(kOpen, false);
            enable(kDeleteFiles, false);
            setStatus(TranslateText(QStringLiteral("Select folder by double clicking")));
            m_foldersShown = true;
            if (e.isFolder) {
                auto* item = new ListItem(QLatin1Char('[') + e.name + QLatin1Char(']'));
                item->setData(Qt::UserRole, 1);
                item->setData(kNameRole, e.name);
                m_list->addItem(item);
            }
            continue;
        }
        for (int id : {kViewLog, kOnlineParameters, kLocate})
            enable(id, false);
        // The count includes "[..]", which is always added below the root.
        enable(kOpen, m_list->count() >= 1);
        enable(kDeleteFiles, m_list->count() >= 1);
        setStatus(TranslateText(TlmFtpRules::FileListHint(GetLanguageNumber())));
        m_foldersShown = false;
        // Only ".log" files are listed and kept for deletion; other files still set the file-view
        // buttons above.
        if (TlmFtpRules::HasSuffix(e.name, QStringLiteral(".log"))) {
            const QString text = TlmFtpRules::DataFileListText(e.name, e.modified);
            m_dataFiles.push_back(text);
            m_dataFileNames.push_back(e.name);
            auto* item = new ListItem(text);
            // 0 marks a data file: OnOpen requires it, and OnViewLog and selectedUnitFolder refuse
            // it.
            item->setData(Qt::UserRole, 0);
            item->setData(kNameRole, e.name);
            m_list->addItem(item);
        }
    }
    return true;
}

// Null items and data files are ignored. "[..]" cuts at the last '/': "/Unit1" becomes "" (the
// root) and "/A/B" becomes "/A". A folder appends "/name", so "" becomes "/Unit1". FillList's
// result is not checked: after a failed listing the list holds only "[..]" below the root, and
// m_currentFolder keeps the new path.
void CSelectFileDlg::OnListDoubleClick(QListWidgetItem* item)
{
    m_foldersShown = false;
    if (!item || item->data(Qt::UserRole).toInt() == 0)
        return;
    if (item->text() == QLatin1String("[..]")) {
        m_foldersShown = true;
        m_currentFolder = m_currentFolder.left(std::max<qsizetype>(0, m_currentFolder.lastIndexOf('/')));
    } else {
        m_currentFolder += QLatin1Char('/') + unitOf(item);
    }
    enable(kViewLog, false);
    FillList();
}

// Status text beginning "FCF" (the upload message) gives way to a prompt on the next selection.
// The unit buttons follow m_foldersShown, so they are usable only while unit folders are listed.
void CSelectFileDlg::OnListSelChange()
{
    if (StatusText().startsWith(QLatin1String("FCF")))
        setStatus(QStringLiteral("Select Tlm folder"));
    for (int id : {kViewLog, kOnlineParameters, kLocate})
        enable(id, m_foldersShown);
}

// Every ".cfg" and ".fcf" in the temp folder is deleted, hidden ones included, so files fetched
// for another unit do not mix with the next fetch.
void CSelectFileDlg::removeTempConfigFiles()
{
    QDir temp(TempFolder());
    for (const QString& name :
         temp.entryList({QStringLiteral("*.cfg"), QStringLiteral("*.fcf")}, QDir::Files | QDir::Hidden))
        temp.remove(name);
}

// Lists the connection's current folder, so the caller must change folder first. Downloads every
// file ending in suffix into localFolder, each capped at maxBytes. Names that fail IsPlainPathPart
// are added to skipped and not fetched. The first failed Get returns false, and localPaths keeps
// what came before it. Both lists are appended to, never cleared.
bool CSelectFileDlg::FetchAll(FtpConnection& c, const QString& suffix, const QString& localFolder,
                              qint64 maxBytes, QStringList& localPaths, QStringList& skipped)
{
    std::vector<FtpEntry> entries;
    if (!c.List(entries))
        return false;
    for (const FtpEntry& e : entries) {
        if (e.isFolder || !TlmFtpRules::HasSuffix(e.name, suffix))
            continue;
        if (!TlmFtpRules::IsPlainPathPart(e.name)) {
            skipped.push_back(e.name);
            continue;
        }
        const QString local = localFolder + QLatin1Char('/') + e.name;
        if (!c.Get(e.name, local, {}, maxBytes))
            return false;
        localPaths.push_back(local);
    }
    return true;
}

// One warning box per name; an empty list shows nothing.
void CSelectFileDlg::warnSkipped(const QStringList& names)
{
    for (const QString& name : names)
        Prompt::current().warning(
            TranslateText(QStringLiteral("This file name cannot be used on this computer and was skipped:")) +
            QStringLiteral("\n") + name);
}

// Only a data item (role 0) is accepted. Its server name must pass IsPlainPathPart before it is
// joined onto the temp folder path. Old configuration files are cleared first, so the fetched
// ".cfg" set belongs to this folder alone.
void CSelectFileDlg::OnOpen()
{
    QListWidgetItem* item = selectedItem();
    if (!item) {
        Prompt::current().information(QStringLiteral("Make a selection"));
        return;
    }
    if (item->data(Qt::UserRole).toInt() != 0) {
        Prompt::current().information(QStringLiteral("Please, selecte a valid log file to proceed"));
        return;
    }
    const QString name = unitOf(item);
    if (!TlmFtpRules::IsPlainPathPart(name)) {
        Prompt::current().warning(
            TranslateText(QStringLiteral("This file name cannot be used on this computer and was skipped:")) +
            QStringLiteral("\n") + name);
        return;
    }
    m_chosenName = name;
    removeTempConfigFiles();
    const QString localPath = TempFolder() + QLatin1Char('/') + name;

    // The transfer and the configuration files run on a worker behind the progress box. Cancel during
    // the transfer ends it (nothing kept); during the configuration files, it keeps the whole data file
    // and leaves the missing configuration to the hand-off.
    FtpFileTransfer::Result result;
    // The worker lambda captures these locals by reference; they are read only after
    // workerwait::Run returns.
    const QString folder = m_currentFolder;
    const QString temp = TempFolder();
    QStringList configFiles;
    QStringList skipped;
    bool configFetched = false;
    workerwait::Options options;
    options.parent = this;
    options.text = TranslateText(ftpwait::TransferText()) + QStringLiteral("...");
    options.icon = QIcon(LoadIconResource(376));
    options.showDelayMs = 0;
    connection();
    const std::shared_ptr<FtpConnection> held = m_connection;
    // ResetCancel runs before and after the wait, so a cancel requested in this wait is not left
    // pending for the next server step.
    held->ResetCancel();
    const workerwait::Outcome waited = workerwait::Run(
        options,
        [&](const workerwait::Progress& progress) {
            result = FtpFileTransfer::Run(*held, folder, name, localPath,
                                          [&](qint64 blocks, qint64 total) { progress(blocks, total); });
            // The ".cfg" files are fetched only once the data file is Done, each capped at the
            // data file limit, into the temp folder.
            if (result.outcome == FtpFileTransfer::Outcome::Done)
                configFetched = FetchAll(*held, QStringLiteral(".cfg"), temp, TlmFtpRules::kDataFileLimit,
                                         configFiles, skipped);
        },
        [&] { held->RequestCancel(); });
    held->ResetCancel();

    // On any outcome other than Done, the partial local file is removed, the chosen name is
    // cleared and the dialog ends with kIdCancel. FtpError reports the server message and closes
    // the connection; the other outcomes show NotTransferredText with the server path, for example
    // "/Unit1/a.log".
    if (result.outcome != FtpFileTransfer::Outcome::Done) {
        QFile::remove(localPath);
        m_chosenName.clear();
        if (result.outcome == FtpFileTransfer::Outcome::FtpError) {
            ReportFtpError(result.message);
        } else {
            Prompt::current().stop(
                FtpFileTransfer::NotTransferredText(result, folder + QLatin1Char('/') + name));
        }
        done(kIdCancel);
        return;
    }
    warnSkipped(skipped);
    // configFetched is false when the ".cfg" fetch failed or was cancelled; only a failure is
    // reported.
    if (!configFetched) {
        if (waited != workerwait::Outcome::Cancelled)
            ReportFtpError(held->LastError());
        done(kIdOk); // the data file is whole; the hand-off deals with the missing configuration
        return;
    }
    // A successful fetch with no files means the folder has no ".cfg" files, or only skipped ones;
    // the data file is still accepted.
    if (configFiles.isEmpty())
        Prompt::current().information(QStringLiteral("No CFG File was located on the FTP server"));
    done(kIdOk);
}

// The selection must be a unit folder, not "[..]". Every ".txt" file there is fetched with the
// text log limit, and one modal viewer opens per file in turn. Skipped names are warned about even
// when the fetch failed.
void CSelectFileDlg::OnViewLog()
{
    QListWidgetItem* item = selectedItem();
    if (!item || item->data(Qt::UserRole).toInt() != 1 || item->text() == QLatin1String("[..]")) {
        Prompt::current().information(QStringLiteral("Make a selection"));
        return;
    }
    QStringList logs;
    QStringList skipped;
    const QString unitFolder = m_currentFolder + QLatin1Char('/') + unitOf(item);
    const QString temp = TempFolder();
    const ftpwait::Result r =
        runFtp(ftpwait::TransferText(), [&](FtpConnection& c, const workerwait::Progress&) {
            return c.ChangeFolder(unitFolder) &&
                   FetchAll(c, QStringLiteral(".txt"), temp, TlmFtpRules::kTextLogLimit, logs, skipped);
        });
    warnSkipped(skipped);
    if (r != ftpwait::Result::Ok)
        return;
    if (logs.isEmpty()) {
        Prompt::current().information(QStringLiteral("No Log.txt file located on the FTP server"));
        return;
    }
    for (const QString& path : logs) {
        CLogViewer viewer(this, path);
        viewer.DoModal();
    }
}

// The chooser shows the listed texts, and each chosen text is mapped back to its server name
// through the shared index. Texts not found are dropped, and report is false because errors are
// handled below.
void CSelectFileDlg::OnDeleteFiles()
{
    CMultiDelete chooser(this);
    chooser.SetNames(m_dataFiles);
    if (chooser.exec() != QDialog::Accepted)
        return;
    if (chooser.ChosenCount() == 0) {
        Prompt::current().warning(QStringLiteral("No files selected"), QStringLiteral("Warning"));
        return;
    }
    if (Prompt::current().destructiveYesNo(
            QStringLiteral("Are you sure you wish to delete the selected file?")) != Prompt::Answer::Yes)
        return;
    // The chosen files that are still on the server are removed on the worker; the list follows what
    // was removed, also when an error or Cancel stopped the rest.
    QStringList names;
    for (const QString& text : chooser.Chosen()) {
        const qsizetype index = m_dataFiles.indexOf(text);
        if (index >= 0)
            names.push_back(m_dataFileNames[index]);
    }
    QStringList removed;
    const QString folder = m_currentFolder.isEmpty() ? QStringLiteral("/") : m_currentFolder;
    const ftpwait::Result r = runFtp(
        ftpwait::ListingText(),
        [&](FtpConnection& c, const workerwait::Progress&) {
            std::vector<FtpEntry> entries;
            if (!c.ChangeFolder(folder) || !c.List(entries))
                return false;
            for (const QString& name : names) {
                // The folder is listed again first, so a file already gone from the server is
                // skipped rather than counted as an error. The first failed Remove stops the rest.
                const bool onServer = std::any_of(entries.begin(), entries.end(), [&](const FtpEntry& e) {
                    return !e.isFolder && e.name == name;
                });
                if (!onServer)
                    continue;
                if (!c.Remove(name))
                    return false;
                removed.push_back(name);
            }
            return true;
        },
        false);
    // Rows are walked from the bottom, so takeItem does not shift rows not yet visited. Only data
    // rows with that server name are removed, and both parallel lists lose the same index.
    for (const QString& name : removed) {
        for (int row = m_list->count() - 1; row >= 0; --row)
            if (m_list->item(row)->data(Qt::UserRole).toInt() == 0 && unitOf(m_list->item(row)) == name)
                delete m_list->takeItem(row);
        const qsizetype index = m_dataFileNames.indexOf(name);
        if (index >= 0) {
            m_dataFiles.removeAt(index);
            m_dataFileNames.removeAt(index);
        }
    }
    const int deleted = int(removed.size());
    // On failure the server error is shown, if a connection is still held, followed by the
    // reconnection notice. After a Cancel, runFtp has already set the status and closed the
    // connection.
    if (r == ftpwait::Result::Failed) {
        ReportFtpError(m_connection ? m_connection->LastError() : QString());
        Prompt::current().stop(QStringLiteral(
            "Reconnection to the FTP server was unsuccessful, check your Internet connection"));
        return;
    }
    if (r == ftpwait::Result::Cancelled)
        return;
    if (deleted == 0)
        Prompt::current().information(QStringLiteral("No data files were deleted"));
}

// Overriding reject makes Escape end the dialog with kIdCancel instead of QDialog::Rejected.
void CSelectFileDlg::reject()
{
    done(kIdCancel);
}

// ---- The unit's online parameters and location

namespace {

// Version byte of the unit family's parameter files.
constexpr std::uint8_t kCorvelleFileVersion = 140;

const QString kReconnectFailed =
    QStringLiteral("Reconnection to the FTP server was unsuccessful, check your Internet connection");

// Fails when the container has no block under the block's name or the bytes do not parse.
template <class B> bool readBlock(const FileMan& container, B& block)
{
    const QByteArray* bytes = container.FindBlockData(block.GetName());
    return bytes && block.FromBytes(*bytes);
}

// The block is serialised into its own buffer, and the stored bytes are replaced only when the
// block exists and ToBytes succeeds; otherwise they are left as they were.
template <class B> bool writeBlock(FileMan& container, B& block)
{
    QByteArray image;
    QByteArray* bytes = container.FindBlockData(block.GetName());
    if (!bytes || !block.ToBytes(image))
        return false;
    *bytes = image;
    return true;
}

} // namespace

// A host set on the dialog wins over the installed one; the result can be null, which
// onlineParameters checks.
TelemetrySettingsHost* CSelectFileDlg::settingsHost() const
{
    return m_settingsHost ? m_settingsHost : TelemetrySettingsHost::Installed();
}

// On a bad selection this prompts and returns an empty string, which callers test. A folder
// "Unit1" at the root gives "/Unit1".
QString CSelectFileDlg::selectedUnitFolder()
{
    QListWidgetItem* item = selectedItem();
    if (!item || item->data(Qt::UserRole).toInt() != 1 || item->text() == QLatin1String("[..]")) {
        Prompt::current().information(QStringLiteral("Make a selection"));
        return {};
    }
    return m_currentFolder + QLatin1Char('/') + unitOf(item);
}

// An empty path fails before any load; this happens when FetchSettingsFile found only dated
// copies. Both the USER and the comms block must read.
bool CSelectFileDlg::ReadUnitBlocks(FileMan& container, const QString& path)
{
    return !path.isEmpty() && container.LoadFile(path) && readBlock(container, m_userBlock) &&
           readBlock(container, m_commsBlock);
}

// Works in order of preference. The first pending ".fcf" is fetched under its own name. Otherwise
// the first ".cfg" without '_' is fetched and renamed to its pending settings name, replacing any
// older file of that name. If only dated ".cfg" copies exist, the result is Fetched with an empty
// name; with no ".cfg" at all it is NoConfig. A failed list or Get returns Error.
CSelectFileDlg::SettingsFetch CSelectFileDlg::FetchSettingsFile(FtpConnection& c, const QString& localFolder,
                                                                QString& name)
{
    std::vector<FtpEntry> entries;
    if (!c.List(entries))
        return SettingsFetch::Error;
    auto plainFile = [](const FtpEntry& e, const QString& suffix) {
        return !e.isFolder && TlmFtpRules::HasSuffix(e.name, suffix) && TlmFtpRules::IsPlainPathPart(e.name);
    };
    // Settings already waiting for the unit are edited further.
    for (const FtpEntry& e : entries) {
        if (!plainFile(e, QStringLiteral(".fcf")))
            continue;
        if (!c.Get(e.name, localFolder + QLatin1Char('/') + e.name, {}, TlmFtpRules::kDataFileLimit))
            return SettingsFetch::Error;
        name = e.name;
        return SettingsFetch::Fetched;
    }
    bool anyConfig = false;
    for (const FtpEntry& e : entries) {
        if (!plainFile(e, QStringLiteral(".cfg")))
            continue;
        anyConfig = true;
        if (e.name.contains(QLatin1Char('_')))
            continue; // a dated backup copy
        const QString local = localFolder + QLatin1Char('/') + e.name;
        if (!c.Get(e.name, local, {}, TlmFtpRules::kDataFileLimit))
            return SettingsFetch::Error;
        name = TlmUnitSettings::PendingSettingsName(e.name);
        const QString pending = localFolder + QLatin1Char('/') + name;
        QFile::remove(pending);
        QFile::rename(local, pending);
        return SettingsFetch::Fetched;
    }
    name.clear(); // only dated copies (the backup selection follows), or none at all
    return anyConfig ? SettingsFetch::Fetched : SettingsFetch::NoConfig;
}

// The temp configuration files are cleared before the selection is checked.
void CSelectFileDlg::OnOnlineParameters()
{
    removeTempConfigFiles();
    const QString unitFolder = selectedUnitFolder();
    if (unitFolder.isEmpty())
        return;
    onlineParameters(unitFolder);
}

// Runs in a fixed order: fetch the settings file, read its blocks (or let the host restore a
// backup), check the name, edit, turn the values back into blocks, save locally and upload. Each
// step stops the rest on failure.
void CSelectFileDlg::onlineParameters(const QString& unitFolder)
{
    TelemetrySettingsHost* host = settingsHost();
    if (!host) {
        Prompt::current().stop(TranslateText(QStringLiteral("Online parameters are not available.")));
        return;
    }
    QString configName;
    SettingsFetch fetched = SettingsFetch::Error;
    const QString temp = TempFolder();
    const ftpwait::Result r =
        runFtp(ftpwait::TransferText(), [&](FtpConnection& c, const workerwait::Progress&) {
            if (!c.ChangeFolder(unitFolder))
                return false;
            fetched = FetchSettingsFile(c, temp, configName);
            return fetched != SettingsFetch::Error;
        });
    if (r == ftpwait::Result::Failed)
        setStatus(kReconnectFailed);
    if (r != ftpwait::Result::Ok)
        return;
    if (fetched == SettingsFetch::NoConfig) {
        Prompt::current().information(QStringLiteral("No CFG file(s) located on the FTP server"));
        return;
    }
    setStatus(QStringLiteral("Make changes when ready!"));

    FileMan container(kCorvelleFileVersion);
    // An empty name gives an empty path, which makes ReadUnitBlocks fail and sends the flow to the
    // host's backup restore.
    QString localPath = configName.isEmpty() ? QString() : TempFolder() + QLatin1Char('/') + configName;
    if (!ReadUnitBlocks(container, localPath)) {
        const std::optional<QString> restored =
            host->RestoreFtpBackup(this, container, configName, TempFolder(), m_connection);
        if (!restored)
            return;
        configName = *restored;
        localPath = TempFolder() + QLatin1Char('/') + configName;
        if (!readBlock(container, m_userBlock) || !readBlock(container, m_commsBlock)) {
            Prompt::current().stop(TranslateText(
                QStringLiteral("The restored configuration file has no usable USER or COMMU block.")));
            return;
        }
    }
    // The name may come from a restore, so it is checked before it is used as an upload target.
    if (!TlmFtpRules::IsPlainPathPart(configName) || !FtpConnection::IsSendableName(configName)) {
        Prompt::current().warning(
            TranslateText(QStringLiteral("This file name cannot be used on this computer and was skipped:")) +
            QStringLiteral("\n") + configName);
        return;
    }

    OnlineParamsValues values = TlmUnitSettings::FromBlocks(m_userBlock, m_commsBlock);
    if (!host->EditOnlineParams(this, values)) {
        setStatus(QStringLiteral("The cfg file has not been changed"));
        return;
    }
    // ToBlocks returns a message when it refuses the values and nothing on success; when refused,
    // the blocks are not written and nothing is saved.
    if (const std::optional<QString> refused = TlmUnitSettings::ToBlocks(values, m_userBlock, m_commsBlock)) {
        Prompt::current().stop(TranslateText(*refused) + QStringLiteral("\n") +
                               TranslateText(QStringLiteral("The cfg file has not been changed")));
        setStatus(QStringLiteral("The cfg file has not been changed"));
        return;
    }
    // Saving overwrites the downloaded or restored local file, which is then uploaded under the
    // same name.
    if (!writeBlock(container, m_userBlock) || !writeBlock(container, m_commsBlock) ||
        !container.SaveFile(localPath)) {
        Prompt::current().stop(TranslateText(QStringLiteral("The settings file could not be written:")) +
                               QStringLiteral("\n") + QDir::toNativeSeparators(localPath));
        return;
    }
    // report is false so the error can be read here before ReportFtpError closes the connection.
    // After a Cancel, runFtp has already set the status. The success text begins with "FCF", which
    // OnListSelChange replaces on the next selection.
    const ftpwait::Result sentResult = runFtp(
        ftpwait::TransferText(),
        [&](FtpConnection& c, const workerwait::Progress&) {
            return c.ChangeFolder(unitFolder) && c.Put(localPath, configName);
        },
        false);
    if (sentResult == ftpwait::Result::Cancelled)
        return;
    const bool sent = sentResult == ftpwait::Result::Ok;
    const QString error = sent || !m_connection ? QString() : m_connection->LastError();
    if (sent) {
        setStatus(QStringLiteral(
            "FCF File has been uploaded! Changes will take affect at the next data transmission"));
        return;
    }
    if (!error.isEmpty())
        ReportFtpError(error);
    Prompt::current().stop(
        QStringLiteral("File transfer to the FTP server was unsuccessful, check your Internet connection"));
}

void CSelectFileDlg::OnLocate()
{
    const QString unitFolder = selectedUnitFolder();
    if (unitFolder.isEmpty())
        return;
    QStringList fetched;
    QStringList skipped;
    removeTempConfigFiles();
    const QString temp = TempFolder();
    const ftpwait::Result r =
        runFtp(ftpwait::TransferText(), [&](FtpConnection& c, const workerwait::Progress&) {
            return c.ChangeFolder(unitFolder) &&
                   FetchAll(c, QStringLiteral(".cfg"), temp, TlmFtpRules::kDataFileLimit, fetched, skipped);
        });
    warnSkipped(skipped);
    if (r != ftpwait::Result::Ok)
        return;
    if (fetched.isEmpty()) {
        Prompt::current().information(QStringLiteral("No CFG File was located on the FTP server"));
        return;
    }
    // The unit's current file (no "_") when it came, else the last one fetched.
    QString path = fetched.back();
    for (const QString& p : fetched)
        if (!QFileInfo(p).fileName().contains(QLatin1Char('_')))
            path = p;
    // All four blocks must read; the position comes from the operating info and hardware blocks.
    FileMan container(kCorvelleFileVersion);
    if (!container.LoadFile(path) || !readBlock(container, m_opInfoBlock) ||
        !readBlock(container, m_userBlock) || !readBlock(container, m_hwBlock) ||
        !readBlock(container, m_commsBlock)) {
        Prompt::current().stop(
            TranslateText(QStringLiteral("The unit's configuration file cannot be read:")) +
            QStringLiteral("\n") + QFileInfo(path).fileName());
        return;
    }
    const TlmUnitSettings::UnitPosition position = TlmUnitSettings::PositionOf(m_opInfoBlock, m_hwBlock);
    if (!position.gpsEnabled) {
        Prompt::current().information(QStringLiteral("GPS not enabled on the selected Quorel Tlm"));
        return;
    }
    // "%f" gives six decimals, so 51.5 becomes "51.500000". A coordinate of exactly zero is
    // refused before ParseMapLocation checks the text.
    const QString latitude = QString::asprintf("%f", position.latitude);
    const QString longitude = QString::asprintf("%f", position.longitude);
    if (position.latitude == 0 || position.longitude == 0 || !ParseMapLocation(latitude, longitude)) {
        Prompt::current().information(QStringLiteral("Format error in GPS Co-ordinates"));
        return;
    }
    CShowHTML map(this);
    // The map label is built from the USER block's site id.
    map.SetLocation(latitude, longitude, TlmUnitSettings::MapLabel(m_userBlock.siteId));
    map.exec();
}
