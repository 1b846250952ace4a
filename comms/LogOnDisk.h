#pragma once
// Whether a file on disk holds a downloaded Log once the session selector has taken it over.
//
// Thread rule: user-interface thread (it reads the Log's session list).

class Log;

namespace comms {

// The Log names its raw download file (no name when that file could not be saved) and each session its
// session file, read as the selector reads it (": " stands as "_" in a stored path); each is checked on
// disk, and LogHeldOnDisk decides.
bool IsLogHeldOnDisk(const Log& log);

} // namespace comms
