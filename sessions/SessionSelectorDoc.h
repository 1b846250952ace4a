#pragma once
// CSessionSelectorDoc: the document behind the session selector page, made once at start-up and kept
// for the life of the program. It holds
// - the logs the selector lists (newest first), each with the sessions parsed from it;
// - the raw image of the last download or opened raw file, shared with the log parsers;
// - the folder and name of the raw download file, which the serial comms reads to name its Log.
//
// It opens the two kinds of raw download file (the ".qel" container and the older raw dump with an
// optional "#SESSIONDATA#" trailer), starts the parser of the unit's family on the image, writes a
// finished download as a ".qel" container (RawDownloadSink) and stores every extracted session as a
// session file (".qrg").
//
// ".qel" container (FileMan, version byte = the unit's device code, kind 0):
//   "RawDataDumpBlock"       the unit's memory image exactly as downloaded (exactly one)
//   "RawDataTrailerBlock"    what followed the memory in an older raw file (Log::SaveAsContainer)
//   "SessionQuickInfoBlock"  0..n, one per extracted session, in session order; bytes 165-664 hold
//                            the session file's path (8-bit, language code page, zero-padded)
// Session file (".qrg") written here: version byte = the session's device code, kind 2,
// "SessionDataBlock" then "SessionQuickInfoBlock" (no graph block). Default folders lie in the user's
// data folder (DefaultFolders); a failed write says where and why.
//
// Ownership: the document owns the logs (shared with the sessions' windows) and keeps every Log it
// started a parse of until the view reports that log's "Log Process Finished" or "Log Process
// Failed" (TakeOverStartedLog / DropOldestStartedLog). The host is not owned.
// Thread rule: user-interface thread only; the parsers report to the view by posted messages.

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include <QDate>
#include <QPointer>
#include <QString>

#include "comms/serial/RawDownloadSink.h"
#include "data/logs/Log.h"
#include "docview/DocTemplate.h"

class SelectorHost;

class CSessionSelectorDoc : public CDocument, public RawDownloadSink
{
    Q_OBJECT
public:
    static constexpr const char* kDumpBlock = "RawDataDumpBlock";
    static constexpr const char* kQuickInfoBlock = "SessionQuickInfoBlock";
    static constexpr const char* kSessionDataBlock = "SessionDataBlock";
    static constexpr int kQuickInfoPathOffset = 165; // bytes 165-664 of the quick-info record
    static constexpr int kQuickInfoPathBytes = 500;
    static constexpr int kSessionFileKind = 2;

    // The Store Session dialog's answer: the choice (0 same folder as the raw file, 1 default
    // folder, 2 `folder`), whatever button closed it.
    struct StoreChoice
    {
        int choice = 0;
        QString folder;
    };
    // Shows the Store Session dialog with `defaultFolder` as its folder and default-location text.
    using StoreDialogRunner = std::function<StoreChoice(const QString& defaultFolder)>;

    explicit CSessionSelectorDoc(SelectorHost* host = nullptr, QObject* parent = nullptr);
    ~CSessionSelectorDoc() override;

    void SetHost(SelectorHost* host) { m_host = host; }
    SelectorHost* GetHost() const { return m_host; }
    // The window the parsers report to (the selector view).
    void SetView(QObject* view) { m_view = view; }
    QObject* GetView() const { return m_view.data(); }
    // Today's date for the raw file names (tests fix it).
    void SetClock(std::function<QDate()> today) { m_today = std::move(today); }
    // Replaces the Store Session dialog (tests script it).
    void SetStoreDialogRunner(StoreDialogRunner runner) { m_storeDialog = std::move(runner); }

    bool OnNewDocument() override;
    // A ".qel" container, or else an older raw dump (Serialize); false when the file cannot be read,
    // is not a raw download, or its trailer points outside it. Starts the parser of the device code.
    bool OnOpenDocument(const QString& path) override;
    // Loading an older raw dump read from `path` (`bytes` the whole file). False when the trailer
    // points outside the file or the file is empty.
    bool Serialize(const QString& path, const QByteArray& bytes);

    // RawDownloadSink.
    void SaveRawDownload(const ImagePtr& data, int unused, std::uint8_t deviceCode) override;
    // The raw name: the raw download file's name without extension.
    QString GetLogName() override { return m_rawName; }
    // The raw folder text: before a save the folder, after it the saved file's full path.
    QString GetLogPath() override { return m_rawFolder; }

    // Today's prefix, `serialText` and the next free counter in `folder` (no extension).
    QString DefaultRawFileName(const QString& folder, const QString& serialText) const;
    // The unit a download of `deviceCode` is named by: a K7, Tlm or NX download (140) by the serial its
    // own parameters give (a log fetched from the telemetry server names its unit, whatever is
    // connected); others, and a 140 download without a readable "HW_INFO", by the connected unit.
    QString RawSerialText(const ImagePtr& data, std::uint8_t deviceCode) const;
    // A zero-terminated 8-bit text of up to 500 bytes in the language code page.
    static QString QuickInfoPathText(const QByteArray& bytes);

