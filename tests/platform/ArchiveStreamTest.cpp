/*
 * Tests ArchiveStream, a little-endian reader, against bytes given as hex and against the output
 * of ArchiveWriter. The cases cover primitive widths, the escalating count and string-length
 * prefixes, Unicode and code-page strings, three date forms, and the EndOfFile exception. Lengths
 * that point past the data must throw before any allocation is made for them. Every truncation of
 * a written record must end in that same exception.
 */
#include <gtest/gtest.h>

#include "platform/ArchiveStream.h"

namespace {

QByteArray hex(const char* h)
{
    return QByteArray::fromHex(h);
}

// A small record in the older session form: format version, magic word, size word, name, start
// date fields, error flags, a count, a Unicode string, an ANSI string, a counted text, a stored date.
QByteArray smallRecord()
{
    ArchiveWriter w;
    w.u16(16);
    w.u16(6002);
    w.u16(0);
    w.zeroTerminatedText("Ab");
    w.dateFields(OleDateTime(2023, 6, 15, 10, 23, 30));
    w.u32(0x01020304);
    w.count(3);
    w.string(QString::fromUtf8("é€"), true);
    w.string(QString::fromUtf8("é€"), false);
    w.countedText("Q5");
    w.date(OleDateTime(45092.5));
    return w.data();
}

// The Unicode copy and the 8-bit copy both read back through string(), which tells them apart by
// the Unicode marker.
void readSmallRecord(ArchiveStream& a)
{
    EXPECT_EQ(a.u16(), 16);
    EXPECT_EQ(a.u16(), 6002);
    a.u16();
    EXPECT_EQ(a.zeroTerminatedText(), "Ab");
    EXPECT_EQ(a.dateFields().format("%Y-%m-%d %H:%M:%S"), "2023-06-15 10:23:30");
    EXPECT_EQ(a.u32(), 0x01020304u);
    EXPECT_EQ(a.count(), 3u);
    EXPECT_EQ(a.string(), QString::fromUtf8("é€"));
    EXPECT_EQ(a.string(), QString::fromUtf8("é€"));
    EXPECT_EQ(a.countedText(), "Q5");
    const OleDateTime d = a.date();
    EXPECT_TRUE(d.isValid());
    // A stored date keeps its double value exactly.
    EXPECT_EQ(d.value(), 45092.5);
}

} // namespace

// Each reader takes its width low byte first, so "0201" is 0x0102 and "feff" read as a signed
// 16-bit value is -2. Reading past the end throws.
TEST(ArchiveStream, PrimitivesAreLittleEndian)
{
    ArchiveStream a(hex("01"
                        "0201"
                        "06050403"
                        "0e0d0c0b0a090807"
                        "0000803f"
                        "000000000000f03f"
                        "feff"));
    EXPECT_EQ(a.u8(), 0x01);
    EXPECT_EQ(a.u16(), 0x0102);
    EXPECT_EQ(a.u32(), 0x03040506u);
    EXPECT_EQ(a.u64(), 0x0708090A0B0C0D0Eull);
    EXPECT_EQ(a.f32(), 1.0f);
    EXPECT_EQ(a.f64(), 1.0);
    EXPECT_EQ(a.i16(), -2);
    EXPECT_TRUE(a.atEnd());
    EXPECT_THROW(a.u8(), ArchiveStream::EndOfFile);
}

