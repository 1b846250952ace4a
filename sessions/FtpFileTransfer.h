#pragma once
// The data-file transfer of the telemetry browser's "Open": finds the file in a folder of the
// connection, copies every byte of it into a local file and reports progress in whole 256-byte blocks.
// Runs on a worker thread while the user-interface thread waits; the connection belongs to the worker
// until Run returns. A failed or cancelled transfer leaves no local file.

#include <functional>
#include <memory>

#include <QString>

class FtpConnection;

struct FtpFileTransfer
{
    enum class Outcome
    {
        Done,
        NotFound = 1,  // the file is not in the folder (the browser's error number 1)
        LocalFile = 2, // the local file could not be created (error number 2)
        Cancelled = 4, // the progress box's Cancel (error number 4)
        FtpError,      // the connection failed; its message is in `message`, the connection closed
    };

    struct Result
    {
        Outcome outcome = Outcome::FtpError;
        qint64 bytes = 0;
        QString message;
    };

    // `blocks` is called with the whole blocks copied so far (first with 0 and the block total);
    // any thread may be the caller's, the worker calls it.
    using BlockProgress = std::function<void(qint64 blocks, qint64 totalBlocks)>;

    static Result Run(FtpConnection& connection, const QString& folder, const QString& name,
                      const QString& localPath, const BlockProgress& progress);

    // The message of a transfer that ended with an error number (not found, local file, cancelled):
    // "Data file was not transferred: Error Number = " and the number, then on lines of their own what
    // the number means (naming `remotePath`, the file on the server, when it is not found there) and
    // the transfer's own message, when it has one. A cancel tells no more than that it was cancelled.
    static QString NotTransferredText(const Result& result, const QString& remotePath);
};
