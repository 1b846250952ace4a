#pragma once
// CIrDAComms: the opened stream to a unit's "Communications" service, over infrared or over the
// relay's TCP connection (the only form this system builds). It sends and receives raw bytes.
//
// A receive fails once `receiveTimeoutMs` passes without a byte (5000 ms; the relay's connection
// would otherwise block the worker for good when a unit stops in the middle of a packet), or at once
// when the stream is closed from another thread.
//
// Ownership: owns its stream. Thread rule: as ByteStream (one user at a time; Close from anywhere).

#include <memory>

#include <QByteArray>
#include <QString>

class ByteStream;

class CIrDAComms
{
public:
    static constexpr int kReceiveTimeoutMs = 5000;

    CIrDAComms(std::unique_ptr<ByteStream> stream, QString serviceName, QString deviceName);
    virtual ~CIrDAComms();

    void SetReceiveTimeout(int ms) { m_receiveTimeoutMs = ms; }

    // Sends every byte; false on a socket error or a closed stream.
    bool SendAll(const QByteArray& bytes);
    // Receives exactly `count` bytes into `out`; false on an error, a closed stream or the time-out.
    bool ReceiveAll(QByteArray& out, int count);
    void Close();
    bool IsOpen() const;

    const QString& ServiceName() const { return m_serviceName; }
    const QString& DeviceName() const { return m_deviceName; }
    ByteStream* Stream() const { return m_stream.get(); }

private:
    std::unique_ptr<ByteStream> m_stream;
    QString m_serviceName;
    QString m_deviceName;
    int m_receiveTimeoutMs = kReceiveTimeoutMs;
};
