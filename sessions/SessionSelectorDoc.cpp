#include "sessions/SessionSelectorDoc.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "data/core/FileMan.h"
#include "data/logs/RawDownloadFile.h"
#include "platform/Paths.h"
#include "platform/Profile.h"
#include "platform/Prompt.h"
#include "sessions/FileChooser.h"
#include "sessions/SelectorHost.h"
#include "sessions/StoreSessionDlg.h"
#include "sessions/rules/SelectorRules.h"
#include "tables/ProfileDefaults.h"
#include "tables/Translation.h"

using namespace SelectorRules;

namespace {

const QString kFile = QString::fromLatin1(ProfileDefaults::kFileSection);

// The folder of a file kind from the profile: "<kind> Default Directory chosen" picks n, and
// "<kind> Default Directory n" holds the folder (default: the install folder's sub-folder).
QString KindFolder(const QString& kind, const QString& subFolder)
{
    const int n = Profile::GetInt(kFile, kind + QStringLiteral(" Default Directory chosen"), 0);
    const QString folder =
        Profile::GetString(kFile, kind + QStringLiteral(" Default Directory %1").arg(n),
                           ProfileDefaults::DefaultKindFolder(Paths::InstallFolder(), subFolder));
    return AsFolder(folder);
}

// The missing levels of `folder` are made before a write; true when the folder is there.
bool MakeFolder(const QString& folder)
{
    return folder.isEmpty() || QDir().mkpath(folder);
}

// A save-dialog filter "Description|*.ext||" as Qt writes it: "Description".
QString QtFilter(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    QStringList out;
    for (qsizetype i = 0; i < parts.size(); i += 2)
        out << parts[i];
    return out.join(QStringLiteral(";;"));
}

QPointer<CSessionSelectorDoc>& LatestDocument()
{
    static QPointer<CSessionSelectorDoc> latest;
    return latest;
}

class ForwardingSink final : public RawDownloadSink
{
public:
    void SaveRawDownload(const ImagePtr& data, int unused, std::uint8_t deviceCode) override
    {
        if (CSessionSelectorDoc* doc = LatestDocument().data())
            doc->SaveRawDownload(data, unused, deviceCode);
    }
    QString GetLogName() override { return LatestDocument() ? LatestDocument()->GetLogName() : QString(); }
    QString GetLogPath() override { return LatestDocument() ? LatestDocument()->GetLogPath() : QString(); }
};

} // namespace

CSessionSelectorDoc::CSessionSelectorDoc(SelectorHost* host, QObject* parent)
    : CDocument(parent), m_host(host), m_today([] { return QDate::currentDate(); })
{
    LatestDocument() = this;
}

RawDownloadSink& CSessionSelectorDoc::DownloadSink()
{
    static ForwardingSink sink;
    return sink;
}

CSessionSelectorDoc::~CSessionSelectorDoc() = default;

QWidget* CSessionSelectorDoc::MainWindow() const
{
    return m_host ? m_host->MainWindow() : nullptr;
}

bool CSessionSelectorDoc::OnNewDocument()
{
    return CDocument::OnNewDocument() ? 1 : 0;
}

QString CSessionSelectorDoc::RawFileFolder()
{
    return KindFolder(QStringLiteral(".qel"), QStringLiteral("qelFiles"));
}

QString CSessionSelectorDoc::SessionFileFolder()
{
    return KindFolder(QStringLiteral(".qrg"), QStringLiteral("qrgFiles"));
}

// ---- Opening raw download files

QString CSessionSelectorDoc::QuickInfoPathText(const QByteArray& bytes)
{
    const qsizetype n = std::min<qsizetype>(bytes.size(), kQuickInfoPathBytes);
    return Session::TextFromBytes(std::span<const std::uint8_t>(
        reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(n)));
}

QStringList CSessionSelectorDoc::QuickInfoPaths(const FileMan& container)
{
    QStringList paths;
    const QString name = QString::fromLatin1(kQuickInfoBlock);
    for (int n = 0;; ++n) {
        const QByteArray* record = container.FindBlockData(name, n);
        if (!record)
            break;
        // A short record gives the part of the path field it holds (none at all: an empty path).
        paths << QuickInfoPathText(record->mid(kQuickInfoPathOffset, kQuickInfoPathBytes));
    }
    return paths;
}

void CSessionSelectorDoc::ReportOpenFailure(const QString& path) const
{
    Prompt::current().stop(TranslateText(QStringLiteral("Could not open file")) + QLatin1Char(' ') +
                               QFileInfo(path).fileName(),
                           QStringLiteral("Trelvix"));
}

