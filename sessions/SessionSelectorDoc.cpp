#include "sessions/SessionSelectorDoc.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "comms/CommsBase.h"
#include "controls/WaitCursor.h"
#include "data/core/FileMan.h"
#include "data/logs/K7SerialText.h"
#include "data/logs/RawDownloadFile.h"
#include "data/logs/TypeBCDRing.h"
#include "data/model/ModelTime.h"
#include "data/model/SessionFile.h"
#include "platform/Paths.h"
#include "platform/Profile.h"
#include "platform/Prompt.h"
#include "platform/ReadableFile.h"
#include "sessions/FileChooser.h"
#include "sessions/SelectorHost.h"
#include "sessions/StoreProgress.h"
#include "sessions/StoreSessionDlg.h"
#include "sessions/rules/SelectorRules.h"
#include "sessions/rules/StoreFailures.h"
#include "tables/DefaultFolders.h"
#include "tables/ProfileDefaults.h"
#include "tables/Translation.h"

using namespace SelectorRules;

namespace {

const QString kFile = QString::fromLatin1(ProfileDefaults::kFileSection);
constexpr std::uint8_t kLinkDeviceCode = 140; // the K7, Tlm and NX family's downloads

// The folder of a file kind from the profile: "<kind> Default Directory chosen" picks n, and
// "<kind> Default Directory n" holds the folder (default: the data folder's sub-folder).
QString KindFolder(const QString& kind, const QString& subFolder)
{
    const int n = Profile::GetInt(kFile, kind + QStringLiteral(" Default Directory chosen"), 0);
    const QString folder = Profile::GetString(kFile, kind + QStringLiteral(" Default Directory %1").arg(n),
                                              DefaultFolders::DefaultKindFolder(subFolder));
    return AsFolder(folder);
}

// The missing levels of `folder` are made before a write; true when the folder is there. On failure
// `why` holds the system's error text.
bool MakeFolder(const QString& folder, QString* why = nullptr)
{
    if (folder.isEmpty() || QFileInfo(folder).isDir())
        return true;
    // Level by level, so that the failing level's own error is the one reported.
    const QString absolute = QDir(folder).absolutePath();
    QStringList missing;
    QString level = absolute;
    while (!level.isEmpty() && !QFileInfo::exists(level)) {
        missing.prepend(level);
        const QString parent = QFileInfo(level).absolutePath();
        if (parent == level)
            break;
        level = parent;
    }
    for (const QString& m : missing) {
        if (::mkdir(QFile::encodeName(m).constData(), 0777) != 0 && errno != EEXIST) {
            if (why)
                *why = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
    }
    if (!QFileInfo(absolute).isDir()) {
        if (why)
            *why = QString::fromLocal8Bit(std::strerror(ENOTDIR));
        return false;
    }
    return true;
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
    if (!OpenReadableFile(file)) {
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
            if (!Serialize(path, joined, paths)) {
                ReportOpenFailureOnce(path);
                return false;
            }
            return true;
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
        ReportOpenFailureOnce(path);
        return false;
    }
    return true;
}

void CSessionSelectorDoc::ReportOpenFailureOnce(const QString& path)
{
    // A failure the reading has told in its own words ("Corrupted Log") is not told again.
    if (!std::exchange(m_failureTold, false))
        ReportOpenFailure(path);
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
    // A block-flow download keeps its blocks as received, a wrapped log's newest past the 64 KB
    // memory: the parser finds them in their ring place, as it did when the log was downloaded.
    ImagePtr image = m_rawData;
    if (StarterForDevice(device) == Starter::TypeBCD && device != 130 && image->size() > 65536)
        image.reset(new QByteArray(TypeBCDRing::FoldPastMemory(*m_rawData)));
    StartParser(log, device, image);
    return true;
}

bool CSessionSelectorDoc::Serialize(const QString& path, const QByteArray& bytes)
{
    return Serialize(path, bytes, {});
}

bool CSessionSelectorDoc::Serialize(const QString& path, const QByteArray& bytes,
                                    const QStringList& sessionPaths)
{
    m_failureTold = false;
    if (bytes.isEmpty())
        return false;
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

    // The selector comes forward once the file is known to be read: a file that fails leaves the
    // user's window in front of its message.
    const Starter starter = StarterForDevice(device);
    if (starter == Starter::TypeA || starter == Starter::TypeBCD) {
        if (m_host)
            m_host->ShowSelectorPage();
        StartParser(log, device, m_rawData);
        return true;
    }
    if (IsDumpTooSmall(device, bytes.size())) {
        Prompt::current().stop(
            TranslateText(QStringLiteral("Log file is too small to contain meaningful data")),
            TranslateText(QStringLiteral("Corrupted Log")));
        m_failureTold = true;
        return false;
    }
    if (m_host)
        m_host->ShowSelectorPage();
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

LogPtr CSessionSelectorDoc::DropOldestStartedLog()
{
    if (m_started.empty())
        return {};
    const LogPtr oldest = m_started.front();
    m_started.pop_front();
    return oldest;
}

void CSessionSelectorDoc::ParseLinkDownload(const LogPtr& log, bool k7, const ImagePtr& image)
{
    if (!log || !image)
        return;
    m_started.push_back(log);
    if (k7)
        log->ProcessImageK7(m_view.data(), image);
    else
        log->ProcessImage5300(m_view.data(), image, 1);
}

// ---- Raw download files

QString CSessionSelectorDoc::RawSerialText(const ImagePtr& data, std::uint8_t deviceCode) const
{
    if (deviceCode == kLinkDeviceCode && data) {
        const QString own = K7SerialTextOfContainer(*data);
        if (!own.isEmpty())
            return own;
    }
    return m_host ? m_host->SerialNumberText() : QString();
}

QString CSessionSelectorDoc::DefaultRawFileName(const QString& folder, const QString& serialText) const
{
    const QString prefix = RawFilePrefix(m_today ? m_today() : QDate::currentDate(), serialText);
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
    const QString serialText = RawSerialText(data, deviceCode);
    m_rawName = DefaultRawFileName(m_rawFolder, serialText);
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
                // No file holds it: the log built from it names none, not the folder that failed.
                m_rawFolder.clear();
                return;
            }
        }
        QString why;
        if (!chosen) {
            // Without the user's say a file is never replaced: the next free counter is taken.
            const QString prefix = RawFilePrefix(m_today ? m_today() : QDate::currentDate(), serialText);
            for (int guard = 0; QFileInfo::exists(path) && guard < 100000; ++guard) {
                const std::optional<int> counter = RawFileCounter(m_rawName, prefix);
                m_rawName =
                    counter ? RawFileNameWithCounter(prefix, *counter + 1) : prefix + QStringLiteral("01");
                path = FolderOf(path) + m_rawName + qel;
            }
        }
        if (MakeFolder(FolderOf(path), &why) && container.SaveFile(path, &why)) {
            m_rawFolder = path;
            return;
        }
        // Where and why, before the user is asked for another place.
        Prompt::current().warning(TranslateText(QStringLiteral("The log download could not be saved as")) +
                                      QStringLiteral("\r\n") + path + QStringLiteral("\r\n") + why +
                                      QStringLiteral("\r\n") +
                                      TranslateText(QStringLiteral("Please choose another folder for it.")),
                                  QStringLiteral("Trelvix"));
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

bool CSessionSelectorDoc::QuickInfoPathsDiffer(const LogPtr& log)
{
    FileMan container;
    if (!container.LoadFile(log->GetFilePath()))
        return log->IsLoggerLog(); // an older raw file becomes a container only for a logger log
    QStringList current;
    for (int i = 1; i <= log->GetSessionCount(); ++i)
        current << log->GetSession(i)->GetFilePath();
    return QuickInfoPaths(container) != current;
}

void CSessionSelectorDoc::StoreAllSessions()
{
    const std::vector<LogPtr> logs = m_logs; // a message box may let other code change the array
    // Writing the files of a large download takes seconds, and the event loop waits for it: the wait
    // cursor, and the comms bar's status text naming the session stored last.
    const WaitCursor busy;
    CCommsBase* const bar = m_host ? m_host->Comms() : nullptr;
    StoreProgress progress(bar ? bar->StatusText() : nullptr);
    // A folder that cannot be written fails every session of a full memory (hundreds): the first
    // failure is told at once, the others once at the end of the pass.
    StoreFailures failures;
    for (const LogPtr& log : logs) {
        const QStringList& paths = log->GetTexts();
        bool folderTaken = false;
        for (int h = 0; h < log->GetSessionCount(); ++h) {
            const SessionPtr s = log->GetSession(h + 1);
            if (s->IsModified() || s->IsDumpFile())
                continue;
            // Where the raw file recorded this session's file; an empty record names none and leaves
            // the session's path as it is. A path made from the log's store folder is only a guess at
            // where an earlier pass stored the session: a session that cannot be stored keeps the path
            // it had, and never names a file that is not there.
            QString pathIfNotStored = s->GetFilePath();
            if (h < paths.size() && !paths[h].isEmpty()) {
                s->SetFilePath(paths[h]);
                pathIfNotStored = paths[h];
            } else if (!log->GetName().isEmpty()) {
                QString display = s->GetDisplayName();
                display.replace(QLatin1String(": "), QLatin1String("_"));
                s->SetFilePath(log->GetName() + display + QStringLiteral(".qrg"));
            }
            // The first session of the log that must be written asks for the folder (SaveSessions
            // asks only while no folder has been chosen for this log).
            const int writtenBefore = m_written;
            const bool saved = SaveSessions(s, true);
            if (m_written != writtenBefore)
                progress.Stored(h + 1);
            if (!saved) {
                s->SetFilePath(pathIfNotStored);
                if (failures.Add(m_lastStoreFailureFolder, log->GetFilePath())) {
                    const WaitCursorLifted asking;
                    Prompt::current().stop(
                        QStringLiteral("%1 %2").arg(TranslateText(QStringLiteral("Could not save")),
                                                    s->GetDisplayName()) +
                            QStringLiteral("\r\n") + m_lastStoreFailure,
                        TranslateText(QStringLiteral("Could not save extracted session")));
                }
            }
            if (!folderTaken && !m_storeFolder.isEmpty()) {
                log->SetName(m_storeFolder);
                folderTaken = true;
            }
        }
        m_storeFolder.clear();
        m_storeLogName.clear();
        // The raw file records where its sessions are stored, so that reopening it uses those files;
        // it is rewritten only when what it records is not that.
        if (QuickInfoPathsDiffer(log))
            log->SaveAsContainer();
    }
    if (failures.More() > 0) {
        // Told once the raw files have been rewritten: whether they still hold the sessions is read on
        // disk.
        bool held = true;
        for (const QString& file : failures.LogFiles())
            held = held && QFileInfo(file).isFile();
        const WaitCursorLifted asking;
        Prompt::current().stop(failures.Text(held),
                               TranslateText(QStringLiteral("Could not save extracted session")));
    }
}

CSessionSelectorDoc::StoreChoice CSessionSelectorDoc::RunStoreDialog(const QString& defaultFolder)
{
    const WaitCursorLifted asking;
    if (m_storeDialog)
        return m_storeDialog(defaultFolder);
    CStoreSessionDlg dialog(MainWindow());
    dialog.m_folder = defaultFolder;
    dialog.m_defaultFolder = defaultFolder;
    dialog.DoModal();
    return {dialog.m_choice, dialog.m_folder};
}

bool CSessionSelectorDoc::WriteSessionFile(const SessionPtr& session, const QString& path, QString& why) const
{
    FileMan file(std::uint8_t(session->GetTypeByte()));
    file.SetKind(kSessionFileKind);
    QByteArray data;
    if (!session->WriteContainer(data)) {
        why = TranslateText(QStringLiteral("The session could not be written"));
        return false;
    }
    file.AddBlock(QString::fromLatin1(kSessionDataBlock), data);
    QByteArray quickInfo;
    session->WriteQuickInfo(quickInfo);
    file.AddBlock(QString::fromLatin1(kQuickInfoBlock), quickInfo);
    return file.SaveFile(path, &why);
}

bool CSessionSelectorDoc::HoldsSameSession(const QString& path, const Session& s)
{
    // Read as the session window opens it: in place, each gas's readings once, straight from the file.
    Session stored(0, QString(), 0);
    if (ReadSessionFile(path, stored).result != SessionFileRead::Result::Read)
        return false;
    // What the unit logged: when (each gas's start and logging interval), what (the readings) and what
    // happened (the session's and each gas's events). The user's labels, titles, ranges and styles,
    // kept in the file, change none of them. Readings alone do not tell one session from another: a
    // unit left in clean air logs the same flat readings every day.
    const auto sameTime = [](const OleDateTime& a, const OleDateTime& b) {
        return ModelTime::StoredValue(a) == ModelTime::StoredValue(b); // as the file holds them
    };
    if (stored.GetTypeByte() != s.GetTypeByte() || stored.GetSerialNumber() != s.GetSerialNumber() ||
        stored.GetGasCount() != s.GetGasCount() || !sameTime(stored.GetStartTime(), s.GetStartTime()) ||
        stored.GetEvents().size() != s.GetEvents().size())
        return false;
    for (int g = 0; g < s.GetGasCount(); ++g) {
        const GasPtr storedGas = stored.GetGas(g);
        const GasPtr gas = s.GetGas(g);
        if (!sameTime(storedGas->GetStartTime(), gas->GetStartTime()) ||
            storedGas->GetLogInterval() != gas->GetLogInterval() ||
            storedGas->GetAllEventCount() != gas->GetAllEventCount())
            return false;
        const ReadingsPtr a = storedGas->GetReadings();
        const ReadingsPtr b = gas->GetReadings();
        if (!a || !b ? a != b : *a != *b)
            return false;
    }
    return true;
}

bool CSessionSelectorDoc::StoreAt(const SessionPtr& s, QString path, const QString& folder)
{
    if (QFileInfo::exists(path)) {
        // A file of this name is never replaced here: when it holds this very session (stored by an
        // earlier download or reopening, perhaps labelled and saved since) it is this session's file;
        // otherwise the session goes under the next free name.
        if (HoldsSameSession(path, *s)) {
            s->SetFilePath(path);
            return true;
        }
        path = Paths::FreeFileName(path);
        if (path.isEmpty()) {
            m_lastStoreFailureFolder = folder;
            m_lastStoreFailure = folder + QStringLiteral("\r\n") +
                                 TranslateText(QStringLiteral("No free file name is left in the folder"));
            return false;
        }
    }
    QString why;
    if (!MakeFolder(folder, &why)) {
        m_lastStoreFailureFolder = folder;
        m_lastStoreFailure = folder + QStringLiteral("\r\n") + why;
        return false;
    }
    const QString previousPath = s->GetFilePath();
    s->SetFilePath(path); // the file records its own path
    if (!WriteSessionFile(s, path, why)) {
        s->SetFilePath(previousPath);
        m_lastStoreFailureFolder = folder;
        m_lastStoreFailure = path + QStringLiteral("\r\n") + why;
        return false;
    }
    ++m_written;
    return true;
}

bool CSessionSelectorDoc::SaveSessions(const SessionPtr& s, bool askFolder)
{
    m_lastStoreFailure.clear();
    m_lastStoreFailureFolder.clear();
    const QString defaultFolder = SessionFileFolder();
    const QString display = DisplayFileName(s->GetDisplayName());
    QString stored = s->GetFilePath();
    stored.replace(QLatin1String(": "), QLatin1String("_"));
    if (!stored.isEmpty() && QFileInfo(stored).isFile())
        return true; // already stored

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
        const QString previousLogName = s->GetLogName();
        s->SetLogName(m_storeLogName);
        if (!StoreAt(s, path, m_storeFolder)) {
            s->SetLogName(previousLogName);
            return false;
        }
        return true;
    }

    if (!StoreAt(s, defaultFolder + display + TranslateText(QStringLiteral(".qrg")), defaultFolder))
        return false;
    m_storeFolder = defaultFolder;
    return true;
}
