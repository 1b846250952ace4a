#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/Paths.h"

namespace {

// Permission bits of `path` (-1 when it does not exist).
int modeOf(const QString& path)
{
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

// Sets an environment variable for one scope and puts the old value back.
class EnvOverride
{
public:
    EnvOverride(const char* name, const QByteArray& value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~EnvOverride()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

} // namespace

TEST(Paths, PrivateFoldersAreCreatedForTheOwnerOnly)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString nested = root.path() + "/a/b/private";
    EXPECT_TRUE(Paths::EnsurePrivateFolder(nested));
    EXPECT_EQ(modeOf(nested), 0700);

    // An existing folder open to others is tightened.
    const QString open = root.path() + "/open";
    ASSERT_TRUE(QDir().mkpath(open));
    ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0755), 0);
    EXPECT_TRUE(Paths::EnsurePrivateFolder(open));
    EXPECT_EQ(modeOf(open), 0700);

    // A file in the way, or no path at all, is a failure, not a crash.
    QFile file(root.path() + "/file");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_FALSE(Paths::EnsurePrivateFolder(file.fileName()));
    EXPECT_FALSE(Paths::EnsurePrivateFolder({}));
}

TEST(Paths, EnvironmentOverridesTempAndDataFolders)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    {
        EnvOverride temp("TRELVIX_TEMP_DIR", (root.path() + "/t/../temp").toUtf8());
        EnvOverride data("TRELVIX_DATA_DIR", (root.path() + "/data/").toUtf8());
        EXPECT_EQ(Paths::TempFolder(), root.path() + "/temp");
        EXPECT_EQ(Paths::DataFolder(), root.path() + "/data");
        EXPECT_EQ(modeOf(root.path() + "/temp"), 0700);
        EXPECT_EQ(modeOf(root.path() + "/data"), 0700);
    }
    EXPECT_NE(Paths::TempFolder(), root.path() + "/temp") << "the override ends with its scope";
}

TEST(Paths, InstallFolderAndVersionFollowTheOverride)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    EnvOverride install("TRELVIX_INSTALL_DIR", (root.path() + "/share/./trelvix").toUtf8());
    EXPECT_EQ(Paths::InstallFolder(), root.path() + "/share/trelvix");

    // Without version.txt the built version is used; with it, its first line.
    const QString built = Paths::Version();
    EXPECT_FALSE(built.isEmpty());
    ASSERT_TRUE(QDir().mkpath(root.path() + "/share/trelvix"));
    QFile v(root.path() + "/share/trelvix/version.txt");
    ASSERT_TRUE(v.open(QIODevice::WriteOnly));
    v.write("  7.2.1 \nsecond line\n");
    v.close();
    EXPECT_EQ(Paths::Version(), "7.2.1");
}
