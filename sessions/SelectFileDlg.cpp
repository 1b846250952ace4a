#include "sessions/SelectFileDlg.h"

#include <thread>

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "comms/CommsMsgDlg.h"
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
#include "sessions/LogViewer.h"
#include "sessions/MultiDelete.h"
#include "sessions/TelemetrySettingsHost.h"
#include "sessions/TlmFtpRules.h"
#include "sessions/TlmUnitSettings.h"
#include "tables/Translation.h"

namespace {

// The wait cursor for the life of the object.
struct WaitCursor
{
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// The list's order: "[..]" first, then by text without regard to case, so folders ("[") and data
// files keep the order the users know.
class ListItem : public QListWidgetItem
{
public:
    using QListWidgetItem::QListWidgetItem;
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

QString unitOf(const QListWidgetItem* item)
{
    return item->data(CSelectFileDlg::kNameRole).toString();
}

} // namespace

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

    connect(open, &QPushButton::clicked, this, &CSelectFileDlg::OnOpen);
    connect(cancel, &QPushButton::clicked, this, &CSelectFileDlg::reject);
    connect(viewLog, &QPushButton::clicked, this, &CSelectFileDlg::OnViewLog);
    connect(remove, &QPushButton::clicked, this, &CSelectFileDlg::OnDeleteFiles);
    connect(online, &QPushButton::clicked, this, &CSelectFileDlg::OnOnlineParameters);
    connect(locate, &QPushButton::clicked, this, &CSelectFileDlg::OnLocate);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &CSelectFileDlg::OnListDoubleClick);
    connect(m_list, &QListWidget::itemSelectionChanged, this, &CSelectFileDlg::OnListSelChange);
}

CSelectFileDlg::~CSelectFileDlg()
{
    CloseConnection();
}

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

bool CSelectFileDlg::Connect()
{
    if (!m_connection)
        m_connection = std::make_shared<FtpConnection>(FtpConnection::Account{m_server, m_user, m_password});
    if (m_connection->Connect())
        return true;
    ReportFtpError(m_connection->LastError());
    return false;
}

void CSelectFileDlg::CloseConnection()
{
    if (m_connection)
        m_connection->Close();
    m_connection.reset();
}

void CSelectFileDlg::ReportFtpError(const QString& message)
{
    CloseConnection();
    Prompt::current().stop(message, TranslateText(QStringLiteral("Select Data File")));
}

int CSelectFileDlg::DoModal()
{
    if (!OnInitDialog())
        return 0;
    return exec();
}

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
    WaitCursor wait;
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
    if (!Connect())
        return false;
    std::vector<FtpEntry> entries;
    if (!m_connection->ChangeFolder(m_currentFolder.isEmpty() ? QStringLiteral("/") : m_currentFolder) ||
        !m_connection->List(entries)) {
        ReportFtpError(m_connection->LastError());
        return false;
    }
    const bool atRoot = pattern.size() < 3;
    for (const FtpEntry& e : entries) {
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
        enable(kOpen, m_list->count() >= 1);
        enable(kDeleteFiles, m_list->count() >= 1);
        setStatus(TranslateText(TlmFtpRules::FileListHint(GetLanguageNumber())));
        m_foldersShown = false;
        if (TlmFtpRules::HasSuffix(e.name, QStringLiteral(".log"))) {
            const QString text = TlmFtpRules::DataFileListText(e.name, e.modified);
            m_dataFiles.push_back(text);
            m_dataFileNames.push_back(e.name);
            auto* item = new ListItem(text);
            item->setData(Qt::UserRole, 0);
            item->setData(kNameRole, e.name);
            m_list->addItem(item);
        }
    }
    return true;
}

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

void CSelectFileDlg::OnListSelChange()
{
    if (StatusText().startsWith(QLatin1String("FCF")))
        setStatus(QStringLiteral("Select Tlm folder"));
    for (int id : {kViewLog, kOnlineParameters, kLocate})
        enable(id, m_foldersShown);
}

