#pragma once
// Where the bytes of a block of a container read in place (ContainerView) are copied from when a
// reader copies a large block out whole (a gas's readings). By default from the viewed memory. A
// container viewed in an image of its file that holds only its directories and small records
// (SparseFileImage) copies them from the file instead (FileBlockCopier), read straight into their
// destination: such a block is never held twice, and a file that shrinks while it is read gives a
// failed copy, not a fault.

#include <cstddef>
#include <cstdint>

#include <QByteArrayView>

class QFile;

class BlockCopier
{
public:
    virtual ~BlockCopier() = default;

    // Copies the `block.size()` bytes viewed by `block` (a part of the viewed container) to
    // `destination`; false when they cannot all be read.
    virtual bool Copy(QByteArrayView block, void* destination) const = 0;
};

// From the viewed memory itself.
class MemoryBlockCopier final : public BlockCopier
{
public:
    bool Copy(QByteArrayView block, void* destination) const override;
};

// From `file` (open for reading, borrowed), whose bytes from offset 0 are laid out at `base`: a block
// viewed at base + k, inside the `size` bytes from `base`, is read from offset k of the file (ReadFileAt).
class FileBlockCopier final : public BlockCopier
{
public:
    FileBlockCopier(QFile& file, const void* base, std::size_t size)
        : m_file(file), m_base(static_cast<const char*>(base)), m_size(size)
    {
    }
    bool Copy(QByteArrayView block, void* destination) const override;

private:
    QFile& m_file;
    const char* m_base;
    std::size_t m_size;
};

// Reads `size` bytes from `offset` of `file` (open for reading) to `destination`: positioned reads where
// the system has them (the file position does not move), else a seek and a read. False on a read error
// or when the file ends first (it is shorter than the caller was told).
bool ReadFileAt(QFile& file, std::uint64_t offset, void* destination, std::size_t size);