bool CSessionSelectorDoc::OnOpenDocument(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ReportOpenFailure(path);
        return false;
    }
    const QByteArray bytes = file.readAll();
    const bool readOk = file.error() == QFileDevice::NoError;
    file.close();
    if (!readOk || bytes.isEmpty()) {
        ReportOpenFailure(path);
        return false;
    }

    FileMan container;
    if (bytes.size() > 2 && container.Parse(bytes)) {
        if (container.FindBlockData(QString::fromLatin1(RawDownloadFile::kTrailerBlock))) {
            // An older raw file rewritten with its trailer kept: read as the file it came from, with
            // the session paths of its new quick-info records.
            const QByteArray joined = RawDownloadFile::JoinRawImage(container);
            if (joined.isEmpty()) {
                ReportOpenFailure(path);
                return false;
            }
            const QStringList paths = QuickInfoPaths(container);
            return Serialize(path, joined, paths);
        }
        if (!OpenContainer(path, container)) {
            ReportOpenFailure(path);
            return false;
        }
        return true;
    }
    // Byte 0 0xFF is the container marker: a broken container is not a raw dump.
    if (std::uint8_t(bytes.at(0)) == 0xFF) {
        ReportOpenFailure(path);
        return false;
    }
    if (!Serialize(path, bytes)) {
        ReportOpenFailure(path);
        return false;
    }
    return true;
}

bool CSessionSelectorDoc::OpenContainer(const QString& path, const FileMan& container)
{
    const int device = container.GetVersion();
    const QFileInfo info(path);
    const LogPtr log(new Log(LogNameFromFileName(info.fileName()), info.absoluteFilePath(), 0));
    log->GetTexts() = QuickInfoPaths(container);

    const QByteArray* dump = container.FindBlockData(QString::fromLatin1(kDumpBlock));
    if (!dump)
        return false;
    m_rawData.reset(new QByteArray(*dump));
    log->SetLoggerLog(IsLoggerDevice(device) ? 1 : 0);
    StartParser(log, device, m_rawData);
    return true;
}

bool CSessionSelectorDoc::Serialize(const QString& path, const QByteArray& bytes)
{
    return Serialize(path, bytes, {});
}

bool CSessionSelectorDoc::Serialize(const QString& path, const QByteArray& bytes,
                                    const QStringList& sessionPaths)
{
    if (bytes.isEmpty())
        return false;
    if (m_host)
        m_host->ShowSelectorPage();
    const QFileInfo info(path);
    const DumpTrailer trailer = ReadDumpTrailer(bytes);
    if (!trailer.readable)
        return false; // the log is discarded before anything is kept

    m_rawFolder = info.absoluteFilePath();
    m_rawName = LogNameFromFileName(info.fileName());
    m_rawData.reset(new QByteArray(bytes));
    const int device = std::uint8_t(bytes.at(0));
    const LogPtr log(new Log(m_rawName, m_rawFolder, 0));
    log->GetTexts() = sessionPaths;
    if (trailer.present)
        log->SetName(trailer.storeFolder);
    log->SetLoggerLog(device != 136 && IsLoggerDevice(device) ? 1 : 0);

    const Starter starter = StarterForDevice(device);
    if (starter == Starter::TypeA || starter == Starter::TypeBCD) {
        StartParser(log, device, m_rawData);
        return true;
    }
    if (IsDumpTooSmall(device, bytes.size())) {
        Prompt::current().stop(
            TranslateText(QStringLiteral("Log file is too small to contain meaningful data")),
            TranslateText(QStringLiteral("Corrupted Log")));
        return true;
    }
    if (trailer.cutForParse)
        m_rawData->truncate(bytes.size() - trailer.length);
    m_started.push_back(log);
    log->ProcessImage5300(m_view.data(), m_rawData, 0);
    return true;
}

void CSessionSelectorDoc::StartParser(const LogPtr& log, int deviceCode, const ImagePtr& image)
{
    QObject* view = m_view.data();
    switch (StarterForDevice(deviceCode)) {
    case Starter::TypeA:
        m_started.push_back(log);
        log->ProcessImageTypeA(view, image, 0);
        break;
    case Starter::TypeBCD:
        m_started.push_back(log);
        log->ProcessImageTypeBCD(view, image, 0);
        break;
    case Starter::M5300:
        m_started.push_back(log);
        log->ProcessImage5300(view, image, 0);
        break;
    case Starter::M5400:
        m_started.push_back(log);
        log->ProcessImage5400(view, image);
        break;
    case Starter::K7:
        m_started.push_back(log);
        log->ProcessImageK7(view, image);
        break;
    case Starter::None:
        break; // opened without a parse and without a message
    }
}

