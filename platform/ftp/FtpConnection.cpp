#include "platform/ftp/FtpConnection.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include <QDateTime>
#include <QFile>
#include <QUrl>

#include "platform/ftp/CurlLibrary.h"
#include "platform/ftp/FtpListParse.h"
#include "platform/ftp/FtpTlsPolicy.h"

namespace {

// libcurl's functions; only called once a connection has its handle, so the library is loaded.
const CurlLibrary& curl()
{
    return *CurlLibrary::Load();
}

// The server's last refusal among its replies of the operation ("550 No such file."), empty when it
// refused nothing.
QString lastRefusal(const QByteArray& replies)
{
    QString found;
    for (const QByteArray& raw : replies.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.size() > 4 && (line[0] == '4' || line[0] == '5') && std::isdigit(std::uint8_t(line[1])) &&
            std::isdigit(std::uint8_t(line[2])))
            found = QString::fromUtf8(line);
    }
    return found;
}

// What the user is told of a failed operation: what went wrong in the program's terms and what the user
// can check. `what` names the operation with the server ("list the folder /UNIT7 on the FTP server
// 127.0.0.1:2121"); the server is named as the user typed it. libcurl's own words are not shown; the
// server's refusal is, where it says why.
QString failureText(CURLcode rc, const QString& server, const QString& what, const QString& refusal)
{
    const QString account = QStringLiteral("\"Enter Account Details\"");
    const auto withRefusal = [&](const QString& text) {
        return refusal.isEmpty() ? text : text + QStringLiteral("\nThe server answered: ") + refusal;
    };
    switch (rc) {
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("The FTP server %1 could not be reached.\nCheck the server address and port in %2, "
                              "that the server is running and that this computer is connected to the network.")
            .arg(server, account);
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("The FTP server %1 was not found.\nCheck the server address in %2 and that this "
                              "computer is connected to the network.")
            .arg(server, account);
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("The FTP server %1 did not answer in time.\nCheck the server address and port in "
                              "%2, that the server is running and that this computer is connected to the "
                              "network, then try again.")
            .arg(server, account);
    case CURLE_LOGIN_DENIED:
        return QStringLiteral("The FTP server %1 refused the user name or password.\nCheck them in %2.")
            .arg(server, account);
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
        return QStringLiteral("The encrypted connection (TLS) to the FTP server %1 could not be made safely: its "
                              "certificate could not be verified. Neither user name nor password was sent. Ask "
                              "the server's administrator about its certificate.")
            .arg(server);
    case CURLE_REMOTE_ACCESS_DENIED:
        return withRefusal(
            QStringLiteral("Could not %1: it is not there, or this account may not use it.").arg(what));
    case CURLE_REMOTE_FILE_NOT_FOUND:
        return withRefusal(QStringLiteral("Could not %1: the file is not there (any more).").arg(what));
    case CURLE_QUOTE_ERROR:
    case CURLE_UPLOAD_FAILED:
    case CURLE_FTP_COULDNT_RETR_FILE:
    case CURLE_FTP_COULDNT_SET_TYPE:
    case CURLE_REMOTE_DISK_FULL:
        return withRefusal(QStringLiteral("Could not %1: the server refused.").arg(what));
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_FTP_ACCEPT_FAILED:
    case CURLE_FTP_ACCEPT_TIMEOUT:
    case CURLE_FTP_WEIRD_PASV_REPLY:
    case CURLE_FTP_WEIRD_227_FORMAT:
    case CURLE_FTP_CANT_GET_HOST:
    case CURLE_FTP_PORT_FAILED:
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
        return QStringLiteral("The connection broke off while trying to %1.\nCheck that this computer is connected "
                              "to the network, then try again.")
            .arg(what);
    case CURLE_ABORTED_BY_CALLBACK:
        return QStringLiteral("Cancelled while trying to %1.").arg(what);
    default:
        return withRefusal(QStringLiteral("Could not %1 (FTP error %2).").arg(what).arg(int(rc)));
    }
}

