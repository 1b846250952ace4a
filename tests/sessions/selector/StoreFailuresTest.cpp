// What a store pass tells of the sessions it could not store: the first failure at once, the others
// counted into one text of how many, where, and which downloaded log files still hold them.
#include <gtest/gtest.h>

#include "sessions/rules/StoreFailures.h"

TEST(StoreFailures, OnlyTheFirstIsToldAtOnceAndTheOthersMakeOneText)
{
    const QString a = QStringLiteral("/d/qrg/"), b = QStringLiteral("/e/chosen/");
    const QString qa = QStringLiteral("/d/qel/a.qel"), qb = QStringLiteral("/d/qel/b.qel");
    const struct
    {
        const char* name;
        std::vector<std::pair<QString, QString>> failures; // folder, log file
        bool held;                                         // the log files are on disk
        QStringList text;
    } cases[] = {
        {"none", {}, true, {}},
        {"one", {{a, qa}}, true, {}},
        {"two", {{a, qa}, {a, qa}}, true,
         {QStringLiteral("1 more session could not be saved in"), a,
          QStringLiteral("The downloaded log file still holds it:"), qa}},
        {"three", {{a, qa}, {a, qa}, {a, qa}}, true,
         {QStringLiteral("2 more sessions could not be saved in"), a,
          QStringLiteral("The downloaded log file still holds them:"), qa}},
        {"log file not on disk", {{a, qa}, {a, qa}, {a, qa}}, false,
         {QStringLiteral("2 more sessions could not be saved in"), a}},
        {"a later one without a log file", {{a, qa}, {a, qa}, {a, QString()}}, true,
         {QStringLiteral("2 more sessions could not be saved in"), a}},
        {"the first one's log file is not named", {{a, qa}, {a, qb}, {a, qb}}, true,
         {QStringLiteral("2 more sessions could not be saved in"), a,
          QStringLiteral("The downloaded log file still holds them:"), qb}},
        {"two folders, two logs", {{a, qa}, {a, qa}, {b, qb}, {a, qa}, {b, qb}}, true,
         {QStringLiteral("4 more sessions could not be saved in"), a, b,
          QStringLiteral("The downloaded log files still hold them:"), qa, qb}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StoreFailures failures;
        for (std::size_t i = 0; i < c.failures.size(); ++i)
            EXPECT_EQ(failures.Add(c.failures[i].first, c.failures[i].second), i == 0) << i;
        EXPECT_EQ(failures.More(), std::max(0, int(c.failures.size()) - 1));
        const QString text = failures.Text(c.held);
        EXPECT_EQ(text.isEmpty() ? QStringList() : text.split(QStringLiteral("\r\n")), c.text);
    }
}
