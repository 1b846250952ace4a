#include "data/model/SessionFile.h"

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
