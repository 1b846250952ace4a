#pragma once
// One action of the telemetry FTP browser (or of the settings backups it opens) run on a worker thread
// while the user-interface thread waits behind the please-wait box with Cancel (comms/WorkerWait.h):
// a server that stalls never freezes the program. Cancel asks the connection to stop; libcurl ends the
// transfer or the wait for the server within about a second and the action ends.
//
// Thread rule: called on the user-interface thread; the action runs on the worker and may use only
// the connection and what the caller hands it (no windows, no prompts). The connection belongs to the
// worker until Run returns.

#include <functional>

#include <QString>

#include "comms/WorkerWait.h"

class FtpConnection;
class QWidget;

namespace ftpwait {

enum class Result
{
    Ok,        // the action answered true
    Failed,    // the action answered false: the connection's LastError says why
    Cancelled, // the user pressed Cancel (whatever the action answered)
};

// The box's text: the translation of `text` followed by "...".
Result
Run(QWidget* parent, FtpConnection& connection, const QString& text,
    const std::function<bool(FtpConnection& connection, const workerwait::Progress& progress)>& action);

// The texts of the browser's waits.
QString ListingText();  // "Reading the FTP server - Please Wait"
QString TransferText(); // "Transferring Files - Please Wait"

} // namespace ftpwait
