/*
 * Fills zeroed byte buffers at fixed offsets with little-endian values and text, then stores each
 * block's checksum through Checked. Download5400 and DownloadK7 turn a unit description with
 * defaults into named blocks and pass them, with the given flash image, to BuildDownload. The 5400
 * download always carries six channel blocks, and the K7 download carries one.
 */
#pragma once
// Parameter block images and whole downloads of the 5400 (device code 139) and K7/Tlm/NX (140)
// families for the log tests: zeroed images of the right size with the fields the parsers read.

#include <cstdint>
#include <vector>

#include <QByteArray>
#include <QString>

#include "data/core/ParameterFields.h"
#include "tests/data/logs5400k7/FlashImageBuilder.h"

namespace fixture {

inline void PutU16(QByteArray& b, int at, std::uint16_t v)
{
    // Low byte first: 0x1234 puts 0x34 at `at` and 0x12 at `at + 1`.
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
}
inline void PutU32(QByteArray& b, int at, std::uint32_t v)
{
    // Byte i takes bits 8*i to 8*i+7, so the value is stored little-endian in bytes at to at+3.
    for (int i = 0; i < 4; ++i)
        b[at + i] = char(std::uint8_t(v >> (8 * i)));
}
inline void PutText(QByteArray& b, int at, const QByteArray& text)
{
    // Copies the text without a terminator. An empty text writes nothing.
    for (int i = 0; i < text.size(); ++i)
        b[at + i] = text[i];
}
// A block image with its checksum in bytes 0-1.
inline QByteArray Checked(QByteArray image)
{
    // Call this only after every field is written, because a later write would leave the stored
    // checksum stale.
    ParameterFields::StoreChecksum(image);
    return image;
}

struct Channel
{
    bool present = true;
    bool stelTwa = false;    // sensor flags bit 4
    bool flags2Bit1 = false; // sensor flags 2 bit 1 (extra flag 0 when set)
    int places = 1;
    int units = 0;
    QByteArray gasName = "CO";
    std::uint16_t upperRange = 5000;
};

inline QByteArray ChannelConfig(const Channel& c, int size)
{
    QByteArray b(size, '\0');
    // Bit 0 marks the channel present and bit 4 marks STEL/TWA, so a present STEL/TWA channel
    // stores 0x11.
    PutU16(b, 16, std::uint16_t((c.present ? 1 : 0) | (c.stelTwa ? 0x10 : 0)));
    PutU16(b, 18, c.flags2Bit1 ? 2 : 0);
    // Only the two low bits are kept, so 5 places are stored as 1.
    b[26] = char(c.places & 3);
    b[28] = char(c.units);
    // At most four name bytes, in bytes 34 to 37.
    PutText(b, 34, c.gasName.left(4));
    PutU16(b, 46, c.upperRange);
    return Checked(b);
}

struct Unit5400
{
    std::uint16_t serial = 4321;
    QByteArray firmware = "1.13";
    std::vector<Channel> channels{Channel{}};
    std::vector<QByteArray> lelNames{"Methane", "Propane", "Butane", "Pentane", "Hexane", "Hydrogen"};
};

inline QByteArray Download5400(const QByteArray& flash, const Unit5400& u = {})
{
    QByteArray inst(48, '\0');
    PutU16(inst, 8, u.serial);
    PutText(inst, 10, u.firmware);
    QByteArray user(158, '\0');
    // Names sit 20 bytes apart from byte 38, so the sixth starts at 138 and ends at the block's
    // 158-byte size.
    for (int g = 0; g < 6 && g < int(u.lelNames.size()); ++g)
        PutText(user, 38 + 20 * g, u.lelNames[std::size_t(g)]);
    std::vector<std::pair<QString, QByteArray>> blocks{{"INST_INFO", Checked(inst)},
                                                       {"HW_INFO", Checked(QByteArray(54, '\0'))},
                                                       {"OP_INFO", Checked(QByteArray(96, '\0'))},
                                                       {"USER", Checked(user)}};
    for (int c = 0; c < 6; ++c) {
        // A missing channel is Channel{false}, which is absent but otherwise keeps the defaults;
        // one given channel yields one present block and five absent ones.
        Channel ch = c < int(u.channels.size()) ? u.channels[std::size_t(c)] : Channel{false};
        blocks.emplace_back("CH_CONFIG", ChannelConfig(ch, 236));
    }
    return BuildDownload(139, flash, blocks);
}

struct UnitK7
{
    std::uint16_t serial = 12345;
    QByteArray firmware = "1.13";
    int year = 2019, month = 3, day = 14; // HW_INFO date
    bool secondVolts = false;             // HW_INFO hardware flags B bit 5
    std::uint16_t optionsA = 0;
    std::uint16_t optionsB = 0;
    QByteArray siteId = "North shaft";
    Channel channel{true, false, false, 1, 0, "H2S", 1000};
};

inline QByteArray DownloadK7(const QByteArray& flash, const UnitK7& u = {})
{
    QByteArray hw(128, '\0');
    PutU16(hw, 8, u.serial);
    PutText(hw, 12, u.firmware);
    // PackDate puts the day in the top byte, the month next and the year in the low 16 bits.
    PutU32(hw, 46, FlashImageBuilder::PackDate(u.year, u.month, u.day));
    PutU16(hw, 80, u.secondVolts ? 0x20 : 0);
    QByteArray user(128, '\0');
    PutU16(user, 2, u.optionsA);
    PutU16(user, 4, u.optionsB);
    PutText(user, 50, u.siteId);
    QByteArray cal(36, '\0');
    // The calibration date is fixed and does not come from UnitK7.
    PutU32(cal, 18, FlashImageBuilder::PackDate(2024, 1, 15));
    return BuildDownload(140, flash,
                         {{"HW_INFO", Checked(hw)},
                          {"USER", Checked(user)},
                          {"CH_CAL", Checked(cal)},
                          {"CH_CONFIG", ChannelConfig(u.channel, 256)}});
}

} // namespace fixture
