#include "sessions/rules/BrowserRules.h"

#include <algorithm>
#include <bit>

#include <QIODevice>

#include "data/core/ContainerView.h"
#include "data/core/FileMan.h"
#include "data/logs/RawDownloadFile.h"
#include "data/model/SSNQuickInfoBlock.h"
#include "data/model/Session.h"
#include "tables/NameTables.h"
#include "tables/Translation.h"

namespace BrowserRules {

namespace {

const QString kQuickInfo = QStringLiteral("SessionQuickInfoBlock");
constexpr qint64 kDirectoryEntry = 16;
constexpr qint64 kTrailerLimit = 0x4000;

std::uint16_t U16(const QByteArray& b, qsizetype at)
{
    return std::uint16_t(std::uint8_t(b[at]) | (std::uint8_t(b[at + 1]) << 8));
}

std::uint32_t U32(const QByteArray& b, qsizetype at)
{
    return std::uint32_t(U16(b, at)) | (std::uint32_t(U16(b, at + 2)) << 16);
}

// A marker compared character by character, each 16-bit character being the sum of its two bytes.
bool StartsWithMarker(const QByteArray& b, qsizetype at, const char16_t* marker)
{
    for (qsizetype k = 0; marker[k] != 0; ++k) {
        const qsizetype i = at + 2 * k;
        if (i + 1 >= b.size())
            return false;
        if (int(std::uint8_t(b[i])) + int(std::uint8_t(b[i + 1])) != int(marker[k]))
            return false;
    }
    return true;
}

bool IsOddSize(qint64 n)
{
    return n == 0x8000 || n == 0x10000;
}

OleDateTime FieldsDate(int year, int month, int day, int hour, int minute, int second)
{
    if (year == 0)
        return OleDateTime::invalid();
    return OleDateTime(year, month, day, hour, minute, second);
}

QString GasName(int sensorCode, int dataType, bool instantaneous)
{
    QString text = GetGasName(sensorCode);
    if (dataType == 4 || dataType == 5)
        text += QStringLiteral(" - ") + GetUnitsName(dataType);
    else if (instantaneous)
        text += QStringLiteral(" - ") + TranslateText(QStringLiteral("Instantaneous"));
    return text;
}

} // namespace

// ---- Sources

QByteArray BytesSource::read(qint64 offset, qint64 length) const
{
    if (offset < 0 || length <= 0 || offset >= m_bytes.size())
        return {};
    return m_bytes.mid(offset, std::min(length, m_bytes.size() - offset));
}

qint64 DeviceSource::size() const
{
    return m_device ? m_device->size() : 0;
}

QByteArray DeviceSource::read(qint64 offset, qint64 length) const
{
    if (!m_device || offset < 0 || length <= 0 || offset >= size() || !m_device->seek(offset))
        return {};
    return m_device->read(std::min(length, size() - offset));
}

// ---- Listing

QStringList SortFileNames(QStringList names)
{
    std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    const auto digitRun = std::find_if(names.begin(), names.end(), [](const QString& n) {
        return n.isEmpty() || n.front() < QLatin1Char('0') || n.front() > QLatin1Char('9');
    });
    std::stable_sort(names.begin(), digitRun, [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) > 0;
    });
    return names;
}

bool IsYoungEnough(const QDateTime& lastWrite, const QDateTime& now, int days)
{
    if (!lastWrite.isValid())
        return false;
    const qint64 seconds = lastWrite.secsTo(now);
    return seconds / 86400 <= days;
}

QString ToWideText(const char* bytes, int n)
{
    if (!bytes || n <= 0)
        return {};
    return Session::TextFromBytes(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes), std::size_t(n)));
}

// ---- File information

