#include "comms/link/LinkRules.h"

#include "comms/CommsTexts.h"
#include "data/core/Crc16.h"

namespace linkrules {

Group GroupOfName(const QString& linkName)
{
    switch (comms::LinkFamilyOf(linkName)) {
    case comms::LinkFamily::K7:
        return Group::K7;
    case comms::LinkFamily::Tlm:
    case comms::LinkFamily::NX:
        return Group::Tlm;
    default:
        return Group::Unknown;
    }
}

Group GroupOf(int overIrDA, const QString& modelName, const QString& btName)
{
    return GroupOfName(overIrDA == 1 ? modelName : btName);
}

int IdentityBlockCount(Group group)
{
    return group == Group::K7 ? 5 : group == Group::Tlm ? 6 : 0;
}

int ProgressStep(Group group)
{
    return group == Group::K7 ? 20 : group == Group::Tlm ? 17 : 0;
}

int ProgressHigh(Group group)
{
    return group == Group::Tlm ? 102 : 100;
}

int DownloadIdentityPosition(Group group, int id)
{
    static const int k7[] = {20, 40, 60, 80, 100};
    static const int tlm[] = {20, 40, 60, 80, 90, 100};
    if (group == Group::K7 && id >= 0 && id < 5)
        return k7[id];
    if (group == Group::Tlm && id >= 0 && id < 6)
        return tlm[id];
    return 0;
}

QString BlockName(int id)
{
    static const char* names[] = {"HW_INFO", "USER", "CH_CONFIG", "CH_CAL", "OP_INFO", "COMMU"};
    return id >= 0 && id < 6 ? QString::fromLatin1(names[id]) : QString();
}

std::int64_t ClampLogged(std::int64_t logged, const Area& area)
{
    const std::int64_t length = area.end - area.start;
    if (logged > length)
        logged = length;
    if (logged < 0)
        logged = 0;
    return logged;
}

bool IsUsableArea(const Area& area)
{
    return area.start < area.end && area.end - area.start <= kLogMemoryBytes &&
           area.writeAddress >= area.start && area.writeAddress <= area.end;
}

Piece NextPiece(std::int64_t logged, std::int64_t done, const Area& area)
{
    const std::int64_t length = area.end - area.start;
    const std::int64_t rest = logged - done;
    Piece p;
    p.length = kPieceBytes;
    if (rest > area.writeAddress - area.start) {
        // In the wrapped part, below the area's end.
        p.address = area.writeAddress + length - rest;
        if (p.address + kPieceBytes > area.end)
            p.length = area.end - p.address;
    } else {
        p.address = area.writeAddress - rest;
        if (p.address + kPieceBytes > area.writeAddress)
            p.length = area.writeAddress - p.address;
    }
    return p;
}

int DownloadPercent(std::int64_t done, std::int64_t logged)
{
    return logged > 0 ? int(double(done) * 100.0 / double(logged)) : 0;
}

std::vector<int> RingRecordOffsets(int ringLength, int recordSize, int ringBytes, int writePosition)
{
    std::vector<int> offsets;
    if (recordSize <= 0 || ringBytes <= 0 || ringLength <= 0)
        return offsets;
    for (int i = 0; i < ringLength / recordSize; ++i) {
        const long long at =
            (static_cast<long long>(i) * recordSize + ringBytes + writePosition - ringLength) % ringBytes;
        offsets.push_back(int(at < 0 ? at + ringBytes : at));
    }
    return offsets;
}

QByteArray RingRecords(const QByteArray& ring, int ringLength, int recordSize, int writePosition)
{
    QByteArray out;
    const int size = int(ring.size());
    for (int at : RingRecordOffsets(ringLength, recordSize, size, writePosition))
        for (int k = 0; k < recordSize; ++k)
            out += ring[(at + k) % size];
    return out;
}

std::vector<int> WriteOrder(bool writeAll, bool k7Group)
{
    std::vector<int> ids = writeAll ? std::vector<int>{0, 1, 2, 3, 4} : std::vector<int>{1, 4};
    if (!k7Group)
        ids.push_back(5);
    return ids;
}

bool StoreBlockCrc(QByteArray& image)
{
    if (image.size() <= 1)
        return false;
    const std::uint16_t crc = CalcCrc16(QByteArrayView(image).sliced(2));
    image[0] = char(crc & 0xFF);
    image[1] = char(crc >> 8);
    return true;
}

} // namespace linkrules
