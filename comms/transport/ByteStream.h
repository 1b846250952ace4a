#pragma once
// One byte-stream interface for every transport: the serial port, the infrared relay's TCP socket,
// the Bluetooth serial link, and in tests a pseudo-terminal or a socket to a simulated instrument.
// The protocols talk only to this interface, so each runs unchanged over any of them.
//
// Thread rule: one stream is used by one thread at a time (the user-interface thread for the
// serial comms, the link's worker for the link). Implementations do not lock.

#include <QByteArray>
#include <QString>

class ByteStream
{
public:
    virtual ~ByteStream() = default;

    virtual bool IsOpen() const = 0;
    // Writes every byte or fails; false on error (ErrorText says why).
    virtual bool Write(const QByteArray& bytes) = 0;
    // Up to `maxBytes` bytes: what is there already, else what arrives within `timeoutMs`
    // milliseconds (0: do not wait). Empty on time-out or error; HasFailed tells which.
    virtual QByteArray Read(int maxBytes, int timeoutMs) = 0;
    // Discards every byte received and not yet read.
    virtual void Purge() = 0;
    virtual void Close() = 0;

    // True after an error that leaves the stream unusable (peer gone, device removed).
    virtual bool HasFailed() const = 0;
    virtual QString ErrorText() const = 0;
};
