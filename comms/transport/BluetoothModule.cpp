/*
 * Keeps one process-wide state, guarded by a mutex, that picks the radio factory. A factory set by
 * a test wins; otherwise the module entry's Get supplies one, or fills the failure text passed to
 * `why`. SetRadioFactory and SetModuleFolder change that state under the same lock.
 */
#include "comms/transport/BluetoothModule.h"

#include <mutex>

#include "platform/ProgramModule.h"

namespace bluetooth {

namespace {

// Under its own lock: a radio may be asked for from the link's worker thread.
struct ModuleState
{
    std::mutex mutex;
    TrelvixBluetoothRadioFactory override = nullptr;
    ProgramModuleEntry module{
        kModuleFileName, TRELVIX_BLUETOOTH_ENTRY,
        QStringLiteral("Bluetooth cannot be used: its module (%1) could not be loaded (%2). "
                       "Reinstall the program, or choose another link.")};
};

ModuleState& state()
{
    // A function-local static is built on the first call, and C++ makes that construction
    // thread-safe.
    static ModuleState s;
    return s;
}

} // namespace

std::unique_ptr<BluetoothRadioApi> CreateRadio(QString* why)
{
    ModuleState& s = state();
    TrelvixBluetoothRadioFactory factory = nullptr;
    {
        std::lock_guard lock(s.mutex);
        QString failure;
        factory =
            s.override ? s.override : reinterpret_cast<TrelvixBluetoothRadioFactory>(s.module.Get(failure));
        if (!factory) {
            if (why)
                *why = failure;
            return nullptr;
        }
    }
    // The factory runs after the lock is released, so building a radio does not block other
    // callers.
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
    state().module.UseFolder(folder);
}

} // namespace bluetooth
