#pragma once
// The 5300's identity as its first 32 registers give it (one byte per register, the low byte):
// register 3 and 4 the serial number (low byte first), 14 and 15 the firmware version in hundredths
// (low byte first), 16 to 30 the firmware build date as 15 characters.

#include <QByteArray>

#include "platform/OleDateTime.h"

namespace unit5300 {

inline constexpr int kDeviceCodeRegister = 0;
inline constexpr int kDeviceCode = 136; // register 0 of a unit that carries the 5300 code
inline constexpr int kSerialLowRegister = 3;
inline constexpr int kSerialHighRegister = 4;
inline constexpr int kIdentityRegisters = 32; // registers 0 to 31 are read at connect
inline constexpr int kEditorImageStart = 64;  // the parameter editor's 640 bytes: registers 64..703
inline constexpr int kEditorImageSize = 640;

struct Identity
{
    int serial = 0;
    int firmwareVersion = 0; // hundredths
    OleDateTime buildDate;
};

// Nothing sensible from fewer than 32 bytes: the serial and version read as 0 and the build date is
// the no-date stand-in.
Identity DecodeIdentity(const QByteArray& registers0to31);

} // namespace unit5300