bool ReadContainerQuickInfo(const ByteSource& source, QByteArray& info)
{
    // Header: marker 0xFF, version, kind (u16), N (u32); then N directory entries of 16 bytes.
    const qint64 size = source.size();
    const QByteArray header = source.read(0, 8);
    if (header.size() < 8 || std::uint8_t(header[0]) != 0xFF)
        return false;
    const std::uint32_t count = U32(header, 4);
    if (count == 0 || qint64(count) > (size - 8) / kDirectoryEntry)
        return false;
    const QByteArray directory = source.read(8, qint64(count) * kDirectoryEntry);
    if (directory.size() != qint64(count) * kDirectoryEntry)
        return false;
    FileMan copies(0);
    const QByteArray wanted = kQuickInfo.toLatin1();
    for (std::uint32_t i = 0; i < count; ++i) {
        const qsizetype e = qsizetype(i) * kDirectoryEntry;
        const qint64 nameOffset = U32(directory, e);
        const qint64 nameLength = U32(directory, e + 4);
        const qint64 dataOffset = U32(directory, e + 8);
        const qint64 dataLength = U32(directory, e + 12);
        if (nameOffset > size || nameLength > size - nameOffset || dataOffset > size ||
            dataLength > size - dataOffset)
            return false; // a range outside the file: not a container
        if (nameLength != wanted.size() || source.read(nameOffset, nameLength) != wanted)
            continue;
        copies.AddBlock(kQuickInfo, source.read(dataOffset, dataLength));
    }
    QByteArray out;
    copies.Serialize(out);
    info = out;
    return true;
}

std::optional<QByteArray> ReadLegacySessionFile(const ByteSource& source)
{
    qint64 at = 0;
    QByteArray word = source.read(at, 2);
    if (word.size() < 2)
        return std::nullopt;
    at += 2;
    std::uint16_t value = U16(word, 0);
    if (value < 0x1770) {
        word = source.read(at, 2);
        if (word.size() < 2)
            return std::nullopt;
        at += 2;
        value = U16(word, 0);
    }
    if (value != 6002 && value != 6003)
        return std::nullopt;
    const QByteArray length = source.read(at, 2);
    if (length.size() < 2)
        return std::nullopt;
    at += 2;
    const qint64 l = U16(length, 0);
    const QByteArray record = source.read(at, l);
    if (record.size() != l)
        return std::nullopt;
    return record;
}

FileInfo ReadLegacyTrailer(const ByteSource& source)
{
    FileInfo none;
    none.kind = Kind::LegacyLog;
    const qint64 len = source.size();
    const QByteArray first = source.read(0, 1);
    const QByteArray last = source.read(len - 2, 2);
    if (first.isEmpty() || last.size() < 2)
        return none;
    const bool is5300 = std::uint8_t(first[0]) == 0x88;
    qint64 l = U16(last, 0);
    if (l == 0 || l >= len || l >= kTrailerLimit || (!is5300 && IsOddSize(len)))
        return none; // nothing more for this file

    FileInfo result;
    result.kind = Kind::LegacyLog;
    result.mayExpand = true;
    qint64 consumed = 0;
    bool chain = false;
    QByteArray info;
    for (;;) {
        // The l bytes that end `consumed` bytes before the end of the file; a length reaching before
        // the start of the file ends the chain.
        const qint64 from = len - consumed - l;
        if (from < 0)
            break;
        info = source.read(from, l);
        if (info.size() < 5)
            break;
        const qint64 m = U16(info, info.size() - 2);
        if (m > info.size() || m < 2)
            break;
        if (!StartsWithMarker(info, info.size() - m, u"/*PM"))
            break;
        chain = true;
        consumed += m;
        info.chop(m);
        const QByteArray next = source.read(len - consumed - 2, 2);
        if (len - consumed < 2 || next.size() < 2) {
            l = 0;
            break;
        }
        l = U16(next, 0);
        if (l == 0)
            break;
    }
    if (chain) {
        if (is5300 || l == 0 || l >= len || l >= kTrailerLimit || IsOddSize(len - consumed) ||
            len - consumed - l < 0)
            info.clear();
        else
            info = source.read(len - consumed - l, l);
    }
    if (StartsWithMarker(info, 0, u"#SESSIONDATA#")) {
        const qsizetype n =
            info.size() >= 29 ? (qsizetype(std::uint8_t(info[27])) << 8) | std::uint8_t(info[28]) : 0;
        info.remove(0, std::min<qsizetype>(30 + n, info.size()));
    }
    if (info.size() < 5) {
        result.info = QByteArray(1, '\0');
        result.icon34 = true;
        return result;
    }
    result.info = info;
    result.icon34 = false;
    return result;
}