void CSelectFileDlg::removeTempConfigFiles()
{
    QDir temp(TempFolder());
    for (const QString& name :
         temp.entryList({QStringLiteral("*.cfg"), QStringLiteral("*.fcf")}, QDir::Files | QDir::Hidden))
        temp.remove(name);
}

bool CSelectFileDlg::fetchAll(const QString& suffix, QStringList& localPaths)
{
    std::vector<FtpEntry> entries;
    if (!m_connection->List(entries)) {
        ReportFtpError(m_connection->LastError());
        return false;
    }
    for (const FtpEntry& e : entries) {
        if (e.isFolder || !TlmFtpRules::HasSuffix(e.name, suffix))
            continue;
        if (!TlmFtpRules::IsPlainPathPart(e.name)) {
            Prompt::current().warning(
                TranslateText(
                    QStringLiteral("This file name cannot be used on this computer and was skipped:")) +
                QStringLiteral("\n") + e.name);
            continue;
        }
        const QString local = TempFolder() + QLatin1Char('/') + e.name;
        if (!m_connection->Get(e.name, local)) {
            ReportFtpError(m_connection->LastError());
            return false;
        }
        localPaths.push_back(local);
    }
    return true;
}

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

    CCommsMsgDlg box(
        this, TranslateText(QStringLiteral("Transferring Files - Please Wait")) + QStringLiteral("..."),
        QStringLiteral("Trelvix"), true);
    box.ShowIcon(QIcon(LoadIconResource(376)));
    box.Progress()->setValue(0);
    box.setWindowModality(Qt::ApplicationModal);
    box.show();

    if (!m_connection)
        m_connection = std::make_shared<FtpConnection>(FtpConnection::Account{m_server, m_user, m_password});
    std::shared_ptr<FtpConnection> connection = m_connection;
    connection->ResetCancel();
    const auto cancelLink =
        connect(&box, &QDialog::rejected, this, [connection] { connection->RequestCancel(); });

    // The worker owns the connection until it posts its result; the progress box keeps this thread's
    // events flowing (and the browser blocked) meanwhile.
    QEventLoop loop;
    FtpFileTransfer::Result result;
    QPointer<QProgressBar> bar = box.Progress();
    std::thread worker([&, connection, folder = m_currentFolder] {
        result = FtpFileTransfer::Run(*connection, folder, name, localPath, [&](qint64 blocks, qint64 total) {
            QMetaObject::invokeMethod(&loop, [bar, blocks, total] {
                if (!bar)
                    return;
                bar->setRange(0, int(std::min<qint64>(total, INT_MAX)));
                bar->setValue(int(std::min<qint64>(blocks, INT_MAX)));
            });
        });
        QMetaObject::invokeMethod(&loop, [&loop] { loop.quit(); });
    });
    loop.exec();
    worker.join();
    disconnect(cancelLink); // Cancel ends only the data file's transfer
    connection->ResetCancel();

    if (result.outcome != FtpFileTransfer::Outcome::Done) {
        box.close();
        QFile::remove(localPath);
        m_chosenName.clear();
        if (result.outcome == FtpFileTransfer::Outcome::FtpError) {
            ReportFtpError(result.message);
        } else {
            Prompt::current().stop(
                QStringLiteral("Data file was not transferred: Error Number = %1").arg(int(result.outcome)));
        }
        done(kIdCancel);
        return;
    }

    {
        WaitCursor wait;
        QStringList configFiles;
        if (!fetchAll(QStringLiteral(".cfg"), configFiles)) {
            box.close();
            done(kIdOk); // the data file is whole; the hand-off deals with the missing configuration
            return;
        }
        if (configFiles.isEmpty())
            Prompt::current().information(QStringLiteral("No CFG File was located on the FTP server"));
    }
    box.close();
    done(kIdOk);
}

