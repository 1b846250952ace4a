// Log::SaveAsContainer: an older raw download file rewritten as a ".qel" named-block container with
// one quick-info record per session (the block layout is in RawDownloadFile.h). Everything is built in
// memory and written to a temporary file that is renamed over the old one (FileMan::SaveFile), so a
// failure at any point leaves the old file as it was.
#include <QFile>

#include "data/core/FileMan.h"
#include "data/logs/Log.h"
#include "data/logs/RawDownloadFile.h"

bool Log::SaveAsContainer()
{
    const QString path = m_filePath;
    if (!HasSourceName() || path.size() < 5 || !path.endsWith(QLatin1String("qel"), Qt::CaseSensitive) ||
        path.contains(QLatin1String("QR3")))
        return false;

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    file.close();

    FileMan container;
    if (bytes.size() <= 2 || !container.Parse(bytes)) {
        // An older raw download: nothing of it is dropped (RawDownloadFile.h).
        if (bytes.isEmpty())
            return false;
        const RawDownloadFile::Parts parts = RawDownloadFile::Split(bytes);
        container = FileMan(std::uint8_t(bytes.at(0)));
        container.AddBlock(QString::fromLatin1(RawDownloadFile::kDumpBlock), parts.memory);
        if (!parts.trailer.isEmpty())
            container.AddBlock(QString::fromLatin1(RawDownloadFile::kTrailerBlock), parts.trailer);
    }

    const QString quickInfo = QStringLiteral("SessionQuickInfoBlock");
    while (container.CountBlocks(quickInfo) > 0)
        container.RemoveBlock(quickInfo);
    for (int i = 1; i <= GetSessionCount(); ++i) {
        QByteArray record;
        GetSession(i)->WriteQuickInfo(record);
        container.AddBlock(quickInfo, record);
    }
    return container.SaveFile(path);
}
