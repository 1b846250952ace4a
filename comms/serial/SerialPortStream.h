#pragma once
// A ByteStream over a QSerialPort (the real COM port of the serial comms).
//
// Thread rule: created, used and destroyed on one thread (the user-interface thread).

#include <QSerialPort>

#include "comms/transport/ByteStream.h"

class SerialPortStream final : public ByteStream
{
public:
    SerialPortStream() = default;
    ~SerialPortStream() override;

    // Opens `devicePath` for reading and writing (exclusively) and sets it up for the Type A-D
    // loggers (SerialPortOpener.h). False with ErrorText on failure; the port is then closed.
    bool Open(const QString& devicePath);

    bool IsOpen() const override { return m_port.isOpen(); }
    bool Write(const QByteArray& bytes) override;
    QByteArray Read(int maxBytes, int timeoutMs) override;
    void Purge() override;
    void Close() override;
    bool HasFailed() const override { return m_failed; }
    QString ErrorText() const override { return m_error; }

private:
    bool fail(const QString& what);

    QSerialPort m_port;
    bool m_failed = false;
    QString m_error;
};