FileInfo ReadFileInfo(const ByteSource& source, bool rawLog)
{
    FileInfo result;
    QByteArray quick;
    if (ReadContainerQuickInfo(source, quick)) {
        result.kind = Kind::Container;
        result.info = quick;
        result.icon34 = false;
        return result;
    }
    if (rawLog)
        return ReadLegacyTrailer(source);
    if (const std::optional<QByteArray> record = ReadLegacySessionFile(source)) {
        result.kind = Kind::LegacySession;
        result.info = *record;
        result.icon34 = false;
    }
    return result;
}

std::optional<QuickDates> FirstQuickInfoDates(const QByteArray& info)
{
    FileMan container;
    if (!container.Parse(info))
        return std::nullopt;
    const QByteArray* block = container.FindBlockData(kQuickInfo);
    SSNQuickInfoBlock record;
    if (!block || !record.FromBytes(*block))
        return std::nullopt;
    QuickDates dates;
    const OleDateTime start(record.startTime);
    const OleDateTime end(record.endTime);
    if (start.year() > 0)
        dates.start = start;
    if (end.year() > 0)
        dates.end = end;
    dates.events = record.eventCount;
    dates.alarms = record.alarmCount;
    return dates;
}

// ---- Legacy records

int LegacyRecord::TotalEvents() const
{
    int n = events;
    for (const LegacyGas& g : gases)
        n += g.events;
    return n;
}

int LegacyRecord::TotalAlarms() const
{
    int n = alarms;
    for (const LegacyGas& g : gases)
        n += g.alarms;
    return n;
}

int LegacyRecord::ErrorCount() const
{
    return std::popcount(errorMask);
}

std::optional<LegacyRecord> ReadLegacyRecord(const QByteArray& buffer, qsizetype offset)
{
    if (offset < 0 || offset >= buffer.size())
        return std::nullopt;
    LegacyRecord r;
    r.offset = offset;
    qsizetype at = offset;
    QString name;
    for (;;) {
        if (at + 1 >= buffer.size())
            return std::nullopt; // no terminator inside the buffer
        const char16_t c = char16_t(U16(buffer, at));
        at += 2;
        if (c == 0)
            break;
        name.append(QChar(c));
    }
    r.name = name;
    r.p = at;
    const qsizetype p = at;
    if (p + 21 > buffer.size())
        return r; // the fixed part runs past the end
    r.fixedComplete = true;
    auto b = [&](qsizetype i) { return int(std::uint8_t(buffer[p + i])); };
    r.start = FieldsDate(U16(buffer, p), b(2), b(3), b(4), b(5), b(6));
    r.end = FieldsDate(U16(buffer, p + 7), b(9), b(10), b(11), b(12), b(13));
    r.errorMask = U32(buffer, p + 14);
    r.events = b(18);
    r.alarms = b(19);
    r.gasCount = b(20);
    if (p + 21 + 6 * qsizetype(r.gasCount) > buffer.size())
        return r;
    r.gasesComplete = true;
    for (int i = 0; i < r.gasCount; ++i) {
        const qsizetype g = p + 21 + 6 * qsizetype(i);
        r.gases.push_back(LegacyGas{int(std::uint8_t(buffer[g])), int(std::uint8_t(buffer[g + 1])),
                                    int(std::uint8_t(buffer[g + 2])), int(std::uint8_t(buffer[g + 3])),
                                    int(U16(buffer, g + 4))});
    }
    return r;
}

