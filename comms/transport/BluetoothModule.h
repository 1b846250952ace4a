#pragma once
// Loads the Bluetooth module (BluetoothRadioApi.h) the first time a radio is asked for, and makes the
// radios. The module is looked for beside the program, then in <program folder>/../lib/trelvix (the
// installed place). A module that is missing or cannot be loaded is not tried again; every later ask
// gives the same reason.
//
// Thread rule: any thread (the load happens once, under a lock).

#include <memory>

#include <QString>

#include "comms/transport/BluetoothRadioApi.h"

namespace bluetooth {

inline constexpr const char* kModuleFileName = "libtrelvix-bluetooth.so";

// A new radio, or null with `why` set to a sentence for the user.
std::unique_ptr<BluetoothRadioApi> CreateRadio(QString* why = nullptr);

// Tests: radios made by `factory` (the module's code linked into the test) in place of the module's;
// null goes back to the module.
void SetRadioFactory(TrelvixBluetoothRadioFactory factory);
// Tests: the folder the module is looked for in, in place of the program's; empty goes back to it.
// The module is looked for again at the next ask.
void SetModuleFolder(const QString& folder);

} // namespace bluetooth
