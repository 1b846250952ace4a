/*
 * Tests FileMan's container: its exact byte form, round trips, lookup of repeated names by
 * occurrence, and parsing of hand-built inputs from ContainerImage. The form is an 8-byte header
 * (0xFF, a version byte, a 16-bit kind and a 32-bit block count, little-endian), then one 16-byte
 * directory entry per block, then names and data. Each refusal is checked against a container
 * filled beforehand, whose serialized form must not change, so Parse, ParseBorrowing and LoadFile
 * are all-or-nothing. The file tests save and load in a temporary folder, including a pipe and a
 * save cut short by the file-size limit.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "data/core/FileMan.h"
#include "platform/CodePage.h"
#include "tables/Translation.h"
#include "tests/data/core/ContainerImage.h"
#include "tests/platform/FileSizeLimit.h"

namespace {

QByteArray bytesOf(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

// A container with content of its own, to show that a refused parse leaves it unchanged.
void fillWitness(FileMan& f)
{
    f.SetVersion(139);
    f.SetKind(7);
    f.AddBlock("USER", bytesOf({1, 2, 3}));
    f.AddBlock("CH_CAL", bytesOf({4}));
}

QByteArray formOf(const FileMan& f)
{
    QByteArray out;
    f.Serialize(out);
    return out;
}

} // namespace

TEST(FileMan, EmptyContainerByteForm)
{
    const FileMan empty(140);
    // Version 140 is the byte 0x8C, the kind is two zero bytes and the block count four zero
    // bytes: the header alone, with no directory.
    EXPECT_EQ(formOf(empty), bytesOf({0xFF, 0x8C, 0, 0, 0, 0, 0, 0}));

    FileMan back;
    ASSERT_TRUE(back.Parse(formOf(empty)));
    EXPECT_EQ(back.GetVersion(), 140);
    EXPECT_EQ(back.GetKind(), 0);
    EXPECT_EQ(back.GetBlockCount(), 0);
}

TEST(FileMan, OneFlashBlockByteForm)
{
    FileMan f(140);
    f.AddBlock("FLASH", bytesOf({0xA1, 0xA2, 0xA3}));
    const QByteArray form = formOf(f);
    // The directory starts after the 8-byte header and one 16-byte entry, at 24. "FLASH" fills 24
    // to 28, so the data starts at 29, and its 3 bytes end the form at 32.
    const QByteArray expected = bytesOf({0xFF, 0x8C, 0, 0, 1, 0, 0, 0,    //
                                         24,   0,    0, 0, 5, 0, 0, 0,    // name offset 24, length 5
                                         29,   0,    0, 0, 3, 0, 0, 0}) + // data offset 29, length 3
                                "FLASH" +
                                bytesOf({0xA1, 0xA2, 0xA3});
    EXPECT_EQ(form.size(), 32);
    EXPECT_EQ(form, expected);
}

TEST(FileMan, RoundTripKeepsOrderNamesDataAndLow16BitsOfKind)
{
    FileMan f(139);
    // 0x12345 does not fit the 16-bit kind field, so only 0x2345 survives.
    f.SetKind(0x12345);
    f.AddBlock("A", {});
    f.AddBlock("SessionInfo", QByteArray(300, 'x'));
    f.AddBlock("A", bytesOf({0}));
    FileMan back;
    ASSERT_TRUE(back.Parse(formOf(f)));
    EXPECT_EQ(back.GetVersion(), 139);
    EXPECT_EQ(back.GetKind(), 0x2345);
    ASSERT_EQ(back.GetBlockCount(), 3);
    EXPECT_EQ(back.GetBlockAt(1)->GetName(), "SessionInfo");
    EXPECT_EQ(back.GetBlockAt(1)->GetData(), QByteArray(300, 'x'));
    EXPECT_EQ(back.GetBlockAt(2)->GetData(), bytesOf({0}));
    // Bytes 2 and 3 hold the kind low byte first. Setting them to 45 23 states that the reparsed
    // form equals the original with kind 0x2345.
    EXPECT_EQ(formOf(back), formOf(f).replace(2, 2, bytesOf({0x45, 0x23})));
}

TEST(FileMan, RepeatedNamesByOccurrence)
{
    FileMan f(140);
    f.AddBlock("CH_CAL", bytesOf({1}));
    f.AddBlock("USER", bytesOf({2}));
    f.AddBlock("CH_CAL", bytesOf({3}));

    EXPECT_EQ(f.CountBlocks("CH_CAL"), 2);
    EXPECT_EQ(f.CountBlocks("ch_cal"), 0) << "names compare case-sensitively";
    EXPECT_EQ(*f.FindBlockData("CH_CAL", 0), bytesOf({1}));
    EXPECT_EQ(*f.FindBlockData("CH_CAL", 1), bytesOf({3}));
    EXPECT_EQ(f.FindBlock("CH_CAL", 2), nullptr);
    // A negative occurrence finds nothing and does not count back from the end.
    EXPECT_EQ(f.FindBlock("CH_CAL", -1), nullptr);
    EXPECT_EQ(f.FindBlockData("LINK"), nullptr);

    // RemoveBlock removes only the first block of that name. A name with no block, such as LINK
    // below, leaves the list as it was.
    f.RemoveBlock("CH_CAL");
    ASSERT_EQ(f.GetBlockCount(), 2);
    EXPECT_EQ(f.GetBlockAt(0)->GetName(), "USER");
    EXPECT_EQ(*f.FindBlockData("CH_CAL"), bytesOf({3})) << "only the first is removed";
    f.RemoveBlock("LINK");
    EXPECT_EQ(f.GetBlockCount(), 2);

    f.RemoveAllBlocks();
    EXPECT_EQ(f.GetBlockCount(), 0);
    // RemoveAllBlocks clears the blocks and keeps the version.
    EXPECT_EQ(f.GetVersion(), 140);
}

TEST(FileMan, SessionDataEntryOccurrenceCountsBlocksAfterTheFirst)
{
    FileMan f(140);
    f.AddBlock("Header", {});
    f.AddBlock("SessionDataEntry", bytesOf({0}));
    f.AddBlock("Gas0", bytesOf({1}));
    f.AddBlock("Gas1", bytesOf({2}));
    f.AddBlock("SessionDataEntry", bytesOf({9}));

    struct Case
    {
        int occurrence;
        const char* name; // null: no block
    };
    // For this name, an occurrence above zero counts every block after the first SessionDataEntry,
    // whatever their names. Occurrence 1 is Gas0, 3 is the second SessionDataEntry, and 4 lies
    // past the five blocks.
    const Case cases[] = {
        {0, "SessionDataEntry"}, {1, "Gas0"}, {2, "Gas1"}, {3, "SessionDataEntry"}, {4, nullptr}};
    for (const Case& c : cases) {
        const Block* b = f.FindBlock("SessionDataEntry", c.occurrence);
        if (!c.name) {
            EXPECT_EQ(b, nullptr) << "occurrence " << c.occurrence << " lies past the end";
            EXPECT_EQ(f.FindBlockData("SessionDataEntry", c.occurrence), nullptr);
        } else {
            ASSERT_NE(b, nullptr) << c.occurrence;
            EXPECT_EQ(b->GetName(), c.name) << c.occurrence;
        }
    }
    EXPECT_EQ(*f.FindBlockData("SessionDataEntry", 0), bytesOf({0}));

    FileMan none(140);
    none.AddBlock("Gas0", {});
    // With no SessionDataEntry block at all, there is nothing to count from, so even occurrence 1
    // finds nothing.
    EXPECT_EQ(none.FindBlock("SessionDataEntry", 1), nullptr);
}

TEST(FileMan, GetBlockAtOutsideTheListThrowsInvalidArgument)
{
    FileMan f(140);
    f.AddBlock("A", {});
    EXPECT_NO_THROW(f.GetBlockAt(0));
    // Out-of-range indexes throw, rather than returning null as FindBlock does.
    EXPECT_THROW(f.GetBlockAt(1), std::invalid_argument);
    EXPECT_THROW(f.GetBlockAt(-1), std::invalid_argument);
}

TEST(FileMan, RefusedInputLeavesTheContainerUnchanged)
{
    using E = ContainerImage::Entry;
    struct Case
    {
        const char* fault;
        QByteArray input;
    };
    // Each input breaks one rule of the form. The faults come from ContainerImage, which keeps a
    // faulted entry's offsets as set. For example, in block A with "x" the form is 26 bytes with
    // the name at 24, so a name length of 3 would run to 27.
    const Case cases[] = {
        {"empty input", {}},
        {"two bytes FF 00", bytesOf({0xFF, 0x00})},
        {"first byte not FF", ContainerImage().block("A", "x").bytes().replace(0, 1, bytesOf({0xFE}))},
        {"3 bytes", bytesOf({0xFF, 0x8C, 0x00})},
        {"7 bytes", bytesOf({0xFF, 0x8C, 0, 0, 0, 0, 0})},
        {"directory runs past the end", ContainerImage().block("A", "xy").bytes().left(8 + 10)},
        {"count larger than the directory",
         [] {
             // A count of 2 needs 8 + 32 = 40 bytes of header and directory, but only 26 bytes are
             // there.
             ContainerImage c;
             c.block("A", "x").countOverride = 2;
             return c.bytes();
         }()},
        {"count of 0x7FFFFFFF",
         [] {
             // 0x7FFFFFFF entries would need almost 32 GiB of directory, so the count must be
             // checked against the input size before anything is read or allocated.
             ContainerImage c;
             c.block("A", "x").countOverride = 0x7FFFFFFF;
             return c.bytes();
         }()},
        {"name length 1000", ContainerImage().block("A", "x").block(QByteArray(1000, 'n'), "d").bytes()},
        {"name offset past the end", ContainerImage()
                                         .block("A", "x")
                                         .fault([](E& e, std::uint32_t total) { e.nameOffset = total; })
                                         .bytes()},
        {"name runs past the end",
         ContainerImage().block("A", "x").fault([](E& e, std::uint32_t total) { e.nameLength = 3; }).bytes()},
        {"data offset past the end", ContainerImage()
                                         .block("A", "x")
                                         .fault([](E& e, std::uint32_t total) { e.dataOffset = total + 1; })
                                         .bytes()},
        {"data runs past the end",
         ContainerImage().block("A", "x").fault([](E& e, std::uint32_t total) { e.dataLength = 2; }).bytes()},
        {"data offset plus length wraps 32 bits", ContainerImage()
                                                      .block("A", "x")
                                                      .fault([](E& e, std::uint32_t) {
                                                          // 0xFFFFFFF0 + 0x20 wraps to 0x10 in 32 bits, which
                                                          // would pass a bounds check done in 32-bit
                                                          // arithmetic.
                                                          e.dataOffset = 0xFFFFFFF0u;
                                                          e.dataLength = 0x20;
                                                      })
                                                      .bytes()},
        {"second block broken after a good first one",
         ContainerImage()
             .block("GOOD", "1")
             .block("B", "2")
             .fault([](E& e, std::uint32_t t) { e.dataLength = 99; })
             .bytes()},
    };
    for (const Case& c : cases) {
        FileMan f;
        fillWitness(f);
        const QByteArray before = formOf(f);
        EXPECT_FALSE(f.Parse(c.input)) << c.fault;
        // The witness's header and blocks must survive every refused input, including one whose
        // first block parsed cleanly.
        EXPECT_EQ(formOf(f), before) << c.fault << ": the container must stay as it was";
    }
}

TEST(FileMan, EdgesThatAreAccepted)
{
    FileMan f;
    fillWitness(f);
    // A successful parse replaces the witness's two blocks with the one parsed.
    ASSERT_TRUE(f.Parse(ContainerImage().block(QByteArray(999, 'n'), "d").bytes())) << "name length 999";
    ASSERT_EQ(f.GetBlockCount(), 1) << "a successful parse replaces the old blocks";
    EXPECT_EQ(f.GetBlockAt(0)->GetName().size(), 999);

    // A header with no directory and a count of 0x80000000 is accepted with no blocks, while a
    // count of 0x7FFFFFFF was refused above.
    ContainerImage negative;
    negative.countOverride = 0x80000000u; // N is a signed count: below zero means no blocks
    ASSERT_TRUE(f.Parse(negative.bytes()));
    EXPECT_EQ(f.GetBlockCount(), 0);

    ASSERT_TRUE(f.Parse(ContainerImage().block("", "").block("Z", "").bytes())) << "empty name and data";
    // The empty name is a real name here: CountBlocks("") finds the one empty-named block, not
    // every block.
    EXPECT_EQ(f.CountBlocks(""), 1);
}

// The QTemporaryDir is removed with the fixture, so the files of one test never reach another.
class FileManFiles : public ::testing::Test
{
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    static void write(const QString& p, const QByteArray& bytes)
    {
        QFile file(p);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    static QByteArray read(const QString& p)
    {
        QFile file(p);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QTemporaryDir dir;
};

TEST_F(FileManFiles, SaveAndLoadRoundTrip)
{
    FileMan f(136);
    f.AddBlock("QuickInfo", bytesOf({5, 6}));
    ASSERT_TRUE(f.SaveFile(path("s.qrg")));
    FileMan back;
    ASSERT_TRUE(back.LoadFile(path("s.qrg")));
    EXPECT_EQ(formOf(back), formOf(f));
}

TEST_F(FileManFiles, LoadRefusals)
{
    // Both files are shorter than the 8-byte header.
    write(path("two.qel"), bytesOf({0xFF, 0x8C}));
    write(path("short.qel"), bytesOf({0xFF, 0x8C, 0, 0}));
    struct Case
    {
        const char* what;
        QString file;
    };
    const Case cases[] = {{"missing file", path("none.qel")},
                          {"2-byte file", path("two.qel")},
                          {"4-byte file", path("short.qel")},
                          {"a folder", dir.path()}};
    for (const Case& c : cases) {
        FileMan f;
        fillWitness(f);
        const QByteArray before = formOf(f);
        EXPECT_FALSE(f.LoadFile(c.file)) << c.what;
        EXPECT_EQ(formOf(f), before) << c.what;
    }
}

// A pipe named like a raw download (a file that is no ordinary file) is refused at once: opening it
// for reading would wait for a writer and freeze the window that asked.
TEST_F(FileManFiles, PipeWithoutWriterIsRefusedWithoutWaiting)
{
    const QString fifo = path("pipe.qel");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The load runs on its own thread, so a blocked open makes the test fail on its timeout
    // instead of hanging it.
    auto load = std::async(std::launch::async, [&] {
        FileMan f;
        return f.LoadFile(fifo);
    });
    const bool finished = load.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    // load.get() below waits for the thread. Opening the pipe for writing and closing it releases
    // a blocked open, so the test ends even when it fails.
    if (!finished) {
        // Let the blocked open go: a writer that closes at once gives the reader an empty file.
        const int w = ::open(QFile::encodeName(fifo).constData(), O_WRONLY);
        if (w >= 0)
            ::close(w);
    }
    EXPECT_TRUE(finished) << "loading a pipe waited for a writer";
    EXPECT_FALSE(load.get());
}

TEST_F(FileManFiles, SaveIntoMissingFolderFails)
{
    FileMan f(140);
    EXPECT_FALSE(f.SaveFile(path("no/such/folder/x.qrg")));
}

TEST_F(FileManFiles, SaveThatFailsHalfWayLeavesTheOldFileIntact)
{
    const QString target = path("session.qrg");
    FileMan old(140);
    old.AddBlock("OLD", QByteArray(10, 'o'));
    ASSERT_TRUE(old.SaveFile(target));
    const QByteArray oldBytes = read(target);

    FileMan big(140);
    big.AddBlock("NEW", QByteArray(256 * 1024, 'n'));

    // The file-size limit makes the write stop part of the way through (EFBIG), as a full disk would.
    EXPECT_FALSE(WithFileSizeLimit(64 * 1024, [&] { return big.SaveFile(target); }));
    // The old file stays byte for byte, so the limited save did not write into the target
    // directly.
    EXPECT_EQ(read(target), oldBytes);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"session.qrg"})
        << "no temporary file left";
}

TEST(FileMan, ParseBorrowingSharesTheInputAndCopiesOnlyAChangedBlock)
{
    // The test checks that FLASH's data pointer lies inside the input's own buffer, and that
    // appending to USER changes only the container's block. The input then still equals a freshly
    // built image.
    const QByteArray in = ContainerImage().block("FLASH", "memory").block("USER", "u").bytes();
    FileMan borrowed;
    ASSERT_TRUE(borrowed.ParseBorrowing(in));
    FileMan copied;
    ASSERT_TRUE(copied.Parse(in));
    EXPECT_EQ(formOf(borrowed), formOf(copied));
    const QByteArray* flash = borrowed.FindBlockData("FLASH");
    ASSERT_TRUE(flash);
    EXPECT_GE(flash->constData(), in.constData());
    EXPECT_LT(flash->constData(), in.constData() + in.size()) << "the block's bytes are the input's";

    borrowed.FindBlockData("USER")->append('2');
    EXPECT_EQ(*borrowed.FindBlockData("USER"), "u2");
    EXPECT_EQ(in, ContainerImage().block("FLASH", "memory").block("USER", "u").bytes()) << "input untouched";

    FileMan refused;
    fillWitness(refused);
    const QByteArray before = formOf(refused);
    // Twenty bytes end inside the first directory entry, which runs from 8 to 24, so
    // ParseBorrowing refuses and keeps the witness.
    EXPECT_FALSE(refused.ParseBorrowing(in.left(20)));
    EXPECT_EQ(formOf(refused), before);
}

// A name of printable ASCII bytes is widened as it stands, without a code-page conversion: every
// supported page reads those bytes as themselves, so the result is the conversion's. Other names still
// go through the user-interface language's page.
TEST(FileMan, BlockNamesReadAsTheirCodePageGivesThem)
{
    QByteArray printable;
    for (int c = 0x20; c <= 0x7E; ++c)
        printable.append(char(c));
    // 0 is included with the named pages. Every page must read 0x20 to 0x7E as the same
    // characters, which makes widening those bytes directly equal to converting them.
    for (const int page :
         {CodePage::kShiftJis, CodePage::kGbk, CodePage::kKorean, CodePage::kAnsi, CodePage::kUtf8, 0}) {
        EXPECT_EQ(CodePage::toUnicode(printable, page), QString::fromLatin1(printable)) << page;
    }

    // After the all-printable name come names with 0xE9, a tab, DEL and NUL, each outside 0x20 to
    // 0x7E, so the page conversion decides them.
    const QByteArray others[] = {printable, bytesOf({'A', 0xE9, 'B'}), bytesOf({'A', 0x09, 'B'}),
                                 bytesOf({0x7F}), bytesOf({0})};
    ContainerImage image;
    for (const QByteArray& name : others)
        image.block(name, "d");
    FileMan f;
    ASSERT_TRUE(f.Parse(image.bytes()));
    ASSERT_EQ(f.GetBlockCount(), 5);
    // All five names are compared with the user-interface language's page, the printable one
    // included.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(f.GetBlockAt(i)->GetName(), CodePage::toUnicode(others[i], GetLanguageCodePage())) << i;
}
