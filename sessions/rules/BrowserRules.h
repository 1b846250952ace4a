#pragma once
// Rules of the session browser ("Open Session") that a table can test: the order of listed files,
// the age test, the readers of a file's information (the quick-info blocks of a container, the legacy
// session record of an older session file, the legacy trailer of an older raw log), the legacy
// session and gas records, the gas texts, the folder caption, the path matching of navigation and
// the layout arithmetic. No widgets.
//
// Outside input: every reader is bounded by the file's length and never loads a whole container
// (session files can hold tens of MB): a container gives only its directory and quick-info blocks.
//
// Legacy session record (offsets from its start; p = just after the name's zero character):
//   0    ...  session name, UTF-16LE, ending with a zero character (2 bytes)
//   p+0  2    start year (u16 LE), then month, day, hour, minute, second (1 byte each)
//   p+7  2    end year (u16 LE), then month, day, hour, minute, second
//   p+14 4    error mask (u32 LE)
//   p+18 1    event count      p+19 1 alarm count      p+20 1 number g of gas records
//   p+21 6g   gas records: sensor code, data-type code, event count, alarm count, peak (u16 LE)
// Legacy trailer of a raw log: a chain of blocks read from the end backwards, each ending with its
// own length (u16 LE, the whole block); "/*PM" blocks (UTF-16LE marker) are skipped, the block before
// them is the session data: "#SESSIONDATA#" (26 bytes UTF-16LE), 4 header bytes (N = byte 27 x 256
// + byte 28), N bytes of text, then the legacy session records.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QDateTime>
#include <QRect>
#include <QStringList>

#include "platform/OleDateTime.h"

class QIODevice;

namespace BrowserRules {

inline constexpr int kIconPlus = 32;
inline constexpr int kIconMinus = 33;
inline constexpr int kIconEmpty = 34;

// ---- Reading files in pieces

// A random-access source of bytes: a file or bytes in memory. Reads past the end are cut short.
class ByteSource
{
public:
    virtual ~ByteSource() = default;
    virtual qint64 size() const = 0;
    virtual QByteArray read(qint64 offset, qint64 length) const = 0;
};

class BytesSource final : public ByteSource
{
public:
    explicit BytesSource(QByteArray bytes) : m_bytes(std::move(bytes)) {}
    qint64 size() const override { return m_bytes.size(); }
    QByteArray read(qint64 offset, qint64 length) const override;

private:
    QByteArray m_bytes;
};

// An open device read by seeking (the device stays owned by the caller).
class DeviceSource final : public ByteSource
{
public:
    explicit DeviceSource(QIODevice* device) : m_device(device) {}
    qint64 size() const override;
    QByteArray read(qint64 offset, qint64 length) const override;

private:
    QIODevice* m_device;
};

// ---- Listing

// Names ascending ignoring case; then the leading run of names that begin with a digit descending
// ignoring case (names that begin with a date come newest first).
QStringList SortFileNames(QStringList names);

// The whole days since the last change ((now - lastWrite) in seconds / 86400, integer division) at
// most `days`.
bool IsYoungEnough(const QDateTime& lastWrite, const QDateTime& now, int days);

// An n-byte 8-bit text field in the language's code page, up to its first zero.
QString ToWideText(const char* bytes, int n);

// "File types" of the kind check boxes.
enum class Kind
{
    Container,     // a container with at least one block: info = its quick-info blocks
    LegacySession, // info = the legacy session record
    LegacyLog,     // info = the session data of the legacy trailer (may be short)
    NoInfo         // info = one zero byte
};

struct FileInfo
{
    Kind kind = Kind::NoInfo;
    QByteArray info = QByteArray(1, '\0');
    bool icon34 = true;     // no information: icon 34
    bool mayExpand = false; // a raw log that may be expanded at once when young enough
};

// The container form: true when `source` is a container holding at least one block; `info` then gets
// a new container (version 0, kind 0) of copies of its "SessionQuickInfoBlock" blocks in order.
bool ReadContainerQuickInfo(const ByteSource& source, QByteArray& info);

// An older session file: a u16 (the next u16 when the first is below 0x1770) of 6002 or 6003, then a
// u16 length L and L bytes (the record). None when the header differs or the record is cut short.
std::optional<QByteArray> ReadLegacySessionFile(const ByteSource& source);

// The legacy trailer of a raw log that is not a container.
FileInfo ReadLegacyTrailer(const ByteSource& source);

// The information of one file: container first, then the legacy forms (`rawLog` for the ".qel" kind).
FileInfo ReadFileInfo(const ByteSource& source, bool rawLog);

// The first quick-info block's start and end dates, for the Start and Finish columns (invalid dates
// for a date that does not convert or has the year 0).
struct QuickDates
{
    OleDateTime start = OleDateTime::invalid();
    OleDateTime end = OleDateTime::invalid();
    // The session's own counts as the record keeps them, without its gases' events and alarms
    // (which the record does not hold): not the figures of the session list's Ev and Al columns.
    int events = 0;
    int alarms = 0;
};
std::optional<QuickDates> FirstQuickInfoDates(const QByteArray& info);

// ---- Legacy records

struct LegacyGas
{
    int sensorCode = 0;
    int dataType = 0;
    int events = 0;
    int alarms = 0;
    int peak = 0;
};

struct LegacyRecord
{
    QString name;
    qsizetype offset = 0;       // the record's start in its buffer
    qsizetype p = 0;            // just after the name's zero character
    bool fixedComplete = false; // the 21 fixed bytes are in the buffer
    OleDateTime start = OleDateTime::invalid();
    OleDateTime end = OleDateTime::invalid();
    std::uint32_t errorMask = 0;
    int events = 0;
    int alarms = 0;
    int gasCount = 0;
    bool gasesComplete = false; // the g gas records are in the buffer
    std::vector<LegacyGas> gases;

