#pragma once
// A named-block container (byte form in FileMan.h) read in place: the blocks are views into the
// bytes, so a reader copies only what it keeps. Parse makes every check FileMan::Parse makes and
// refuses the same inputs (FileMan::Parse is built on it).
//
// Names: FindBlockData compares the stored name bytes with an ASCII name exactly, which is what
// FileMan's search gives for the ASCII names every block of the system bears.
//
// Ownership: the view borrows the bytes; they must outlive it and every view taken from it.

#include <cstdint>
#include <vector>

#include <QByteArray>
#include <QByteArrayView>
#include <QLatin1String>

class ContainerView
{
public:
    struct Entry
    {
        QByteArrayView name; // the stored name bytes
        QByteArrayView data;
    };

    // The header's size: marker, version, kind, block count.
    static constexpr qsizetype kHeaderSize = 8;
    // How many bytes from the start of `in` hold the header and the directory, as its header gives them
    // (only the header's bytes are read); -1 when Parse refuses `in` on them: no container marker, or a
    // directory that runs past the end.
    static qsizetype DirectoryBytes(QByteArrayView in);

    // Reads the header and the directory of `in`; false (the view unchanged) when FileMan::Parse
    // would refuse it.
    bool Parse(QByteArrayView in);

    std::uint8_t GetVersion() const { return m_version; }
    int GetKind() const { return m_kind; }
    int GetBlockCount() const { return int(m_entries.size()); }
    const std::vector<Entry>& Entries() const { return m_entries; }

    // The data of occurrence `occurrence` (0 = first) of the block named `name`; false when there is
    // none.
    bool FindBlockData(QLatin1String name, QByteArrayView& data, int occurrence = 0) const;

    // The viewed bytes as a byte array that borrows them (QByteArray::fromRawData, no copy), for the
    // record readers that take a byte array; valid only while the viewed bytes are.
    static QByteArray Borrow(QByteArrayView bytes)
    {
        return QByteArray::fromRawData(bytes.data(), bytes.size());
    }

private:
    std::vector<Entry> m_entries;
    std::uint8_t m_version = 0;
    int m_kind = 0;
};
