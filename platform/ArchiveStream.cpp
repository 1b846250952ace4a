/*
 * Reads go through m_reader, and guarded turns ByteReader::OutOfRange into EndOfFile, so callers
 * catch one exception type. Composite reads (words, Unicode text, strings, dates) check the bytes
 * left before allocating or reading. A bad length therefore fails before memory is reserved, and a
 * date is read whole or not at all. ArchiveWriter mirrors each form, choosing the shortest escape
 * for counts and lengths so its output reads back through the same code.
 */
#include "platform/ArchiveStream.h"

#include <algorithm>

namespace {

// Runs one ByteReader read, turning its range error into the archive's end-of-file.
template <typename F> auto guarded(F&& read) -> decltype(read())
{
    // The lambda's return type passes through unchanged, including void for skip.
    try {
        return read();
    } catch (const ByteReader::OutOfRange&) {
        throw ArchiveStream::EndOfFile();
    }
}

constexpr std::uint16_t kUnicodeMarker = 0xFFFE;

} // namespace

// ---- ArchiveStream ----

void ArchiveStream::need(std::size_t count) const
{
    if (count > m_reader.remaining())
        throw EndOfFile();
}

std::uint8_t ArchiveStream::u8()
{
    return guarded([&] { return m_reader.u8(); });
}
std::uint16_t ArchiveStream::u16()
{
    return guarded([&] { return m_reader.u16(); });
}
std::uint32_t ArchiveStream::u32()
{
    return guarded([&] { return m_reader.u32(); });
}
std::uint64_t ArchiveStream::u64()
{
    return guarded([&] { return m_reader.u64(); });
}
float ArchiveStream::f32()
{
    return guarded([&] { return m_reader.f32(); });
}
double ArchiveStream::f64()
{
    return guarded([&] { return m_reader.f64(); });
}
void ArchiveStream::skip(std::size_t count)
{
    guarded([&] { m_reader.skip(count); });
}
QByteArray ArchiveStream::bytes(std::size_t count)
{
    return guarded([&] { return m_reader.takeBytes(count); });
}

std::vector<std::uint16_t> ArchiveStream::words(std::size_t count)
{
    // Dividing the bytes left avoids overflow in count*2. With 5 bytes left at most 2 words are
    // allowed, so the u16 reads in the loop cannot fail.
    if (count > m_reader.remaining() / 2)
        throw EndOfFile();
    std::vector<std::uint16_t> out(count);
    for (std::uint16_t& w : out)
        w = m_reader.u16();
    return out;
}

std::uint64_t ArchiveStream::count()
{
    // Each escape value leads to the next wider field: bytes FF FF 10 00 00 00 give a count of 16.
    const std::uint16_t c16 = u16();
    if (c16 != 0xFFFF)
        return c16;
    const std::uint32_t c32 = u32();
    if (c32 != 0xFFFFFFFFu)
        return c32;
    return u64();
}

