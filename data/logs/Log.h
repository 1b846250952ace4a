#pragma once
// One downloaded or opened instrument log: the raw memory image, the receiver that hears about the
// parse, and the sessions a parse worker has cut out of the image.
//
// Entry points, one per family, picked by the device code (the version byte of a raw download
// container, or the unit's device code after a download):
//   ProcessImageTypeA    0-127          LogWorkerTypeAProc    Session::ParseImageTypeA
//   ProcessImageTypeBCD  128-135, 137   LogWorkerTypeBCDProc  Session::ParseImageTypeBCD
//   ProcessImage5300     136            LogWorker5300Proc     Session::ParseImage5300
//   ProcessImage5400     139            LogWorker5400Proc     Session::ParseImage5400
//   ProcessImageK7       140            LogWorkerK7Proc       Session::ParseImageK7
// Each entry point takes a private copy of the caller's image (the caller's bytes are never reordered,
// cut or resized), checks it, starts the worker on a tracked thread (LogWorkers.h) and waits for it up
// to 30000 ms (WorkerWait), running meanwhile any question the worker hands to the user-interface
// thread (LogWorkerRun.h). It returns true when it started a worker. A worker that outlasts the wait
// goes on, still tracked; at the program's exit it is told to stop and joined.
//
// Messages, delivered to the notify receiver (msg:: names of AppMessages.h), lParam 0 unless said:
//   "Log Session Added"     wParam = session number   a worker cut out a run
//   "Log Session Processed" wParam = session number   a run became a session of the log
//   "Log Process Finished"  wParam = 0, payload = this Log (boost::shared_ptr<Log>)
//   "Log Process Failed"    wParam = failure code (FailureCode); an image refused by an entry point
//                           gives 0, a worker without sessions 1, the Type B-D worker 64, and a
//                           worker stopped by an unexpected error, or a log of which no run could be
//                           read, WorkerError.
// Because the entry point waits, these messages are handled after it has returned.
// A run whose parse throws is unreadable: the worker goes on with the next run, and at its end the
// user is told "n sessions could not be read" (ReportUnreadableRuns).
//
// Ownership and threads: a Log must be owned by a boost::shared_ptr before an entry point is called
// (the worker holds the log until it ends; an entry point on an unshared Log refuses). The worker
// fills the session list; readers on the user-interface thread take the list's lock. The caller keeps
// the Log until "Log Process Finished" or "Log Process Failed" has arrived. A worker never touches the
// receiver: its messages are handed to the user-interface thread (a queued call on the application
// object), which reads the receiver's guard there and posts to it, so a receiver may be destroyed at
// any moment; messages for a destroyed receiver are dropped.

#include <chrono>
#include <cstdint>
#include <mutex>
#include <vector>

#include <boost/enable_shared_from_this.hpp>
#include <boost/shared_ptr.hpp>

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "data/logs/LogWorkerRun.h"
#include "data/model/Session.h"
#include "platform/RegisteredMessage.h"

class FileMan;
class Log;
using LogPtr = boost::shared_ptr<Log>;
using ImagePtr = boost::shared_ptr<QByteArray>;

class Log : public boost::enable_shared_from_this<Log>
{
public:
    static constexpr int kDefaultSessionNumber = 1000;
    static constexpr std::chrono::milliseconds WorkerWait{30000};

    // wParam of "Log Process Failed".
    enum FailureCode : WPARAM_T
    {
        Refused = 0,      // an entry point's checks refused the image
        NoSession = 1,    // the worker produced no session
        WorkerError = 2,  // the worker stopped on an unexpected error (shown as a corrupt log)
        TypeBCDEmpty = 64 // the Type B-D worker found a logged word count of 0
    };
    // Error flags of the 5300 entry point, and of the Type A and Type B-D entry points (ImageCutShort).
    enum ErrorFlag : int
    {
        RingShort = 1,        // the unrolled ring holds fewer bytes than the logged words
        CountBeyondRing = 16, // twice the logged word count exceeds the ring
        WriteBeyondRing = 32, // the write position lies outside the ring
        ImageCutShort = 64    // the image stops before the end of its log (LogImageExtent): a download
                              // broken off part way; set before the image is checked or padded
    };

