#pragma once
// The keyring module (libtrelvix-keyring.so, beside the program or in <program folder>/../lib/trelvix):
// QtKeychain's jobs behind one entry point, loaded the first time a password is read, stored or
// removed (FtpPasswordStore), so a start that never touches an FTP account maps no QtKeychain.
// Programs that link the module's code (platform/ftp/keyring) straight in use it without loading.

#include <QString>

namespace keyring {

// The job to run.
enum Op : int
{
    kRead = 0,
    kWrite = 1,
    kRemove = 2,
};

// The job's outcome.
enum Outcome : int
{
    kOk = 0,
    kNotFound = 1, // the keyring works but holds no entry for the key
    kFailed = 2,   // no keyring could be reached, or it refused: `message` says why
};

inline constexpr const char* kModuleFileName = "libtrelvix-keyring.so";

} // namespace keyring

// The module's one entry point. Runs the job to its end (a local event loop runs meanwhile; user
// interface thread only). `data` is the password to write, and the one read; `message` the keyring's
// own message when the job failed.
extern "C" {
using TrelvixKeyringJob = int (*)(int op, const QString& service, const QString& key, QString& data,
                                  QString& message);
}
#define TRELVIX_KEYRING_ENTRY "trelvix_keyring_job"
