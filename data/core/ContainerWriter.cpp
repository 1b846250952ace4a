#include "data/core/ContainerWriter.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include <QSaveFile>

#include "platform/ByteWriter.h"
#include "platform/ShortWrite.h"

namespace {

constexpr std::uint64_t kHeaderSize = 8; // marker, version, kind, N
constexpr std::uint64_t kEntrySize = 16; // name offset, name length, data offset, data length
constexpr std::uint8_t kMarker = 0xFF;

QByteArray NameBytes(const QString& name)
{
    QByteArray bytes(name.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < name.size(); ++i)
        bytes[i] = char(name[i].unicode() & 0xFF); // the low 8 bits of each UTF-16 unit
    return bytes;
}

} // namespace

void ContainerWriter::AddBlock(const QString& name, const QByteArray& bytes)
{
    Entry e;
    e.name = NameBytes(name);
    e.size = std::uint64_t(bytes.size());
    e.bytes = bytes;
    m_entries.push_back(std::move(e));
}

void ContainerWriter::AddBlock(const QString& name, ContainerWriter container)
{
    Entry e;
    e.name = NameBytes(name);
    e.size = container.Size();
    e.nested = std::make_shared<const ContainerWriter>(std::move(container));
    m_entries.push_back(std::move(e));
}

void ContainerWriter::AddBlock(const QString& name, std::uint64_t size, Producer produce)
{
    Entry e;
    e.name = NameBytes(name);
    e.size = size;
    e.produce = std::move(produce);
    m_entries.push_back(std::move(e));
}

std::uint64_t ContainerWriter::Size() const
{
    std::uint64_t total = kHeaderSize + kEntrySize * m_entries.size();
    for (const Entry& e : m_entries)
        total += std::uint64_t(e.name.size()) + e.size;
    return total;
}

bool ContainerWriter::Fits() const
{
    // Every offset and length is at most the total size.
    return Size() <= std::numeric_limits<std::uint32_t>::max();
}

bool ContainerWriter::WriteEntry(const Entry& e, ByteSink& sink) const
{
    const std::size_t before = sink.Written();
    bool ok = true;
    if (e.nested)
        ok = e.nested->WriteTo(sink);
    else if (e.produce)
        ok = e.produce(sink);
    else
        ok = sink.Write(e.bytes.constData(), std::size_t(e.bytes.size()));
    return ok && !sink.Failed() && sink.Written() - before == e.size;
}

bool ContainerWriter::WriteTo(ByteSink& sink) const
{
    if (!Fits())
        return false;
    // Header and directory: the blocks lie back to back after the directory, name then data.
    const std::size_t n = m_entries.size();
    ByteWriter header(std::size_t(kHeaderSize + kEntrySize * n));
    header.u8(kMarker);
    header.u8(m_version);
    header.u16(std::uint16_t(m_kind));
    header.u32(std::uint32_t(n));
    std::uint64_t at = kHeaderSize + kEntrySize * n;
    for (const Entry& e : m_entries) {
        header.u32(std::uint32_t(at));            // name offset
        header.u32(std::uint32_t(e.name.size())); // name length, characters = bytes
        at += std::uint64_t(e.name.size());
        header.u32(std::uint32_t(at));     // data offset
        header.u32(std::uint32_t(e.size)); // data length
        at += e.size;
    }
    if (!sink.Write(header.data().constData(), header.size()))
        return false;
    for (const Entry& e : m_entries)
        if (!sink.Write(e.name.constData(), std::size_t(e.name.size())) || !WriteEntry(e, sink))
            return false;
    return true;
}

bool ContainerWriter::Write(QByteArray& out) const
{
    const std::uint64_t size = Size();
    if (!Fits() || size > std::uint64_t(std::numeric_limits<qsizetype>::max())) {
        out.clear();
        return false;
    }
    QByteArray bytes(qsizetype(size), Qt::Uninitialized); // every byte is written below
    MemorySink sink(bytes.data(), std::size_t(size));
    if (!WriteTo(sink) || sink.Written() != size) {
        out.clear();
        return false;
    }
    out = std::move(bytes);
    return true;
}