void CSessionSelectorDoc::TakeOverStartedLog(const LogPtr& log)
{
    const auto it = std::find(m_started.begin(), m_started.end(), log);
    if (it != m_started.end())
        m_started.erase(it);
}

void CSessionSelectorDoc::DropOldestStartedLog()
{
    if (!m_started.empty())
        m_started.pop_front();
}

// ---- Raw download files

QString CSessionSelectorDoc::DefaultRawFileName(const QString& folder) const
{
    const QString prefix = RawFilePrefix(m_today ? m_today() : QDate::currentDate(),
                                         m_host ? m_host->SerialNumberText() : QString());
    QStringList names;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (name.endsWith(QLatin1String(".qel")) && name.startsWith(prefix))
            names << name.chopped(4);
    }
    return NextRawFileName(prefix, names);
}

void CSessionSelectorDoc::SaveRawDownload(const ImagePtr& data, int unused, std::uint8_t deviceCode)
{
    Q_UNUSED(unused);
    m_rawData = data;
    m_rawFolder = RawFileFolder();
    m_rawName = DefaultRawFileName(m_rawFolder);
    if (!data || data->isEmpty())
        return; // nothing was downloaded: no file

    bool prompt = Profile::GetInt(kFile, QString::fromLatin1(ProfileDefaults::kPromptSaveQel),
                                  ProfileDefaults::kPromptSaveQelDefault) != 0;
    FileMan container(deviceCode);
    container.AddBlock(QString::fromLatin1(kDumpBlock), *data);
    const QString qel = QStringLiteral(".qel");
    QString path = m_rawFolder + m_rawName + qel;
    bool failedOnce = false;
    for (;;) {
        bool chosen = false;
        if (prompt) {
            FileChooser::SaveRequest request;
            request.initialFolder = m_rawFolder;
            request.fileName = m_rawName + qel;
            request.filter = QtFilter(TranslateText(QStringLiteral("Raw qel Files (*.qel)|*.qel||")));
            request.defaultExtension = QStringLiteral("qel");
            request.parent = MainWindow();
            QString picked;
            if (FileChooser::current().SaveFileName(request, picked)) {
                chosen = true;
                path = picked;
                m_rawName = QFileInfo(picked).completeBaseName();
                m_rawFolder = FolderOf(picked);
            } else if (failedOnce) {
                Prompt::current().stop(
                    TranslateText(QStringLiteral("The log download was not saved as a file.")),
                    QStringLiteral("Trelvix"));
                return;
            }
        }
        if (!chosen) {
            // Without the user's say a file is never replaced: the next free counter is taken.
            MakeFolder(FolderOf(path));
            const QString prefix = RawFilePrefix(m_today ? m_today() : QDate::currentDate(),
                                                 m_host ? m_host->SerialNumberText() : QString());
            for (int guard = 0; QFileInfo::exists(path) && guard < 100000; ++guard) {
                const std::optional<int> counter = RawFileCounter(m_rawName, prefix);
                m_rawName =
                    counter ? RawFileNameWithCounter(prefix, *counter + 1) : prefix + QStringLiteral("01");
                path = FolderOf(path) + m_rawName + qel;
            }
        }
        if (container.SaveFile(path)) {
            m_rawFolder = path;
            return;
        }
        failedOnce = true;
        prompt = true;
        path = m_rawFolder + m_rawName + qel;
    }
}

// ---- Logs

void CSessionSelectorDoc::InsertLog(const LogPtr& log)
{
    if (!log)
        return;
    m_logs.insert(m_logs.begin(), log);
    StoreAllSessions();
}

void CSessionSelectorDoc::RemoveLog(const LogPtr& log)
{
    StoreAllSessions();
    m_logs.erase(std::remove(m_logs.begin(), m_logs.end(), log), m_logs.end());
}

LogPtr CSessionSelectorDoc::GetLog(int index) const
{
    if (index < 0 || index >= int(m_logs.size()))
        return {};
    return m_logs[std::size_t(index)];
}

// ---- Session files

