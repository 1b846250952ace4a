// Session::Serialize reading the older archive form: any input gives true or false (an archive that
// ends early, a later version or a bad magic word are told through the prompt, answered here), never a
// crash or an escaping exception.
#include "data/model/Session.h"
#include "fuzz/FuzzSupport.h"
#include "platform/ArchiveStream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fuzz::FixedPrompt prompt(Prompt::Answer::Ok);
    const QByteArray in = fuzz::Bytes(data, size);
    ArchiveStream archive(in);
    Session session(0, QString(), 5);
    session.Serialize(archive);
    return 0;
}
