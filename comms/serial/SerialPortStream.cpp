#include "comms/serial/SerialPortStream.h"

namespace {
constexpr int kWriteWaitMs = 1000;     // longest wait for the driver to take a command's bytes
constexpr qint64 kDriverBuffer = 4096; // bytes each way
} // namespace

SerialPortStream::~SerialPortStream()
{
    Close();
}

bool SerialPortStream::fail(const QString& what)
{
    m_failed = true;
    m_error = what.isEmpty() ? m_port.errorString() : what + QStringLiteral(": ") + m_port.errorString();
    return false;
}

bool SerialPortStream::Open(const QString& devicePath)
{
    m_failed = false;
    m_error.clear();
    m_port.setPortName(devicePath);
    // QSerialPort opens exclusively (TIOCEXCL plus a lock file).
    if (!m_port.open(QIODevice::ReadWrite))
        return fail(QString()); // the system's reason alone ("Permission denied")
    const bool ok = m_port.setBaudRate(QSerialPort::Baud9600) && m_port.setDataBits(QSerialPort::Data8) &&
                    m_port.setParity(QSerialPort::NoParity) && m_port.setStopBits(QSerialPort::OneStop) &&
                    m_port.setFlowControl(QSerialPort::NoFlowControl);
    if (!ok) {
        fail(QStringLiteral("settings"));
        m_port.close();
        return false;
    }
    // DTR and RTS held on. A device without modem-control lines (a pseudo-terminal, some USB
    // bridges) refuses the request; the data path still works, so that refusal is not an error.
    for (bool set : {m_port.setDataTerminalReady(true), m_port.setRequestToSend(true)}) {
        if (!set && m_port.error() != QSerialPort::UnsupportedOperationError) {
            fail(QStringLiteral("modem lines"));
            m_port.close();
            return false;
        }
    }
    m_port.clearError();
    m_port.setReadBufferSize(kDriverBuffer);
    return true;
}

bool SerialPortStream::Write(const QByteArray& bytes)
{
    if (!m_port.isOpen())
        return fail(QStringLiteral("write on a closed port"));
    if (m_port.write(bytes) != bytes.size())
        return fail(QStringLiteral("write"));
    while (m_port.bytesToWrite() > 0) {
        if (!m_port.waitForBytesWritten(kWriteWaitMs))
            return fail(QStringLiteral("write"));
    }
    return true;
}

QByteArray SerialPortStream::Read(int maxBytes, int timeoutMs)
{
    if (!m_port.isOpen() || maxBytes <= 0)
        return {};
    // Takes in what the driver holds now (or waits up to timeoutMs for something).
    if (m_port.bytesAvailable() == 0 || timeoutMs == 0) {
        m_port.waitForReadyRead(timeoutMs);
        const auto e = m_port.error();
        if (e == QSerialPort::ResourceError || e == QSerialPort::ReadError) {
            fail(QStringLiteral("read"));
            return {};
        }
        m_port.clearError();
    }
    return m_port.read(maxBytes);
}

void SerialPortStream::Purge()
{
    m_port.clear(QSerialPort::Input);
    m_port.readAll();
}

void SerialPortStream::Close()
{
    if (m_port.isOpen())
        m_port.close();
}
