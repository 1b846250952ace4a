// The four-entry recent-file list.
#include <gtest/gtest.h>

#include "app/RecentFiles.h"
#include "platform/Profile.h"

namespace {
// Builds a four-entry list from Latin-1 strings; an empty string marks an unused entry, as the
// cases below rely on.
recent::List list(const char* a, const char* b, const char* c, const char* d)
{
    return {QString::fromLatin1(a), QString::fromLatin1(b), QString::fromLatin1(c), QString::fromLatin1(d)};
}
} // namespace

TEST(RecentFiles, AddRules)
{
    struct Case
    {
        const char* name;
        recent::List before;
        const char* path;
        recent::List after;
    };
    // Traced rules: adding "D" to A,"",C,"" fills index 1 and leaves C in place; adding "E" to a
    // full list puts E first and drops D; a path already listed, first or last, leaves the list
    // unchanged; and "A.qrg" is added beside "a.qrg" because the match is case-sensitive.
    const std::vector<Case> cases = {
        {"fills the first empty entry", list("A", "", "C", ""), "D", list("A", "D", "C", "")},
        {"full list moves down", list("A", "B", "C", "D"), "E", list("E", "A", "B", "C")},
        {"listed path stays first", list("A", "B", "C", "D"), "A", list("A", "B", "C", "D")},
        {"listed path stays last", list("A", "B", "C", "D"), "D", list("A", "B", "C", "D")},
        {"empty list", list("", "", "", ""), "A", list("A", "", "", "")},
        {"comparison is exact", list("a.qrg", "", "", ""), "A.qrg", list("a.qrg", "A.qrg", "", "")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(recent::Added(c.before, QString::fromLatin1(c.path)), c.after) << c.name;
}

// Add goes through the profile: "Recent File 1" in the "File" section holds the newest path and
// "Recent File 4" the oldest one kept, and Read returns them in that order.
TEST(RecentFiles, StoredInTheProfile)
{
    recent::Write(list("A", "B", "C", "D"));
    recent::Add(QStringLiteral("E"));
    EXPECT_EQ(Profile::GetString(QStringLiteral("File"), QStringLiteral("Recent File 1")),
              QStringLiteral("E"));
    EXPECT_EQ(Profile::GetString(QStringLiteral("File"), QStringLiteral("Recent File 4")),
              QStringLiteral("C"));
    EXPECT_EQ(recent::Read(), list("E", "A", "B", "C"));
}
