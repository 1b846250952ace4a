/*
 * Builds byte blocks in the legacy label layout with a fixture, parses them with
 * legacylabels::Parse and counts the labels returned, then checks where legacylabels::Offset
 * places a label relative to the pointer. Each case changes one thing in an otherwise valid block:
 * the '#' marker, the version, the second label's length field, or bytes cut from the end. Every
 * case expects the labels before the first bad one to be kept.
 */
#include <gtest/gtest.h>

#include "graph/records/LegacyLabels.h"
#include "platform/ByteWriter.h"

namespace {

// Build writes '&', then '#' and the version only when second is '#', then a label count. Each
// label is a 48-byte record (three u32 fields, four f64 values and a u32 byte length) followed by
// its text as UTF-16 code units.
struct Fixture
{
    char second = '#';
    int version = 1;
    std::vector<std::pair<int, QString>> labels; // trace index, text
    // A negative value keeps the true length, text.size() * 2 bytes.
    int lengthOverride = -1;                     // for the second label
    int cut = 0;                                 // bytes dropped from the end

    QByteArray Build() const
    {
        ByteWriter w;
        w.u8('&');
        if (second == '#') {
            w.u8('#');
            w.u16(std::uint16_t(version));
        }
        w.u32(std::uint32_t(labels.size()));
        for (std::size_t i = 0; i < labels.size(); ++i) {
            w.u32(std::uint32_t(10 + i)); // point index
            w.u32(std::uint32_t(2));      // slot number
            w.u32(std::uint32_t(labels[i].first));
            w.f64(45000.0 + double(i));
            w.f64(12.5);
            w.f64(1.0);
            w.f64(2.0);
            const QString& text = labels[i].second;
            const int length = (i == 1 && lengthOverride >= 0) ? lengthOverride : int(text.size() * 2);
            w.u32(std::uint32_t(length));
            for (QChar c : text)
                w.u16(c.unicode());
        }
        QByteArray out = w.take();
        // Cutting 3 bytes leaves the second label's text short. Cutting 30 also cuts into its
        // 48-byte record, since "second" is only 12 bytes.
        out.chop(cut);
        return out;
    }
};

} // namespace

TEST(LegacyLabels, ParsesLabelsUntilTheFirstBadOne)
{
    struct Case
    {
        const char* name;
        Fixture f;
        int expected;
    };
    const QString two = QStringLiteral("second");
    const Case cases[] = {
        {"two labels", {'#', 1, {{0, QStringLiteral("gas on")}, {1, two}}}, 2},
        {"no '#': no labels", {'x', 1, {{0, QStringLiteral("a")}}}, 0},
        {"version 0", {'#', 0, {{0, QStringLiteral("a")}}}, 0},
        {"length 499 stops", {'#', 1, {{0, QStringLiteral("a")}, {1, two}}, 499}, 1},
        {"length 500 stops", {'#', 1, {{0, QStringLiteral("a")}, {1, two}}, 500}, 1},
        {"odd length stops", {'#', 1, {{0, QStringLiteral("a")}, {1, two}}, 11}, 1},
        {"text past the block", {'#', 1, {{0, QStringLiteral("a")}, {1, two}}, -1, 3}, 1},
        {"record past the block", {'#', 1, {{0, QStringLiteral("a")}, {1, two}}, -1, 30}, 1},
        {"length 498 is read", {'#', 1, {{0, QStringLiteral("a")}, {1, QString(249, QLatin1Char('z'))}}}, 2},
    };
    for (const Case& c : cases) {
        const auto labels = legacylabels::Parse(c.f.Build());
        EXPECT_EQ(int(labels.size()), c.expected) << c.name;
    }
    const auto labels = legacylabels::Parse(cases[0].f.Build());
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0].text, QStringLiteral("gas on"));
    EXPECT_EQ(labels[1].traceIndex, 1);
    // 11 and 45001.0 are the fixture's 10 + i and 45000 + i for i = 1.
    EXPECT_EQ(labels[1].pointIndex, 11);
    EXPECT_EQ(labels[1].x, 45001.0);
    // A 1000-byte block with zero padding after the labels, as the archive keeps it.
    QByteArray padded = cases[0].f.Build();
    // The count field still says two, so the zeros after the labels yield no more.
    padded.append(QByteArray(1000 - padded.size(), '\0'));
    EXPECT_EQ(legacylabels::Parse(padded).size(), 2u);
    EXPECT_TRUE(legacylabels::Parse(QByteArray("&")).empty());
    EXPECT_TRUE(legacylabels::Parse(QByteArray()).empty());
}

TEST(LegacyLabels, PlacementAwayFromTheMouse)
{
    const QRect plot(100, 50, 400, 300); // middle (300, 200)
    // A coordinate strictly past the plot's middle gets -50, and any other gets +50. So (350, 250)
    // gives (-50, -50) and (301, 199) gives (-50, 50).
    EXPECT_EQ(legacylabels::Offset({350, 250}, plot), QPoint(-50, -50));
    EXPECT_EQ(legacylabels::Offset({250, 150}, plot), QPoint(50, 50));
    EXPECT_EQ(legacylabels::Offset({300, 200}, plot), QPoint(50, 50)); // on the middle: not beyond it
    EXPECT_EQ(legacylabels::Offset({301, 199}, plot), QPoint(-50, 50));
}
