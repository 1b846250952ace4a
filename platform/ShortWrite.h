#pragma once
// The reason told for a file that could not be written whole. Qt passes on "Unknown error" when its
// write buffer wrote part of a file and the refused rest left no system error behind (a full disk);
// such a reason is replaced by one the user can act on.

#include <QString>

// True when `reason` says nothing: empty, or the device's own "Unknown error".
bool IsUnknownWriteReason(const QString& reason);

// "No space left on device" when the volume holding `path` has less room than `stillToWrite` bytes
// (at least one block of it), else "Not every byte could be written".
QString ShortWriteReason(const QString& path, qint64 stillToWrite);

// `reason` when it says something, else ShortWriteReason(path, stillToWrite).
QString KnownWriteReason(const QString& reason, const QString& path, qint64 stillToWrite);
