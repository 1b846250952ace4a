// The one-pass container writer and the in-place container view against the byte form written field
// by field (ContainerImage), and the atomic save with blocks produced while the file is written.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "data/core/ContainerView.h"
#include "data/core/ContainerWriter.h"
#include "data/core/FileMan.h"
#include "platform/ByteWriter.h"
#include "tests/data/core/ContainerImage.h"
#include "tests/platform/FileSizeLimit.h"

namespace {

QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A producer that writes `bytes`, in pieces of `piece` bytes.
ContainerWriter::Producer Pieces(QByteArray bytes, int piece)
{
    return [bytes, piece](ByteSink& sink) {
        for (qsizetype at = 0; at < bytes.size(); at += piece)
            if (!sink.Write(bytes.constData() + at,
                            std::size_t(std::min<qsizetype>(piece, bytes.size() - at))))
                return false;
        return true;
    };
}

struct Named
{
    QByteArray name, data;
};

const std::vector<std::vector<Named>> kContainers = {
    {},
    {{"FLASH", "abc"}},
    {{"CH_CONFIG", QByteArray(236, '\1')}, {"CH_CONFIG", QByteArray(236, '\2')}, {"", ""}},
    {{"SessionInfoBlock", QByteArray(1750, 'i')}, {"GasBlock", QByteArray(100001, 'g')}, {"Z", ""}},
};

} // namespace

TEST(ContainerWriter, GivesTheByteFormOfEveryFormOfBlock)
{
    for (std::size_t c = 0; c < kContainers.size(); ++c) {
        SCOPED_TRACE(c);
        ContainerImage image;
        image.version = 139;
        image.kind = 0xBEEF;
        ContainerWriter bytes(139, 0x1BEEF); // only the low 16 bits of the kind are written
        ContainerWriter produced(139, 0xBEEF);
        ContainerWriter nested(139, 0xBEEF);
        FileMan fileMan(139);
        fileMan.SetKind(0xBEEF);
        for (const Named& b : kContainers[c]) {
            image.block(b.name, b.data);
            const QString name = QString::fromLatin1(b.name);
            bytes.AddBlock(name, b.data);
            produced.AddBlock(name, std::uint64_t(b.data.size()), Pieces(b.data, 7));
            fileMan.AddBlock(name, b.data);
        }
        const QByteArray expected = image.bytes();
        QByteArray out("old content");
        ASSERT_TRUE(bytes.Write(out));
        EXPECT_EQ(out, expected);
        EXPECT_EQ(bytes.Size(), std::uint64_t(expected.size()));
        ASSERT_TRUE(produced.Write(out));
        EXPECT_EQ(out, expected);
        ASSERT_TRUE(fileMan.Serialize(out));
        EXPECT_EQ(out, expected);

        // The same container inside a block of another: the inner bytes written in place.
        ContainerWriter outer(7);
        outer.AddBlock(QStringLiteral("Before"), QByteArray("x"));
        outer.AddBlock(QStringLiteral("Inner"), std::move(produced));
        ContainerImage outerImage;
        outerImage.version = 7;
        outerImage.block("Before", "x").block("Inner", expected);
        ASSERT_TRUE(outer.Write(out));
        EXPECT_EQ(out, outerImage.bytes());
    }
}

// Blocks of one name written in one piece give the bytes a writer given each block in turn gives:
// none, one, several, empty blocks, an empty name.
TEST(ContainerWriter, SameNamedBlocksInOnePiece)
{
    const struct
    {
        QByteArray name;
        std::vector<QByteArray> blocks;
    } cases[] = {{"EVENT", {}},
                 {"EVENT", {QByteArray::fromHex("0102030405c8")}},
                 {"EVENT", {"abcdef", "", QByteArray(300, 'x'), "g"}},
                 {"", {"a", "b"}}};
    for (const auto& c : cases) {
        ContainerWriter each(7, 0x1234);
        std::vector<QByteArrayView> views;
        for (const QByteArray& block : c.blocks) {
            each.AddBlock(QString::fromLatin1(c.name), block);
            views.emplace_back(block);
        }
        QByteArray expected;
        ASSERT_TRUE(each.Write(expected));
        EXPECT_EQ(ContainerWriter::SameNamedBlocks(7, 0x1234, c.name, views), expected)
            << c.name.constData() << " x " << c.blocks.size();
        // Appended after other bytes, twice in a row: each container's offsets count from its own start.
        ByteWriter out;
        out.bytes(QByteArray("head"));
        ASSERT_TRUE(ContainerWriter::AppendSameNamedBlocks(out, 7, 0x1234, c.name, views));
        ASSERT_TRUE(ContainerWriter::AppendSameNamedBlocks(out, 7, 0x1234, c.name, views));
        EXPECT_EQ(out.data(), QByteArray("head") + expected + expected) << c.name.constData();
    }
}
TEST(ContainerWriter, NamesKeepTheLow8BitsOfEachUnit)
{
    ContainerWriter w(1);
    w.AddBlock(QString(QChar(0x0141)) + QStringLiteral("x\u00e9"), QByteArray("d"));
    ContainerImage image;
    image.version = 1;
    image.block(QByteArray("\x41x\xe9"), "d");
    QByteArray out;
    ASSERT_TRUE(w.Write(out));
    EXPECT_EQ(out, image.bytes());
}

