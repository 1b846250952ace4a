#include "data/model/SessionFile.h"

#include <algorithm>

#include <QFile>

#include "data/core/ContainerView.h"
#include "data/core/SparseFileImage.h"
#include "platform/ReadableFile.h"

namespace {

constexpr char kContainerMarker = '\xFF';
constexpr QLatin1String kSessionDataBlock("SessionDataBlock");
constexpr QLatin1String kGasBlock("GasBlock");
constexpr QLatin1String kReadingsBlock("GasReadingsBlock");

// The levels of a session file: the file, its session container, a gas container.
enum class Level
{
    File,
    Session,
    Gas
};

bool NameIs(QByteArrayView stored, QLatin1String name)
{
    return stored == QByteArrayView(name.data(), name.size());
}

// Fills into `image` what the readers read of the container viewed at `part`, at `level`: its header,
// its directory, every block name, and the data of every block but a gas's readings (read later from the
// file straight into their array). The session container (the first "SessionDataBlock" of the file, the
// one read) and each of its "GasBlock"s are filled as containers of the next level. A part whose header
// or directory is no container's is filled no further than its reader looks before refusing it. False
// when the file could not be read (it ended before the size it had when it was opened).
bool FillForReading(SparseFileImage& image, QByteArrayView part, Level level)
{
    if (!image.Fill(part.first(std::min(part.size(), ContainerView::kHeaderSize))))
        return false;
    const qsizetype directory = ContainerView::DirectoryBytes(part);
    if (directory < 0)
        return true; // no container, or its directory runs past the end: refused
    if (!image.Fill(part.first(directory)))
        return false;
    ContainerView container;
    if (!container.Parse(part))
        return true;
    bool sessionFound = false;
    for (const ContainerView::Entry& e : container.Entries()) {
        if (!image.Fill(e.name))
            return false;
        bool filled = false;
        if (level == Level::File && !sessionFound && NameIs(e.name, kSessionDataBlock)) {
            sessionFound = true;
            filled = FillForReading(image, e.data, Level::Session);
        } else if (level == Level::Session && NameIs(e.name, kGasBlock)) {
            filled = FillForReading(image, e.data, Level::Gas);
        } else if (level == Level::Gas && NameIs(e.name, kReadingsBlock)) {
            filled = true; // read from the file by the gas
        } else {
            filled = image.Fill(e.data);
        }
        if (!filled)
            return false;
    }
    return true;
}

} // namespace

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
    QFile file(path);
    if (!OpenReadableFile(file))
        return SessionFileRead();
    return ReadSessionFile(file, std::uint64_t(std::max<qint64>(file.size(), 0)), session);
}

SessionFileRead ReadSessionFile(QFile& file, std::uint64_t size, Session& session)
{
    using Result = SessionFileRead::Result;
    SessionFileRead read;
    // Read in place: the directories and small records into an image of the file, each gas's readings
    // from the file straight into their array. Every read is a positioned read that a file shortened
    // meanwhile answers short: nothing is mapped.
    SparseFileImage image(file, size);
    if (!image.IsValid())
        return read;
    const QByteArrayView in = image.Bytes();
    read.result = Result::Damaged;
    if (!image.Fill(in.first(std::min<qsizetype>(in.size(), 1))))
        return read;
    if (in.isEmpty() || in.front() != kContainerMarker) {
        read.result = Result::NoContainer;
        return read;
    }
    ContainerView container;
    if (!FillForReading(image, in, Level::File) || !container.Parse(in))
        return read;
    QByteArrayView sessionData;
    if (!container.FindBlockData(kSessionDataBlock, sessionData)) {
        read.result = Result::NoSessionData;
        return read;
    }
    if (!session.ReadContainer(sessionData, container.GetKind(), &image.Copier())) {
        read.result = Result::Refused;
        return read;
    }
    read.result = Result::Read;
    QByteArrayView graph;
    if (container.FindBlockData(QLatin1String("GraphDataBlock"), graph))
        read.graphData = graph.toByteArray();
    return read;
}
