#include "comms/serial/ComPortMap.h"

#include "platform/Profile.h"

QString ProfileComPortMap::DevicePath(int number) const
{
    if (number < 1 || number > 254)
        return {};
    return Profile::GetString(QStringLiteral("COM Ports"), QStringLiteral("COM%1").arg(number), QString());
}
