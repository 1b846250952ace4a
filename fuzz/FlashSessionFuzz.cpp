// The 5400 and K7/Tlm/NX session parsers on a session container (the "PARAMS" download and the
// "SESSION" blocks the worker cuts from the log memory), run synchronously as the worker runs them;
// every "Event Block Error" question is answered, once with Yes and once with No.
#include <boost/shared_ptr.hpp>

#include "data/model/Session.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const boost::shared_ptr<QByteArray> container(new QByteArray(fuzz::Bytes(data, size)));
    const QByteArray given = *container;
    for (const Prompt::Answer answer : {Prompt::Answer::Yes, Prompt::Answer::No}) {
        const fuzz::FixedPrompt prompt(answer);
        for (int index = 0; index < 2; ++index) {
            Session s5400(1, QStringLiteral("Fuzz"), 0);
            s5400.ParseImage5400(container, index);
            Session k7(1, QStringLiteral("Fuzz"), 0);
            k7.ParseImageK7(container, index);
        }
    }
    FUZZ_CHECK(*container == given); // the parsers only read what they are given
    return 0;
}
