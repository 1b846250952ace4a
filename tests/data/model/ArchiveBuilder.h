#pragma once
// Builds a session in the older archive form of session files (the session document and the session
// tests read it).

#include <vector>

#include <QByteArray>

#include "platform/ArchiveStream.h"

// Writes a session in the older archive form of format version `version` (0 writes only the magic).
struct ArchiveBuilder
{
    int version = 16;
    int magic = 6002;
    int gasVersionEvents = 2; // events per gas
    int sessionEvents = 2;
    int readings = 5;
    long long declaredReadings = -1; // the readings count written, when it differs from `readings`
    int places = 1;                  // the gas's decimal places byte

    QByteArray Build() const
    {
        ArchiveWriter a;
        const int v = version;
        if (v != 0)
            a.u16(std::uint16_t(v));
        a.u16(std::uint16_t(magic));
        a.u16(1234); // size word
        a.zeroTerminatedText(QStringLiteral("Archived run"));
        a.dateFields(OleDateTime(2010, 3, 4, 5, 6, 7));
        a.dateFields(OleDateTime(2010, 3, 4, 6, 6, 7));
        a.u32(0x0102);
        a.u8(9);
        a.u8(9);
        a.u8(1); // one gas
        a.bytes(QByteArray(6, 'x'));
        a.zeroTerminatedText(QStringLiteral("Original"));
        a.zeroTerminatedText(QStringLiteral("/logs/parent.qel"));
        a.dateFields(OleDateTime(2010, 3, 5, 0, 0, 0));
        a.u32(2); // family
        if (v < 12)
            a.u8(std::uint8_t(sessionEvents));
        else
            a.u16(std::uint16_t(sessionEvents));
        for (int i = 0; i < sessionEvents; ++i) {
            a.u32((std::uint32_t(9 + i) << 20) | (1u << 8)); // code 9+i, day 1
            a.u32(11u | (3u << 8));                          // 2010, March
        }
        // The gas, in the gas form of the same version.
        a.u8(4);
        a.u8(0);
        a.dateFields(OleDateTime(2010, 3, 4, 5, 6, 7));
        a.dateFields(OleDateTime(2010, 3, 4, 6, 6, 7));
        a.u16(60);
        a.u8(std::uint8_t(places));
        a.u16(250);
        a.u32(30);
        if (v >= 4) {
            a.u16(std::uint16_t(-3));
            a.u32(40);
        }
        a.u16(11); // high latching
        a.u16(12); // high non-latching
        a.u16(13); // low latching
        a.u16(14); // low non-latching
        a.u16(500);
        a.u8(0);
        a.u32(2);
        if (v < 14)
            a.u8(std::uint8_t(gasVersionEvents));
        else
            a.u16(std::uint16_t(gasVersionEvents));
        for (int i = 0; i < gasVersionEvents; ++i) {
            a.u32((std::uint32_t(i) << 20) | (2u << 8)); // code i (0: an alarm), day 2
            a.u32(11u | (3u << 8));
        }
        a.u32(std::uint32_t(declaredReadings >= 0 ? declaredReadings : readings));
        std::vector<std::uint16_t> words;
        for (int i = 0; i < readings; ++i)
            words.push_back(std::uint16_t(100 + i));
        a.words(words);
        a.date(OleDateTime(0.5));
        a.u16(1); // extra flag
        if (v >= 3)
            a.zeroTerminatedText(QStringLiteral("gas origin"));
        if (v > 8) {
            for (int i = 0; i < 25; ++i)
                a.f64(i);
            a.u32(0xBEEF);
            a.u32(77);
        }
        if (v > 9) {
            for (int i = 0; i < 6; ++i)
                a.f64(100 + i);
        }
        if (v > 10)
            a.zeroTerminatedText(QStringLiteral("CO"));
        if (v > 12) {
            a.u16(1);
            a.u32(500);
            a.u32(450);
        }
        // The rest of the session.
        if (v > 15) {
            a.u32(7);
            a.u32(1);
        } else {
            a.u32(7);
        }
        a.u16(215);
        a.countedText(QStringLiteral("QD"));
        a.u8(0);
        a.u16(0x0101); // production flag: low byte kept
        a.u16(33);
        if (v > 1)
            a.u16(1);
        if (v > 4)
            a.dateYmd(OleDateTime(2009, 12, 1, 0, 0, 0));
        if (v > 5)
            a.u16(129);
        if (v >= 7)
            a.zeroTerminatedText(QStringLiteral("Log A"));
        if (v > 7)
            a.zeroTerminatedText(QStringLiteral("1.1.0"));
        if (v > 8)
            a.u16(3); // bit 0: the linearisation flag
        if (v > 9) {
            for (int i = 0; i < 5; ++i)
                a.u32(std::uint32_t(10 * (i + 1)));
        }
        if (v > 12) {
            a.u16(2);
            a.zeroTerminatedText(QStringLiteral("129"));
            a.zeroTerminatedText(QStringLiteral("140"));
            a.u16(2);
            a.u32(7);
            a.u32(8);
        }
        if (v > 14)
            a.zeroTerminatedText(QStringLiteral("Hello"));
        return a.data();
    }
};
