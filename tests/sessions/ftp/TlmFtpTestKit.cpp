/*
 * Fills the test server with the unit folders the browser tests list, pins local time, and makes a
 * byte pattern whose 256-byte blocks differ.
 */
#include "tests/sessions/ftp/TlmFtpTestKit.h"

#include <ctime>

namespace TlmFtpTestKit {

void PinTimeZone()
{
    qputenv("TZ", "EET-2");
    tzset();
}

QByteArray Pattern(int size)
{
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char((i * 13 + i / 256) & 0xff);
    return b;
}

void BuildUnits(FtpTestServer& server)
{
    // 12:07 UTC shows as 14:07 in the pinned zone.
    const QDateTime march5(QDate(2024, 3, 5), QTime(12, 7), Qt::UTC);
    server.Put("UNIT7/UNIT7_0305.log", Pattern(1000), march5);
    server.Put("UNIT7/UNIT7_0306.LOG", Pattern(200), march5.addDays(1));
    server.Put("UNIT7/UNIT7.cfg", "current configuration");
    server.Put("UNIT7/2024_03_01_10_15_00_UNIT7.cfg", "dated copy");
    // The explicit length of 23 keeps the embedded NUL byte.
    server.Put("UNIT7/LOG.TXT", QByteArray("first line\nsecond\0line\n", 23));
    server.Put("UNIT7/modem.txt", "modem log\n");
    server.Put("UNIT7/notes.dat", "not listed");
    server.MakeFolder("UNIT7/deeper");
    server.Put("UNIT8/UNIT8_0101.log", Pattern(300));
    server.Put("readme.txt", "a plain file at the root");
}

} // namespace TlmFtpTestKit
