#pragma once
// Opens the serial port of a COM number as a byte stream, set up the way the Type A-D loggers
// need it: 9600 baud, 8 data bits, no parity, 1 stop bit, no hardware or XON/XOFF flow control,
// DTR and RTS held on, reads that return at once with whatever has arrived.
//
// QSerialPortOpener is the real one (COM number -> device path through a ComPortMap); tests give
// an opener of scripted in-process ports. Thread rule: user-interface thread.

#include <memory>
#include <optional>

#include <QString>

#include "comms/serial/SerialPortLock.h"
#include "comms/transport/ByteStream.h"

class ComPortMap;

class SerialPortOpener
{
public:
    virtual ~SerialPortOpener() = default;
    // The open, configured port; null on failure (`error` says why).
    virtual std::unique_ptr<ByteStream> Open(int comNumber, QString& error) = 0;
    // The device of COM `comNumber` when it exists ("/dev/ttyUSB0"), so that a failed open is worth
    // telling the user about; empty when the port has no device (an adapter not plugged in is
    // waited for silently).
    virtual QString PresentDevice(int comNumber) const { return {}; }
    // After a failed open: the lock file that holds COM `comNumber`, when there is one.
    virtual std::optional<SerialPortLock> LockOf(int /*comNumber*/) const { return std::nullopt; }
};

class QSerialPortOpener final : public SerialPortOpener
{
public:
    // `map` is not owned and must outlive the opener.
    explicit QSerialPortOpener(const ComPortMap& map) : m_map(map) {}
    std::unique_ptr<ByteStream> Open(int comNumber, QString& error) override;
    QString PresentDevice(int comNumber) const override;
    std::optional<SerialPortLock> LockOf(int comNumber) const override;

    // Opens and configures `devicePath` directly.
    static std::unique_ptr<ByteStream> OpenPath(const QString& devicePath, QString& error);

private:
    const ComPortMap& m_map;
};
