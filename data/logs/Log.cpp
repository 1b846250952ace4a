#include "data/logs/Log.h"

#include <cstring>

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include "data/logs/LogImageExtent.h"
#include "data/logs/LogWorker5400.h"
#include "data/logs/LogWorkerK7.h"
#include "data/logs/LogWorkers.h"
#include "data/logs/Ring5300.h"
#include "data/logs/TypeBCDRing.h"
#include "platform/ByteReader.h"
#include "platform/Prompt.h"
#include "tables/AppMessages.h"
#include "tables/Translation.h"

Log::Log(const QString& sourceName, const QString& filePath, int constructionByte)
    : m_workBuffer(new QByteArray), m_filePath(filePath), m_hasSourceName(!sourceName.isEmpty()),
      m_sourceName(sourceName), m_constructionByte(constructionByte),
      m_defaultSession(new Session(kDefaultSessionNumber, QString(), 0))
{
}

Log::Log(const Log& other) : boost::enable_shared_from_this<Log>()
{
    CopyFrom(other);
}

Log::~Log() = default;

void Log::CopyFrom(const Log& other)
{
    if (&other == this)
        return;
    m_sessionFlagByte = other.m_sessionFlagByte;
    m_workBuffer = other.m_workBuffer;
    m_notify = other.m_notify;
    m_image = other.m_image;
    m_filePath = other.m_filePath;
    m_hasSourceName = other.m_hasSourceName;
    m_errorFlags = other.m_errorFlags;
    m_sourceName = other.m_sourceName;
    m_constructionByte = other.m_constructionByte;
    m_loggerLog = other.m_loggerLog;
    m_defaultSession = other.m_defaultSession;
    std::vector<SessionPtr> sessions;
    {
        std::lock_guard lock(other.m_sessionsMutex);
        sessions = other.m_sessions;
    }
    std::lock_guard lock(m_sessionsMutex);
    m_sessions = std::move(sessions);
}

void Log::AddSession(const SessionPtr& session)
{
    std::lock_guard lock(m_sessionsMutex);
    m_sessions.push_back(session);
}

int Log::GetSessionCount() const
{
    std::lock_guard lock(m_sessionsMutex);
    return int(m_sessions.size());
}

SessionPtr Log::GetSession(int index) const
{
    std::lock_guard lock(m_sessionsMutex);
    if (index < 1 || index > int(m_sessions.size()))
        return m_defaultSession;
    return m_sessions[std::size_t(index - 1)];
}

void Log::RemoveAllSessions()
{
    std::lock_guard lock(m_sessionsMutex);
    m_sessions.clear();
}

// ---- messages ----

void Log::PostMessage(std::uint32_t id, WPARAM_T wParam, LPARAM_T lParam) const
{
    Deliver(id, wParam, lParam, {});
}

void Log::PostFinished()
{
    Deliver(msg::LogProcessFinished, 0, 0, boost::shared_ptr<void>(shared_from_this()));
}

void Log::Deliver(std::uint32_t id, WPARAM_T wParam, LPARAM_T lParam, boost::shared_ptr<void> payload) const
{
    QCoreApplication* const app = QCoreApplication::instance();
    if (!app || app->thread() == QThread::currentThread()) {
        PostRegisteredMessage(m_notify.data(), id, wParam, lParam, std::move(payload));
        return;
    }
    // A worker: the receiver's guard is read on the user-interface thread only, where the receiver
    // may be destroyed; the message waits there in a queued call that holds this log.
    if (StopRequested())
        return; // the program is closing: nobody will handle it
    const boost::shared_ptr<const Log> self = weak_from_this().lock();
    if (!self)
        return;
    QMetaObject::invokeMethod(
        app,
        [self, id, wParam, lParam, payload = std::move(payload)]() mutable {
            PostRegisteredMessage(self->m_notify.data(), id, wParam, lParam, std::move(payload));
        },
        Qt::QueuedConnection);
}

void Log::PostFailed(WPARAM_T code, LPARAM_T lParam) const
{
    PostMessage(msg::LogProcessFailed, code, lParam);
}

