#pragma once
// The link object's arithmetic and tables, as pure functions: family groups, the parameter block
// table, the FLASH download's pieces over the circular log area, the log ring's record order, the
// write order of a parameter container and the checksum a written block carries.

#include <cstdint>
#include <vector>

#include <QByteArray>
#include <QString>

namespace linkrules {

// K7 group: "Corvelle" over infrared, "QR K7" over Bluetooth. Tlm group: "Tlm", "NX", "QR Tlm",
// "QR NX". Compared case-insensitively as whole names.
enum class Group
{
    K7,
    Tlm,
    Unknown
};
// Over infrared (overIrDA 1) the infrared name decides, over Bluetooth the Bluetooth link name.
Group GroupOf(int overIrDA, const QString& modelName, const QString& btName);
Group GroupOfName(const QString& linkName);

// Identity blocks read (ids 0 .. n-1): 5 for the K7 group, 6 for the Tlm group, 0 otherwise.
int IdentityBlockCount(Group group);
// Percentage step per block on the rate text: 20 (K7), 17 (Tlm).
int ProgressStep(Group group);
// The progress bar's top: 100 (K7), 102 (Tlm).
int ProgressHigh(Group group);
// The download's progress position once identity block `id` has arrived: 20, 40, 60, 80, 100 (K7);
// 20, 40, 60, 80, 90, 100 (Tlm).
int DownloadIdentityPosition(Group group, int id);

// Block names by id: 0 "HW_INFO", 1 "USER", 2 "CH_CONFIG", 3 "CH_CAL", 4 "OP_INFO", 5 "COMMU";
// empty for any other id.
QString BlockName(int id);
inline constexpr int kRingBlockId = 7; // selects the log ring instead of a block

// The FLASH download. Area [A, E) of length L = E - A; the newest byte lies just below the write
// address W; N logged bytes run back from there, wrapping from A to E.
inline constexpr std::int64_t kPieceBytes = 4096;
struct Area
{
    std::int64_t start = 0;        // A: "HW_INFO" 76..79
    std::int64_t end = 0;          // E: "HW_INFO" 96..99
    std::int64_t writeAddress = 0; // W: "OP_INFO" 4..7
};
// N clamped to 0 .. L.
std::int64_t ClampLogged(std::int64_t logged, const Area& area);
// The largest log area the K7, Tlm and NX units have: their whole FLASH memory, 16 MiB (bytes).
inline constexpr std::int64_t kLogMemoryBytes = 16 * 1024 * 1024;
// An area the pieces can be cut from: A < E, E - A within the log memory, and A <= W <= E. Any other
// comes from damaged "HW_INFO" or "OP_INFO" values.
bool IsUsableArea(const Area& area);
struct Piece
{
    std::int64_t address = 0;
    std::int64_t length = 0;
};
// The piece after `done` of `logged` bytes (oldest first).
Piece NextPiece(std::int64_t logged, std::int64_t done, const Area& area);
// Truncated done x 100 / logged.
int DownloadPercent(std::int64_t done, std::int64_t logged);

// The log ring: offsets (into S ring bytes) of the records of size c, oldest first, starting L
// bytes before the write position P: (i x c + S + P - L) mod S for i = 0 .. L / c - 1.
std::vector<int> RingRecordOffsets(int ringLength, int recordSize, int ringBytes, int writePosition);
// The records at those offsets, each wrapping at the ring's end.
QByteArray RingRecords(const QByteArray& ring, int ringLength, int recordSize, int writePosition);

// The ids a parameter write sends, in order: with "PATCH" (write-all) 0-4 and, outside the K7
// group, 5; without it 1, 4 and, outside the K7 group, 5.
std::vector<int> WriteOrder(bool writeAll, bool k7Group);

// A block as the worker writes it: the CRC-16/XMODEM of bytes 2..end in bytes 0 (low) and 1.
// Images of at most 1 byte are not written (false).
bool StoreBlockCrc(QByteArray& image);

} // namespace linkrules
