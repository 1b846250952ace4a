#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>
#include <vector>

#include "platform/CodePage.h"

namespace {

QByteArray hex(const char* h)
{
    return QByteArray::fromHex(h);
}

std::span<const std::uint8_t> bytesOf(const QByteArray& b)
{
    return {reinterpret_cast<const std::uint8_t*>(b.constData()), std::size_t(b.size())};
}

struct RoundTrip
{
    const char* what;
    int page;
    const char* text;  // UTF-8 source text
    const char* bytes; // the page's bytes, hex
};

const RoundTrip kRoundTrips[] = {
    {"Japanese", CodePage::kShiftJis, "日本語テスト", "93fa967b8cea836583588367"},
    {"Shift-JIS keeps ASCII", CodePage::kShiftJis, "CO2 50ppm", "434f3220353070706d"},
    {"Chinese", CodePage::kGbk, "中文测试", "d6d0cec4b2e2cad4"},
    {"Korean", CodePage::kKorean, "한국어", "c7d1b1b9beee"},
    {"Western with e-acute and the euro sign", CodePage::kAnsi, "café €5", "636166e9208035"},
    {"UTF-8", CodePage::kUtf8, "Grüße", "4772c3bcc39f65"},
    {"empty", CodePage::kShiftJis, "", ""},
};

} // namespace

TEST(CodePage, RoundTripsForEachPage)
{
    for (const RoundTrip& c : kRoundTrips) {
        SCOPED_TRACE(c.what);
        const QString text = QString::fromUtf8(c.text);
        const QByteArray bytes = hex(c.bytes);
        EXPECT_EQ(CodePage::fromUnicode(text, c.page).toHex(), bytes.toHex());
        EXPECT_EQ(CodePage::toUnicode(bytes, c.page), text);

        // Through a field with room to spare: the text, then NULs to the end.
        std::vector<std::uint8_t> field(std::size_t(bytes.size()) + 3, 0xAA);
        CodePage::stringToField(text, field, c.page);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(field.data()), qsizetype(field.size())),
                  bytes + QByteArray(3, '\0'));
        EXPECT_EQ(CodePage::fieldToString(field, c.page), text);
    }
}