void Log::PostSessionsAdded(std::size_t count) const
{
    for (std::size_t i = 0; i < count; ++i)
        PostMessage(msg::LogSessionAdded, WPARAM_T(i + 1));
}

void Log::KeepParsedSession(const SessionPtr& session, int number, const QString& source)
{
    // The session is finished before anyone can see it: its parent first, then it joins the list,
    // and only then are the listeners told.
    session->SetParentLog(source, GetFilePath());
    AddSession(session);
    PostMessage(msg::LogSessionProcessed, WPARAM_T(number));
}

bool Log::RunOnUserThread(const std::function<void()>& task)
{
    LogWorkerRunPtr run;
    {
        std::lock_guard lock(m_runMutex);
        run = m_run;
    }
    if (!run)
        run.reset(new LogWorkerRun);
    return run->RunOnUserThread(task);
}

bool Log::StopRequested() const
{
    std::lock_guard lock(m_runMutex);
    return m_run && m_run->StopRequested();
}

bool Log::ParseRun(const std::function<bool()>& parse)
{
    try {
        return parse();
    } catch (...) {
        ++m_unreadableRuns;
        return false;
    }
}

QString UnreadableRunsText(int count)
{
    return TranslateText(QStringLiteral("%1 sessions could not be read")).arg(count);
}

void Log::ReportUnreadableRuns()
{
    if (m_unreadableRuns <= 0)
        return;
    const QString text = UnreadableRunsText(m_unreadableRuns);
    RunOnUserThread([text] { Prompt::current().warning(text, QStringLiteral("Trelvix")); });
}

void Log::EndOfRuns(int kept, bool finishWhenEmpty, WPARAM_T emptyCode)
{
    ReportUnreadableRuns();
    if (kept > 0 || (finishWhenEmpty && m_unreadableRuns == 0))
        PostFinished();
    else
        PostFailed(m_unreadableRuns > 0 ? WPARAM_T(WorkerError) : emptyCode);
}

// ---- launching ----

bool Log::Refuse()
{
    PostFailed(Refused);
    return false;
}

void Log::TakeImage(QObject* notify, const ImagePtr& image)
{
    m_notify = notify;
    // The worker's own byte array over the caller's bytes: implicitly shared, so the bytes are copied
    // only when one side changes them (the Type A, B-D and 5300 entry points pad or cut the image) and
    // the caller's bytes (the raw download the selector keeps) stay as they are. Bytes the caller
    // only borrows (QByteArray::fromRawData: no shared block to hold them alive) are copied at once.
    if (!image)
        m_image.reset(new QByteArray);
    else if (image->data_ptr().d_ptr() == nullptr && !image->isEmpty())
        m_image.reset(new QByteArray(image->constData(), image->size()));
    else
        m_image.reset(new QByteArray(*image));
}

bool Log::TakeImageOfAtLeast(QObject* notify, const ImagePtr& image, int sessionFlagByte,
                             qsizetype minimumSize)
{
    m_sessionFlagByte = sessionFlagByte;
    m_notify = notify;
    if (!image || image->size() < minimumSize)
        return Refuse();
    TakeImage(notify, image);
    return true;
}

bool Log::StartWorker(QObject* notify, const ImagePtr& image, WorkerProc proc, std::chrono::milliseconds wait)
{
    TakeImage(notify, image);
    return Launch(proc, wait);
}

bool Log::Launch(WorkerProc proc, std::chrono::milliseconds wait)
{
    LogPtr self = weak_from_this().lock();
    if (!proc || !self)
        return Refuse();
    LogWorkerRunPtr run(new LogWorkerRun);
    {
        std::lock_guard lock(m_runMutex);
        m_run = run;
    }
    m_unreadableRuns = 0;
    if (m_synchronous) {
        try {
            proc(self);
        } catch (...) {
            PostFailed(WorkerError);
        }
        run->Finish();
        return true;
    }
    const bool started = LogWorkers::Start(run, [self, proc] {
        // Nothing escapes the worker: an unexpected error becomes "Log Process Failed".
        try {
            proc(self);
        } catch (...) {
            self->PostFailed(WorkerError);
        }
    });
    if (!started)
        return Refuse();
    // The worker's messages stay queued until this wait ends; questions it asks are answered here.
    // A worker still running after it stays tracked by LogWorkers.
    run->WaitForFinish(wait);
    return true;
}

