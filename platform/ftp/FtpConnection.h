#pragma once
// One FTP connection (libcurl, one easy handle kept for the connection's life): passive mode, user and
// password given to the handle, never put in an address or a message. TLS as FtpTlsPolicy decides for
// the server when the connection is made: required (control and data; a server that refuses AUTH TLS
// gets nothing more, certainly no USER or PASS), or, for a server the user has confirmed plain text
// for, used when offered. A connection that used TLS makes it required for the server from then on.
// Certificates are always checked.
//
// The server text is "host" or "host:port" (default port 21). Folders are paths below the account's
// login folder: "" is that folder, "/UNIT7" or "UNIT7" one below it. Names travel percent-encoded in
// the address, so a server name with blanks, "#" or "%" is fetched as it stands; a name holding a
// control character (CR, LF, NUL ...) or "/" is refused, since it would change the command sent.
//
// Listing uses MLSD when the server's FEAT reply offers MLST, else LIST (FtpListParse.h).
// Every operation answers true or false; after false, LastError() holds one message for the user (what
// failed in the program's terms, the server's refusal where it gave one, and for a refused login or an
// unreachable server what to check in "Enter Account Details"; never libcurl's own words) and the
// connection is closed; the next operation connects again.
//
// Thread rule: one thread at a time (the browser hands the connection to its transfer worker while
// the user-interface thread waits); RequestCancel may be called from any thread.

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

#include "platform/ftp/FtpEntry.h"

class FtpConnection
{
public:
    struct Account
    {
        QString server;
        QString user;
        QString password;
    };

    // Called during a download with the bytes written so far and the expected total (-1 when
    // unknown); answer false to cancel.
    using Progress = std::function<bool(qint64 done, qint64 total)>;

    explicit FtpConnection(Account account);
    ~FtpConnection();
    FtpConnection(const FtpConnection&) = delete;
    FtpConnection& operator=(const FtpConnection&) = delete;

    // Logs in (when not yet connected) and learns whether the server lists with MLSD.
    bool Connect();
    bool IsConnected() const { return m_connected; }
    void Close();

    // Makes `path` the current folder after checking that the server enters it.
    bool ChangeFolder(const QString& path);
    // "" for the login folder, else "/A" or "/A/B".
    QString CurrentFolder() const;

    static constexpr qint64 kListingLimit = 16LL << 20; // bytes of one folder listing
    static constexpr qint64 kFileLimit = 64LL << 20;    // bytes of a fetched file unless told less

    // The entries of the current folder in server order. A listing larger than kListingLimit is
    // refused (LastError says so).
    bool List(std::vector<FtpEntry>& entries);
    // Fetches `name` of the current folder into `localPath` (created anew). A file larger than
    // `maxBytes` is refused (by the size the server announces, and by the bytes that arrive), with a
    // message saying so. On failure or cancel the partial local file is removed.
    bool Get(const QString& name, const QString& localPath, const Progress& progress = {},
             qint64 maxBytes = kFileLimit);
    // Sends `localPath` as `name` into the current folder, replacing a file of that name.
    bool Put(const QString& localPath, const QString& name);
    bool Remove(const QString& name);
    bool MakeFolder(const QString& name);

    // Ends the running or next operation as cancelled (any thread): a transfer or a wait for the
    // server stops within about a second. ResetCancel clears the request.
    void RequestCancel() { m_cancel = true; }
    void ResetCancel() { m_cancel = false; }
    bool WasCancelled() const { return m_cancelled; }
    QString LastError() const { return m_error; }
    bool UsesMlsd() const { return m_mlsd; }
    // True once connected over TLS.
    bool UsesTls() const { return m_tls; }
    // For tests: list with LIST even where MLSD is offered.
    void SetPreferMlsd(bool prefer) { m_preferMlsd = prefer; }
    // For tests: another cap of List than kListingLimit.
    void SetListingLimit(qint64 bytes) { m_listingLimit = bytes; }

    // True when `name` can be sent in a command or an address: not empty, no "/", no control char.
    static bool IsSendableName(const QString& name);

private:
    struct Handle;
    bool fail(const QString& message);
    bool perform(const QString& what);
    QString tooLargeText() const;
    QByteArray folderUrl(const QStringList& folder) const;
    QByteArray fileUrl(const QString& name) const;
    void reset();

    Account m_account;
    std::unique_ptr<Handle> m_h;
    QStringList m_folder;
    bool m_connected = false;
    bool m_requireTls = true; // FtpTlsPolicy's answer for the server, taken at construction
    bool m_tls = false;
    bool m_mlsd = false;
    bool m_preferMlsd = true;
    qint64 m_listingLimit = kListingLimit;
    std::atomic<bool> m_cancel{false};
    bool m_cancelled = false;
    QString m_error;
};
