#include "comms/transport/BluetoothModule.h"

#include <mutex>

#include "platform/ProgramModule.h"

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

// Under the state's lock.
void load(ModuleState& s)
{
    s.tried = true;
    QString reason;
    s.loaded = reinterpret_cast<TrelvixBluetoothRadioFactory>(
        LoadProgramModuleEntry(QString::fromLatin1(kModuleFileName), TRELVIX_BLUETOOTH_ENTRY, s.folder, reason));
    if (!s.loaded)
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
