/*
 * Builds the Bluetooth link object: an unset connection becomes a new Bluetooth connection, and
 * the base class gets the Bluetooth flavour with its own discovery failure text.
 */
#include "comms/link/CommsThreadBt.h"

#include "comms/link/Meridane3800ConnectionBt.h"

CCommsThreadBt::CCommsThreadBt(std::unique_ptr<LinkConnection> connection, QWidget* parent)
    : CCommsThread(
          connection ? std::move(connection) : std::make_unique<CMeridane3800ConnectionBt>(),
          Flavour{true, QStringLiteral("Could not discover!  Check there is an appropriate Bluetooth adapter "
                                       "connected and that it is configured and working properly.")},
          parent)
{
}