// "host", "host:port", "[v6]:port", optionally after "ftp://"; nothing that could carry a user, a
// path or another scheme.
bool splitServer(QString server, QString& host, int& port)
{
    server = server.trimmed();
    if (server.startsWith(QLatin1String("ftp://"), Qt::CaseInsensitive))
        server = server.mid(6);
    if (server.endsWith(QLatin1Char('/')))
        server.chop(1);
    if (server.isEmpty())
        return false;
    for (const QChar c : server)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('.') || c == QLatin1Char('-') ||
              c == QLatin1Char(':') || c == QLatin1Char('[') || c == QLatin1Char(']') ||
              c == QLatin1Char('_')) ||
            c.unicode() > 127)
            return false;
    port = 21;
    if (server.startsWith(QLatin1Char('['))) {
        const qsizetype close = server.indexOf(QLatin1Char(']'));
        if (close < 0)
            return false;
        host = server.left(close + 1);
        const QString rest = server.mid(close + 1);
        if (rest.startsWith(QLatin1Char(':'))) {
            bool ok = false;
            port = rest.mid(1).toInt(&ok);
            if (!ok)
                return false;
        } else if (!rest.isEmpty()) {
            return false;
        }
    } else {
        const qsizetype colon = server.indexOf(QLatin1Char(':'));
        host = colon < 0 ? server : server.left(colon);
        if (colon >= 0) {
            bool ok = false;
            port = server.mid(colon + 1).toInt(&ok);
            if (!ok)
                return false;
        }
    }
    return !host.isEmpty() && port > 0 && port < 65536;
}

} // namespace

struct FtpConnection::Handle
{
    CURL* easy = nullptr;
    char error[CURL_ERROR_SIZE] = {};
    curl_slist* quote = nullptr;
    QByteArray body;    // listing reply
    QByteArray replies; // server replies seen during the operation (FEAT)
    QFile* file = nullptr;
    const Progress* progress = nullptr;
    qint64 done = 0;
    qint64 total = -1;
    qint64 limit = -1; // bytes the body or file may hold; -1 none
    bool tooLarge = false;
    bool progressRefused = false;
    std::atomic<bool>* cancel = nullptr;

    ~Handle()
    {
        if (quote)
            curl().slist_free_all(quote);
        if (easy)
            curl().easy_cleanup(easy);
    }

    static size_t writeBody(char* data, size_t size, size_t count, void* user)
    {
        auto* h = static_cast<Handle*>(user);
        if (h->limit >= 0 && h->body.size() + qint64(size * count) > h->limit) {
            h->tooLarge = true;
            return 0;
        }
        h->body.append(data, qsizetype(size * count));
        return size * count;
    }
    static size_t writeFile(char* data, size_t size, size_t count, void* user)
    {
        auto* h = static_cast<Handle*>(user);
        const qint64 n = qint64(size * count);
        if (h->limit >= 0 && h->done + n > h->limit) {
            h->tooLarge = true;
            return 0;
        }
        if (h->file->write(data, n) != n)
            return 0;
        h->done += n;
        if (h->cancel && h->cancel->load()) {
            h->progressRefused = true;
            return 0;
        }
        if (h->progress && *h->progress && !(*h->progress)(h->done, h->total)) {
            h->progressRefused = true;
            return 0;
        }
        return size * count;
    }
    static size_t readFile(char* data, size_t size, size_t count, void* user)
    {
        auto* h = static_cast<Handle*>(user);
        const qint64 n = h->file->read(data, qint64(size * count));
        return n < 0 ? CURL_READFUNC_ABORT : size_t(n);
    }
    static size_t header(char* data, size_t size, size_t count, void* user)
    {
        static_cast<Handle*>(user)->replies.append(data, qsizetype(size * count));
        return size * count;
    }
    static int xferInfo(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        auto* h = static_cast<Handle*>(user);
        return h->cancel && h->cancel->load() ? 1 : 0;
    }
};

FtpConnection::FtpConnection(Account account)
    : m_account(std::move(account)),
      m_requireTls(FtpTlsPolicy::ModeFor(m_account.server) == FtpTlsPolicy::Mode::Require)
{
}

FtpConnection::~FtpConnection() = default;

bool FtpConnection::IsSendableName(const QString& name)
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return false;
    for (const QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    return true;
}

QString FtpConnection::CurrentFolder() const
{
    return m_folder.isEmpty() ? QString() : QLatin1Char('/') + m_folder.join(QLatin1Char('/'));
}

