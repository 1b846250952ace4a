// The 5400 and K7/Tlm/NX session parsers on a session container (the "PARAMS" download and the
// "SESSION" blocks the worker cuts from the log memory), run synchronously as the worker runs them;
// every "Event Block Error" question is answered with the Yes or No the first input byte chooses.
#include <boost/shared_ptr.hpp>

#include "data/model/Session.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The first byte chooses the family (bit 0), the answer (bit 1) and the session (bit 2); the rest
    // is the session container.
    if (size < 1)
        return 0;
    const bool k7 = data[0] & 1;
    const fuzz::FixedPrompt prompt((data[0] & 2) ? Prompt::Answer::No : Prompt::Answer::Yes);
    const int index = (data[0] >> 2) & 1;
    const boost::shared_ptr<QByteArray> container(new QByteArray(fuzz::Bytes(data + 1, size - 1)));
    const QByteArray given = *container;
    Session session(1, QStringLiteral("Fuzz"), 0);
    if (k7)
        session.ParseImageK7(container, index);
    else
        session.ParseImage5400(container, index);
    FUZZ_CHECK(*container == given); // the parsers only read what they are given
    return 0;
}