// ---- entry points ----

void Log::PadImage(qsizetype size, char fill)
{
    if (m_image->size() >= size)
        return;
    // One block of exactly the memory's size: growing the download in place would allocate the next
    // power of two (128 KB for a 64 KB memory) and copy it twice.
    QByteArray padded(size, fill);
    std::memcpy(padded.data(), m_image->constData(), std::size_t(m_image->size()));
    *m_image = std::move(padded);
}

bool Log::ProcessImageTypeA(QObject* notify, const ImagePtr& image, int sessionFlagByte)
{
    if (image && LogImageExtent::IsCutShort(*image))
        m_errorFlags |= ImageCutShort;
    if (!TakeImageOfAtLeast(notify, image, sessionFlagByte, 4110))
        return false;
    // The worker walks the whole 64 KB memory: a short download is padded as erased memory.
    PadImage(65536, char(0xFF));
    *m_workBuffer = m_image->left(256);
    const ByteReader header(*m_workBuffer);
    if (header.u16At(7) == 0) // logged word count
        return Refuse();
    if (header.u16At(5) < 256) // end position
        return Refuse();
    return Launch(&LogWorkerTypeAProc);
}

bool Log::ProcessImageTypeBCD(QObject* notify, const ImagePtr& image, int sessionFlagByte)
{
    if (image && LogImageExtent::IsCutShort(*image))
        m_errorFlags |= ImageCutShort;
    if (!TakeImageOfAtLeast(notify, image, sessionFlagByte, 4110))
        return false;
    // Device code 130 has a 16 KB memory, the others 64 KB (cut, or padded with zero bytes).
    const qsizetype size = TypeBCDRing::MemorySize(std::uint8_t(m_image->at(0)));
    if (m_image->size() > size)
        m_image->truncate(size);
    else
        PadImage(size, '\0');
    const ByteReader reader(*m_image);
    if (reader.u16At(22) == 0) // logged word count
        return Refuse();
    if (reader.u16At(20) < 4096) // end position
        return Refuse();
    *m_workBuffer = m_image->left(4096);
    return Launch(&LogWorkerTypeBCDProc);
}

bool Log::ProcessImage5300(QObject* notify, const ImagePtr& image, int sessionFlagByte)
{
    // Header and clock area (8224 bytes) and at least 32 bytes of ring.
    if (!TakeImageOfAtLeast(notify, image, sessionFlagByte, Ring5300::kHeaderBytes + 32))
        return false;
    // Work buffer: memory bytes 0-1215, then the clock area 8192-8223.
    *m_workBuffer = m_image->left(1216) + m_image->mid(8192, 32);
    m_image->remove(0, Ring5300::kHeaderBytes);

    const ByteReader header(*m_workBuffer);
    const Ring5300::Prepared ring =
        Ring5300::Prepare(*m_image, header.u32At(36), header.u8At(9), header.u32At(32));
    m_errorFlags |= ring.errorFlags;
    if (ring.errorFlags & (CountBeyondRing | WriteBeyondRing))
        return Refuse(); // the receiver must hear of it, or it waits for ever
    *m_image = ring.image;
    if (ring.loggedWords == 0)
        return Refuse();
    return Launch(&LogWorker5300Proc);
}

// The 5400 and K7 entry points check nothing: their workers report a download without a log memory.
bool Log::ProcessImage5400(QObject* notify, const ImagePtr& image)
{
    return StartWorker(notify, image, &LogWorker5400Proc);
}

bool Log::ProcessImageK7(QObject* notify, const ImagePtr& image)
{
    return StartWorker(notify, image, &LogWorkerK7Proc);
}
