// Session::ReadContainer with every layout kind: a refused container leaves the session unchanged; an
// accepted one is written back (kind 2) to bytes that read again into the same bytes.
#include "data/model/Session.h"
#include "fuzz/FuzzSupport.h"

namespace {

QByteArray Written(const Session& s)
{
    QByteArray out;
    FUZZ_CHECK(s.WriteContainer(out));
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray in = fuzz::Bytes(data, size);
    for (int kind = 0; kind <= 2; ++kind) {
        Session session(0, QString(), 0);
        const QByteArray before = Written(session);
        if (!session.ReadContainer(in, kind)) {
            FUZZ_CHECK(Written(session) == before);
            continue;
        }
        const QByteArray once = Written(session);
        Session again(0, QString(), 0);
        FUZZ_CHECK(again.ReadContainer(once, 2));
        FUZZ_CHECK(Written(again) == once);
    }
    return 0;
}
