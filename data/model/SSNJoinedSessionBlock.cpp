#include "data/model/SSNJoinedSessionBlock.h"

namespace {

// The fields of one entry, in byte order: the name's first bytes, then the number.
template <class E, class V> void EntryFields(E& e, V& v)
{
    v.prefix(e.name, SSNJoinedSessionBlock::kNameBytesOnDisk);
    v.field(e.number);
}

} // namespace

bool SSNJoinedSessionBlock::ToBytes(QByteArray& out) const
{
    out = WriteRecordList(entries, kEntrySize,
                          [](const JOINED_SESSION& e, RecordOut& o) { EntryFields(e, o); });
    return true;
}

bool SSNJoinedSessionBlock::FromBytes(const QByteArray& in)
{
    entries = ReadRecordList<JOINED_SESSION>(in, kEntrySize,
                                             [](JOINED_SESSION& e, RecordIn& v) { EntryFields(e, v); });
    return true;
}
