// The connection log: UTF-16 LE without a byte-order mark, each entry followed by LF then CR; the
// first write of a run empties the file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/ConnectionLog.h"

namespace {
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

TEST(ConnectionLog, EntryBytes)
{
    EXPECT_EQ(ConnectionLog::EntryBytes(QStringLiteral("Connected")),
              QByteArray::fromHex("43006f006e006e0065006300740065006400") + QByteArray::fromHex("0a000d00"));
    // A character outside Latin-1 keeps both bytes, low first.
    EXPECT_EQ(ConnectionLog::EntryBytes(QString(QChar(0x65E5))), QByteArray::fromHex("e5650a000d00"));
}

TEST(ConnectionLog, FirstWriteEmptiesThenAppends)
{
    QTemporaryDir dir;
    QFile old(dir.path() + QStringLiteral("/communications.log"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("from an earlier run");
    old.close();

    ConnectionLog log(true, dir.path());
    log.Write(QStringLiteral("A"));
    log.Write(QStringLiteral("B"));
    EXPECT_EQ(readAll(log.FilePath()),
              QByteArray::fromHex("41000a000d00") + QByteArray::fromHex("42000a000d00"));

    // A new run (a new log object) starts the file again.
    ConnectionLog next(true, dir.path());
    next.Write(QStringLiteral("C"));
    EXPECT_EQ(readAll(next.FilePath()), QByteArray::fromHex("43000a000d00"));
}

TEST(ConnectionLog, OffWritesNothingAndAMissingFolderDropsTheEntry)
{
    QTemporaryDir dir;
    ConnectionLog off(false, dir.path());
    off.Write(QStringLiteral("A"));
    EXPECT_FALSE(QFile::exists(off.FilePath()));

    ConnectionLog missing(true, dir.path() + QStringLiteral("/no/such/folder"));
    missing.Write(QStringLiteral("A")); // dropped silently
    EXPECT_FALSE(QFile::exists(missing.FilePath()));
}

TEST(ConnectionLog, DefaultFolderIsTheDataFolder)
{
    ConnectionLog log(true);
    EXPECT_TRUE(log.FilePath().startsWith(qEnvironmentVariable("TRELVIX_DATA_DIR")));
    log.Write(QStringLiteral("X"));
    EXPECT_EQ(readAll(log.FilePath()), QByteArray::fromHex("58000a000d00"));
}
