// The graph state saved with a session file: the graph data container (trace, options, linearisation
// and T90 blocks) read over the profile's defaults, each block reader alone with its read-then-write
// round trip, and the labels block of the older archive form.
#include <QDir>

#include "fuzz/FuzzSupport.h"
#include "graph/records/GraphState.h"
#include "graph/records/LegacyLabels.h"
#include "platform/Profile.h"

namespace {

constexpr int kTraces = 3;

GraphState NewState()
{
    GraphState state;
    for (int i = 0; i < kTraces; ++i) {
        state.traces.push_back(std::make_unique<GraphTrace>());
        state.traces.back()->gasIndex = i; // as the view makes them: one per gas, in gas order
    }
    return state;
}

// A block that read is written back; what is written reads back to the same bytes.
template <typename Read, typename Write> void RoundTrip(const QByteArray& block, Read read, Write write)
{
    GraphState state = NewState();
    if (!read(state, block))
        return;
    const QByteArray written = write(state);
    GraphState again = NewState();
    FUZZ_CHECK(read(again, written));
    FUZZ_CHECK(write(again) == written);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The defaults come from a profile of the run's own (never the user's).
    Profile::UseFile(QDir::tempPath() + QStringLiteral("/trelvix-fuzz-graph-state.ini"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The first byte chooses the reader: 0 the whole graph data, 1 options, 2 a trace, 3 linearisation,
    // 4 T90, else the older labels block.
    if (size < 1)
        return 0;
    const QByteArray bytes = fuzz::Bytes(data + 1, size - 1);
    using namespace graphstate;
    switch (data[0] % 6) {
    case 0: {
        GraphSessionInfo info;
        info.deviceCode = 139;
        static const QByteArray defaults = [&info] {
            GraphState state = NewState();
            LoadGraphData(state, {}, info);
            return SaveGraphData(state);
        }();
        GraphState state = NewState();
        if (!LoadGraphData(state, bytes, info)) {
            FUZZ_CHECK(SaveGraphData(state) == defaults); // refused: the defaults stay
            break;
        }
        const QByteArray saved = SaveGraphData(state);
        GraphState again = NewState();
        FUZZ_CHECK(LoadGraphData(again, saved, info));
        FUZZ_CHECK(SaveGraphData(again) == saved);
        break;
    }
    case 1:
        RoundTrip(bytes, ReadOptionsBlock, WriteOptionsBlock);
        break;
    case 2:
        RoundTrip(
            bytes, [](GraphState& s, const QByteArray& b) { return ReadTraceBlock(s, 1, b); },
            [](const GraphState& s) { return WriteTraceBlock(s, 1); });
        break;
    case 3:
        RoundTrip(bytes, ReadLinearParamsBlock, WriteLinearParamsBlock);
        break;
    case 4:
        RoundTrip(bytes, ReadT90Block, WriteT90Block);
        break;
    default:
        for (const LegacyLabel& label : legacylabels::Parse(bytes))
            FUZZ_CHECK(label.text.size() * 2 < legacylabels::kMaxTextBytes);
        break;
    }
    return 0;
}
