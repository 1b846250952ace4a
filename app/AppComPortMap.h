#pragma once
// The serial comms' view of the application's COM-port table: device paths from the profile's
// "COM Ports" map, presence from the table of ports found at start-up (so a stored path of an
// unplugged adapter does not count as present). One instance lives for the whole run.

#include "comms/serial/ComPortMap.h"

class AppComPortMap final : public ComPortMap
{
public:
    QString DevicePath(int number) const override;
    bool IsPresent(int number) const override;

    static const AppComPortMap& Instance();
};
