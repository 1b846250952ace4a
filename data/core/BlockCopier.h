#pragma once
// Where the bytes of a block of a container read in place (ContainerView) are copied from when a
// reader copies a large block out whole (a gas's readings). By default from the viewed memory. A
// container viewed through a map of its file copies them from the file instead (FileBlockCopier),
// read straight into their destination: the file's pages of such a block are then never mapped into
// the process, and a file that shrinks while it is read gives a failed copy, not a fault.

#include <cstddef>

#include <QByteArrayView>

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

// From the file whose bytes from offset 0 are mapped at `mapped`: a block viewed at mapped + k is read
// from offset k of the file (the descriptor `fd`, open for reading; positioned reads, so the file
// position does not move). Where positioned reads are not available the mapped bytes are copied.
class FileBlockCopier final : public BlockCopier
{
public:
    FileBlockCopier(int fd, const void* mapped, std::size_t size)
        : m_fd(fd), m_mapped(static_cast<const char*>(mapped)), m_size(size)
    {
    }
    bool Copy(QByteArrayView block, void* destination) const override;

private:
    int m_fd;
    const char* m_mapped;
    std::size_t m_size;
};
