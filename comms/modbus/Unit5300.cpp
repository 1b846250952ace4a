#include "comms/modbus/Unit5300.h"

#include "comms/FirmwareDate.h"

namespace unit5300 {

Identity DecodeIdentity(const QByteArray& r)
{
    Identity id;
    if (r.size() < kIdentityRegisters) {
        id.buildDate = comms::NoFirmwareDate();
        return id;
    }
    const auto b = [&](int i) { return int(std::uint8_t(r[i])); };
    id.serial = b(kSerialLowRegister) + 256 * b(kSerialHighRegister);
    id.firmwareVersion = b(15) * 256 + b(14);
    id.buildDate = comms::ParseFirmwareDate(QString::fromLatin1(r.mid(16, 15)));
    return id;
}

} // namespace unit5300
