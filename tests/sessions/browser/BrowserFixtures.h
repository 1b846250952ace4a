#pragma once
// Files for the session browser tests, built from the layouts: legacy session and gas records, legacy
// raw logs with their "#SESSIONDATA#" trailer and "/*PM" chain, legacy session files (6002/6003) and
// containers with quick-info blocks.

#include <cstring>
#include <vector>

#include <QByteArray>
#include <QString>

#include "data/core/FileMan.h"
#include "data/model/SSNQuickInfoBlock.h"
#include "platform/OleDateTime.h"

struct GasRecordPlan
{
    int sensor = 3;
    int dataType = 0;
    int events = 0;
    int alarms = 0;
    int peak = 0;
};

struct RecordPlan
{
    QString name = QStringLiteral("Session 1");
    int startYear = 2023, startMonth = 11, startDay = 5, startHour = 8, startMinute = 0, startSecond = 0;
    int endYear = 2023, endMonth = 11, endDay = 5, endHour = 9, endMinute = 30, endSecond = 0;
    std::uint32_t errorMask = 0;
    int events = 0;
    int alarms = 0;
    std::vector<GasRecordPlan> gases;
    int announcedGases = -1; // the gas count byte when it should differ from gases.size()
};

inline void PutU16(QByteArray& b, int v)
{
    b.append(char(v & 0xFF));
    b.append(char((v >> 8) & 0xFF));
}

inline QByteArray Wide(const QString& text)
{
    QByteArray b;
    for (QChar c : text)
        PutU16(b, c.unicode());
    return b;
}

inline QByteArray LegacyRecordBytes(const RecordPlan& r)
{
    QByteArray b = Wide(r.name);
    PutU16(b, 0);
    PutU16(b, r.startYear);
    for (int v : {r.startMonth, r.startDay, r.startHour, r.startMinute, r.startSecond})
        b.append(char(v));
    PutU16(b, r.endYear);
    for (int v : {r.endMonth, r.endDay, r.endHour, r.endMinute, r.endSecond})
        b.append(char(v));
    PutU16(b, int(r.errorMask & 0xFFFF));
    PutU16(b, int(r.errorMask >> 16));
    b.append(char(r.events));
    b.append(char(r.alarms));
    b.append(char(r.announcedGases >= 0 ? r.announcedGases : int(r.gases.size())));
    for (const GasRecordPlan& g : r.gases) {
        b.append(char(g.sensor));
        b.append(char(g.dataType));
        b.append(char(g.events));
        b.append(char(g.alarms));
        PutU16(b, g.peak);
    }
    return b;
}

// "#SESSIONDATA#" block: marker, 4 header bytes (N at 27, 28), N bytes of text, records, own length.
inline QByteArray SessionDataBlock(const QByteArray& records,
                                   const QByteArray& text = Wide(QStringLiteral("C:\\q")))
{
    QByteArray b = Wide(QStringLiteral("#SESSIONDATA#"));
    const int n = int(text.size());
    b.append(char(0));
    b.append(char((n >> 8) & 0xFF));
    b.append(char(n & 0xFF));
    b.append(char(0));
    b.append(text);
    b.append(records);
    PutU16(b, int(b.size()) + 2);
    return b;
}

// A "/*PM" block of `size` bytes in all (at least 10).
inline QByteArray PmBlock(int size = 40)
{
    QByteArray b = Wide(QStringLiteral("/*PM"));
    b.append(QByteArray(size - 10, 'x'));
    PutU16(b, size);
    return b;
}

// A raw log image: device code, `imageBytes` bytes in all before the trailer.
inline QByteArray RawImage(int deviceCode, int imageBytes)
{
    QByteArray b(imageBytes, char(0x11));
    b[0] = char(deviceCode);
    return b;
}

// A legacy session file: header word(s), the record length, the record.
inline QByteArray LegacySessionFile(const QByteArray& record, int header = 6002, bool leadingWord = false)
{
    QByteArray b;
    if (leadingWord)
        PutU16(b, 0x0100);
    PutU16(b, header);
    PutU16(b, int(record.size()));
    b.append(record);
    return b;
}

struct QuickPlan
{
    QString name = QStringLiteral("Tank entry");
    int type = 140;
    double start = OleDateTime(2024, 3, 12, 8, 0, 0).value();
    double end = OleDateTime(2024, 3, 12, 17, 0, 0).value();
    std::vector<std::pair<int, int>> gases = {{3, 0}, {31, 0}}; // display sensor code, data type
    std::vector<QString> gasNames;
    int events = 0;
    int alarms = 0;
};

inline QByteArray QuickInfoBytes(const QuickPlan& p)
{
    SSNQuickInfoBlock q;
    q.typeByte = std::uint16_t(p.type);
    q.eventCount = std::uint16_t(p.events);
    q.alarmCount = std::uint16_t(p.alarms);
    const QByteArray name = p.name.toLatin1();
    std::memcpy(q.sessionName.data(), name.constData(), std::min<std::size_t>(name.size(), 99));
    q.startTime = p.start;
    q.endTime = p.end;
    q.gasCount = std::uint8_t(p.gases.size());
    for (std::size_t g = 0; g < p.gases.size() && g < 20; ++g) {
        q.sensorCodes[g] = std::uint8_t(p.gases[g].first);
        q.dataTypes[g] = std::uint8_t(p.gases[g].second);
        if (g < p.gasNames.size()) {
            const QByteArray n = p.gasNames[g].toLatin1();
            std::memcpy(q.gasNames[g].data(), n.constData(), std::min<std::size_t>(n.size(), 19));
        }
    }
    QByteArray out;
    q.ToBytes(out);
    return out;
}

// A container with a data block, then one quick-info block per plan.
inline QByteArray ContainerFile(const std::vector<QuickPlan>& plans, int version = 140, int dataBytes = 64)
{
    FileMan f{std::uint8_t(version)};
    f.AddBlock(QStringLiteral("SessionDataBlock"), QByteArray(dataBytes, char(7)));
    for (const QuickPlan& p : plans)
        f.AddBlock(QStringLiteral("SessionQuickInfoBlock"), QuickInfoBytes(p));
    QByteArray out;
    f.Serialize(out);
    return out;
}