void CSessionSelectorDoc::StoreAllSessions()
{
    const std::vector<LogPtr> logs = m_logs; // a message box may let other code change the array
    for (const LogPtr& log : logs) {
        const QStringList& paths = log->GetTexts();
        bool folderTaken = false;
        for (int h = 0; h < log->GetSessionCount(); ++h) {
            const SessionPtr s = log->GetSession(h + 1);
            if (s->IsModified() || s->IsDumpFile())
                continue;
            if (h < paths.size()) {
                s->SetFilePath(paths[h]);
            } else if (!log->GetName().isEmpty()) {
                QString display = s->GetDisplayName();
                display.replace(QLatin1String(": "), QLatin1String("_"));
                s->SetFilePath(log->GetName() + display + QStringLiteral(".qrg"));
            }
            // The first session of the log that must be written asks for the folder (SaveSessions
            // asks only while no folder has been chosen for this log).
            if (!SaveSessions(s, true)) {
                Prompt::current().stop(QStringLiteral("%1 %2").arg(
                                           TranslateText(QStringLiteral("Could not save")) + QLatin1Char(' '),
                                           s->GetDisplayName()),
                                       TranslateText(QStringLiteral("Could not save extracted session")));
            }
            if (!folderTaken && !m_storeFolder.isEmpty()) {
                log->SetName(m_storeFolder);
                folderTaken = true;
            }
        }
        m_storeFolder.clear();
        m_storeLogName.clear();
        if (log->IsLoggerLog())
            log->SaveAsContainer();
    }
}

CSessionSelectorDoc::StoreChoice CSessionSelectorDoc::RunStoreDialog(const QString& defaultFolder)
{
    if (m_storeDialog)
        return m_storeDialog(defaultFolder);
    CStoreSessionDlg dialog(MainWindow());
    dialog.m_folder = defaultFolder;
    dialog.m_defaultFolder = defaultFolder;
    dialog.DoModal();
    return {dialog.m_choice, dialog.m_folder};
}

bool CSessionSelectorDoc::WriteSessionFile(const SessionPtr& session, const QString& path) const
{
    FileMan file(std::uint8_t(session->GetTypeByte()));
    file.SetKind(kSessionFileKind);
    QByteArray data;
    if (!session->WriteContainer(data))
        return false;
    file.AddBlock(QString::fromLatin1(kSessionDataBlock), data);
    QByteArray quickInfo;
    session->WriteQuickInfo(quickInfo);
    file.AddBlock(QString::fromLatin1(kQuickInfoBlock), quickInfo);
    return file.SaveFile(path);
}

bool CSessionSelectorDoc::SaveSessions(const SessionPtr& s, bool askFolder)
{
    const QString defaultFolder = SessionFileFolder();
    const QString display = DisplayFileName(s->GetDisplayName());
    QString stored = s->GetFilePath();
    stored.replace(QLatin1String(": "), QLatin1String("_"));
    if (!stored.isEmpty() && QFileInfo(stored).isFile())
        return true; // already stored

    const QString previousPath = s->GetFilePath();
    if (Profile::GetInt(kFile, QString::fromLatin1(ProfileDefaults::kPromptSaveQrg),
                        ProfileDefaults::kPromptSaveQrgDefault) != 0) {
        if (askFolder && m_storeFolder.isEmpty()) {
            const StoreChoice answer = RunStoreDialog(defaultFolder);
            switch (answer.choice) {
            case 0: {
                const QString parentFolder = FolderOf(s->GetParentLogFile());
                m_storeFolder = parentFolder.isEmpty() ? defaultFolder : AsFolder(parentFolder);
                break;
            }
            case 2:
                m_storeFolder =
                    answer.folder.trimmed().isEmpty() ? defaultFolder : AsFolder(answer.folder.trimmed());
                break;
            default:
                m_storeFolder = defaultFolder;
                break;
            }
            m_storeLogName = SafeNamePart(s->GetConstructedLogName());
        }
        const QString path = m_storeFolder + m_storeLogName + QLatin1Char('_') + SafeNamePart(s->GetName()) +
                             QStringLiteral(".qrg");
        s->SetFilePath(path);
        s->SetLogName(m_storeLogName);
        if (!MakeFolder(m_storeFolder) || !WriteSessionFile(s, path)) {
            s->SetFilePath(previousPath);
            return false;
        }
        return true;
    }

    const QString path = defaultFolder + display + TranslateText(QStringLiteral(".qrg"));
    if (!MakeFolder(defaultFolder))
        return false;
    s->SetFilePath(path);
    if (!WriteSessionFile(s, path)) {
        s->SetFilePath(previousPath);
        return false;
    }
    m_storeFolder = defaultFolder;
    return true;
}
