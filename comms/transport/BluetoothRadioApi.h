#pragma once
// The Qt Bluetooth-facing half of the Bluetooth link: one classic inquiry and the RFCOMM stream to a
// unit's serial port service. It lives in a module of its own (libtrelvix-bluetooth.so, the sources of
// comms/bluetooth), loaded by BluetoothModule.h the first time a Bluetooth link looks for a unit, so
// that a start without Bluetooth maps neither Qt Bluetooth nor Qt Network. The module holds only the
// Qt Bluetooth-facing classes (and their thread); everything else stays in the program, on this side
// of the interface, so no object or singleton exists twice.
//
// The module and the program are built together from one tree: the interface is C++ (QString,
// std::function, ByteStream) with no version of its own. The module is never unloaded, so the objects
// it makes (their code and vtables) stay valid for the program's life.
//
// Thread rule: one thread at a time (the link worker) but Abort, which any thread may call.

#include <functional>
#include <memory>

#include <QString>

#include "comms/transport/ByteStream.h"

class BluetoothRadioApi
{
public:
    enum class Inquiry
    {
        CannotRun, // no adapter, or the inquiry could not start
        Ran
    };

    virtual ~BluetoothRadioApi() = default;

    // One classic inquiry of at most `limitMs`: the first device whose name `wanted` takes ends it,
    // with its name and address (text, "AA:BB:CC:DD:EE:FF") set.
    virtual Inquiry Inquire(const std::function<bool(const QString&)>& wanted, int limitMs, QString& name,
                            QString& address) = 0;
    // The RFCOMM stream to the serial port service of `address` within `timeoutMs`, or null (`error`
    // then says why, when given).
    virtual std::unique_ptr<ByteStream> Connect(const QString& address, int timeoutMs, QString* error) = 0;
    // Ends a running inquiry or connect at once and every later one; any thread.
    virtual void Abort() = 0;
};

// The module's one entry point: a new radio, owned by the caller.
extern "C" {
using TrelvixBluetoothRadioFactory = BluetoothRadioApi* (*)();
}
#define TRELVIX_BLUETOOTH_ENTRY "trelvix_bluetooth_radio"