QString ArchiveStream::unicodeUnits(std::uint64_t units)
{
    // This is the same halved check as words. It also protects the Uninitialized string below,
    // every unit of which is then filled.
    if (units > m_reader.remaining() / 2)
        throw EndOfFile();
    QString text(qsizetype(units), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(m_reader.u16());
    return text;
}

QString ArchiveStream::string()
{
    // After a 0xFF byte: 16-bit length; 0xFFFF then 32-bit; 0xFFFFFFFF then 64-bit.
    auto longLength = [this](std::uint16_t first) -> std::uint64_t {
        if (first != 0xFFFF)
            return first;
        const std::uint32_t l32 = u32();
        return l32 != 0xFFFFFFFFu ? l32 : u64();
    };

    std::uint64_t length = u8();
    if (length == 0xFF) {
        const std::uint16_t l16 = u16();
        // 0xFFFE after the 0xFF byte is the Unicode marker, never a 16-bit length, so a byte
        // string of exactly 0xFFFE bytes must use the 32-bit form.
        if (l16 == kUnicodeMarker) {
            // 0xFF 0xFFFE: a Unicode string, its length following in the same scheme.
            length = u8();
            if (length == 0xFF)
                length = longLength(u16());
            return unicodeUnits(length);
        }
        length = longLength(l16);
    }
    // The length may be 64-bit, so it is checked against the bytes left before takeBytes is asked
    // for it.
    if (length > m_reader.remaining())
        throw EndOfFile();
    const QByteArray raw = m_reader.takeBytes(std::size_t(length));
    return CodePage::toUnicode(raw, m_codePage);
}

QString ArchiveStream::zeroTerminatedText()
{
    QString text;
    for (;;) {
        // Nothing is preallocated; the text grows unit by unit. Reaching the end without a 0 unit
        // throws EndOfFile and discards the partial text.
        const std::uint16_t unit = u16();
        if (unit == 0)
            return text;
        text.append(QChar(unit));
    }
}

QString ArchiveStream::countedText()
{
    // The 16-bit count caps this form at 65535 units.
    return unicodeUnits(u16());
}

OleDateTime ArchiveStream::dateFields()
{
    need(7); // 16-bit year + five bytes: read all of it or nothing
    const int year = u16();
    const int month = u8();
    const int day = u8();
    const int hour = u8();
    const int minute = u8();
    const int second = u8();
    return OleDateTime(year, month, day, hour, minute, second);
}

OleDateTime ArchiveStream::dateYmd()
{
    need(4);
    const int year = u16();
    const int month = u8();
    const int day = u8();
    return OleDateTime(year, month, day, 0, 0, 0);
}

OleDateTime ArchiveStream::date()
{
    // 4 bytes of status plus 8 bytes of value.
    need(12);
    const std::uint32_t status = u32();
    const double value = f64();
    return OleDateTime(value, status == 0 ? OleDateTime::Valid : OleDateTime::Invalid);
}

// ---- ArchiveWriter ----

void ArchiveWriter::words(const std::vector<std::uint16_t>& w)
{
    for (std::uint16_t v : w)
        m_out.u16(v);
}

void ArchiveWriter::count(std::uint64_t n)
{
    // 0xFFFF itself needs the escape because it would read as the marker: n = 0xFFFF writes FF FF,
    // then FF FF 00 00.
    if (n < 0xFFFF) {
        m_out.u16(std::uint16_t(n));
        return;
    }
    m_out.u16(0xFFFF);
    if (n < 0xFFFFFFFFu) {
        m_out.u32(std::uint32_t(n));
        return;
    }
    m_out.u32(0xFFFFFFFFu);
    m_out.u64(n);
}

void ArchiveWriter::stringLength(std::uint64_t length)
{
    // Like count, 0xFF must escape: a length of 255 writes FF, then FF 00.
    if (length < 0xFF) {
        m_out.u8(std::uint8_t(length));
        return;
    }
    m_out.u8(0xFF);
    if (length < kUnicodeMarker) { // 0xFFFE itself would read as the Unicode marker
        m_out.u16(std::uint16_t(length));
        return;
    }
    m_out.u16(0xFFFF);
    if (length < 0xFFFFFFFFu) {
        m_out.u32(std::uint32_t(length));
        return;
    }
    m_out.u32(0xFFFFFFFFu);
    m_out.u64(length);
}

void ArchiveWriter::string(const QString& text, bool unicode)
{
    if (unicode) {
        m_out.u8(0xFF);
        m_out.u16(kUnicodeMarker);
        // The length counts UTF-16 code units, so a character outside the basic plane adds 2.
        stringLength(std::uint64_t(text.size()));
        for (QChar c : text)
            m_out.u16(c.unicode());
        return;
    }
    const QByteArray raw = CodePage::fromUnicode(text, m_codePage);
    // The length is the byte count after conversion, which can differ from text.size() in a
    // multi-byte code page.
    stringLength(std::uint64_t(raw.size()));
    m_out.bytes(raw);
}

void ArchiveWriter::zeroTerminatedText(const QString& text)
{
    for (QChar c : text)
        m_out.u16(c.unicode());
    m_out.u16(0);
}

void ArchiveWriter::countedText(const QString& text)
{
    // Text longer than 65535 units is cut to its first 65535, matching the 16-bit count.
    const qsizetype n = std::min<qsizetype>(text.size(), 0xFFFF);
    m_out.u16(std::uint16_t(n));
    for (qsizetype i = 0; i < n; ++i)
        m_out.u16(text.at(i).unicode());
}

void ArchiveWriter::dateFields(const OleDateTime& dt)
{
    int y, mo, d, h, mi, s;
    // fields() returning false is the invalid-date case.
    if (!dt.fields(y, mo, d, h, mi, s)) {
        m_out.u16(0xFFFF);
        m_out.fill(0xFF, 5);
        return;
    }
    m_out.u16(std::uint16_t(y));
    for (int v : {mo, d, h, mi, s})
        m_out.u8(std::uint8_t(v));
}

void ArchiveWriter::dateYmd(const OleDateTime& dt)
{
    int y, mo, d, h, mi, s;
    if (!dt.fields(y, mo, d, h, mi, s)) {
        m_out.u16(0xFFFF);
        m_out.fill(0xFF, 2);
        return;
    }
    m_out.u16(std::uint16_t(y));
    m_out.u8(std::uint8_t(mo));
    m_out.u8(std::uint8_t(d));
}

void ArchiveWriter::date(const OleDateTime& dt)
{
    // Status 1 marks an invalid date; the value is written unchanged either way.
    m_out.u32(dt.isValid() ? 0 : 1);
    m_out.f64(dt.value());
}