    // A worker procedure: runs on the worker thread, returns 0.
    using WorkerProc = int (*)(const LogPtr& log);

    Log(const QString& sourceName, const QString& filePath, int constructionByte);
    // Copies everything but the name and the text list; the session list is the other's (shared).
    Log(const Log& other);
    Log& operator=(const Log&) = delete;
    virtual ~Log();
    void CopyFrom(const Log& other);

    // Sessions (1-based; an index outside 1..count gives the default session, number 1000).
    void AddSession(const SessionPtr& session);
    int GetSessionCount() const;
    SessionPtr GetSession(int index) const;
    void RemoveAllSessions();

    int GetErrorFlags() const { return m_errorFlags; }
    void OrErrorFlags(int bits) { m_errorFlags |= bits; }
    bool IsLoggerLog() const { return m_loggerLog != 0; }
    void SetLoggerLog(int on) { m_loggerLog = on; }
    QString GetFilePath() const { return m_filePath; }
    bool HasSourceName() const { return m_hasSourceName; }
    QString GetSourceName() const { return m_hasSourceName ? m_sourceName : QString(); }
    QString GetName() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }
    int GetFlagByte() const { return m_constructionByte; }
    QStringList& GetTexts() { return m_texts; }

    // Entry points (user-interface thread).
    bool ProcessImageTypeA(QObject* notify, const ImagePtr& image, int sessionFlagByte);
    bool ProcessImageTypeBCD(QObject* notify, const ImagePtr& image, int sessionFlagByte);
    bool ProcessImage5300(QObject* notify, const ImagePtr& image, int sessionFlagByte);
    bool ProcessImage5400(QObject* notify, const ImagePtr& image);
    bool ProcessImageK7(QObject* notify, const ImagePtr& image);

    // Stores the receiver and the worker's own byte array of `image` (sharing its bytes until either
    // side changes them), then starts `proc` as Launch does and waits
    // for it at most `wait` (the 5400 and K7 entry points are this call with their workers).
    bool StartWorker(QObject* notify, const ImagePtr& image, WorkerProc proc,
                     std::chrono::milliseconds wait = WorkerWait);

    // Runs the workers of the entry points on the calling thread, to their end, instead of on a worker
    // thread (the same checks, the same worker): for the fuzz targets and tools that parse without an
    // event loop. Questions get the prompt's answer at once; messages are posted as from the
    // user-interface thread.
    void SetSynchronous(bool synchronous) { m_synchronous = synchronous; }

    // Rewrites the raw download file at the file path as a named-block container with one
    // "SessionQuickInfoBlock" per session; an older raw file keeps every byte (the block layout and
    // RawDownloadFile::JoinRawImage, which gives the old file back, are in RawDownloadFile.h).
    bool SaveAsContainer();

    // Worker side.
    ImagePtr GetImage() const { return m_image; }
    ImagePtr GetWorkBuffer() const { return m_workBuffer; }
    // User-interface thread only: the receiver's guard is read on the thread the receiver lives on.
    QObject* GetNotifyWindow() const { return m_notify.data(); }
    int GetSessionFlagByte() const { return m_sessionFlagByte; }
    // Sends one of the log messages to the notify receiver: posted at once on the user-interface
    // thread; from a worker handed over to that thread, which posts it if the receiver still exists.
    // Nothing is delivered once the worker has been told to stop.
    void PostMessage(std::uint32_t id, WPARAM_T wParam, LPARAM_T lParam = 0) const;
    // "Log Process Finished" with this log as the payload.
    void PostFinished();
    void PostFailed(WPARAM_T code, LPARAM_T lParam = 0) const;
    // "Log Session Added" for sessions 1 to `count`, the runs a worker found before it parses them.
    void PostSessionsAdded(std::size_t count) const;
    // Keeps a parsed session, finished by the worker (every field set): it takes `source` (the log's
    // source name as the worker read it) and the file path as its parent, joins the log, and only then
    // is "Log Session Processed" with its `number` sent. Nothing may change the session afterwards.
    void KeepParsedSession(const SessionPtr& session, int number, const QString& source);
    // Runs `task` (a question to the user through Prompt::current()) on the user-interface thread and
    // returns when it has run; false when the task threw, or when no event loop will answer (then the
    // task does not run: the worker keeps the silent answer it started from). Workers call this, never
    // Prompt directly.
    bool RunOnUserThread(const std::function<void()>& task);
    // True once the program has told this log's worker to stop (at exit); workers check it between
    // sessions and leave.
    bool StopRequested() const;
    // Parses one run: `parse` answers whether the run became a session. An exception thrown by it
    // makes the run unreadable: it is counted for ReportUnreadableRuns and the answer is false, so the
    // worker goes on with the next run.
    bool ParseRun(const std::function<bool()>& parse);
    int GetUnreadableRunCount() const { return m_unreadableRuns; }
    // The end of a worker that cut the image into runs: tells the user how many runs could not be
    // read (when any), then "Log Process Finished" when `kept` sessions were kept, or when
    // `finishWhenEmpty` and no run was unreadable; else "Log Process Failed" with WorkerError when
    // runs were unreadable, or `emptyCode`.
    void EndOfRuns(int kept, bool finishWhenEmpty, WPARAM_T emptyCode = NoSession);
    // Tells the user, on the user-interface thread, "n sessions could not be read" when n > 0 runs
    // were unreadable.
    void ReportUnreadableRuns();

