// The listing parsers: MLSD facts and the Unix and DOS forms of LIST.
#include <gtest/gtest.h>

#include <QTimeZone>

#include "platform/ftp/FtpListParse.h"

namespace {

// Builds a UTC date-time; hour, minute and second default to zero.
QDateTime utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
}

// entry false means the parser returns nothing for the line; size -1 stands for a listing that
// gives no size, as for folders.
struct Case
{
    const char* line;
    bool entry;
    const char* name;
    bool folder;
    qint64 size;
    QDateTime modified;
};

// Stops at the presence check, so an expected empty result is not compared field by field.
void expectCase(const Case& c, const std::optional<FtpEntry>& e)
{
    SCOPED_TRACE(c.line);
    ASSERT_EQ(e.has_value(), c.entry);
    if (!e)
        return;
    EXPECT_EQ(e->name, QString::fromUtf8(c.name));
    EXPECT_EQ(e->isFolder, c.folder);
    EXPECT_EQ(e->size, c.size);
    EXPECT_EQ(e->modified, c.modified);
}

TEST(FtpListParse, MlsdFacts)
{
    const Case cases[] = {
        {"modify=20240305140709;perm=r;size=1000;type=file;unique=1; UNIT7_0305.log", true, "UNIT7_0305.log",
         false, 1000, utc(2024, 3, 5, 14, 7, 9)},
        {"type=dir;modify=20240101000000; UNIT7", true, "UNIT7", true, -1, utc(2024, 1, 1)},
        {"Type=DIR;Modify=20240101000000.123; U8", true, "U8", true, -1, utc(2024, 1, 1)},
        // The name after the first blank is kept whole: blanks, ";" and "=" included.
        {"type=file;size=5; a b;c=d.log", true, "a b;c=d.log", false, 5, QDateTime()},
        {"type=cdir; .", false, "", false, 0, {}},
        {"type=pdir; ..", false, "", false, 0, {}},
        {"type=file;size=1;", false, "", false, 0, {}},
        {"", false, "", false, 0, {}},
    };
    for (const Case& c : cases)
        expectCase(c, FtpListParse::ParseMlsdLine(QString::fromUtf8(c.line)));
}

TEST(FtpListParse, UnixListing)
{
    // Needed because Unix LIST gives no year for recent dates: Dec 30 would fall after now plus a
    // day, so it is put in 2023.
    const QDateTime now = utc(2024, 3, 10, 12, 0);
    const Case cases[] = {
        {"-rw-r--r--   1 owner    group        1000 Mar 05 14:07 UNIT7.log", true, "UNIT7.log", false, 1000,
         utc(2024, 3, 5, 14, 7)},
        {"drwxr-xr-x   2 owner    group        4096 Jan 02  2023 UNIT7", true, "UNIT7", true, 4096,
         utc(2023, 1, 2)},
        // A date later than now (plus a day) without a year belongs to last year.
        {"-rw-r--r--   1 owner    group          12 Dec 30 23:59 old.log", true, "old.log", false, 12,
         utc(2023, 12, 30, 23, 59)},
        // No group column; a name with blanks.
        {"-rw-r--r--   1 owner  77 Mar 01 09:00 site data.log", true, "site data.log", false, 77,
         utc(2024, 3, 1, 9, 0)},
        {"lrwxrwxrwx   1 owner    group           9 Mar 01 09:00 latest.log -> a.log", true, "latest.log",
         false, 9, utc(2024, 3, 1, 9, 0)},
        {"drwxr-xr-x   2 owner    group        4096 Mar 01 09:00 ..", false, "", false, 0, {}},
        {"total 12", false, "", false, 0, {}},
        {"-rw-r--r-- garbage", false, "", false, 0, {}},
    };
    for (const Case& c : cases)
        expectCase(c, FtpListParse::ParseListLine(QString::fromUtf8(c.line), now));
}

TEST(FtpListParse, DosListing)
{
    // DOS dates are month-day-year: "24" means 2024, and a four-digit year such as 1999 is read as
    // it stands.
    const QDateTime now = utc(2024, 3, 10);
    const Case cases[] = {
        {"03-05-24  02:07PM                 1000 UNIT7.log", true, "UNIT7.log", false, 1000,
         utc(2024, 3, 5, 14, 7)},
        {"01-02-23  12:05AM       <DIR>          UNIT7", true, "UNIT7", true, -1, utc(2023, 1, 2, 0, 5)},
        {"12-31-1999  12:30PM  5 y2k file.cfg", true, "y2k file.cfg", false, 5, utc(1999, 12, 31, 12, 30)},
        {"03-05-24  13:07                 1 h24.log", true, "h24.log", false, 1, utc(2024, 3, 5, 13, 7)},
        {"03-05-24  13:07PM               1 bad.log", false, "", false, 0, {}},
        {"03-05  10:00AM   1 x", false, "", false, 0, {}},
    };
    for (const Case& c : cases)
        expectCase(c, FtpListParse::ParseListLine(QString::fromUtf8(c.line), now));
}

TEST(FtpListParse, WholeReplyKeepsServerOrderAndUtf8Names)
{
    // Lines end in CRLF or in LF alone; the "." entry is dropped, names are decoded as UTF-8 and
    // the server's order is kept.
    const QByteArray reply = "type=file;size=1; b.log\r\n"
                             "type=cdir; .\r\n"
                             "type=file;size=2; \xc3\xa9t\xc3\xa9.log\r\n"
                             "type=dir; A\n";
    const auto entries = FtpListParse::ParseMlsd(reply);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, QStringLiteral("b.log"));
    EXPECT_EQ(entries[1].name, QString::fromUtf8("\xc3\xa9t\xc3\xa9.log"));
    EXPECT_TRUE(entries[2].isFolder);
}

} // namespace