std::vector<LegacyRecord> LegacyLogRecords(const QByteArray& info)
{
    std::vector<LegacyRecord> out;
    if (info.size() < 5)
        return out;
    qsizetype offset = 0;
    while (offset < info.size() - 22) {
        const std::optional<LegacyRecord> r = ReadLegacyRecord(info, offset);
        if (!r)
            break;
        out.push_back(*r);
        if (!r->gasesComplete)
            break;
        offset = r->Next();
    }
    return out;
}

// ---- Gas texts

QString LegacyGasText(int sensorCode, int dataType, bool lelNamed)
{
    if (sensorCode == 255)
        return {};
    if (sensorCode == 31)
        return TranslateText(QStringLiteral("Battery Volts"));
    if (sensorCode == 18 && lelNamed)
        return TranslateText(QStringLiteral("LEL"));
    return GasName(sensorCode, dataType, true);
}

std::vector<GasRow> QuickInfoGasRows(const QByteArray& block, bool serviceFeature1)
{
    std::vector<GasRow> rows;
    SSNQuickInfoBlock record;
    if (!record.FromBytes(block))
        return rows;
    const int count = std::min<int>(record.gasCount, SSNQuickInfoBlock::kMaxGases);
    for (int g = 0; g < count; ++g) {
        const int s = record.sensorCodes[std::size_t(g)];
        const int d = record.dataTypes[std::size_t(g)];
        if (!serviceFeature1 && record.typeByte == 136 && s == 0)
            continue;
        GasRow row;
        if (record.typeByte == 139) {
            const auto& name = record.gasNames[std::size_t(g)];
            row.text = ToWideText(reinterpret_cast<const char*>(name.data()), int(name.size()));
            if (d == 4 || d == 5)
                row.text += QStringLiteral(" - ") + GetUnitsName(d);
            row.icon = kIconEmpty;
        } else {
            if (s == 255)
                row.text.clear();
            else if (s == 31)
                row.text = TranslateText(QStringLiteral("Battery Volts"));
            else if (s == 18)
                row.text = TranslateText(QStringLiteral("LEL"));
            else
                row.text = GasName(s, d, false);
            row.icon = s;
        }
        rows.push_back(row);
    }
    return rows;
}

QString QuickInfoSessionName(const QByteArray& block)
{
    SSNQuickInfoBlock record;
    if (!record.FromBytes(block))
        return {};
    return ToWideText(reinterpret_cast<const char*>(record.sessionName.data()),
                      int(record.sessionName.size()));
}

// ---- File commands

std::vector<int> ContextMenuIds(bool rowMenu, int language, bool serviceFeature3)
{
    if (!rowMenu)
        return {kSelectAll, kDeselectAll, 4, kPaste, 7, kProperties};
    std::vector<int> ids{kCut, kCopy, kPaste, 4, kSelectAll, kDeselectAll, 7, kDelete, 9, kProperties};
    if (!(language == 1 || language == 4 || language == 5))
        ids.push_back(kExportQr3);
    if (serviceFeature3)
        ids.push_back(kQelInfo);
    return ids;
}

QByteArray UnitImage(const QByteArray& file, qsizetype limit)
{
    FileMan container;
    if (container.Parse(file))
        return RawDownloadFile::JoinRawImage(container).left(limit);
    return file.left(limit);
}

QString Qr3Name(const QString& name)
{
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    return (dot < 0 ? name : name.left(dot)) + QStringLiteral("_QR3.qel");
}

QString PastedCopyName(const QString& name, int n)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const qsizetype cut = dot > 0 ? dot : name.size();
    const QString mark = n <= 1 ? QStringLiteral(" - Copy") : QStringLiteral(" - Copy (%1)").arg(n);
    return name.left(cut) + mark + name.mid(cut);
}

QString EmailSubject()
{
    return QStringLiteral("Gas Detector Log Files");
}

QString EmailNote(const QStringList& names)
{
    QString note = QStringLiteral("To ....\n\nThis email contains the following Log Files:\n\n");
    for (const QString& name : names)
        note += name + QStringLiteral("\n\n");
    return note + QStringLiteral("\n\nFrom ....");
}

