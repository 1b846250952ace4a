#pragma once
// Runs the current test as an ordinary user, so that a folder without write permission really refuses
// writes (root writes anywhere). As root, RerunAsOrdinaryUser starts this test program again for the
// current test only, as user and group 65534 with `env` added to the environment, waits for it and
// reports its failures; it returns true, and the caller returns at once. In that child, or when the
// test does not run as root in the first place, it returns false and the caller runs the test body.
#include <grp.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

inline constexpr const char* kOrdinaryUserChild = "TRELVIX_TEST_ORDINARY_USER";
inline constexpr uid_t kOrdinaryUserId = 65534;

// True in the child started by RerunAsOrdinaryUser.
inline bool IsOrdinaryUserChild()
{
    return qEnvironmentVariable(kOrdinaryUserChild) == QStringLiteral("1");
}

inline bool RerunAsOrdinaryUser(const QProcessEnvironment& env = {})
{
    if (::geteuid() != 0 || IsOrdinaryUserChild())
        return false;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcess child;
    QProcessEnvironment all = QProcessEnvironment::systemEnvironment();
    for (const QString& key : env.keys())
        all.insert(key, env.value(key));
    all.insert(QString::fromLatin1(kOrdinaryUserChild), QStringLiteral("1"));
    all.insert(QStringLiteral("HOME"), QStringLiteral("/tmp"));
    all.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    child.setProcessEnvironment(all);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.setChildProcessModifier([] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kOrdinaryUserId) != 0 || ::setuid(kOrdinaryUserId) != 0)
            ::_exit(127);
    });
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=%1.%2")
                     .arg(QString::fromLatin1(test->test_suite_name()), QString::fromLatin1(test->name()))});
    const bool done = child.waitForFinished(120000);
    const QByteArray output = child.readAll();
    EXPECT_TRUE(done) << "the run as an ordinary user did not end";
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.constData();
    EXPECT_EQ(child.exitCode(), 0) << output.constData();
    // A filter that matched nothing would pass without testing anything.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.constData();
    return true;
}
