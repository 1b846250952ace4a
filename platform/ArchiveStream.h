#pragma once
// The framework archive of the older session files: little-endian primitives plus the archive's own
// encodings of counts, strings and dates. `ArchiveStream` reads (over a bounds-checked ByteReader);
// `ArchiveWriter` writes the same forms (fixtures and tests; the program never writes this form).
//
// Encodings (all little-endian):
//   count:   16-bit; 0xFFFF then 32-bit; 0xFFFFFFFF then 64-bit.
//   string:  8-bit length; 0xFF then 16-bit length; 0xFFFF then 32-bit length. A Unicode string is
//            marked by 0xFF 0xFFFE in front of its length (same scheme) and holds UTF-16 code units;
//            otherwise the length counts 8-bit bytes decoded with the stream's code page.
//   zero-terminated text: 16-bit UTF-16 code units up to and including a 0 unit.
//   counted text: 16-bit count, then that many 16-bit code units.
//   date fields: 16-bit year, then 8-bit month, day, hour, minute, second (a date that does not
//            exist reads as an invalid date of value 0).
//   date:    the framework date as stored by itself: 32-bit status (0 valid, 1 invalid, other values
//            read as invalid), then the 64-bit float value.
//
// Every read that would pass the end throws `ArchiveStream::EndOfFile` (an `ArchiveStream::Exception`,
// the archive exception callers catch) and never touches memory outside the bytes. A length or count
// read from the file is checked against the bytes left before anything is allocated for it.
// Built from a span, the bytes are borrowed: the caller keeps them alive while the stream is used. Not
// thread-safe; one stream belongs to one reader.

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

#include <QByteArray>
#include <QString>

#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "platform/CodePage.h"
#include "platform/OleDateTime.h"

class ArchiveStream
{
public:
    struct Exception : std::runtime_error
    {
        using std::runtime_error::runtime_error;
    };
    // A read past the end of the archive.
    struct EndOfFile : Exception
    {
        EndOfFile() : Exception("archive: unexpected end of file") {}
    };

    explicit ArchiveStream(std::span<const std::uint8_t> bytes, int codePage = CodePage::kAnsi)
        : m_reader(bytes), m_codePage(codePage)
    {
    }
    // Keeps a reference to `bytes` (implicitly shared, no copy), so a temporary array is safe here.
    explicit ArchiveStream(const QByteArray& bytes, int codePage = CodePage::kAnsi)
        : m_owned(bytes), m_reader(m_owned), m_codePage(codePage)
    {
    }

    std::size_t pos() const { return m_reader.pos(); }
    std::size_t remaining() const { return m_reader.remaining(); }
    bool atEnd() const { return m_reader.atEnd(); }
    int codePage() const { return m_codePage; }

    std::uint8_t u8();
    std::uint16_t u16();
    std::uint32_t u32();
    std::uint64_t u64();
    std::int8_t i8() { return std::int8_t(u8()); }
    std::int16_t i16() { return std::int16_t(u16()); }
    std::int32_t i32() { return std::int32_t(u32()); }
    std::int64_t i64() { return std::int64_t(u64()); }
    float f32();
    double f64();
    void skip(std::size_t count);
    QByteArray bytes(std::size_t count);
    // `count` 16-bit words (a count taken from the file is checked before the vector is made).
    std::vector<std::uint16_t> words(std::size_t count);

    std::uint64_t count();
    QString string();
    QString zeroTerminatedText();
    QString countedText();
    OleDateTime dateFields();
    // 16-bit year, 8-bit month, 8-bit day; the time is 00:00:00.
    OleDateTime dateYmd();
    OleDateTime date();

private:
    void need(std::size_t count) const;
    QString unicodeUnits(std::uint64_t units);

    QByteArray m_owned; // the bytes when built from a QByteArray (declared before the reader)
    ByteReader m_reader;
    int m_codePage;
};

class ArchiveWriter
{
public:
    explicit ArchiveWriter(int codePage = CodePage::kAnsi) : m_codePage(codePage) {}

    void u8(std::uint8_t v) { m_out.u8(v); }
    void u16(std::uint16_t v) { m_out.u16(v); }
    void u32(std::uint32_t v) { m_out.u32(v); }
    void u64(std::uint64_t v) { m_out.u64(v); }
    void f32(float v) { m_out.f32(v); }
    void f64(double v) { m_out.f64(v); }
    void bytes(const QByteArray& b) { m_out.bytes(b); }
    void words(const std::vector<std::uint16_t>& w);

    void count(std::uint64_t n);
    // The string form; `unicode` writes the marker and UTF-16 code units, otherwise the text is
    // converted with the writer's code page.
    void string(const QString& text, bool unicode);
    void zeroTerminatedText(const QString& text);
    void countedText(const QString& text);
    // Date fields of an invalid date are written as year 0xFFFF and 255 in every other field.
    void dateFields(const OleDateTime& dt);
    void dateYmd(const OleDateTime& dt);
    void date(const OleDateTime& dt);

    const QByteArray& data() const { return m_out.data(); }
    std::size_t size() const { return m_out.size(); }

private:
    void stringLength(std::uint64_t length);

    ByteWriter m_out;
    int m_codePage;
};