    // Columns of a session row: Ev and Al (own counts plus those of its gases), Err (bits set).
    int TotalEvents() const;
    int TotalAlarms() const;
    int ErrorCount() const;
    // Where the next record starts.
    qsizetype Next() const { return p + 21 + 6 * qsizetype(gasCount); }
};

// The record at `offset`; none when the name has no zero character inside the buffer.
std::optional<LegacyRecord> ReadLegacyRecord(const QByteArray& buffer, qsizetype offset);

// The session records of a legacy log's information, as its expansion takes them: from offset 0 while
// the offset is below size - 22; a record whose fixed part or gas records run past the end is the last
// one (its row shows what was read), and a name without terminator ends the list before it.
std::vector<LegacyRecord> LegacyLogRecords(const QByteArray& info);

// ---- Gas texts

// A legacy gas record's text: 255 empty, 31 "Battery Volts", 18 "LEL" when `lelNamed`, else the gas
// name and " - " with "STEL"/"TWA" for data types 4 and 5 or "Instantaneous" otherwise.
QString LegacyGasText(int sensorCode, int dataType, bool lelNamed);

struct GasRow
{
    QString text;
    int icon = kIconEmpty;
};

// The gas rows of a quick-info block (`block`: its bytes). A 5300 (type 136) gas with display code 0
// is left out unless `serviceFeature1`. A 5400 (type 139) shows its stored gas names with icon 34.
std::vector<GasRow> QuickInfoGasRows(const QByteArray& block, bool serviceFeature1);
// A quick-info block's session name.
QString QuickInfoSessionName(const QByteArray& block);

// ---- File commands

// The context menu's command ids in order (separators as 4, 7 and 9): a row's menu (the row under the
// pointer has a text) or the empty-space menu. 12 (the QR3 copy) not for languages 1, 4 and 5; 11
// (QEL INFO) only with service feature 3.
enum MenuCommand
{
    kCut = 1,
    kCopy = 2,
    kPaste = 3,
    kSelectAll = 5,
    kDeselectAll = 6,
    kDelete = 8,
    kProperties = 10,
    kQelInfo = 11,
    kExportQr3 = 12
};
std::vector<int> ContextMenuIds(bool rowMenu, int language, bool serviceFeature3);
inline bool IsMenuSeparator(int id)
{
    return id == 4 || id == 7 || id == 9;
}

// At most the first `limit` bytes of a raw log's unit image: a container's joined raw image, else the
// file's bytes. Empty when the bytes are a container without an image.
QByteArray UnitImage(const QByteArray& file, qsizetype limit);

// The QR3-compatible copy of a raw log: its unit image cut to the first 65536 bytes.
constexpr qsizetype kQr3Bytes = 0x10000;
// The first byte of a 5300 log, which has no QR3 form.
constexpr char k5300LogMark = char(0x88);
// The copy's name: the source name up to its first "." (the whole name without one), "_QR3.qel".
// "Site 3.qel" -> "Site 3_QR3.qel", "log.b.qel" -> "log_QR3.qel".
QString Qr3Name(const QString& name);
// The name of the `n`-th copy (from 1) of file `name` pasted into its own folder: " - Copy" before its
// last "." ("Site 3.qel" -> "Site 3 - Copy.qel"), then " - Copy (2)", " - Copy (3)", ...; a name
// without a "." (or only a leading one) gets it at the end.
QString PastedCopyName(const QString& name, int n);

// The e-mail of log files: its subject and its note listing `names` (LF line ends), untranslated.
QString EmailSubject();
QString EmailNote(const QStringList& names);
// An attachment's name: the part of `path` after its last "/" (a backslash is a name character here).
QString AttachmentName(const QString& path);

// ---- The dialog's arithmetic

// The "Change Directory" caption: the folder, or its first 20 characters and "..." when longer.
QString FolderCaption(const QString& folder);

// Among `names`, the index of the one equal to `part`, else of the first equal ignoring case, else -1.
int MatchPathPart(const QStringList& names, const QString& part);

struct LayoutInput
{
    int clientWidth = 0;
    int clientHeight = 0;
    int windowWidth = 0; // W and V: the dialog's window width
    int listTop = 0;     // the bottom of "Change Directory"
    int changeDirRight = 0;
    int buttonWidth = 0; // "Display"
    int buttonHeight = 0;
    int checkHeight = 0;
    bool logBoxShown = true;
    bool pinned = false;
    // The widths the "Show File Types:" label and the .log, .qrg, .mlg and .qel boxes' captions need
    // (0: not measured, the boxes keep their places).
    int labelNeed = 0;
    int boxNeeds[4] = {0, 0, 0, 0};
};

struct LayoutResult
{
    QRect pin, list, tree;
    bool treeShown = false;
    QRect label, logBox, qrgBox, mlgBox, qelBox;
    QRect display, email, cancel;
};

// Pixels between "Display", "Email Selected Files" and "Cancel".
inline constexpr int kButtonGap = 6;
// Pixels between the file-type boxes when they stand by their captions' widths.
inline constexpr int kCheckGap = 2; // a box's own size takes a few pixels of room after its caption
// The file-type line stands at fifths (quarters without the .log box) of the window's width; where a
// caption is wider than its place (a small screen, large text) and the line's captions fit the width
// one after the other, the label and the boxes stand one after the other at their captions' widths.
LayoutResult Layout(const LayoutInput& in);

} // namespace BrowserRules
