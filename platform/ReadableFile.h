#pragma once

#include <QFile>

// Opens `file` for reading only when its name is an ordinary file (or a link to one). A folder, a
// pipe, a socket or a device is refused without being opened: opening a pipe that has no writer
// would block the calling thread, the user-interface thread on every road that opens a file.
bool OpenReadableFile(QFile& file);
