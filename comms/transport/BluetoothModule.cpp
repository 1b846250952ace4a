#include "comms/transport/BluetoothModule.h"

#include <mutex>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace bluetooth {

namespace {

struct ModuleState
{
    std::mutex mutex;
    bool tried = false;
    TrelvixBluetoothRadioFactory loaded = nullptr;
    TrelvixBluetoothRadioFactory override = nullptr;
    QString folder;
    QString failure;
};

ModuleState& state()
{
    static ModuleState s;
    return s;
}

QStringList candidates(const QString& folder)
{
    const QString name = QString::fromLatin1(kModuleFileName);
    if (!folder.isEmpty())
        return {QDir(folder).filePath(name)};
    const QString dir = QCoreApplication::applicationDirPath();
    return {QDir(dir).filePath(name), QDir(dir).filePath(QStringLiteral("../lib/trelvix/") + name)};
}

// Under the state's lock.
void load(ModuleState& s)
{
    s.tried = true;
    QString reason = QStringLiteral("it is not in %1")
                         .arg(QDir::toNativeSeparators(
                             s.folder.isEmpty() ? QCoreApplication::applicationDirPath() : s.folder));
    for (const QString& path : candidates(s.folder)) {
        if (!QFileInfo::exists(path))
            continue;
        // Never unloaded: the radios and streams it makes run its code until the program ends.
        auto* library = new QLibrary(path);
        library->setLoadHints(QLibrary::PreventUnloadHint);
        if (!library->load()) {
            reason = library->errorString();
            delete library;
            continue;
        }
        auto entry =
            reinterpret_cast<TrelvixBluetoothRadioFactory>(library->resolve(TRELVIX_BLUETOOTH_ENTRY));
        if (!entry) {
            reason = library->errorString();
            delete library;
            continue;
        }
        s.loaded = entry;
        return;
    }
    s.failure = QStringLiteral("Bluetooth cannot be used: its module (%1) could not be loaded (%2). "
                               "Reinstall the program, or choose another link.")
                    .arg(QString::fromLatin1(kModuleFileName), reason);
}

} // namespace

std::unique_ptr<BluetoothRadioApi> CreateRadio(QString* why)
{
    ModuleState& s = state();
    TrelvixBluetoothRadioFactory factory = nullptr;
    {
        std::lock_guard lock(s.mutex);
        if (s.override) {
            factory = s.override;
        } else {
            if (!s.tried)
                load(s);
            factory = s.loaded;
        }
        if (!factory) {
            if (why)
                *why = s.failure;
            return nullptr;
        }
    }
    return std::unique_ptr<BluetoothRadioApi>(factory());
}

void SetRadioFactory(TrelvixBluetoothRadioFactory factory)
{
    std::lock_guard lock(state().mutex);
    state().override = factory;
}

void SetModuleFolder(const QString& folder)
{
    std::lock_guard lock(state().mutex);
    state().folder = folder;
    // Looked for again at the next ask (a module already loaded stays mapped, never unloaded).
    state().tried = false;
    state().loaded = nullptr;
    state().failure.clear();
}

} // namespace bluetooth
