#pragma once
// CBluetoothComms: the connected RFCOMM stream of a Bluetooth unit, with the host-to-device framing
// (BluetoothFraming.h) and a timed receive: each read waits at most 2000 ms for data, and a receive
// fails 3000 ms after it began. Frames are built in a fixed buffer, so sending allocates nothing
// but the stream's own write.
//
// Ownership: owns its stream. Thread rule: as ByteStream.

#include <array>
#include <cstdint>
#include <memory>

#include <QByteArray>
#include <QString>

class ByteStream;

class CBluetoothComms
{
public:
    struct Timing
    {
        int readMs = 2000;    // one read without data
        int receiveMs = 3000; // a whole receive
    };

    CBluetoothComms(std::unique_ptr<ByteStream> stream, QString serviceName, QString deviceName);
    virtual ~CBluetoothComms();

    void SetTiming(const Timing& timing) { m_timing = timing; }

    // One data frame of n (at most 128) payload bytes.
    bool SendFrame(const std::uint8_t* payload, int n);
    // The header frame with the 10 packet header bytes.
    bool SendHeaderFrame(const std::uint8_t* header);
    // Stuffs `length` bytes of `frame` (from byte 1 on) into `out`; the stuffed length, -1 when it does
    // not fit in `outSize`.
    static int StuffBytes(const std::uint8_t* frame, int length, std::uint8_t* out, int outSize);
    bool Receive(QByteArray& out, int count);
    void Close();
    bool IsOpen() const;

    const QString& DeviceName() const { return m_deviceName; }

private:
    bool sendBuilt(int at, int length, std::uint8_t* stuffBuffer, int stuffSize);

    std::array<std::uint8_t, 640> m_frame{}; // data frames at 0, the header frame at 512
    std::unique_ptr<ByteStream> m_stream;
    QString m_serviceName;
    QString m_deviceName;
    Timing m_timing;
};
