/*
 * Exercises the profile store that all tests share: typed reads and writes with defaults, binary
 * entries, switching the backing file with UseFile, writes refused under a file-size limit, and
 * held writes that reach the file in one write. The tests that switch file save StorePath first
 * and point the store back at it at the end, so later tests find the store where it was. The
 * FileWrites and WriteFailures counters and Revision are read before an action and compared after
 * it, so only the change each action makes is checked. IniFileCheck::HoldsEntries is checked
 * apart, on plain byte strings.
 */
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/IniFileCheck.h"
#include "platform/Profile.h"
#include "platform/ProfileWriteFailures.h"
#include "tests/platform/FileSizeLimit.h"

namespace {

// Returns an empty array when the file cannot be opened, so a missing file and an empty file give
// the same bytes here.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Runs against the current store without UseFile, so the section name is what keeps these keys
// beside those of other tests.
TEST(Profile, DefaultsAtEveryReadAndTypedRoundTrips)
{
    const QString s = QStringLiteral("ProfileTest");
    EXPECT_EQ(Profile::GetInt(s, QStringLiteral("Missing"), 9999), 9999);
    EXPECT_EQ(Profile::GetString(s, QStringLiteral("Missing"), QStringLiteral("dflt")),
              QStringLiteral("dflt"));
    ASSERT_TRUE(Profile::WriteInt(s, QStringLiteral("Int"), -17));
    // The value mixes non-ASCII letters with ",", "=" and ";", so the round trip shows that none
    // of them is split, escaped away or dropped.
    ASSERT_TRUE(Profile::WriteString(s, QStringLiteral("Text"), QStringLiteral("Grüße, a=b;c")));
    EXPECT_EQ(Profile::GetInt(s, QStringLiteral("Int"), 0), -17);
    EXPECT_EQ(Profile::GetString(s, QStringLiteral("Text")), QStringLiteral("Grüße, a=b;c"));
    // Text holds a string, and GetInt still returns the default 5: any value that does not parse
    // as a number falls back, not only a missing key.
    EXPECT_EQ(Profile::GetInt(s, QStringLiteral("Text"), 5), 5) << "a non-number reads as the default";
}

TEST(Profile, BinaryEntriesKeepZeroLengthValuesDistinctFromMissing)
{
    const QString s = QStringLiteral("Graph Style");
    // out starts as "x" so that a read which returned true but left out untouched would fail the
    // isEmpty check below.
    QByteArray out("x");
    EXPECT_FALSE(Profile::GetBinary(s, QStringLiteral("Trace Range Type"), out));
    // Writing an empty array creates the key; from then on GetBinary returns true and clears out,
    // so an empty value and a missing key differ only in the return value.
    ASSERT_TRUE(Profile::WriteBinary(s, QStringLiteral("Trace Range Type"), QByteArray()));
    ASSERT_TRUE(Profile::GetBinary(s, QStringLiteral("Trace Range Type"), out));
    EXPECT_TRUE(out.isEmpty());
    // The explicit length 4 keeps the leading zero byte; the blob also carries 0xFF and 0x7F, so
    // the stored form must hold any byte.
    const QByteArray blob("\x00\x01\xFF\x7F", 4);
    ASSERT_TRUE(Profile::WriteBinary(s, QStringLiteral("Blob"), blob));
    EXPECT_EQ(Profile::GetBinary(s, QStringLiteral("Blob")), blob);
}

TEST(Profile, ValuesSurviveReopeningTheStore)
{
    QTemporaryDir dir;
    // Saved so the store can be pointed back at its usual file once the test is done.
    const QString previous = Profile::StorePath();
    Profile::UseFile(dir.path() + "/p.ini");
    Profile::WriteInt(QStringLiteral("Communications"), QStringLiteral("Quorel Type"), 3);
    // Switching to other.ini yields the default 2 and switching back yields 3, so a value comes
    // from the file in use, not from memory kept across the switch.
    Profile::UseFile(dir.path() + "/other.ini");
    EXPECT_EQ(Profile::GetInt(QStringLiteral("Communications"), QStringLiteral("Quorel Type"), 2), 2);
    Profile::UseFile(dir.path() + "/p.ini");
    EXPECT_EQ(Profile::GetInt(QStringLiteral("Communications"), QStringLiteral("Quorel Type"), 2), 3);
    Profile::UseFile(previous);
}

// A disk that fills while the profile is rewritten must not leave it cut short (or empty) and call
// that a success: the write is refused and the stored profile keeps every entry it had.
TEST(Profile, AWriteTheDiskCutsShortIsRefusedAndTheStoredProfileKeptWhole)
{
    const QString previous = Profile::StorePath();
    const QString site = QStringLiteral("Site");
    const QString notes = QStringLiteral("Notes");
    // The limit is the old file's size plus room: with 0 the old file fits exactly, with 512 a
    // partial rewrite has some space, and the new profile fits in neither.
    for (const qint64 room : {qint64(0), qint64(512)}) {
        SCOPED_TRACE(room);
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/p.ini");
        Profile::UseFile(path);
        // Forty entries of 40 characters give the old file real content, so a rewrite cut short
        // would not match its bytes.
        for (int i = 0; i < 40; ++i)
            ASSERT_TRUE(
                Profile::WriteString(site, QStringLiteral("Entry %1").arg(i), QString(40, QLatin1Char('x'))));
        const QByteArray before = fileBytes(path);
        // Taken now so the check after the refused write counts exactly one more failure.
        const auto failures = Profile::WriteFailures();

        // The new profile is larger than the limit; the old one still fits under it.
        const bool kept = WithFileSizeLimit(rlim_t(before.size() + room), [&] {
            // The 4096-character value makes the rewritten profile larger than before.size() plus
            // at most 512 bytes, so the write must fail in both rounds.
            return Profile::WriteString(site, notes, QString(4096, QLatin1Char('n')));
        });
        EXPECT_FALSE(kept);
        EXPECT_EQ(Profile::WriteFailures(), failures + 1);
        // Byte-for-byte equal: the refused rewrite left the stored file as it was.
        EXPECT_EQ(fileBytes(path), before);
        // Notes still reads as the default, so the refused value is not kept in memory either.
        EXPECT_EQ(Profile::GetString(site, notes, QStringLiteral("none")), QStringLiteral("none"));
        EXPECT_EQ(Profile::GetString(site, QStringLiteral("Entry 39")), QString(40, QLatin1Char('x')));

        // With room again the next write keeps everything.
        ASSERT_TRUE(Profile::WriteString(site, notes, QStringLiteral("short")));
        // Switching away and back makes the store read p.ini from disk, so the checks below see
        // what was written to the file.
        Profile::UseFile(dir.path() + QStringLiteral("/other.ini"));
        Profile::UseFile(path);
        EXPECT_EQ(Profile::GetString(site, notes), QStringLiteral("short"));
        for (int i = 0; i < 40; ++i)
            EXPECT_EQ(Profile::GetString(site, QStringLiteral("Entry %1").arg(i)),
                      QString(40, QLatin1Char('x')));
    }
    Profile::UseFile(previous);
}

// A start holds its writes: they are read at once, and reach the file in one write when let go.
TEST(Profile, HeldWritesAreReadAtOnceAndWrittenInOneGo)
{
    const QString previous = Profile::StorePath();
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/p.ini");
    Profile::UseFile(path);
    const QString style = QStringLiteral("Graph Style");
    const QString comms = QStringLiteral("Communications");
    const auto writes = Profile::FileWrites();
    // Taken before holding: held writes must raise Revision even though nothing reaches the file.
    const auto revision = Profile::Revision();

    Profile::HoldWrites();
    ASSERT_TRUE(Profile::WriteBinary(style, QStringLiteral("Trace Range Type"), QByteArray()));
    ASSERT_TRUE(Profile::WriteInt(style, QStringLiteral("Graph Registry Version"), 0));
    // The second held write of the same key replaces the first, so the later read gives 1.
    ASSERT_TRUE(Profile::WriteInt(style, QStringLiteral("Graph Registry Version"), 1));
    ASSERT_TRUE(Profile::WriteString(comms, QStringLiteral("Port"), QStringLiteral("/dev/ttyUSB0")));
    EXPECT_EQ(Profile::FileWrites(), writes);
    // The path is new in a fresh temporary folder, so its absence shows that no held write touched
    // the disk.
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_GT(Profile::Revision(), revision) << "a cached reader must see the held values";
    QByteArray binary("x");
    ASSERT_TRUE(Profile::GetBinary(style, QStringLiteral("Trace Range Type"), binary));
    EXPECT_TRUE(binary.isEmpty());
    EXPECT_EQ(Profile::GetInt(style, QStringLiteral("Graph Registry Version"), 0), 1);
    EXPECT_EQ(Profile::GetString(comms, QStringLiteral("Port")), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_TRUE(Profile::Contains(comms, QStringLiteral("Port")));
    QStringList entries = Profile::Entries(style);
    // Sorted because Entries promises no order; only the set of keys is checked.
    entries.sort();
    EXPECT_EQ(entries,
              (QStringList{QStringLiteral("Graph Registry Version"), QStringLiteral("Trace Range Type")}));

    // Four held writes end in one file write: FileWrites grows by exactly 1.
    EXPECT_TRUE(Profile::WriteHeld());
    EXPECT_EQ(Profile::FileWrites(), writes + 1);
    // With nothing pending WriteHeld still returns true and does not touch the file.
    EXPECT_TRUE(Profile::WriteHeld()) << "nothing left to write";
    EXPECT_EQ(Profile::FileWrites(), writes + 1);
    // Read back from the file.
    Profile::UseFile(dir.path() + QStringLiteral("/other.ini"));
    Profile::UseFile(path);
    EXPECT_EQ(Profile::GetInt(style, QStringLiteral("Graph Registry Version"), 0), 1);
    binary = "x";
    ASSERT_TRUE(Profile::GetBinary(style, QStringLiteral("Trace Range Type"), binary));
    EXPECT_TRUE(binary.isEmpty());
    EXPECT_EQ(Profile::GetString(comms, QStringLiteral("Port")), QStringLiteral("/dev/ttyUSB0"));

    // Let go, writes go to the file one by one again.
    const auto after = Profile::FileWrites();
    // After WriteHeld each write goes to the file again, one file write per call.
    ASSERT_TRUE(Profile::WriteInt(comms, QStringLiteral("Auto Connect"), 0));
    EXPECT_EQ(Profile::FileWrites(), after + 1);
    Profile::UseFile(previous);
}

// What else reaches the file while writes are held takes them with it: a removal, another profile
// file; a full disk refuses them as it refuses a single write.
TEST(Profile, HeldWritesGoWithARemovalAnotherFileOrAreRefusedByAFullDisk)
{
    // Three ways held writes reach the file, or are refused, other than a plain WriteHeld.
    const QString previous = Profile::StorePath();
    const QString s = QStringLiteral("Held");
    enum class Then
    {
        Remove,
        UseOtherFile,
        FullDisk
    };
    for (const Then then : {Then::Remove, Then::UseOtherFile, Then::FullDisk}) {
        SCOPED_TRACE(int(then));
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/p.ini");
        Profile::UseFile(path);
        // Written before holding, so the file exists and before holds the Stored entry.
        ASSERT_TRUE(Profile::WriteString(s, QStringLiteral("Stored"), QStringLiteral("before")));
        const QByteArray before = fileBytes(path);
        const auto writes = Profile::FileWrites();
        const auto failures = Profile::WriteFailures();
        Profile::HoldWrites();
        // The 2000-character value makes the held profile larger than before.size() plus 100
        // bytes, which the FullDisk case needs.
        ASSERT_TRUE(Profile::WriteString(s, QStringLiteral("Kept"), QString(2000, QLatin1Char('k'))));
        ASSERT_TRUE(Profile::WriteString(s, QStringLiteral("Gone"), QStringLiteral("g")));
        switch (then) {
        case Then::Remove:
            // DeleteEntry writes the held entries together with the removal in one file write;
            // after a reread Kept is on disk and Gone is not.
            EXPECT_TRUE(Profile::DeleteEntry(s, QStringLiteral("Gone")));
            EXPECT_EQ(Profile::FileWrites(), writes + 1);
            Profile::UseFile(dir.path() + QStringLiteral("/other.ini"));
            Profile::UseFile(path);
            EXPECT_EQ(Profile::GetString(s, QStringLiteral("Kept")), QString(2000, QLatin1Char('k')));
            EXPECT_FALSE(Profile::Contains(s, QStringLiteral("Gone")));
            break;
        case Then::UseOtherFile:
            // Changing file writes the held entries to the old file first (one more file write)
            // and does not carry them into the new file.
            Profile::UseFile(dir.path() + QStringLiteral("/other.ini"));
            EXPECT_EQ(Profile::FileWrites(), writes + 1);
            EXPECT_FALSE(Profile::Contains(s, QStringLiteral("Kept"))) << "held writes follow no file change";
            Profile::UseFile(path);
            EXPECT_EQ(Profile::GetString(s, QStringLiteral("Gone")), QStringLiteral("g"));
            break;
        case Then::FullDisk:
            // Flushing under a limit of the old size plus 100 bytes fails, counts one failure and
            // leaves the stored file byte-for-byte as it was.
            EXPECT_FALSE(WithFileSizeLimit(rlim_t(before.size() + 100), [] { return Profile::WriteHeld(); }));
            EXPECT_EQ(Profile::WriteFailures(), failures + 1);
            EXPECT_EQ(fileBytes(path), before);
            EXPECT_EQ(Profile::GetString(s, QStringLiteral("Stored")), QStringLiteral("before"));
            break;
        }
        // Called in every round so no held writes carry into the next round or test; after the
        // FullDisk refusal this is a retry without a size limit.
        Profile::WriteHeld();
    }
    Profile::UseFile(previous);
}

// HoldsEntries is true when the text has at least the expected number of "key=value" lines and
// none is cut, so the last case with three entries against two expected still counts as whole.
TEST(IniFileCheck, AFileHoldsItsEntriesOnlyWhenNoLineIsMissingOrCut)
{
    struct Case
    {
        const char* text;
        qsizetype entries;
        bool whole;
    };
    // A value may contain "=" (B=x=y is one entry) or be empty (C=); a section header alone is no
    // entry, and a final line without its newline counts as cut, as in "B=x" against 2.
    const Case cases[] = {
        {"", 0, true},
        {"", 1, false},
        {"[Site]\nA=1\nB=x=y\n", 2, true},
        {"[Site]\nA=1\nB=x=y\n[Other]\nC=\n", 3, true},
        {"[Site]\nA=1\nB=x=y\n", 3, false}, // a whole line lost at the cut
        {"[Site]\nA=1\nB=x", 2, false},     // the last line cut
        {"[Site]\nA=1\n", 1, true},
        {"[Site]\n", 1, false},
        {"[Site]\nA=1\nB=2\nC=3\n", 2, true}, // another program's entry added
    };
    for (const Case& c : cases)
        EXPECT_EQ(IniFileCheck::HoldsEntries(QByteArray(c.text), c.entries), c.whole) << c.text;
}
