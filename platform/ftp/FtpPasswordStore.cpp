#include "platform/ftp/FtpPasswordStore.h"

#include "platform/ProgramModule.h"
#include "platform/ftp/KeyringModuleApi.h"

// Defined where the module's code is linked into the program (tests, the simulator); null in the
// program, which loads the module instead.
extern "C" __attribute__((weak)) int trelvix_keyring_job(int op, const QString& service, const QString& key,
                                                         QString& data, QString& message);

namespace FtpPasswordStore {
namespace {

// Never unloaded: QtKeychain keeps its D-Bus objects until the program ends.
ProgramModuleEntry& module()
{
    static ProgramModuleEntry m(
        keyring::kModuleFileName, TRELVIX_KEYRING_ENTRY,
        QStringLiteral("The keyring cannot be used: its module (%1) could not be loaded (%2). "
                       "Reinstall the program."));
    return m;
}

TrelvixKeyringJob job(QString& why)
{
    if (module().Folder().isEmpty() && trelvix_keyring_job)
        return &trelvix_keyring_job;
    return reinterpret_cast<TrelvixKeyringJob>(module().Get(why));
}

Result run(int op, const QString& key, const QString& password = {})
{
    Result r;
    const TrelvixKeyringJob entry = job(r.error);
    if (!entry)
        return r; // NoKeyring, with the module's reason
    QString data = password;
    QString message;
    switch (entry(op, QString::fromLatin1(kService), key, data, message)) {
    case keyring::kOk:
        r.status = Status::Ok;
        if (op == keyring::kRead)
            r.password = data;
        break;
    case keyring::kNotFound:
        r.status = Status::NotFound;
        break;
    default:
        r.status = Status::NoKeyring;
        r.error = message.isEmpty() ? QStringLiteral("The keyring did not answer") : message;
        break;
    }
    return r;
}

} // namespace

QString KeyFor(const QString& server, const QString& user)
{
    return user + QLatin1Char('@') + server.trimmed().toLower();
}

Result Read(const QString& server, const QString& user)
{
    return run(keyring::kRead, KeyFor(server, user));
}

Result Write(const QString& server, const QString& user, const QString& password)
{
    return run(keyring::kWrite, KeyFor(server, user), password);
}

Result Remove(const QString& server, const QString& user)
{
    Result r = run(keyring::kRemove, KeyFor(server, user));
    if (r.status == Status::NotFound)
        r.status = Status::Ok;
    return r;
}

void SetModuleFolder(const QString& folder)
{
    module().UseFolder(folder);
}

} // namespace FtpPasswordStore
