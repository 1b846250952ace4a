#pragma once
// "JoinedSessionBlock": one entry per session joined into this one. On disk each entry is 104 bytes:
//   0 text100 the joined session's name (the first 100 bytes of the in-memory 500-byte field)
//   100 i32 its number
// The block is N x 104 bytes; a reader takes size / 104 entries (rounded down).

#include <cstdint>
#include <vector>

#include "data/model/RecordIO.h"

class SSNJoinedSessionBlock
{
public:
    struct JOINED_SESSION
    {
        TextField<500> name{};
        std::int32_t number = 0;
    };
    static constexpr int kEntrySize = 104;
    static constexpr int kNameBytesOnDisk = 100;

    SSNJoinedSessionBlock() = default;
    virtual ~SSNJoinedSessionBlock() = default;

    bool ToBytes(QByteArray& out) const;
    // Always true; a trailing part shorter than an entry is ignored.
    bool FromBytes(const QByteArray& in);

    std::vector<JOINED_SESSION> entries;
};