private:
    // The one way a log message reaches the receiver (PostMessage).
    void Deliver(std::uint32_t id, WPARAM_T wParam, LPARAM_T lParam, boost::shared_ptr<void> payload) const;
    // Stores the receiver and the worker's own byte array of the caller's image: implicitly shared
    // (copied only when changed), or copied at once when the caller's array only borrows its bytes.
    void TakeImage(QObject* notify, const ImagePtr& image);
    bool Refuse();
    // The opening of the Type A, Type B-D and 5300 entry points: stores the session flag byte and the
    // receiver, then refuses (false, "Log Process Failed" posted) a missing image or one shorter than
    // `minimumSize` bytes, and otherwise takes it as TakeImage does (true).
    bool TakeImageOfAtLeast(QObject* notify, const ImagePtr& image, int sessionFlagByte,
                            qsizetype minimumSize);
    // Pads the worker's image with `fill` bytes up to `size` (a shorter download of a memory of that
    // size); the caller's bytes stay as they are.
    void PadImage(qsizetype size, char fill);
    // Starts `proc` on a tracked thread (LogWorkers) with this log and waits for it at most `wait`
    // (the common launch of every entry point). A null proc, an unshared log or a thread that cannot
    // be created posts "Log Process Failed" (0) and returns false.
    bool Launch(WorkerProc proc, std::chrono::milliseconds wait = WorkerWait);

    QString m_name;
    QStringList m_texts;
    int m_sessionFlagByte = 0;
    ImagePtr m_workBuffer;
    QPointer<QObject> m_notify;
    ImagePtr m_image;
    bool m_synchronous = false;
    QString m_filePath;
    bool m_hasSourceName = false;
    int m_errorFlags = 0;
    QString m_sourceName;
    mutable std::mutex m_sessionsMutex;
    std::vector<SessionPtr> m_sessions;
    int m_constructionByte = 0;
    int m_loggerLog = 0;
    SessionPtr m_defaultSession;
    mutable std::mutex m_runMutex;
    LogWorkerRunPtr m_run;    // the run of the worker started last
    int m_unreadableRuns = 0; // worker thread only
};

// "n sessions could not be read" (translated) for `count` unreadable runs.
QString UnreadableRunsText(int count);

// The worker procedures of the serial-link and 5300 families (LogWorkerTypeA.cpp, LogWorkerTypeBCD.cpp,
// LogWorker5300.cpp). Each parses its runs through ParseRun, so one bad run does not stop the others;
// anything else that escapes a worker is caught by its thread and reported as "Log Process Failed"
// (WorkerError).
int LogWorkerTypeAProc(const LogPtr& log);
int LogWorkerTypeBCDProc(const LogPtr& log);
int LogWorker5300Proc(const LogPtr& log);