void CSelectFileDlg::OnViewLog()
{
    QListWidgetItem* item = selectedItem();
    if (!item || item->data(Qt::UserRole).toInt() != 1 || item->text() == QLatin1String("[..]")) {
        Prompt::current().information(QStringLiteral("Make a selection"));
        return;
    }
    QStringList logs;
    {
        WaitCursor wait;
        if (!Connect())
            return;
        if (!m_connection->ChangeFolder(m_currentFolder + QLatin1Char('/') + unitOf(item))) {
            ReportFtpError(m_connection->LastError());
            return;
        }
        if (!fetchAll(QStringLiteral(".txt"), logs))
            return;
    }
    if (logs.isEmpty()) {
        Prompt::current().information(QStringLiteral("No Log.txt file located on the FTP server"));
        return;
    }
    for (const QString& path : logs) {
        CLogViewer viewer(this, path);
        viewer.DoModal();
    }
}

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
    int deleted = 0;
    {
        WaitCursor wait;
        auto reconnectFailed = [this](const QString& message) {
            ReportFtpError(message);
            Prompt::current().stop(QStringLiteral(
                "Reconnection to the FTP server was unsuccessful, check your Internet connection"));
        };
        if (!m_connection)
            m_connection =
                std::make_shared<FtpConnection>(FtpConnection::Account{m_server, m_user, m_password});
        std::vector<FtpEntry> entries;
        if (!m_connection->ChangeFolder(m_currentFolder.isEmpty() ? QStringLiteral("/") : m_currentFolder) ||
            !m_connection->List(entries)) {
            reconnectFailed(m_connection->LastError());
            return;
        }
        for (const QString& text : chooser.Chosen()) {
            const qsizetype index = m_dataFiles.indexOf(text);
            if (index < 0)
                continue;
            const QString name = m_dataFileNames[index];
            const bool onServer = std::any_of(entries.begin(), entries.end(), [&](const FtpEntry& e) {
                return !e.isFolder && e.name == name;
            });
            if (!onServer)
                continue;
            if (!m_connection->Remove(name)) {
                reconnectFailed(m_connection->LastError());
                return;
            }
            for (int row = m_list->count() - 1; row >= 0; --row)
                if (m_list->item(row)->data(Qt::UserRole).toInt() == 0 && unitOf(m_list->item(row)) == name)
                    delete m_list->takeItem(row);
            m_dataFiles.removeAt(index);
            m_dataFileNames.removeAt(index);
            ++deleted;
        }
    }
    if (deleted == 0)
        Prompt::current().information(QStringLiteral("No data files were deleted"));
}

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

template <class B> bool readBlock(const FileMan& container, B& block)
{
    const QByteArray* bytes = container.FindBlockData(block.GetName());
    return bytes && block.FromBytes(*bytes);
}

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

TelemetrySettingsHost* CSelectFileDlg::settingsHost() const
{
    return m_settingsHost ? m_settingsHost : TelemetrySettingsHost::Installed();
}

QString CSelectFileDlg::selectedUnitFolder()
{
    QListWidgetItem* item = selectedItem();
    if (!item || item->data(Qt::UserRole).toInt() != 1 || item->text() == QLatin1String("[..]")) {
        Prompt::current().information(QStringLiteral("Make a selection"));
        return {};
    }
    return m_currentFolder + QLatin1Char('/') + unitOf(item);
}

bool CSelectFileDlg::ReadUnitBlocks(FileMan& container, const QString& path)
{
    return !path.isEmpty() && container.LoadFile(path) && readBlock(container, m_userBlock) &&
           readBlock(container, m_commsBlock);
}

bool CSelectFileDlg::fetchSettingsFile(QString& name)
{
    WaitCursor wait;
    std::vector<FtpEntry> entries;
    if (!m_connection->List(entries))
        return false;
    auto plainFile = [](const FtpEntry& e, const QString& suffix) {
        return !e.isFolder && TlmFtpRules::HasSuffix(e.name, suffix) && TlmFtpRules::IsPlainPathPart(e.name);
    };
    // Settings already waiting for the unit are edited further.
    for (const FtpEntry& e : entries) {
        if (!plainFile(e, QStringLiteral(".fcf")))
            continue;
        if (!m_connection->Get(e.name, TempFolder() + QLatin1Char('/') + e.name))
            return false;
        name = e.name;
        return true;
    }
    bool anyConfig = false;
    for (const FtpEntry& e : entries) {
        if (!plainFile(e, QStringLiteral(".cfg")))
            continue;
        anyConfig = true;
        if (e.name.contains(QLatin1Char('_')))
            continue; // a dated backup copy
        const QString local = TempFolder() + QLatin1Char('/') + e.name;
        if (!m_connection->Get(e.name, local))
            return false;
        name = TlmUnitSettings::PendingSettingsName(e.name);
        const QString pending = TempFolder() + QLatin1Char('/') + name;
        QFile::remove(pending);
        QFile::rename(local, pending);
        return true;
    }
    if (!anyConfig) {
        QApplication::restoreOverrideCursor();
        Prompt::current().information(QStringLiteral("No CFG file(s) located on the FTP server"));
        QApplication::setOverrideCursor(Qt::WaitCursor);
        name.clear();
        return false;
    }
    name.clear(); // only dated copies: the backup selection follows
    return true;
}