QByteArray FtpConnection::folderUrl(const QStringList& folder) const
{
    QString host;
    int port = 21;
    splitServer(m_account.server, host, port);
    QByteArray url = "ftp://" + host.toUtf8() + ':' + QByteArray::number(port) + '/';
    for (const QString& part : folder)
        url += QUrl::toPercentEncoding(part) + '/';
    return url;
}

QByteArray FtpConnection::fileUrl(const QString& name) const
{
    return folderUrl(m_folder) + QUrl::toPercentEncoding(name);
}

void FtpConnection::reset()
{
    CURL* e = m_h->easy;
    // Keeps the live control connection; every option of the last operation goes.
    curl().easy_reset(e);
    if (m_h->quote) {
        curl().slist_free_all(m_h->quote);
        m_h->quote = nullptr;
    }
    m_h->body.clear();
    m_h->replies.clear();
    m_h->file = nullptr;
    m_h->progress = nullptr;
    m_h->done = 0;
    m_h->total = -1;
    m_h->limit = -1;
    m_h->tooLarge = false;
    m_h->progressRefused = false;
    m_h->cancel = &m_cancel; // every operation can be cancelled
    m_cancelled = false;
    m_h->error[0] = 0;
    curl().easy_setopt(e, CURLOPT_ERRORBUFFER, m_h->error);
    curl().easy_setopt(e, CURLOPT_PROTOCOLS_STR, "ftp");
    curl().easy_setopt(e, CURLOPT_USERNAME, m_account.user.toUtf8().constData());
    curl().easy_setopt(e, CURLOPT_PASSWORD, m_account.password.toUtf8().constData());
    // Required: a refused AUTH TLS ends the connection before USER. Try: only for a server the user
    // has confirmed plain text for.
    curl().easy_setopt(e, CURLOPT_USE_SSL, long(m_requireTls ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    curl().easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl().easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (const QString trusted = FtpTlsPolicy::TrustedCertificatesFile(); !trusted.isEmpty())
        curl().easy_setopt(e, CURLOPT_CAINFO, trusted.toLocal8Bit().constData());
    curl().easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl().easy_setopt(e, CURLOPT_CONNECTTIMEOUT, 20L); // seconds
    curl().easy_setopt(e, CURLOPT_FTP_RESPONSE_TIMEOUT, 60L);
    curl().easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L); // bytes per second ...
    curl().easy_setopt(e, CURLOPT_LOW_SPEED_TIME, 60L); // ... over this many seconds ends a stall
    curl().easy_setopt(e, CURLOPT_HEADERFUNCTION, &Handle::header);
    curl().easy_setopt(e, CURLOPT_HEADERDATA, m_h.get());
    curl().easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl().easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &Handle::xferInfo);
    curl().easy_setopt(e, CURLOPT_XFERINFODATA, m_h.get());
    curl().easy_setopt(e, CURLOPT_WRITEFUNCTION, &Handle::writeBody);
    curl().easy_setopt(e, CURLOPT_WRITEDATA, m_h.get());
}

QString FtpConnection::tooLargeText() const
{
    const qint64 limit = m_h ? std::max<qint64>(m_h->limit, 0) : 0;
    const QString size = limit % (1 << 20) == 0 && limit > 0 ? QStringLiteral("%1 MiB").arg(limit >> 20)
                                                             : QStringLiteral("%1 bytes").arg(limit);
    return QStringLiteral("the answer is larger than %1 and was refused").arg(size);
}

bool FtpConnection::fail(const QString& message)
{
    m_error = message;
    Close();
    return false;
}

bool FtpConnection::perform(const QString& action)
{
    const CURLcode rc = curl().easy_perform(m_h->easy);
    if (rc == CURLE_OK)
        return true;
    m_cancelled = rc == CURLE_ABORTED_BY_CALLBACK || m_h->progressRefused;
    const QString server = m_account.server.trimmed();
    const QString what = action + QStringLiteral(" the FTP server ") + server;
    if (m_h->tooLarge || rc == CURLE_FILESIZE_EXCEEDED)
        return fail(QStringLiteral("Could not %1: %2").arg(what, tooLargeText()));
    if (rc == CURLE_USE_SSL_FAILED) {
        if (FtpTlsPolicy::TlsUsed(m_account.server))
            return fail(QStringLiteral("%1: the server has used an encrypted connection (TLS) before but "
                                       "refused one now. Nothing was sent to it, neither user name nor "
                                       "password: someone may be interfering with the connection.")
                            .arg(server));
        return fail(QStringLiteral("%1: the server does not offer an encrypted connection (TLS). Nothing "
                                   "was sent to it. To use it without encryption, untick \"Require an "
                                   "encrypted connection (TLS)\" in the account details.")
                        .arg(server));
    }
    return fail(failureText(m_cancelled ? CURLE_ABORTED_BY_CALLBACK : rc, server, what,
                            lastRefusal(m_h->replies)));
}

