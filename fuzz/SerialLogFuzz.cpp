// The log images of the serial loggers through their entry points (Log::ProcessImageTypeA,
// ProcessImageTypeBCD, ProcessImage5300), each worker run to its end on this thread: the entry
// points' checks, the ring cutting and every session parse. The caller's image is never changed.
// The seeds leave out the erased memory the entry points pad back, so inputs stay at the sizes the
// readers need (a few KB instead of 64 KB).
#include "data/logs/Log.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The first byte chooses the family (bits 0-1) and the session flag byte (bit 2); the rest is the
    // image as downloaded.
    if (size < 1)
        return 0;
    const fuzz::FixedPrompt prompt(Prompt::Answer::Yes);
    const int family = data[0] & 3;
    const int flagByte = (data[0] >> 2) & 1;
    const ImagePtr image(new QByteArray(fuzz::Bytes(data + 1, size - 1)));
    const QByteArray given = *image;
    LogPtr log(new Log(QStringLiteral("Fuzz"), QStringLiteral("fuzz.qel"), 0));
    log->SetSynchronous(true);
    if (family == 0)
        log->ProcessImageTypeA(nullptr, image, flagByte);
    else if (family == 1)
        log->ProcessImageTypeBCD(nullptr, image, flagByte);
    else
        log->ProcessImage5300(nullptr, image, flagByte);
    FUZZ_CHECK(*image == given);
    for (int i = 1; i <= log->GetSessionCount(); ++i)
        FUZZ_CHECK(log->GetSession(i) != nullptr);
    return 0;
}
