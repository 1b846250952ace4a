#include "app/ConnectionLog.h"

#include <QFile>

#include "platform/Paths.h"

ConnectionLog::ConnectionLog(bool on, QString folder) : m_on(on), m_folder(std::move(folder)) {}

QString ConnectionLog::FilePath() const
{
    const QString folder = m_folder.isEmpty() ? Paths::DataFolder() : m_folder;
    return folder + QStringLiteral("/communications.log");
}

QByteArray ConnectionLog::EntryBytes(const QString& text)
{
    const QString entry = text + QStringLiteral("\n\r");
    QByteArray bytes;
    bytes.reserve(entry.size() * 2);
    for (const QChar c : entry) {
        const char16_t u = c.unicode();
        bytes += char(u & 0xFF); // little-endian: low byte first
        bytes += char(u >> 8);
    }
    return bytes;
}

void ConnectionLog::Write(const QString& text)
{
    if (!m_on || m_busy)
        return;
    m_busy = true;
    if (m_folder.isEmpty())
        Paths::EnsurePrivateFolder(Paths::DataFolder());
    QFile file(FilePath());
    const QIODevice::OpenMode mode = m_firstWrite ? (QIODevice::ReadWrite | QIODevice::Truncate)
                                                  : (QIODevice::ReadWrite | QIODevice::Append);
    if (file.open(mode)) {
        m_firstWrite = false;
        file.write(EntryBytes(text));
        file.close();
    }
    m_busy = false;
}