TEST(ContainerWriter, AProducerThatWritesTheWrongCountFailsTheWrite)
{
    const struct
    {
        const char* what;
        std::uint64_t declared;
        ContainerWriter::Producer produce;
    } cases[] = {
        {"fewer bytes", 10, Pieces(QByteArray(9, 'a'), 4)},
        {"more bytes", 10, Pieces(QByteArray(11, 'a'), 4)},
        {"a reported failure", 0, [](ByteSink&) { return false; }},
    };
    for (const auto& c : cases) {
        ContainerWriter w(1);
        w.AddBlock(QStringLiteral("A"), c.declared, c.produce);
        w.AddBlock(QStringLiteral("B"), QByteArray("after"));
        QByteArray out("old");
        EXPECT_FALSE(w.Write(out)) << c.what;
        EXPECT_TRUE(out.isEmpty()) << c.what;
    }
}

TEST(ContainerWriter, AContainerBeyondThe32BitOffsetsIsNotWritten)
{
    ContainerWriter w(1);
    w.AddBlock(QStringLiteral("Huge"), std::uint64_t(1) << 32, [](ByteSink&) {
        ADD_FAILURE() << "nothing is produced for a container that cannot be written";
        return false;
    });
    EXPECT_FALSE(w.Fits());
    QByteArray out("old");
    EXPECT_FALSE(w.Write(out));
    EXPECT_TRUE(out.isEmpty());
    QTemporaryDir dir;
    EXPECT_FALSE(w.SaveFile(dir.filePath("huge.qrg")));
    EXPECT_FALSE(QFile::exists(dir.filePath("huge.qrg")));

    ContainerWriter edge(1);
    edge.AddBlock(QStringLiteral("E"), 0xFFFFFFFFu - 8 - 16 - 1, [](ByteSink&) { return true; });
    EXPECT_TRUE(edge.Fits()) << "4 GiB - 1 bytes in all still fit";
}

TEST(ContainerWriter, SaveWritesTheSameBytesAndAFailedSaveKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("session.qrg");
    ContainerWriter old(140, 2);
    old.AddBlock(QStringLiteral("OLD"), QByteArray(10, 'o'));
    ASSERT_TRUE(old.SaveFile(target));
    QByteArray oldBytes;
    ASSERT_TRUE(old.Write(oldBytes));
    EXPECT_EQ(Read(target), oldBytes);

    // A producer that fails half-way, and a disk that fills half-way (the file-size limit stops the
    // write with EFBIG): the old file stays byte for byte, no temporary file is left.
    ContainerWriter failing(140, 2);
    failing.AddBlock(QStringLiteral("NEW"), 1000, [](ByteSink& sink) {
        const QByteArray half(500, 'n');
        sink.Write(half.constData(), 500);
        return false;
    });
    EXPECT_FALSE(failing.SaveFile(target));

    ContainerWriter big(140, 2);
    big.AddBlock(QStringLiteral("NEW"), 256 * 1024, Pieces(QByteArray(256 * 1024, 'n'), 4096));
    EXPECT_FALSE(WithFileSizeLimit(64 * 1024, [&] { return big.SaveFile(target); }));

    EXPECT_EQ(Read(target), oldBytes);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"session.qrg"});

    ASSERT_TRUE(big.SaveFile(target));
    QByteArray bigBytes;
    ASSERT_TRUE(big.Write(bigBytes));
    EXPECT_EQ(Read(target), bigBytes);
}

TEST(ContainerView, ReadsInPlaceAndRefusesWhatFileManRefuses)
{
    ContainerImage image;
    image.version = 139;
    image.kind = 2;
    image.block("FLASH", "abc").block("USER", "").block("FLASH", "de");
    const QByteArray bytes = image.bytes();
    ContainerView view;
    ASSERT_TRUE(view.Parse(bytes));
    EXPECT_EQ(view.GetVersion(), 139);
    EXPECT_EQ(view.GetKind(), 2);
    ASSERT_EQ(view.GetBlockCount(), 3);
    QByteArrayView data;
    ASSERT_TRUE(view.FindBlockData(QLatin1String("FLASH"), data, 1));
    EXPECT_EQ(data, "de");
    EXPECT_EQ(data.data(), bytes.constData() + bytes.size() - 2) << "a view into the bytes, not a copy";
    ASSERT_TRUE(view.FindBlockData(QLatin1String("USER"), data));
    EXPECT_TRUE(data.isEmpty());
    EXPECT_FALSE(view.FindBlockData(QLatin1String("FLASH"), data, 2));
    EXPECT_FALSE(view.FindBlockData(QLatin1String("FLAS"), data));

    // Cut at every length, the view and FileMan agree, and a refused input leaves the view as it was.
    for (qsizetype n = 0; n < bytes.size(); ++n) {
        ContainerView cut = view;
        FileMan f;
        const bool accepted = cut.Parse(QByteArrayView(bytes.constData(), n));
        EXPECT_EQ(accepted, f.Parse(bytes.left(n))) << n;
        if (!accepted) {
            EXPECT_EQ(cut.GetBlockCount(), 3) << n;
        }
    }
}

// A file cut short once part of it is on the disk (a disk that fills up; here the file-size limit)
// gives a reason the user can act on. The small files of one session (below the file's 16 KiB write
// buffer) came back with Qt's "Unknown error": the buffer's flush wrote part, and the refused rest
// left no system error behind.
TEST(ContainerWriter, AWriteCutShortSaysWhy)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("session.qrg"));
    for (const int size : {12 * 1024, 256 * 1024}) {
        SCOPED_TRACE(size);
        ContainerWriter writer(140, 2);
        writer.AddBlock(QStringLiteral("NEW"), QByteArray(size, 'n'));
        QString why;
        EXPECT_FALSE(WithFileSizeLimit(8 * 1024, [&] { return writer.SaveFile(target, &why); }));
        EXPECT_FALSE(why.isEmpty());
        EXPECT_NE(why, QStringLiteral("Unknown error"));
        EXPECT_FALSE(QFile::exists(target));
    }
}
