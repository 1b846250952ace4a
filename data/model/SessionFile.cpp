#include "data/model/SessionFile.h"

#include <optional>

#include <QFile>

#include "data/core/BlockCopier.h"
#include "data/core/ContainerView.h"
#include "platform/ReadableFile.h"

ContainerWriter SessionFileWriter(const Session& session, std::uint8_t deviceCode,
                                  const QByteArray* graphData)
{
    ContainerWriter file(deviceCode, kSessionFileKind);
    file.AddBlock(QStringLiteral("SessionDataBlock"), session.StorageWriter());
    if (graphData)
        file.AddBlock(QStringLiteral("GraphDataBlock"), *graphData);
    QByteArray quickInfo;
    session.WriteQuickInfo(quickInfo);
    file.AddBlock(QStringLiteral("SessionQuickInfoBlock"), quickInfo);
    return file;
}

bool SaveSessionFile(const Session& session, std::uint8_t deviceCode, const QString& path,
                     const QByteArray* graphData)
{
    return SessionFileWriter(session, deviceCode, graphData).SaveFile(path);
}

SessionFileRead ReadSessionFile(const QString& path, Session& session)
{
    SessionFileRead read;
    QFile file(path);
    if (!OpenReadableFile(file) || file.size() <= 2)
        return read;
    // The file is read in place: through a map (let go with `file`) whose pages are touched only for
    // the directories and the small records, each gas's readings read from the file straight into
    // their array; or read whole into `bytes` where the file cannot be mapped.
    QByteArray bytes;
    QByteArrayView in;
    std::optional<FileBlockCopier> fromFile;
    if (const uchar* mapped = file.map(0, file.size())) {
        in = QByteArrayView(mapped, file.size());
        fromFile.emplace(file, mapped, std::size_t(file.size()));
    } else {
        bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return read;
        in = bytes;
    }
    ContainerView container;
    QByteArrayView sessionData;
    if (!container.Parse(in) || !container.FindBlockData(QLatin1String("SessionDataBlock"), sessionData))
        return read;
    if (!session.ReadContainer(sessionData, container.GetKind(), fromFile ? &*fromFile : nullptr)) {
        read.result = SessionFileRead::Result::Refused;
        return read;
    }
    read.result = SessionFileRead::Result::Read;
    QByteArrayView graph;
    if (container.FindBlockData(QLatin1String("GraphDataBlock"), graph))
        read.graphData = graph.toByteArray();
    return read;
}