std::uint64_t ContainerWriter::SameNamedBlocksSize(QByteArrayView name,
                                                   std::span<const QByteArrayView> blocks)
{
    std::uint64_t size = kHeaderSize + (kEntrySize + std::uint64_t(name.size())) * blocks.size();
    for (const QByteArrayView block : blocks)
        size += std::uint64_t(block.size());
    return size;
}

bool ContainerWriter::AppendSameNamedBlocks(ByteWriter& out, std::uint8_t version, int kind,
                                            QByteArrayView name, std::span<const QByteArrayView> blocks)
{
    const std::uint64_t size = SameNamedBlocksSize(name, blocks);
    if (size > std::numeric_limits<std::uint32_t>::max())
        return false;
    // Laid out as WriteTo lays it out: header, directory, then each block's name and data. Offsets are
    // from the container's own first byte. Written in place into room made once (a log memory's
    // sessions have thousands of event records).
    std::uint8_t* const first = out.extend(std::size_t(size)).data();
    std::uint8_t* p = first;
    const auto put16 = [&p](std::uint16_t v) {
        *p++ = std::uint8_t(v);
        *p++ = std::uint8_t(v >> 8);
    };
    const auto put32 = [&put16](std::uint32_t v) {
        put16(std::uint16_t(v));
        put16(std::uint16_t(v >> 16));
    };
    const auto put = [&p](QByteArrayView v) {
        if (!v.isEmpty())
            std::memcpy(p, v.data(), std::size_t(v.size()));
        p += v.size();
    };
    const std::uint64_t nameSize = std::uint64_t(name.size());
    *p++ = kMarker;
    *p++ = version;
    put16(std::uint16_t(kind));
    put32(std::uint32_t(blocks.size()));
    std::uint64_t at = kHeaderSize + kEntrySize * blocks.size();
    for (const QByteArrayView block : blocks) {
        put32(std::uint32_t(at));
        put32(std::uint32_t(nameSize));
        at += nameSize;
        put32(std::uint32_t(at));
        put32(std::uint32_t(block.size()));
        at += std::uint64_t(block.size());
    }
    for (const QByteArrayView block : blocks) {
        put(name);
        put(block);
    }
    Q_ASSERT(std::uint64_t(p - first) == size);
    return true;
}

QByteArray ContainerWriter::SameNamedBlocks(std::uint8_t version, int kind, QByteArrayView name,
                                            std::span<const QByteArrayView> blocks)
{
    const std::uint64_t size = SameNamedBlocksSize(name, blocks);
    if (size > std::numeric_limits<std::uint32_t>::max())
        return {};
    ByteWriter out{std::size_t(size)};
    AppendSameNamedBlocks(out, version, kind, name, blocks);
    return out.take();
}

bool ContainerWriter::SaveFile(const QString& path, QString* why) const
{
    const auto fail = [why](const QString& text) {
        if (why)
            *why = text;
        return false;
    };
    if (!Fits())
        return fail(QStringLiteral("The file would be too large"));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    DeviceSink sink(file);
    // A short write (a full disk, a file-size limit) can leave the device reporting no error; the bytes
    // are flushed and the size on disk checked, so a cut file never replaces the old one.
    if (!WriteTo(sink) || !file.flush() || std::uint64_t(file.size()) != Size()) {
        // Qt's buffer may have written part of the file and left only "Unknown error" behind.
        const qint64 missing = qint64(Size()) - std::max<qint64>(file.size(), 0);
        const QString text = KnownWriteReason(
            file.error() != QFileDevice::NoError ? file.errorString() : QString(), path, missing);
        file.cancelWriting();
        file.commit(); // discards the temporary file
        return fail(text);
    }
    if (!file.commit()) // flushes, then renames over the old file
        return fail(file.errorString());
    return true;
}
