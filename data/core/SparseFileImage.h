#pragma once
// A file's bytes in memory at the offsets they have in the file, read only where a reader asks (Fill),
// with positioned reads: the reader of a container fills its header, directory and small records and
// leaves its large blocks (a gas's readings) to be read by Copier() from the file straight into their
// destination. The file is never mapped, so a file that another program shortens while it is read
// gives a failed Fill or Copy (a short read), never a fault.
//
// The image is one zero-filled allocation of the file's size: what is never filled reads as 0.
//
// Ownership and threads: the image borrows `file`, which stays open while the image is used; views into
// Bytes() are valid while the image lives. One thread at a time.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>

#include <QByteArrayView>

#include "data/core/BlockCopier.h"

class QFile;

class SparseFileImage
{
public:
    // An image of `size` bytes of `file` (open for reading): the size the file had when it was opened;
    // it may be shorter by the time it is read.
    SparseFileImage(QFile& file, std::uint64_t size);

    SparseFileImage(const SparseFileImage&) = delete;
    SparseFileImage& operator=(const SparseFileImage&) = delete;

    // False when the memory for the image could not be had.
    bool IsValid() const { return m_size == 0 || m_bytes != nullptr; }
    QByteArrayView Bytes() const { return QByteArrayView(m_bytes.get(), qsizetype(m_bytes ? m_size : 0)); }

    // Reads the bytes of `part` (a part of Bytes()) from the same place in the file; what was filled
    // before is not read again. False when `part` does not lie in the image or its bytes cannot all be
    // read (a read error, or the file ends first).
    bool Fill(QByteArrayView part);

    // Copies blocks viewed in Bytes() from the file.
    const BlockCopier& Copier() const { return m_copier; }

private:
    struct Free
    {
        void operator()(char* p) const { std::free(p); }
    };

    QFile& m_file;
    std::uint64_t m_size;
    std::unique_ptr<char, Free> m_bytes;
    FileBlockCopier m_copier;
    std::map<std::uint64_t, std::uint64_t> m_filled; // start -> end of each filled range; disjoint
};
