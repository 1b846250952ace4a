// The command line: every parameter kept in order, flags without their "-", and the first file name a
// second start hands over.
#include <gtest/gtest.h>

#include "app/CommandLineExt.h"

TEST(CommandLine, EveryParameterIsKept)
{
    CCommandLineExt cmd;
    cmd.ParseCommandLine({"trelvix", "/home/u/a.qrg", "-Embedding", "b.qel", "-"});
    EXPECT_EQ(cmd.Params(), (QStringList{"/home/u/a.qrg", "Embedding", "b.qel", "-"}));
    EXPECT_EQ(cmd.m_nReserved, 0);
}

TEST(CommandLine, FirstFileNameSkipsFlags)
{
    EXPECT_EQ(CCommandLineExt::FirstFileName({"trelvix", "-x", "a.qrg", "b.qrg"}), QStringLiteral("a.qrg"));
    EXPECT_EQ(CCommandLineExt::FirstFileName({"trelvix", "/abs/path.log"}), QStringLiteral("/abs/path.log"));
    EXPECT_EQ(CCommandLineExt::FirstFileName({"trelvix", "-Embedding"}), QString());
    EXPECT_EQ(CCommandLineExt::FirstFileName({"trelvix"}), QString());
}
