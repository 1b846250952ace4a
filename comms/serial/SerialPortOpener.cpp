/*
 * Maps a COM number to a device path through the map and opens it as a configured
 * SerialPortStream. A number with no path fails with an error before anything is opened.
 * PresentDevice answers only paths whose file exists, and LockOf looks for a lock in the default
 * lock folders.
 */
#include "comms/serial/SerialPortOpener.h"

#include <QFileInfo>

#include "comms/serial/ComPortMap.h"
#include "comms/serial/SerialPortStream.h"

std::unique_ptr<ByteStream> QSerialPortOpener::Open(int comNumber, QString& error)
{
    const QString path = m_map.DevicePath(comNumber);
    if (path.isEmpty()) {
        error = QStringLiteral("COM%1 has no device").arg(comNumber);
        return nullptr;
    }
    return OpenPath(path, error);
}

QString QSerialPortOpener::PresentDevice(int comNumber) const
{
    const QString path = m_map.DevicePath(comNumber);
    return !path.isEmpty() && QFileInfo::exists(path) ? path : QString();
}

std::optional<SerialPortLock> QSerialPortOpener::LockOf(int comNumber) const
{
    return FindSerialPortLock(m_map.DevicePath(comNumber));
}

std::unique_ptr<ByteStream> QSerialPortOpener::OpenPath(const QString& devicePath, QString& error)
{
    auto stream = std::make_unique<SerialPortStream>();
    // On failure the stream's own error text is passed on, and the unique_ptr drops the stream.
    if (!stream->Open(devicePath)) {
        error = stream->ErrorText();
        return nullptr;
    }
    return stream;
}
