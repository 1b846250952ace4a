// The telemetry FTP folder listings: MLSD replies and both LIST forms (Unix and DOS), whole replies
// and single lines. No entry is "." or ".." or has an empty name; a size is never below -1; a name the
// browser takes as a local file name as it stands names no other folder.
#include "fuzz/FuzzSupport.h"
#include "platform/ftp/FtpListParse.h"
#include "sessions/TlmFtpRules.h"

namespace {

void CheckEntries(const std::vector<FtpEntry>& entries)
{
    for (const FtpEntry& e : entries) {
        FUZZ_CHECK(!e.name.isEmpty());
        FUZZ_CHECK(e.name != QLatin1String(".") && e.name != QLatin1String(".."));
        FUZZ_CHECK(e.size >= -1);
        if (TlmFtpRules::IsPlainPathPart(e.name)) {
            FUZZ_CHECK(!e.name.contains(QLatin1Char('/')) && !e.name.contains(QLatin1Char('\\')));
            FUZZ_CHECK(e.name != QLatin1String(".") && e.name != QLatin1String(".."));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The first byte chooses the listing form: even MLSD, odd LIST.
    if (size < 1)
        return 0;
    static const QDateTime now(QDate(2024, 6, 15), QTime(12, 0), Qt::UTC);
    const QByteArray reply = fuzz::Bytes(data + 1, size - 1);
    if (data[0] & 1) {
        CheckEntries(FtpListParse::ParseList(reply, now));
    } else {
        CheckEntries(FtpListParse::ParseMlsd(reply));
    }
    return 0;
}
