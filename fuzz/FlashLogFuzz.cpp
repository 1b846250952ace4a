// The 5400 and K7/Tlm/NX log downloads through their entry points (Log::ProcessImage5400,
// ProcessImageK7), the worker run on this thread: the download container's check, the cutting of the
// log memory into sessions and every session parse, every question answered with the Yes or No the
// first input byte chooses. The caller's download is never changed.
#include "data/logs/Log.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The first byte chooses the family (bit 0) and the answer (bit 1); the rest is the download.
    if (size < 1)
        return 0;
    const bool k7 = data[0] & 1;
    const fuzz::FixedPrompt prompt((data[0] & 2) ? Prompt::Answer::No : Prompt::Answer::Yes);
    const ImagePtr image(new QByteArray(fuzz::Bytes(data + 1, size - 1)));
    const QByteArray given = *image;
    LogPtr log(new Log(QStringLiteral("Fuzz"), QStringLiteral("fuzz.qel"), 0));
    log->SetSynchronous(true);
    if (k7)
        log->ProcessImageK7(nullptr, image);
    else
        log->ProcessImage5400(nullptr, image);
    FUZZ_CHECK(*image == given);
    for (int i = 1; i <= log->GetSessionCount(); ++i)
        FUZZ_CHECK(log->GetSession(i) != nullptr);
    return 0;
}
