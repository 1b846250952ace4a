#pragma once
// The message of an export or printout that could not be written: "Could not write to file!", the
// file's path and the reason, one a line (the reason's line is left out when none is known).
// Thread rule: any thread (pure).

#include <QString>

class QFileDevice;

QString WriteFailureText(const QString& path, const QString& why);

// The reason a file that failed to open, write or commit gives, in the system's words; a write cut
// short without a system error (a full disk, a file-size limit) is named from the volume. Read it
// before the file is closed or its writing cancelled.
QString WriteFailureReason(const QFileDevice& file, const QString& path);
