#pragma once
// What the serial comms needs of the application's COM-port table: the device path of a COM number
// and whether the number is marked present. The application gives its table (built at start-up
// from the system's serial ports); without one, ProfileComPortMap reads the profile's map.
//
// Thread rule: user-interface thread.

#include <QString>

class ComPortMap
{
public:
    virtual ~ComPortMap() = default;
    // The device path of COM `number` ("/dev/ttyUSB0"); empty when none is known.
    virtual QString DevicePath(int number) const = 0;
    // True when COM `number` (1..254) is present.
    virtual bool IsPresent(int number) const = 0;
};

// The profile's map: section "COM Ports", entry "COM<n>" = device path; present when a path is
// stored.
class ProfileComPortMap final : public ComPortMap
{
public:
    QString DevicePath(int number) const override;
    bool IsPresent(int number) const override { return !DevicePath(number).isEmpty(); }
};
