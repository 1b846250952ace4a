/*
 * Reads a container's header and directory in place. DirectoryBytes checks the marker and that the
 * counted entries fit. Parse then checks each 16-byte entry and keeps views of its name and data.
 * FindBlockData walks those views in order.
 */
#include "data/core/ContainerView.h"

#include "platform/ByteReader.h"

namespace {

constexpr std::uint8_t kMarker = 0xFF;
constexpr std::size_t kHeaderSize = std::size_t(ContainerView::kHeaderSize); // marker, version, kind, N
constexpr std::size_t kEntrySize = 16;         // name offset, name length, data offset, data length
constexpr std::uint32_t kMaxNameLength = 1000; // a name of this length or more is refused

} // namespace

qsizetype ContainerView::DirectoryBytes(QByteArrayView in)
{
    const ByteReader r(reinterpret_cast<const std::uint8_t*>(in.data()), std::size_t(in.size()));
    if (!r.has(0, kHeaderSize) || r.u8At(0) != kMarker)
        return -1;
    // Read as signed, so 0xFFFFFFFF becomes -1 and means no blocks, not about four billion.
    const std::int32_t count = std::int32_t(r.u32At(4)); // signed: zero or less means no blocks
    const std::size_t n = count > 0 ? std::size_t(count) : 0;
    // Dividing keeps this check from overflowing: a 40-byte input holds at most (40 - 8) / 16 = 2
    // entries.
    if (n > (r.size() - kHeaderSize) / kEntrySize)
        return -1; // the directory runs past the end
    return qsizetype(kHeaderSize + kEntrySize * n);
}

bool ContainerView::Parse(QByteArrayView in)
{
    const qsizetype directory = DirectoryBytes(in);
    if (directory < 0)
        return false;
    const ByteReader r(reinterpret_cast<const std::uint8_t*>(in.data()), std::size_t(in.size()));
    const std::size_t n = (std::size_t(directory) - kHeaderSize) / kEntrySize;

    std::vector<Entry> entries;
    entries.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t entry = kHeaderSize + kEntrySize * i;
        const std::uint32_t nameOffset = r.u32At(entry);
        const std::uint32_t nameLength = r.u32At(entry + 4);
        const std::uint32_t dataOffset = r.u32At(entry + 8);
        const std::uint32_t dataLength = r.u32At(entry + 12);
        // A name of 1000 bytes or more, or a name or data range past the end, refuses the whole
        // container.
        if (nameLength >= kMaxNameLength || !r.has(nameOffset, nameLength) || !r.has(dataOffset, dataLength))
            return false;
        entries.push_back({in.sliced(qsizetype(nameOffset), qsizetype(nameLength)),
                           in.sliced(qsizetype(dataOffset), qsizetype(dataLength))});
    }
    // These are set only after every entry has passed, so a refused input leaves the view
    // unchanged.
    m_version = r.u8At(1);
    m_kind = r.u16At(2);
    m_entries = std::move(entries);
    return true;
}

bool ContainerView::FindBlockData(QLatin1String name, QByteArrayView& data, int occurrence) const
{
    // A negative occurrence finds nothing.
    if (occurrence < 0)
        return false;
    const QByteArrayView wanted(name.data(), name.size());
    for (const Entry& e : m_entries) {
        // The countdown moves only on matching names, so occurrence 1 returns the second block
        // with that name.
        if (e.name == wanted && occurrence-- == 0) {
            data = e.data;
            return true;
        }
    }
    return false;
}