    void InsertLog(const LogPtr& log);
    void RemoveLog(const LogPtr& log);
    // `index` 0-based; outside 0..count-1 gives null.
    LogPtr GetLog(int index) const;
    int GetLogCount() const { return int(m_logs.size()); }
    ImagePtr GetRawData() const { return m_rawData; }

    // Storing the sessions as session files. A session file already on disk is never rewritten: a
    // session whose file exists is skipped, and an existing file of the name a session would take is
    // kept as that session's file when it holds the same session (the same unit and readings), or
    // left alone for the next free name when it does not. The raw file's quick-info records are
    // rewritten, with the sessions' paths, only when they name other files.
    void StoreAllSessions();
    bool SaveSessions(const SessionPtr& session, bool askFolder);
    // Where and why the last SaveSessions failed.
    QString GetLastStoreFailure() const { return m_lastStoreFailure; }
    // True when the session file at `path` holds `s`: the same device code, serial number, start time,
    // gases with their start times, logging intervals and readings, and as many events of the session
    // and of each gas (what the user adds in the graph window does not count).
    static bool HoldsSameSession(const QString& path, const Session& s);
    QString GetStoreFolder() const { return m_storeFolder; }
    QString GetStoreLogName() const { return m_storeLogName; }

    // The folders in use now: raw download files and session files (profile "File", "/" at the end).
    static QString RawFileFolder();
    static QString SessionFileFolder();

    // The raw download sink every serial comms object is given, even one built before the selector:
    // it hands each call to the selector document made last that still exists (with none, a download
    // is not saved and its name and path are empty).
    static RawDownloadSink& DownloadSink();

    // Logs whose parse this document started and whose end message has not arrived.
    int GetStartedLogCount() const { return int(m_started.size()); }
    // "Log Process Finished" for `log` arrived: the view takes it over.
    void TakeOverStartedLog(const LogPtr& log);
    // "Log Process Failed" arrived: the oldest started log is let go (and returned; none: null).
    LogPtr DropOldestStartedLog();
    // The parse of a link download (`k7`: a K7, Tlm or NX unit's, else a 5300's) reporting to the view,
    // for a download whose comms object went while it was being saved: its sessions are listed all
    // the same.
    void ParseLinkDownload(const LogPtr& log, bool k7, const ImagePtr& image);

private:
    // The parse of `image` for `deviceCode` into `log`, reporting to the view.
    void StartParser(const LogPtr& log, int deviceCode, const ImagePtr& image);
    // Opens a container already loaded; false without a "RawDataDumpBlock".
    bool OpenContainer(const QString& path, const class FileMan& container);
    // The older raw dump with the session paths of a rewritten container's quick-info records.
    bool Serialize(const QString& path, const QByteArray& bytes, const QStringList& sessionPaths);
    static QStringList QuickInfoPaths(const class FileMan& container);
    bool WriteSessionFile(const SessionPtr& session, const QString& path, QString& why) const;
    // Stores `s` at `path` in `folder` (made when missing). An existing file there is never replaced:
    // when it holds this session it becomes the session's file, else the next free name is taken.
    // False, with m_lastStoreFailure saying where and why and m_lastStoreFailureFolder the folder, when
    // nothing could be written.
    bool StoreAt(const SessionPtr& s, QString path, const QString& folder);
    // True when the raw file's quick-info records do not name the files the log's sessions are stored
    // in now (an older raw file: when the log is a logger log).
    static bool QuickInfoPathsDiffer(const LogPtr& log);
    StoreChoice RunStoreDialog(const QString& defaultFolder);
    void ReportOpenFailure(const QString& path) const;
    // ReportOpenFailure, unless the reading has told the failure itself (m_failureTold).
    void ReportOpenFailureOnce(const QString& path);
    QWidget* MainWindow() const;

    SelectorHost* m_host = nullptr;
    QPointer<QObject> m_view;
    std::function<QDate()> m_today;
    StoreDialogRunner m_storeDialog;

    QString m_storeFolder;
    QString m_storeLogName;
    ImagePtr m_rawData;
    std::vector<LogPtr> m_logs; // newest first
    QString m_rawFolder;
    QString m_rawName;
    std::deque<LogPtr> m_started;
    bool m_failureTold = false; // the last Serialize failed with a message of its own
    QString m_lastStoreFailure;
    QString m_lastStoreFailureFolder;
    int m_written = 0; // session files written by StoreAt (the store's progress counts them)
};