bool FtpConnection::Connect()
{
    if (m_connected)
        return true;
    QString host;
    int port = 21;
    if (!splitServer(m_account.server, host, port))
        return fail(QStringLiteral("The FTP server address \"%1\" is not valid").arg(m_account.server));
    // The library's own reason (a missing symbol, the loader's text) says nothing the user can act on.
    if (!CurlLibrary::Load())
        return fail(QStringLiteral("The FTP connection could not be made: this computer's FTP library (the "
                                   "libcurl4 package) is missing or cannot be used. Reinstall the program "
                                   "with its packages."));
    m_h = std::make_unique<Handle>();
    m_h->easy = curl().easy_init();
    if (!m_h->easy)
        return fail(QStringLiteral("The FTP connection could not be made: this computer is short of memory. "
                                   "Close other programs and try again."));
    reset();
    m_h->quote = curl().slist_append(nullptr, "*FEAT"); // "*": a server without FEAT is no failure
    curl().easy_setopt(m_h->easy, CURLOPT_URL, folderUrl({}).constData());
    curl().easy_setopt(m_h->easy, CURLOPT_NOBODY, 1L);
    curl().easy_setopt(m_h->easy, CURLOPT_QUOTE, m_h->quote);
    if (!perform(QStringLiteral("log in to")))
        return false;
    m_mlsd = false;
    bool authAccepted = false;
    for (const QByteArray& line : m_h->replies.split('\n')) {
        if (line.trimmed().toUpper().startsWith("MLST"))
            m_mlsd = true;
        if (line.startsWith("234")) // AUTH TLS (or SSL) accepted; the handshake then succeeded
            authAccepted = true;
    }
    m_tls = m_requireTls || authAccepted;
    if (m_tls && !FtpTlsPolicy::TlsUsed(m_account.server)) {
        FtpTlsPolicy::RememberTlsUsed(m_account.server);
        m_requireTls = true;
    }
    m_connected = true;
    return true;
}

void FtpConnection::Close()
{
    m_h.reset();
    m_connected = false; // the current folder stays: the next connection works there again
    m_tls = false;
}

bool FtpConnection::ChangeFolder(const QString& path)
{
    QStringList target = path.startsWith(QLatin1Char('/')) ? QStringList() : m_folder;
    for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            if (!target.isEmpty())
                target.removeLast();
            continue;
        }
        if (!IsSendableName(part))
            return fail(QStringLiteral("The folder name \"%1\" cannot be used").arg(part));
        target.push_back(part);
    }
    const QString wanted = target.isEmpty() ? QStringLiteral("/") : QLatin1Char('/') + target.join('/');
    if (!Connect())
        return false;
    reset();
    curl().easy_setopt(m_h->easy, CURLOPT_URL, folderUrl(target).constData());
    curl().easy_setopt(m_h->easy, CURLOPT_NOBODY, 1L);
    if (!perform(QStringLiteral("open the folder %1 on").arg(wanted)))
        return false;
    m_folder = target;
    return true;
}

bool FtpConnection::List(std::vector<FtpEntry>& entries)
{
    entries.clear();
    if (!Connect())
        return false;
    reset();
    const bool mlsd = m_mlsd && m_preferMlsd;
    m_h->limit = m_listingLimit;
    curl().easy_setopt(m_h->easy, CURLOPT_URL, folderUrl(m_folder).constData());
    if (mlsd)
        curl().easy_setopt(m_h->easy, CURLOPT_CUSTOMREQUEST, "MLSD");
    if (!perform(QStringLiteral("list the folder %1 on").arg(CurrentFolder().isEmpty() ? "/" : CurrentFolder())))
        return false;
    entries = mlsd ? FtpListParse::ParseMlsd(m_h->body)
                   : FtpListParse::ParseList(m_h->body, QDateTime::currentDateTimeUtc());
    return true;
}

