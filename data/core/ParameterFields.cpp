#include "data/core/ParameterFields.h"

#include <bit>

#include "data/core/Crc16.h"
#include "platform/ByteReader.h"
#include "platform/CodePage.h"
#include "tables/Translation.h"

namespace {

// A date built from calendar fields counts only when it reads back as exactly those fields.
OleDateTime checkedDate(int year, int month, int day, int hour, int minute, int second)
{
    const OleDateTime date(year, month, day, hour, minute, second);
    int y, mo, d, h, mi, s;
    if (!date.isValid() || !date.fields(y, mo, d, h, mi, s) || y != year || mo != month || d != day ||
        h != hour || mi != minute || s != second)
        return OleDateTime::invalid();
    return date;
}

QByteArrayView view(const QByteArray& bytes)
{
    return QByteArrayView(bytes);
}

} // namespace

std::uint32_t ParameterFields::PackDate(const OleDateTime& date)
{
    int year = -1, month = -1, day = -1, hour, minute, second;
    if (!date.isValid() || !date.fields(year, month, day, hour, minute, second))
        year = month = day = -1;
    // Added rather than ORed: three -1 fields give 0xFEFEFFFF, the value units expect for no date.
    return (std::uint32_t(day) << 24) + (std::uint32_t(month) << 16) + std::uint32_t(year);
}

OleDateTime ParameterFields::UnpackDate(std::uint32_t packed)
{
    const int year = int(packed & 0xFFFF);        // bits 0-15
    const int month = int((packed >> 16) & 0xFF); // bits 16-23
    const int day = int((packed >> 24) & 0xFF);   // bits 24-31
    return checkedDate(year, month, day, 0, 0, 0);
}

OleDateTime ParameterFields::UnpackTime(std::uint32_t packed)
{
    const int hour = int(packed & 0xFF);           // bits 0-7
    const int minute = int((packed >> 8) & 0xFF);  // bits 8-15
    const int second = int((packed >> 16) & 0xFF); // bits 16-23
    return checkedDate(1899, 12, 30, hour, minute, second);
}

std::uint32_t ParameterFields::GetBits(std::uint32_t value, std::uint32_t mask)
{
    if (mask == 0)
        return 0;
    const int shift = std::countr_zero(mask);
    return (value >> shift) & (mask >> shift);
}

void ParameterFields::SetBits(std::uint16_t& word, std::uint16_t mask, std::uint32_t value)
{
    if (mask == 0)
        return;
    const int shift = std::countr_zero(mask);
    word = std::uint16_t((word & ~mask) | std::uint16_t(value << shift));
}

QString ParameterFields::BytesToString(const std::uint8_t* bytes, std::size_t width)
{
    if (!bytes || width == 0)
        return {};
    return CodePage::fieldToString(std::span<const std::uint8_t>(bytes, width), GetLanguageCodePage());
}

void ParameterFields::StringToBytes(const QString& text, std::uint8_t* bytes, std::size_t width)
{
    if (!bytes || width == 0)
        return;
    const int codePage = GetLanguageCodePage();
    QByteArray converted = CodePage::fromUnicode(text, codePage);
    if (std::size_t(converted.size()) >= width) {
        // Too long for the field with its NUL: keep the whole characters that fit the width; the
        // first byte a cut character leaves free gets the NUL, a full field has none.
        converted.clear();
        for (qsizetype i = 0; i < text.size();) {
            const qsizetype units = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            const QByteArray one = CodePage::fromUnicode(text.mid(i, units), codePage);
            if (std::size_t(converted.size() + one.size()) > width)
                break;
            converted.append(one);
            i += units;
        }
    }
    if (std::size_t(converted.size()) < width)
        converted.append('\0');
    // Bytes of the field after the NUL keep what they held.
    std::copy_n(reinterpret_cast<const std::uint8_t*>(converted.constData()), converted.size(), bytes);
}

void ParameterFields::StoreChecksum(QByteArray& image)
{
    if (image.size() < 3)
        return;
    const std::uint16_t crc = CalcCrc16(view(image).sliced(2));
    image[0] = char(crc & 0xFF); // low byte first
    image[1] = char(crc >> 8);
}

bool ParameterFields::ChecksumMatches(const QByteArray& image)
{
    if (image.size() < 3)
        return true;
    return ByteReader(image).u16At(0) == CalcCrc16(view(image).sliced(2));
}
