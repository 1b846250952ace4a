#include "comms/link/BluetoothComms.h"

#include <QDeadlineTimer>

#include "comms/link/BluetoothFraming.h"
#include "comms/transport/ByteStream.h"

namespace {
constexpr int kHeaderFrameAt = 512; // offset of the header frame in the frame buffer
}

CBluetoothComms::CBluetoothComms(std::unique_ptr<ByteStream> stream, QString serviceName, QString deviceName)
    : m_stream(std::move(stream)), m_serviceName(std::move(serviceName)), m_deviceName(std::move(deviceName))
{
}

CBluetoothComms::~CBluetoothComms()
{
    Close();
}

bool CBluetoothComms::IsOpen() const
{
    return m_stream && m_stream->IsOpen() && !m_stream->HasFailed();
}

int CBluetoothComms::StuffBytes(const std::uint8_t* frame, int length, std::uint8_t* out, int outSize)
{
    return btframe::StuffBytes(frame, length, out, outSize);
}

bool CBluetoothComms::sendBuilt(int at, int length, std::uint8_t* stuffBuffer, int stuffSize)
{
    const int n = StuffBytes(m_frame.data() + at, length, stuffBuffer, stuffSize);
    if (n < 0 || !IsOpen())
        return false;
    return m_stream->Write(QByteArray::fromRawData(reinterpret_cast<const char*>(stuffBuffer), n));
}

bool CBluetoothComms::SendFrame(const std::uint8_t* payload, int n)
{
    if (n < 0 || n > btframe::kMaxDataPayload)
        return false;
    std::uint8_t* f = m_frame.data();
    f[0] = btframe::kStart;
    f[1] = std::uint8_t(n & 0x7F);
    std::uint8_t check = f[1];
    for (int i = 0; i < n; ++i) {
        f[2 + i] = payload[i];
        check ^= payload[i];
    }
    f[2 + n] = check;
    std::uint8_t stuffed[btframe::kDataStuffBuffer];
    return sendBuilt(0, n + 3, stuffed, int(sizeof stuffed));
}

bool CBluetoothComms::SendHeaderFrame(const std::uint8_t* header)
{
    std::uint8_t* f = m_frame.data() + kHeaderFrameAt;
    f[0] = btframe::kStart;
    f[1] = btframe::kHeaderLength;
    std::uint8_t check = f[1];
    for (int i = 0; i < 10; ++i) {
        f[2 + i] = header[i];
        check ^= header[i];
    }
    f[12] = check;
    std::uint8_t stuffed[btframe::kHeaderStuffBuffer];
    return sendBuilt(kHeaderFrameAt, 13, stuffed, int(sizeof stuffed));
}

bool CBluetoothComms::Receive(QByteArray& out, int count)
{
    out.clear();
    const QDeadlineTimer deadline(m_timing.receiveMs);
    while (out.size() < count) {
        if (!IsOpen() || deadline.hasExpired())
            return false;
        const QByteArray part = m_stream->Read(int(count - out.size()), m_timing.readMs);
        if (part.isEmpty())
            return false; // a read that waited without data, an error, or a closed stream
        out += part;
    }
    return true;
}

void CBluetoothComms::Close()
{
    if (m_stream)
        m_stream->Close();
}