TEST(CodePage, UndecodableBytesBecomeReplacementCharacters)
{
    struct Case
    {
        const char* what;
        int page;
        const char* bytes;
        const char* text;
    } const cases[] = {
        {"byte the Western page leaves undefined", CodePage::kAnsi, "41814200", "A\uFFFDB"},
        {"Shift-JIS lead byte without a trail byte", CodePage::kShiftJis, "418120", "A\uFFFD "},
        {"Shift-JIS lead byte cut by the end", CodePage::kShiftJis, "4193", "A\uFFFD"},
        {"stray byte in UTF-8", CodePage::kUtf8, "41ff42", "A\uFFFDB"},
        {"GBK lead byte cut by the end", CodePage::kGbk, "d6d0d6", "中\uFFFD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray b = hex(c.bytes);
        EXPECT_EQ(CodePage::fieldToString(bytesOf(b), c.page), QString::fromUtf8(c.text));
    }
}

TEST(CodePage, CharactersThePageCannotHoldBecomeQuestionMarks)
{
    EXPECT_EQ(CodePage::fromUnicode(QString::fromUtf8("a日b"), CodePage::kAnsi), "a?b");
    EXPECT_EQ(CodePage::fromUnicode(QString::fromUtf8("x😀y"), CodePage::kAnsi), "x?y")
        << "one ? per character";
    EXPECT_EQ(CodePage::fromUnicode(QString::fromUtf8("한"), CodePage::kShiftJis), "?");
}

TEST(CodePage, UnknownPageIsTheWesternPage)
{
    EXPECT_EQ(CodePage::fromUnicode(QString::fromUtf8("é€"), 1234), hex("e980"));
    EXPECT_EQ(CodePage::toUnicode(hex("e980"), 0), QString::fromUtf8("é€"));
}

TEST(CodePage, FixedWidthFields)
{
    // Exactly full: three letters and the NUL in a 4-byte field.
    std::array<std::uint8_t, 4> four{};
    four.fill(0xAA);
    CodePage::stringToField("ABC", four, CodePage::kAnsi);
    EXPECT_EQ(four, (std::array<std::uint8_t, 4>{'A', 'B', 'C', 0}));
    // Too long: cut so that the NUL still fits.
    CodePage::stringToField("ABCDE", four, CodePage::kAnsi);
    EXPECT_EQ(four, (std::array<std::uint8_t, 4>{'A', 'B', 'C', 0}));
    // Without a terminator the whole field is text, and reading it ends at the field's end.
    CodePage::stringToField("ABCDE", four, CodePage::kAnsi, false);
    EXPECT_EQ(four, (std::array<std::uint8_t, 4>{'A', 'B', 'C', 'D'}));
    EXPECT_EQ(CodePage::fieldToString(four, CodePage::kAnsi), "ABCD");

    // A cut never splits a multi-byte character: 5 bytes of room hold two 2-byte characters.
    std::array<std::uint8_t, 6> six{};
    six.fill(0xAA);
    CodePage::stringToField(QString::fromUtf8("日本語"), six, CodePage::kShiftJis);
    EXPECT_EQ(six, (std::array<std::uint8_t, 6>{0x93, 0xFA, 0x96, 0x7B, 0, 0}));
    EXPECT_EQ(CodePage::fieldToString(six, CodePage::kShiftJis), QString::fromUtf8("日本"));
    CodePage::stringToField(QString::fromUtf8("aé"), std::span(six).first(2), CodePage::kUtf8);
    EXPECT_EQ(six[0], 'a');
    EXPECT_EQ(six[1], 0) << "the 2-byte é does not fit beside the NUL";

    // Reading stops at the first NUL even when text follows.
    const std::uint8_t withTail[] = {'O', 'K', 0, 'x', 'y'};
    EXPECT_EQ(CodePage::fieldToString(withTail, CodePage::kAnsi), "OK");
    // An empty field takes nothing and reads as empty.
    CodePage::stringToField("A", std::span<std::uint8_t>(), CodePage::kAnsi);
    EXPECT_TRUE(CodePage::fieldToString({}, CodePage::kAnsi).isEmpty());

    EXPECT_EQ(CodePage::fromUnicodeFitting(QString::fromUtf8("中文测试"), 5, CodePage::kGbk),
              hex("d6d0cec4"));
    EXPECT_EQ(CodePage::fromUnicodeFitting(QString::fromUtf8("x😀"), 4, CodePage::kUtf8), "x")
        << "a surrogate pair is one character";
}

TEST(CodePage, FittingCutsAtTheLastWholeCharacterThatFits)
{
    // Every cut of mixed texts matches the conversion taken one character at a time.
    const auto oneByOne = [](const QString& text, std::size_t room, int page) {
        QByteArray out;
        for (qsizetype i = 0; i < text.size();) {
            const qsizetype len = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            const QByteArray piece = CodePage::fromUnicode(text.mid(i, len), page);
            if (std::size_t(out.size() + piece.size()) > room)
                break;
            out.append(piece);
            i += len;
        }
        return out;
    };
    const QString texts[] = {
        QString::fromUtf8(
            "Gas \xEF\xBF\xBD\xEF\xBF\xBD CO2 \xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80 \xE4\xB8\xAD\xE6\x96\x87"),
        QString(QChar(0xD800)) + QStringLiteral("AB") + QString(QChar(0xDC00)) +
            QStringLiteral("C"), // lone halves
        QString(120, QChar(0xFFFD)) + QStringLiteral("x"),
    };
    for (const int page : {CodePage::kUtf8, CodePage::kAnsi, CodePage::kShiftJis, CodePage::kGbk})
        for (const QString& text : texts)
            for (std::size_t room = 0, all = std::size_t(CodePage::fromUnicode(text, page).size());
                 room <= all; room += all > 60 ? 7 : 1)
                ASSERT_EQ(CodePage::fromUnicodeFitting(text, room, page), oneByOne(text, room, page))
                    << page << " " << room;
}

TEST(CodePage, ConcurrentConversionsDoNotInterfere)
{
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (const RoundTrip& c : kRoundTrips) {
        threads.emplace_back([&failures, c] {
            const QString text = QString::fromUtf8(c.text);
            const QByteArray bytes = hex(c.bytes);
            for (int i = 0; i < 500; ++i)
                if (CodePage::fromUnicode(text, c.page) != bytes ||
                    CodePage::toUnicode(bytes, c.page) != text)
                    ++failures;
        });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(failures.load(), 0);
}
