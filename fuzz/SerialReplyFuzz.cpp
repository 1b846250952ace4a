// The reply rules of the Type A-D serial loggers (QuorelRules): the three-digit values of a reply,
// the reply value the download uses, the 'z' end, the clock replies of both families, the serial
// number texts from reply bytes, and the block-flow plan from the size and write-address replies.
#include "comms/serial/QuorelRules.h"
#include "fuzz/FuzzSupport.h"
#include "platform/ByteReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The first byte is an offset for ValueAt; the rest is the reply as gathered.
    if (size < 1)
        return 0;
    const QByteArray reply = fuzz::Bytes(data + 1, size - 1);
    const int offset = int(data[0]) - 8; // a few negative offsets too

    const int value = quorel::ValueAt(reply, offset);
    FUZZ_CHECK(value >= -1 && value <= 999);
    if (value >= 0)
        FUZZ_CHECK(offset >= 0 && offset + 3 <= reply.size());
    const int tail = quorel::TailValue(reply);
    FUZZ_CHECK(tail >= -1 && tail <= 999);
    const int replyValue = quorel::ReplyValue(reply);
    FUZZ_CHECK(replyValue >= 0 && replyValue <= 999);
    if (reply.size() < quorel::kTypeAReplySize)
        FUZZ_CHECK(replyValue == 0);
    FUZZ_CHECK(quorel::EndsWithZ(reply) == (!reply.isEmpty() && reply.back() == 'z'));

    for (const bool typeA : {true, false}) {
        const OleDateTime clock = quorel::ParseClockReply(reply, typeA);
        if (clock.isValid()) {
            // A clock the rules read back is one they can also send.
            int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
            FUZZ_CHECK(clock.fields(y, mo, d, h, mi, s));
            FUZZ_CHECK(mo >= 1 && mo <= 12 && d >= 1 && d <= 31 && h <= 23 && mi <= 59 && s <= 59);
            FUZZ_CHECK(quorel::SetClockCommand(clock, typeA).size() == 25);
        }
    }

    // The serial number and identification bytes come from replies too.
    const ByteReader r(reply);
    if (r.has(0, 6)) {
        bool valid = false;
        const QString a = quorel::TypeASerialText(r.u8At(0), r.u16At(1), r.u16At(3), valid);
        FUZZ_CHECK(!a.isEmpty());
        const QString b =
            quorel::TypeBSerialText(128 + (r.u8At(5) & 15), r.u8At(1), r.u8At(0), r.u16At(2), r.u16At(4));
        FUZZ_CHECK(!b.isEmpty());
    }
    // Size and write address as the download puts them together from two replies each.
    const int sizeWords =
        std::max(0, quorel::ValueAt(reply, 0)) + 256 * std::max(0, quorel::ValueAt(reply, 3));
    const int writeAddress =
        std::max(0, quorel::ValueAt(reply, 6)) + 256 * std::max(0, quorel::ValueAt(reply, 9));
    const quorel::BlockFlowPlan plan = quorel::PlanBlockFlow(sizeWords, writeAddress);
    FUZZ_CHECK(plan.blockCount >= 0 && plan.blockCount <= quorel::kMemoryBlocks);
    FUZZ_CHECK(plan.wholeMemory || plan.blockCount <= quorel::kWholeMemoryAbove);
    return 0;
}
