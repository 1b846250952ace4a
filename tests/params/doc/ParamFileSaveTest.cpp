// Saving parameter files: written whole or not at all, and files that carry a unit's passwords are
// readable by their owner only.

#include <csignal>
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "params/core/UserParamFile.h"

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Limits the size of any file this process writes, so a write fails part of the way through.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int);
};

} // namespace

TEST(ParamFileSave, WritesAndReadsBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("unit.cfg");
    const QByteArray bytes = QByteArray(4098, 'p');
    ASSERT_TRUE(UserParamFile::SaveFile(path, bytes, false));
    QByteArray read;
    ASSERT_TRUE(UserParamFile::LoadFile(path, read));
    EXPECT_EQ(read, bytes);
    QString error;
    EXPECT_FALSE(UserParamFile::LoadFile(dir.filePath("missing.cfg"), read, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(read, bytes);
}

TEST(ParamFileSave, FilesWithPasswordsAreForTheirOwnerOnly)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("tlm.fcf");
    ASSERT_TRUE(UserParamFile::SaveFile(path, "secret", true));
    EXPECT_EQ(QFileInfo(path).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                               QFileDevice::WriteGroup | QFileDevice::WriteOther),
              QFileDevice::Permissions());
    // Saving over a file that others could read takes the owner-only mode too.
    const QString open = dir.filePath("open.fcf");
    ASSERT_TRUE(UserParamFile::SaveFile(open, "plain", false));
    QFile(open).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    ASSERT_TRUE(UserParamFile::SaveFile(open, "secret", true));
    EXPECT_FALSE(QFileInfo(open).permissions() & QFileDevice::ReadOther);
    EXPECT_EQ(ReadAll(open), "secret");
}

TEST(ParamFileSave, ASaveThatFailsHalfWayLeavesTheOldFileWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("unit.cfg");
    const QByteArray old = QByteArray(86, 'o');
    ASSERT_TRUE(UserParamFile::SaveFile(path, old, false));
    QString error;
    {
        FileSizeLimit limit(1000);
        EXPECT_FALSE(UserParamFile::SaveFile(path, QByteArray(4098, 'n'), false, &error));
    }
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(ReadAll(path), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"unit.cfg"}); // no temporary left
    EXPECT_FALSE(UserParamFile::SaveFile(dir.filePath("no/such/folder.cfg"), old, false));
}
