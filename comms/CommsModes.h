#pragma once
// The comms modes of the comms bar and the device type codes it reports.
//
// The numbers are the ones the connection log and the request checks use; modes 2, 7, 8, 12, 16, 17
// and 19 are never entered (the tick still names spare steps for 7, 8, 12 and 19). Mode 18 runs the
// serial comms' text commands (its tick step is StepWriteA).

namespace comms {

enum CommsMode : int
{
    COMMSMODE_INACTIVE = 0,
    COMMSMODE_LISTENING = 1,
    COMMSMODE_IDENTIFYING = 3,
    COMMSMODE_CONNECTED = 4,
    COMMSMODE_READ_PARAMS = 5,
    COMMSMODE_WRITE_PARAMS = 6,
    COMMSMODE_SPARE_A = 7,
    COMMSMODE_SPARE_B = 8,
    COMMSMODE_DOWNLOAD = 9,
    COMMSMODE_READ_CLOCK = 10,
    COMMSMODE_SET_CLOCK = 11,
    COMMSMODE_SPARE_C = 12,
    COMMSMODE_CLEAR_LOG = 13,
    COMMSMODE_READ_USER_CAL = 14,
    COMMSMODE_READ_FACTORY_CAL = 15,
    COMMSMODE_WRITE_A = 18,
    COMMSMODE_TEXT_COMMANDS = COMMSMODE_WRITE_A,
    COMMSMODE_WRITE_B = 19,
    COMMSMODE_PORT_ERROR = 100,
};

// Device type codes (CCommsBase::GetDeviceType); distinct from the device code byte of a log image.
enum DeviceType : int
{
    DEVICE_SERIAL_UNKNOWN = 0, // serial comms, no unit identified yet
    DEVICE_TYPE_A = 1,
    DEVICE_TYPE_B = 2, // Type D when the model code is 133
    DEVICE_TYPE_C = 3,
    DEVICE_5300 = 4, // the 5300 over its Modbus TCP link (CModbusComms)
    DEVICE_LINK = 7, // the infrared or Bluetooth link
};

// The serial model code that names a Type B unit "Type D".
inline constexpr int kModelCodeTypeD = 133;

// "Comms Failed" wParam codes.
inline constexpr int kFailOther = 0;
inline constexpr int kFailNoLog = 1;
inline constexpr int kFailCancelled = 4; // cancelled or timed out
inline constexpr int kFailOtherUnit = 8; // a Type A parameter read met another unit

// True in every mode but inactive, listening and port error.
constexpr bool IsUnitConnectedMode(int mode)
{
    return mode != COMMSMODE_INACTIVE && mode != COMMSMODE_LISTENING && mode != COMMSMODE_PORT_ERROR;
}

// True while a request's own mode runs (the tick counts command ticks then).
constexpr bool IsRequestMode(int mode)
{
    return mode >= COMMSMODE_READ_PARAMS && mode <= 99;
}

} // namespace comms
