#pragma once
// The named-block container from which every binary file of the system is made: session files
// (.qrg, .mlg), raw downloads (.qel), memory images, parameter and patch files. An ordered list of
// named blocks (names may repeat), a one-byte version (the device code or session type of the writer)
// and a 16-bit kind (the writer's layout generation).
//
// Byte form (little-endian, offsets from the first byte):
//   0      1   marker 0xFF
//   1      1   version
//   2      2   kind (unsigned)
//   4      4   N, the number of blocks
//   8+16i  4   name offset of block i      12+16i 4 name length of block i (characters = bytes)
//   16+16i 4   data offset of block i      20+16i 4 data length of block i (bytes)
//   8+16N  ... for each block in order: its name bytes, then at once its data bytes
// Names are stored one byte per character without terminator (the writer keeps the low 8 bits of each
// UTF-16 unit; the reader widens them with the user-interface language's code page).
//
// Outside input: `Parse` and `LoadFile` never throw and never read outside the input. A short input, a
// directory running past the end, or a name or data range outside the input is refused with false, and
// a refused parse leaves the container exactly as it was before the call.
//
// Ownership and threads: the container owns its blocks; a pointer returned by a search stays valid only
// while that block is in the container. No internal locking: a container is used by one thread at a
// time (a log-parse worker builds and reads its own containers).

#include <cstdint>
#include <memory>
#include <vector>

#include <QByteArray>
#include <QString>

#include "data/core/Block.h"
#include "data/core/ContainerWriter.h"

class FileMan
{
public:
    // An empty container for loading; version and kind come from Parse/LoadFile or the setters.
    FileMan() = default;
    // An empty container with the given version byte and kind 0.
    explicit FileMan(std::uint8_t version) : m_version(version) {}
    virtual ~FileMan();

    FileMan(const FileMan&) = delete;
    FileMan& operator=(const FileMan&) = delete;
    FileMan(FileMan&&) noexcept = default;
    FileMan& operator=(FileMan&&) noexcept = default;

    // Appends a new block holding `name` and a copy of `bytes`. A name already present is added again.
    void AddBlock(const QString& name, const QByteArray& bytes);
    // Room for `count` blocks in the list, so that adding up to that many grows it no more.
    void ReserveBlocks(std::size_t count) { m_blocks.reserve(count); }

    // The block that is occurrence `occurrence` (0 = first) of `name`, compared exactly; null when
    // there is none. For "SessionDataEntry" with an occurrence above 0 the search stops at the first
    // block of that name and returns the block `occurrence` places after it, whatever its name (null
    // when that position lies past the end).
    Block* FindBlock(const QString& name, int occurrence = 0) const;
    // The found block's bytes, or null; the same search as FindBlock.
    QByteArray* FindBlockData(const QString& name, int occurrence = 0) const;
    // How many blocks bear exactly `name`.
    int CountBlocks(const QString& name) const;

    int GetBlockCount() const { return int(m_blocks.size()); }
    // The block at a 0-based position; throws std::invalid_argument outside 0..GetBlockCount()-1.
    Block* GetBlockAt(int index) const;

    std::uint8_t GetVersion() const { return m_version; }
    void SetVersion(std::uint8_t version) { m_version = version; }
    // Only the low 16 bits are written.
    int GetKind() const { return m_kind; }
    void SetKind(int kind) { m_kind = kind; }

    // Deletes the first block named `name` and closes the gap; nothing when there is none.
    void RemoveBlock(const QString& name);
    // Deletes every block; version and kind stay.
    void RemoveAllBlocks();

    // Replaces `out` with the byte form, written in one pass (ContainerWriter). True, except for a
    // container larger than the byte form's 32-bit offsets hold (4 GiB - 1): false, `out` empty.
    bool Serialize(QByteArray& out) const;
    // A one-pass writer of this container, sharing the blocks' bytes (valid while the blocks are
    // unchanged); to nest the container in another one or to stream it into a file.
    ContainerWriter Writer() const;
    // Serialize into `*out` when `out` is not null.
    void SerializeTo(QByteArray* out) const;
    // Rebuilds the container from a byte form; false (container unchanged) when the input is refused.
    bool Parse(const QByteArray& in);
    // The same, but the blocks borrow their bytes from `in` instead of copying them
    // (QByteArray::fromRawData; a block changed later gets a copy of its own): `in` must stay alive and
    // unchanged while the container or a byte array taken from it is used. For a worker that reads a
    // large container it holds (a log memory) without copying it.
    bool ParseBorrowing(const QByteArray& in);

    // Reads the whole file and parses it; false when it cannot be read, holds 2 bytes or less, or is
    // refused by Parse (the container is then unchanged).
    bool LoadFile(const QString& path);
    // Writes the byte form to a temporary file in the same folder, block after block with no copy of
    // the whole form, and renames it over `path` once every byte is written and flushed; false (the old
    // file untouched, no temporary file left) when the file cannot be written; `why`, when given, then
    // holds the system's error text.
    bool SaveFile(const QString& path, QString* why = nullptr) const;

private:
    bool ParseBlocks(const QByteArray& in, bool borrow);

    std::vector<std::unique_ptr<Block>> m_blocks;
    std::uint8_t m_version = 0;
    int m_kind = 0;
};
