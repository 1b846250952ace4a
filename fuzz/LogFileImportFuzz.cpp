// The log files a user opens: the ".log" memory-dump file of the Type A to D loggers
// (Session::ImportRawDumpFile) and the 5300 CSV log (Session::ImportCsv5300), each into a fresh
// session. The first byte chooses the reader; the rest is the file.
#include <QBuffer>

#include "data/model/Session.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const fuzz::FixedPrompt prompt(Prompt::Answer::Yes);
    QByteArray bytes = fuzz::Bytes(data + 1, size - 1);
    Session session(1, QStringLiteral("Fuzz"), 0);
    if (data[0] & 1) {
        // The file's bytes one character per byte, as the program reads a CSV log.
        FUZZ_CHECK(session.ImportCsv5300(QString::fromLatin1(bytes)));
    } else {
        QBuffer file(&bytes);
        FUZZ_CHECK(file.open(QIODevice::ReadOnly));
        session.ImportRawDumpFile(file);
    }
    for (int g = 0; g < session.GetGasCount(); ++g)
        FUZZ_CHECK(session.GetGas(g) != nullptr);
    return 0;
}