TEST(ArchiveStream, CountForms)
{
    // A count below 0xFFFF takes two bytes, and 0xFFFF escapes to a 32-bit count, so 70000
    // (0x11170) is ffff then 70 11 01 00. A 32-bit 0xFFFFFFFF escapes again, giving ffff, ffffffff
    // and then the eight-byte value.
    struct Case
    {
        std::uint64_t count;
        const char* bytes;
    } const cases[] = {
        {0, "0000"},
        {0xFFFE, "feff"},
        {0xFFFF, "ffffffff0000"},
        {70000, "ffff70110100"},
        {0xFFFFFFFFull, "ffffffffffffffffffff00000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        ArchiveWriter w;
        w.count(c.count);
        EXPECT_EQ(w.data().toHex(), QByteArray(c.bytes));
        ArchiveStream a(w.data());
        EXPECT_EQ(a.count(), c.count);
        EXPECT_TRUE(a.atEnd());
    }
}

TEST(ArchiveStream, StringLengthFormsBothKinds)
{
    // An 8-bit length below 255 takes one byte, and 255 escapes to a 16-bit length after ff, which
    // holds up to 0xFFFD. 0xFFFE and above escape again to 32 bits after ff ffff, since ff
    // followed by 0xFFFE would read as the Unicode marker. Unicode lengths count characters of two
    // bytes each.
    struct Case
    {
        qsizetype length;
        const char* ansiPrefix;    // length prefix of an 8-bit string
        const char* unicodePrefix; // marker and length prefix of a Unicode string
    } const cases[] = {
        {0, "00", "fffeff00"},
        {3, "03", "fffeff03"},
        {254, "fe", "fffefffe"},
        {255, "ffff00", "fffeffffff00"},
        {0xFFFD, "fffdff", "fffeffffFDFF"},
        {0xFFFE, "ffffffFEFF0000", "fffeffffffffFEFF0000"},
        {70000, "ffffff70110100", "fffeffffffff70110100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const QString text(c.length, QChar(u'x'));
        for (bool unicode : {false, true}) {
            ArchiveWriter w;
            w.string(text, unicode);
            const QByteArray prefix = hex(unicode ? c.unicodePrefix : c.ansiPrefix);
            EXPECT_EQ(w.data().left(prefix.size()).toHex(), prefix.toHex()) << (unicode ? "unicode" : "ansi");
            // The size checks the payload too: one byte per 8-bit character, two per Unicode one.
            EXPECT_EQ(w.size(), std::size_t(prefix.size() + c.length * (unicode ? 2 : 1)));
            ArchiveStream a(w.data());
            EXPECT_EQ(a.string(), text);
            EXPECT_TRUE(a.atEnd());
        }
    }
}

// After the marker and the length 2, the Unicode string is two UTF-16 little-endian units. An
// 8-bit string is decoded with the stream's code page: Shift-JIS when given, the default
// otherwise.
TEST(ArchiveStream, UnicodeMarkerAndCodePageDecoding)
{
    ArchiveStream u(hex("fffeff02"
                        "4100"
                        "e565"));
    EXPECT_EQ(u.string(), QString::fromUtf8("A日"));
    ArchiveStream j(hex("04"
                        "93fa967b"),
                    CodePage::kShiftJis);
    EXPECT_EQ(j.string(), QString::fromUtf8("日本"));
    ArchiveStream w(hex("02"
                        "e980"));
    EXPECT_EQ(w.string(), QString::fromUtf8("é€"));
}

// Each length or count points past the data, some of them far enough that allocating for it first
// would be huge; every one must throw EndOfFile instead.
TEST(ArchiveStream, LengthsAndCountsBeyondTheDataAreRefusedBeforeAllocating)
{
    struct Case
    {
        const char* what;
        const char* bytes;
    } const cases[] = {
        {"8-bit string length past the end", "0541"},
        {"32-bit string length of 2^31", "ffffff00000080"},
        {"64-bit string length", "ffffffffffffffffffffffffffff7f"},
        {"Unicode string with an odd byte left", "fffeff0141"},
        {"Unicode 32-bit length", "fffeffffffffffffff7f"},
        {"zero-terminated text without its 0 unit", "41004200"},
        {"zero-terminated text cut inside a unit", "4100"
                                                   "42"},
        {"counted text longer than the data", "ffff4100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ArchiveStream a(hex(c.bytes));
        // The case's description chooses which reader to call.
        const bool counted = QByteArray(c.what).startsWith("counted");
        const bool zero = QByteArray(c.what).startsWith("zero");
        if (counted)
            EXPECT_THROW(a.countedText(), ArchiveStream::EndOfFile);
        else if (zero)
            EXPECT_THROW(a.zeroTerminatedText(), ArchiveStream::EndOfFile);
        else
            EXPECT_THROW(a.string(), ArchiveStream::EndOfFile);
    }
    // On three bytes, a read of 0x7FFFFFFF words and four-byte bytes and skip calls are refused. A
    // failed read leaves the position where it was, so words(1) still reads the first two bytes as
    // 0x0201.
    ArchiveStream a(hex("010203"));
    EXPECT_THROW(a.words(0x7FFFFFFF), ArchiveStream::EndOfFile);
    EXPECT_THROW(a.bytes(4), ArchiveStream::EndOfFile);
    EXPECT_THROW(a.skip(4), ArchiveStream::EndOfFile);
    EXPECT_EQ(a.words(1), std::vector<std::uint16_t>{0x0201});
}

// dateFields reads a 16-bit year and then five bytes for month, day, hour, minute and second.
// dateYmd reads only year, month and day. date reads a 32-bit status and then a double.
TEST(ArchiveStream, DateForms)
{
    ArchiveStream a(hex("e707"
                        "04"
                        "1f"
                        "00"
                        "00"
                        "00" // 31 April 2023: no such date
                        "e707"
                        "06"
                        "0f"
                        "0a"
                        "17"
                        "1e" // 15 June 2023 10:23:30
                        "ffff"
                        "ff"
                        "ff" // an erased year-month-day
                        "e707"
                        "06"
                        "0f" // 15 June 2023
                        "01000000"
                        "0000000000000040")); // stored date 2.0, status invalid
    // An impossible date reads as invalid with the value 0.
    const OleDateTime bad = a.dateFields();
    EXPECT_FALSE(bad.isValid());
    EXPECT_EQ(bad.value(), 0.0);
    EXPECT_EQ(a.dateFields(), OleDateTime(2023, 6, 15, 10, 23, 30));
    EXPECT_FALSE(a.dateYmd().isValid());
    EXPECT_EQ(a.dateYmd(), OleDateTime(2023, 6, 15, 0, 0, 0));
    // An invalid status still keeps the stored 2.0 as the value.
    const OleDateTime stored = a.date();
    EXPECT_FALSE(stored.isValid());
    EXPECT_EQ(stored.value(), 2.0);
    EXPECT_TRUE(a.atEnd());

    // The writer writes an invalid date as all-0xFF bytes: seven for the field form and four for
    // the year-month-day form.
    ArchiveWriter w;
    w.dateFields(OleDateTime::invalid());
    w.dateYmd(OleDateTime::invalid());
    EXPECT_EQ(w.data().toHex(), QByteArray("ffffffffffffff"
                                           "ffffffff"));
}

TEST(ArchiveStream, EndOfFileAtEveryTruncationOfARecord)
{
    const QByteArray record = smallRecord();
    {
        ArchiveStream whole(record);
        readSmallRecord(whole);
        EXPECT_TRUE(whole.atEnd());
    }
    // Every prefix shorter than the record, the empty one included, must throw EndOfFile somewhere
    // along the same read sequence.
    for (qsizetype cut = 0; cut < record.size(); ++cut) {
        SCOPED_TRACE(cut);
        const QByteArray part = record.left(cut);
        ArchiveStream a(part);
        bool threw = false;
        try {
            // Field values are checked only on the whole record; here only the end matters.
            for (int i = 0; i < 3; ++i)
                a.u16();
            a.zeroTerminatedText();
            a.dateFields();
            a.u32();
            a.count();
            a.string();
            a.string();
            a.countedText();
            a.date();
        } catch (const ArchiveStream::EndOfFile&) {
            threw = true;
        }
        EXPECT_TRUE(threw);
    }
}

// EndOfFile must be caught through ArchiveStream::Exception. The static_assert keeps it apart from
// ByteReader::OutOfRange, so a handler for that exception does not catch it.
TEST(ArchiveStream, EndOfFileIsTheArchiveExceptionNotTheReaderOne)
{
    ArchiveStream a(QByteArray{});
    try {
        a.u32();
        FAIL() << "no exception";
    } catch (const ArchiveStream::Exception& e) {
        EXPECT_NE(dynamic_cast<const ArchiveStream::EndOfFile*>(&e), nullptr);
    }
    static_assert(!std::is_base_of_v<ByteReader::OutOfRange, ArchiveStream::EndOfFile>);
}
