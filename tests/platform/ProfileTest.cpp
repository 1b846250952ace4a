#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/Profile.h"

TEST(Profile, DefaultsAtEveryReadAndTypedRoundTrips)
{
    const QString s = QStringLiteral("ProfileTest");
    EXPECT_EQ(Profile::GetInt(s, QStringLiteral("Missing"), 9999), 9999);
    EXPECT_EQ(Profile::GetString(s, QStringLiteral("Missing"), QStringLiteral("dflt")),
              QStringLiteral("dflt"));
    ASSERT_TRUE(Profile::WriteInt(s, QStringLiteral("Int"), -17));
    ASSERT_TRUE(Profile::WriteString(s, QStringLiteral("Text"), QStringLiteral("Grüße, a=b;c")));
    EXPECT_EQ(Profile::GetInt(s, QStringLiteral("Int"), 0), -17);
    EXPECT_EQ(Profile::GetString(s, QStringLiteral("Text")), QStringLiteral("Grüße, a=b;c"));
    EXPECT_EQ(Profile::GetInt(s, QStringLiteral("Text"), 5), 5) << "a non-number reads as the default";
}

TEST(Profile, BinaryEntriesKeepZeroLengthValuesDistinctFromMissing)
{
    const QString s = QStringLiteral("Graph Style");
    QByteArray out("x");
    EXPECT_FALSE(Profile::GetBinary(s, QStringLiteral("Trace Range Type"), out));
    ASSERT_TRUE(Profile::WriteBinary(s, QStringLiteral("Trace Range Type"), QByteArray()));
    ASSERT_TRUE(Profile::GetBinary(s, QStringLiteral("Trace Range Type"), out));
    EXPECT_TRUE(out.isEmpty());
    const QByteArray blob("\x00\x01\xFF\x7F", 4);
    ASSERT_TRUE(Profile::WriteBinary(s, QStringLiteral("Blob"), blob));
    EXPECT_EQ(Profile::GetBinary(s, QStringLiteral("Blob")), blob);
}

TEST(Profile, ValuesSurviveReopeningTheStore)
{
    QTemporaryDir dir;
    const QString previous = Profile::StorePath();
    Profile::UseFile(dir.path() + "/p.ini");
    Profile::WriteInt(QStringLiteral("Communications"), QStringLiteral("Quorel Type"), 3);
    Profile::UseFile(dir.path() + "/other.ini");
    EXPECT_EQ(Profile::GetInt(QStringLiteral("Communications"), QStringLiteral("Quorel Type"), 2), 2);
    Profile::UseFile(dir.path() + "/p.ini");
    EXPECT_EQ(Profile::GetInt(QStringLiteral("Communications"), QStringLiteral("Quorel Type"), 2), 3);
    Profile::UseFile(previous);
}
