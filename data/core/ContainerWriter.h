#pragma once
// A named-block container (byte form in FileMan.h) written in one pass. Every block's size is known
// before any byte is written, so the header and the directory go first and each block's bytes are
// produced once, straight into the sink: a memory buffer of the exact size, or the temporary file of a
// save. The bytes are exactly those FileMan::Serialize gives for the same blocks.
//
// A block is given as bytes (kept by QByteArray's implicit sharing, not copied), as another writer (a
// container inside the block), or as a size and a producer that writes exactly that many bytes; a
// producer that writes another number of bytes, or reports a failure, fails the write.
//
// Limits: the byte form holds 32-bit offsets and lengths; a container larger than 4 GiB - 1 is not
// written (false), where a wrapped offset would have made a damaged file.
//
// Ownership and threads: the writer keeps what it is given (byte arrays, nested writers, producers and
// what they capture) until it is destroyed; one thread at a time.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include "data/core/ByteSink.h"

class ByteWriter;

class ContainerWriter
{
public:
    using Producer = std::function<bool(ByteSink&)>;

    explicit ContainerWriter(std::uint8_t version, int kind = 0) : m_version(version), m_kind(kind) {}

    // Appends a block; names are stored one byte per character (the low 8 bits of each UTF-16 unit).
    void AddBlock(const QString& name, const QByteArray& bytes);
    void AddBlock(const QString& name, ContainerWriter container);
    void AddBlock(const QString& name, std::uint64_t size, Producer produce);

    int GetBlockCount() const { return int(m_entries.size()); }
    // The bytes of the whole container.
    std::uint64_t Size() const;
    // True when the container fits the byte form's 32-bit offsets.
    bool Fits() const;

    // Writes the container; false when it does not fit, a producer fails or the sink fails (the sink
    // then holds a part of the container).
    bool WriteTo(ByteSink& sink) const;
    // Replaces `out` with the container; false, with `out` emptied, on a failure.
    bool Write(QByteArray& out) const;
    // The bytes of a container of `blocks`, every one named `name` (one byte per character), made in one
    // allocation: the same bytes as a writer given each block in turn. Empty when it would not fit.
    static QByteArray SameNamedBlocks(std::uint8_t version, int kind, QByteArrayView name,
                                      std::span<const QByteArrayView> blocks);
    // The size of that container (above 4 GiB - 1 when it would not fit), and the same bytes appended
    // to `out` (nothing when it would not fit: false); to lay many such containers into one buffer.
    static std::uint64_t SameNamedBlocksSize(QByteArrayView name, std::span<const QByteArrayView> blocks);
    static bool AppendSameNamedBlocks(ByteWriter& out, std::uint8_t version, int kind, QByteArrayView name,
                                      std::span<const QByteArrayView> blocks);
    // Writes the container to a temporary file in the folder of `path` and renames it over `path` only
    // when every byte is written and flushed; false, with the old file untouched and no temporary file
    // left, when any of it fails (`why`, when given, then holds the system's error text).
    bool SaveFile(const QString& path, QString* why = nullptr) const;

private:
    struct Entry
    {
        QByteArray name; // the stored name bytes
        std::uint64_t size = 0;
        QByteArray bytes;
        std::shared_ptr<const ContainerWriter> nested;
        Producer produce;
    };
    bool WriteEntry(const Entry& e, ByteSink& sink) const;

    std::vector<Entry> m_entries;
    std::uint8_t m_version;
    int m_kind;
};
