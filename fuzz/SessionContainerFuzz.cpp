// Session::ReadContainer with the layout kind the first input byte chooses: a refused container leaves the
// session unchanged; an accepted one is written back (kind 2) to bytes that read again into the same bytes.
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
    // The first byte chooses the layout kind (0, 1 or 2), the rest is the container.
    if (size < 1)
        return 0;
    const int kind = data[0] % 3;
    const QByteArray in = fuzz::Bytes(data + 1, size - 1);
    Session session(0, QString(), 0);
    const QByteArray before = Written(session);
    if (!session.ReadContainer(in, kind)) {
        FUZZ_CHECK(Written(session) == before);
        return 0;
    }
    const QByteArray once = Written(session);
    Session again(0, QString(), 0);
    FUZZ_CHECK(again.ReadContainer(once, 2));
    FUZZ_CHECK(Written(again) == once);
    return 0;
}