void CSelectFileDlg::OnOnlineParameters()
{
    removeTempConfigFiles();
    const QString unitFolder = selectedUnitFolder();
    if (unitFolder.isEmpty())
        return;
    onlineParameters(unitFolder);
}

void CSelectFileDlg::onlineParameters(const QString& unitFolder)
{
    TelemetrySettingsHost* host = settingsHost();
    if (!host) {
        Prompt::current().stop(TranslateText(QStringLiteral("Online parameters are not available.")));
        return;
    }
    QString configName;
    {
        WaitCursor wait;
        if (!Connect()) {
            setStatus(kReconnectFailed);
            return;
        }
        if (!m_connection->ChangeFolder(unitFolder) || !fetchSettingsFile(configName)) {
            if (m_connection && !m_connection->IsConnected()) {
                ReportFtpError(m_connection->LastError());
                setStatus(kReconnectFailed);
            }
            return;
        }
    }
    setStatus(QStringLiteral("Make changes when ready!"));

    FileMan container(kCorvelleFileVersion);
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
    if (const std::optional<QString> refused = TlmUnitSettings::ToBlocks(values, m_userBlock, m_commsBlock)) {
        Prompt::current().stop(TranslateText(*refused) + QStringLiteral("\n") +
                               TranslateText(QStringLiteral("The cfg file has not been changed")));
        setStatus(QStringLiteral("The cfg file has not been changed"));
        return;
    }
    if (!writeBlock(container, m_userBlock) || !writeBlock(container, m_commsBlock) ||
        !container.SaveFile(localPath)) {
        Prompt::current().stop(TranslateText(QStringLiteral("The settings file could not be written:")) +
                               QStringLiteral("\n") + QDir::toNativeSeparators(localPath));
        return;
    }
    bool sent = false;
    QString error;
    {
        WaitCursor wait;
        sent =
            Connect() && m_connection->ChangeFolder(unitFolder) && m_connection->Put(localPath, configName);
        if (!sent && m_connection)
            error = m_connection->LastError();
    }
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
    {
        WaitCursor wait;
        removeTempConfigFiles();
        if (!Connect())
            return;
        if (!m_connection->ChangeFolder(unitFolder)) {
            ReportFtpError(m_connection->LastError());
            return;
        }
        if (!fetchAll(QStringLiteral(".cfg"), fetched))
            return;
    }
    if (fetched.isEmpty()) {
        Prompt::current().information(QStringLiteral("No CFG File was located on the FTP server"));
        return;
    }
    // The unit's current file (no "_") when it came, else the last one fetched.
    QString path = fetched.back();
    for (const QString& p : fetched)
        if (!QFileInfo(p).fileName().contains(QLatin1Char('_')))
            path = p;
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
    const QString latitude = QString::asprintf("%f", position.latitude);
    const QString longitude = QString::asprintf("%f", position.longitude);
    if (position.latitude == 0 || position.longitude == 0 || !ParseMapLocation(latitude, longitude)) {
        Prompt::current().information(QStringLiteral("Format error in GPS Co-ordinates"));
        return;
    }
    CShowHTML map(this);
    map.SetLocation(latitude, longitude, TlmUnitSettings::MapLabel(m_userBlock.siteId));
    map.exec();
}
