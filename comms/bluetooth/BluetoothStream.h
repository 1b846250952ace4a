#pragma once
// A ByteStream over an RFCOMM QBluetoothSocket connected to a unit's serial port service. The socket
// lives on the Bluetooth thread (BluetoothThread.h); bytes it receives are kept in a buffer that Read
// waits on, and writes are handed to that thread.
//
// Thread rule: one reader/writer at a time; Close from any thread ends a waiting Read at once.

#include <condition_variable>
#include <memory>
#include <mutex>

#include "comms/bluetooth/BluetoothThread.h"
#include "comms/transport/ByteStream.h"

class QBluetoothAddress;
class QBluetoothSocket;

class BluetoothStream final : public ByteStream
{
public:
    ~BluetoothStream() override;

    // Connects to the serial port service of `address` within `timeoutMs`; null on failure. `abort`,
    // when given, ends the wait at once (BluetoothThread.h).
    static std::unique_ptr<BluetoothStream> Connect(const QBluetoothAddress& address, int timeoutMs,
                                                    QString* error = nullptr,
                                                    const bluetooth::LoopAbort* abort = nullptr);

    bool IsOpen() const override;
    bool Write(const QByteArray& bytes) override;
    QByteArray Read(int maxBytes, int timeoutMs) override;
    void Purge() override;
    void Close() override;
    bool HasFailed() const override;
    QString ErrorText() const override;

private:
    BluetoothStream() = default;

    QBluetoothSocket* m_socket = nullptr; // on the Bluetooth thread; deleted there
    mutable std::mutex m_mutex;
    std::condition_variable m_arrived;
    QByteArray m_buffer;
    bool m_closed = false;
    bool m_failed = false;
    QString m_error;
};
