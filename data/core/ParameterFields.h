#pragma once
// Field helpers shared by every parameter block of both families (the 5400 blocks and the K7, Tlm and
// NX blocks): packed dates and times, bit fields, fixed-width texts and the image checksum. Pure
// functions of their arguments; thread-safe.

#include <cstddef>
#include <cstdint>
#include <span>

#include <QByteArray>
#include <QString>

#include "platform/OleDateTime.h"

class ParameterFields
{
public:
    // day << 24 | month << 16 | year (time of day dropped). An invalid date, or one that has no
    // calendar form, packs day, month and year as -1 each: 0xFEFEFFFF (image bytes FF FF FE FE).
    // Units rely on that value, so an erased field 0xFFFFFFFF read and written back becomes 0xFEFEFFFF.
    static std::uint32_t PackDate(const OleDateTime& date);
    // Year bits 0-15, month bits 16-23, day bits 24-31, time 00:00:00. Invalid (value 0) unless that
    // calendar date exists.
    static OleDateTime UnpackDate(std::uint32_t packed);
    // Hour bits 0-7, minute bits 8-15, second bits 16-23 on 30 December 1899 (a fraction of a day).
    // Invalid (value 0) for an hour above 23 or a minute or second above 59.
    static OleDateTime UnpackTime(std::uint32_t packed);

    // 0 when mask is 0; otherwise value and mask shifted right until the mask's lowest bit is 1, ANDed.
    static std::uint32_t GetBits(std::uint32_t value, std::uint32_t mask);
    // Nothing when mask is 0; otherwise clears the mask's bits in word and ORs in value shifted to the
    // mask's lowest set bit (cut to 16 bits). The value is not cut to the mask's width.
    static void SetBits(std::uint16_t& word, std::uint16_t mask, std::uint32_t value);

    // A fixed-width text field (user-interface language's code page): ends at the first NUL or after
    // `width` bytes.
    static QString BytesToString(const std::uint8_t* bytes, std::size_t width);
    static QString BytesToString(std::span<const std::uint8_t> field)
    {
        return BytesToString(field.data(), field.size());
    }
    // Writes the text and its NUL (same code page) into at most `width` bytes; bytes after the NUL keep
    // what they held. A text too long for the field is cut at the field's width (never inside a
    // multi-byte character) and then has no terminator.
    static void StringToBytes(const QString& text, std::uint8_t* bytes, std::size_t width);
    static void StringToBytes(const QString& text, std::span<std::uint8_t> field)
    {
        StringToBytes(text, field.data(), field.size());
    }

    // Images of 3 bytes or more: the CRC-16 of bytes 2..end, stored little-endian in bytes 0-1.
    // Shorter images are left unchanged.
    static void StoreChecksum(QByteArray& image);
    // True when the image is 2 bytes or less, or bytes 0-1 hold the CRC-16 of bytes 2..end.
    static bool ChecksumMatches(const QByteArray& image);

protected:
    ParameterFields() = default;
    ~ParameterFields() = default; // never deleted through this type
};
