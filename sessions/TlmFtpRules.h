#pragma once
// Rules of the telemetry FTP browser that a table can test.

#include <QDateTime>
#include <QString>

namespace TlmFtpRules {

// Bytes per progress step of a data-file transfer (the unit's log page).
inline constexpr qint64 kBlockBytes = 256;

// The largest files the browser fetches (a folder listing is capped by FtpConnection at 16 MiB): a
// unit's text log (".txt", LOG.TXT) and a data file (".log", several joined logs of the unit's 16 MiB
// memory at most). Settings files are fetched under the data-file cap.
inline constexpr qint64 kTextLogLimit = 32LL << 20;
inline constexpr qint64 kDataFileLimit = 64LL << 20;

// True when a server's name can become a local file name in the temp folder as it stands: one plain
// path part (not empty, not "." or "..", no "/" or "\", no control character).
bool IsPlainPathPart(const QString& name);

// A data file's list text: the name, four blanks and its last-write time in local time as
// "dd/mm/yyyy  hh:mm"; the name alone when the server gave no time.
QString DataFileListText(const QString& name, const QDateTime& modifiedUtc);

// True when `name` ends in `suffix` ignoring case (".log", ".txt", ".cfg").
bool HasSuffix(const QString& name, const QString& suffix);

// The status hint of a unit folder's list for the language number (untranslated).
QString FileListHint(int languageNumber);

// Whole 256-byte blocks in `bytes`, for the progress range.
inline qint64 BlockCount(qint64 bytes)
{
    return bytes / kBlockBytes;
}

} // namespace TlmFtpRules