QString AttachmentName(const QString& path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// ---- The dialog's arithmetic

QString FolderCaption(const QString& folder)
{
    return folder.size() <= 20 ? folder : folder.left(20) + QStringLiteral("...");
}

int MatchPathPart(const QStringList& names, const QString& part)
{
    const int exact = int(names.indexOf(part));
    if (exact >= 0)
        return exact;
    for (int i = 0; i < names.size(); ++i) {
        if (names[i].compare(part, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

namespace {

// The file-type line at its captions' widths, when a caption does not fit its place and the line fits
// the window that way (LayoutInput's needs).
void fitFileTypeLine(const LayoutInput& in, LayoutResult& r)
{
    QRect* boxes[4] = {&r.logBox, &r.qrgBox, &r.mlgBox, &r.qelBox};
    bool cut = in.labelNeed > r.label.width();
    int total = r.label.left() + in.labelNeed;
    for (int k = 0; k < 4; ++k) {
        if (k == 0 && !in.logBoxShown)
            continue;
        cut = cut || in.boxNeeds[k] > boxes[k]->width();
        total += kCheckGap + in.boxNeeds[k];
    }
    if (!cut || total > in.windowWidth)
        return;
    r.label.setWidth(in.labelNeed);
    int x = r.label.right() + 1;
    for (int k = 0; k < 4; ++k) {
        if (k == 0 && !in.logBoxShown)
            continue;
        x += kCheckGap;
        *boxes[k] = QRect(x, boxes[k]->top(), in.boxNeeds[k], boxes[k]->height());
        x += in.boxNeeds[k];
    }
}

} // namespace

LayoutResult Layout(const LayoutInput& in)
{
    LayoutResult r;
    const int bottom = in.clientHeight - 50;
    const int quarter = in.clientWidth / 4;
    if (in.pinned) {
        r.pin = QRect(0, in.listTop, quarter, 19);
        r.list = QRect(quarter, in.listTop, in.clientWidth - quarter, bottom - in.listTop);
        r.tree = QRect(0, in.listTop + 19, quarter, bottom - in.listTop - 19);
        r.treeShown = true;
    } else {
        r.list = QRect(0, in.listTop, in.clientWidth, bottom - in.listTop);
    }
    const int lineY = in.clientHeight - 40;
    r.label = QRect(40, lineY, 0, in.checkHeight);
    const int w = in.windowWidth;
    const int f = w / 5;
    const int q = w / 4;
    if (in.logBoxShown) {
        r.label.setWidth(f - 40);
        r.logBox = QRect(f, lineY, f, in.checkHeight);
        r.qrgBox = QRect(2 * f, lineY, f, in.checkHeight);
        r.mlgBox = QRect(3 * f, lineY, f, in.checkHeight);
        r.qelBox = QRect(4 * f, lineY, f, in.checkHeight);
    } else {
        r.label.setWidth(q - 40);
        r.qrgBox = QRect(q, lineY, q + 30, in.checkHeight);
        r.mlgBox = QRect(2 * q + 30, lineY, q + 10, in.checkHeight);
        r.qelBox = QRect(3 * q + 40, lineY, q, in.checkHeight);
    }
    fitFileTypeLine(in, r);
    const int b = in.buttonWidth;
    const int h = in.buttonHeight;
    int row = 3 * b;
    if (!in.logBoxShown || w / 2 - 3 * b / 2 < in.changeDirRight)
        row = 3 * b - 200;
    const int x = w / 2 - row / 2;
    const int y = in.listTop - h;
    // A small gap between the three buttons, so that their frames do not touch.
    r.display = QRect(x, y, b, h);
    r.email = QRect(x + b + kButtonGap, y, b, h);
    r.cancel = QRect(x + 2 * (b + kButtonGap), y, b, h);
    return r;
}

} // namespace BrowserRules
