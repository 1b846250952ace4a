#include "SSNJoinedSessionBlock.h"

bool SSNJoinedSessionBlock::ToBytes(QByteArray& out) const
{
    RecordOut o(entries.size() * kEntrySize);
    for (const auto& e : entries) {
        o.prefix(e.name, kNameBytesOnDisk);
        o.field(e.number);
    }
    out = o.take();
    return true;
}

bool SSNJoinedSessionBlock::FromBytes(const QByteArray& in)
{
    std::vector<JOINED_SESSION> list(std::size_t(in.size() / kEntrySize));
    RecordIn v(in);
    for (auto& e : list) {
        v.prefix(e.name, kNameBytesOnDisk);
        v.field(e.number);
    }
    entries = std::move(list);
    return true;
}
