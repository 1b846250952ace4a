// The image of a file read only where asked: each byte read from its place in the file, once, however
// the asked parts overlap; what was never asked reads as 0; a part the file no longer holds is refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>

#include "data/core/SparseFileImage.h"

namespace {

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// 64 bytes, each its own offset plus `base`.
QByteArray Pattern(char base)
{
    QByteArray bytes(64, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(base + i);
    return bytes;
}

} // namespace

TEST(SparseFileImage, EachByteIsReadOnceFromItsPlace)
{
    // After each fill the file is rewritten with other bytes (byte i of the k-th file is 'A' + i +
    // 32 (k - 1)): a byte filled before keeps its value, so the image shows which fill read which byte.
    struct Fill
    {
        qsizetype offset, length;
    };
    const struct
    {
        const char* what;
        std::vector<Fill> fills;
        QByteArray expected; // per byte: '0' never filled, else the number of the fill that read it
    } cases[] = {
        {"one part", {{4, 8}}, "0000111111110000"},
        {"a part inside one filled", {{2, 10}, {4, 4}}, "0011111111110000"},
        {"overlapping on the right", {{2, 6}, {6, 6}}, "0011111122220000"},
        {"overlapping on the left", {{6, 6}, {2, 6}}, "0022221111110000"},
        {"touching", {{2, 4}, {6, 4}}, "0011112222000000"},
        {"bridging two", {{1, 3}, {8, 3}, {0, 16}}, "3111333322233333"},
        {"the whole, then a part", {{0, 16}, {3, 9}}, "1111111111111111"},
        {"empty", {{5, 0}}, "0000000000000000"},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("image");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(path, Pattern('A').left(16));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        SparseFileImage image(file, 16);
        ASSERT_TRUE(image.IsValid());
        int k = 0;
        for (const Fill& f : c.fills) {
            ASSERT_TRUE(image.Fill(image.Bytes().sliced(f.offset, f.length)));
            WriteFile(path, Pattern(char('A' + 32 * ++k)).left(16));
        }
        QByteArray seen;
        for (qsizetype i = 0; i < 16; ++i) {
            const int byte = std::uint8_t(image.Bytes()[i]);
            seen += byte == 0 ? '0' : char('1' + (byte - 'A' - int(i)) / 32);
        }
        EXPECT_EQ(seen, c.expected);
    }
}

TEST(SparseFileImage, APartTheFileNoLongerHoldsIsRefused)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("image");
    WriteFile(path, Pattern('A'));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    SparseFileImage image(file, 64);
    ASSERT_TRUE(image.Fill(image.Bytes().first(8)));
    ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), 32), 0);
    EXPECT_TRUE(image.Fill(image.Bytes().sliced(8, 24)));
    EXPECT_FALSE(image.Fill(image.Bytes().sliced(24, 9)));
    EXPECT_FALSE(image.Fill(image.Bytes().sliced(40, 4)));
    // Blocks copied out through the image's copier are read from the file too.
    char out[8] = {};
    EXPECT_TRUE(image.Copier().Copy(image.Bytes().sliced(24, 8), out));
    EXPECT_EQ(QByteArray(out, 8), Pattern('A').mid(24, 8));
    EXPECT_FALSE(image.Copier().Copy(image.Bytes().sliced(28, 8), out));
    // A part outside the image is refused.
    const QByteArray elsewhere(8, 'x');
    EXPECT_FALSE(image.Fill(elsewhere));
    EXPECT_FALSE(image.Fill(QByteArrayView(image.Bytes().data() + 60, 8)));
}