bool FtpConnection::Get(const QString& name, const QString& localPath, const Progress& progress,
                        qint64 maxBytes)
{
    m_cancelled = false;
    if (!IsSendableName(name))
        return fail(QStringLiteral("The file name \"%1\" cannot be used").arg(name));
    if (!Connect())
        return false;
    QFile file(localPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_error = QStringLiteral("%1 could not be created: %2").arg(localPath, file.errorString());
        return false; // a local fault: the connection stays
    }
    reset();
    m_h->cancel = &m_cancel;
    m_h->file = &file;
    m_h->progress = &progress;
    m_h->limit = maxBytes;
    // A server that announces the size is refused before any byte comes; the write callback refuses
    // the rest.
    curl().easy_setopt(m_h->easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(maxBytes));
    curl().easy_setopt(m_h->easy, CURLOPT_URL, fileUrl(name).constData());
    curl().easy_setopt(m_h->easy, CURLOPT_BUFFERSIZE, 256L * 1024); // bytes per receive and write
    curl().easy_setopt(m_h->easy, CURLOPT_WRITEFUNCTION, &Handle::writeFile);
    curl().easy_setopt(m_h->easy, CURLOPT_WRITEDATA, m_h.get());
    const bool ok = perform(QStringLiteral("fetch the file %1 from").arg(name));
    const bool flushed = ok && file.flush();
    if (!flushed) {
        // A local write that failed (a full disk, a file-size limit) is told with the system's reason,
        // not as a fault of the transfer.
        if (file.error() != QFileDevice::NoError)
            m_error = QStringLiteral("The file %1 from the FTP server could not be written to %2: %3")
                          .arg(name, localPath, file.errorString());
        file.close();
        file.remove();
        return false;
    }
    file.close();
    return true;
}

bool FtpConnection::Put(const QString& localPath, const QString& name)
{
    if (!IsSendableName(name))
        return fail(QStringLiteral("The file name \"%1\" cannot be used").arg(name));
    QFile file(localPath);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("%1 could not be read: %2").arg(localPath, file.errorString());
        return false;
    }
    if (!Connect())
        return false;
    reset();
    m_h->file = &file;
    curl().easy_setopt(m_h->easy, CURLOPT_URL, fileUrl(name).constData());
    curl().easy_setopt(m_h->easy, CURLOPT_UPLOAD, 1L);
    curl().easy_setopt(m_h->easy, CURLOPT_READFUNCTION, &Handle::readFile);
    curl().easy_setopt(m_h->easy, CURLOPT_READDATA, m_h.get());
    curl().easy_setopt(m_h->easy, CURLOPT_INFILESIZE_LARGE, curl_off_t(file.size()));
    return perform(QStringLiteral("store the file %1 on").arg(name));
}

bool FtpConnection::Remove(const QString& name)
{
    if (!IsSendableName(name))
        return fail(QStringLiteral("The file name \"%1\" cannot be used").arg(name));
    if (!Connect())
        return false;
    reset();
    // Sent after the client has entered the current folder.
    m_h->quote = curl().slist_append(nullptr, ("DELE " + name.toUtf8()).constData());
    curl().easy_setopt(m_h->easy, CURLOPT_URL, folderUrl(m_folder).constData());
    curl().easy_setopt(m_h->easy, CURLOPT_NOBODY, 1L);
    curl().easy_setopt(m_h->easy, CURLOPT_POSTQUOTE, m_h->quote);
    return perform(QStringLiteral("delete the file %1 from").arg(name));
}

bool FtpConnection::MakeFolder(const QString& name)
{
    if (!IsSendableName(name))
        return fail(QStringLiteral("The folder name \"%1\" cannot be used").arg(name));
    if (!Connect())
        return false;
    reset();
    m_h->quote = curl().slist_append(nullptr, ("MKD " + name.toUtf8()).constData());
    curl().easy_setopt(m_h->easy, CURLOPT_URL, folderUrl(m_folder).constData());
    curl().easy_setopt(m_h->easy, CURLOPT_NOBODY, 1L);
    curl().easy_setopt(m_h->easy, CURLOPT_POSTQUOTE, m_h->quote);
    return perform(QStringLiteral("make the folder %1 on").arg(name));
}
