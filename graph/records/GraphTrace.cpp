/*
 * Copies, clamps and serialises one trace's state. SaveToBlocks packs the non-event labels, the
 * main fields, the zoom entries up to the current level and the user range into four named blocks
 * of a fresh container, converting names and label texts with the current language's code page.
 * LoadFromBlocks parses such a container and applies each block it finds, so a block that is
 * absent leaves its members untouched. The zoom level is clamped into the 20-entry history
 * wherever it indexes the array. The start offset's validity flag is recomputed whenever the
 * offset is set, including on load.
 */
#include "graph/records/GraphTrace.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "data/core/FileMan.h"
#include "platform/CodePage.h"
#include "tables/Translation.h"

namespace {

// Save and load look blocks up by these names, so a block written under one name is not found
// under another.
const QString kLabelBlock = QStringLiteral("TraceLabelBlock");
const QString kMainBlock = QStringLiteral("TraceMainBlock");
const QString kZoomBlock = QStringLiteral("TraceZoomBlock");
const QString kRangeBlock = QStringLiteral("TraceRangeBlock");

// The stored form of the maximum and minimum: the float truncated toward zero, kept in range.
std::int32_t StoredReading(float v)
{
    // NaN has no integer form, so it is stored as 0. Otherwise 3.9 gives 3, -2.7 gives -2 and 3e9
    // gives 2147483647.
    if (std::isnan(v))
        return 0;
    // The comparisons are done in double because the int32 limits are not all representable as
    // float.
    const double t = std::trunc(double(v));
    if (t >= double(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (t <= double(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return std::int32_t(t);
}

} // namespace

std::unique_ptr<GraphTrace> GraphTrace::Clone() const
{
    auto t = std::make_unique<GraphTrace>();
    t->startOffset = startOffset;
    t->startOffsetValid = startOffsetValid;
    t->timeOffset = timeOffset;
    t->readings = readings;
    t->hidden = hidden;
    t->secondFlag = secondFlag;
    t->maximum = maximum;
    t->minimum = minimum;
    t->marked = marked;
    t->labels = labels;
    t->colourCode = colourCode;
    t->symbolCode = symbolCode;
    t->gasIndex = gasIndex;
    t->name = name;
    t->shortName = shortName;
    t->userRangeType = userRangeType;
    t->userMaximum = userMaximum;
    t->userMinimum = userMinimum;
    t->zoomLevel = zoomLevel;
    t->zoom = zoom;
    return t;
}

int GraphTrace::ClampZoomLevel(int level)
{
    // For example, -3 gives 0 and 25 gives 19.
    return std::clamp(level, 0, kZoomEntries - 1);
}

GraphTrace::ZoomEntry GraphTrace::GetZoomAt(int i) const
{
    return (i >= 0 && i < kZoomEntries) ? zoom[std::size_t(i)] : zoom[0];
}

GraphTrace::ZoomEntry GraphTrace::GetCurrentZoom()
{
    // The clamp is stored, so a level a caller left out of range is corrected once and later reads
    // agree with it.
    zoomLevel = ClampZoomLevel(zoomLevel);
    return zoom[std::size_t(zoomLevel)];
}

void GraphTrace::SetCurrentZoom(double xMin, double xMax, double yMin, double yMax)
{
    // A level out of range writes entry 0 or 19, never outside the array.
    zoomLevel = ClampZoomLevel(zoomLevel);
    zoom[std::size_t(zoomLevel)] = {xMin, xMax, yMin, yMax};
}

void GraphTrace::SetStartOffset(double days)
{
    startOffset = days;
    // The bounds are inclusive. A value outside them keeps the number but marks it invalid, and
    // NaN also gives false because both comparisons fail.
    startOffsetValid = days >= -kStartOffsetLimit && days <= kStartOffsetLimit;
}

void GraphTrace::SaveToBlocks(QByteArray& out) const
{
    // Save and load both convert labels and names with the current language's code page.
    const int codePage = GetLanguageCodePage();
    FileMan container(0);
    container.SetKind(0);

    SSNGraphTraceLabelBlock labelBlock;
    for (const GraphLabel& label : labels) {
        // Event labels are skipped. The others are packed in a copy, so this const trace keeps its
        // unpacked labels.
        if (label.IsEventLabel())
            continue;
        GraphLabel packed = label;
        packed.Pack(codePage);
        labelBlock.labels.push_back(packed.record);
    }
    QByteArray bytes;
    labelBlock.ToBytes(bytes);
    container.AddBlock(kLabelBlock, bytes);

    SSNGraphTraceMainBlock main;
    // These fields are narrowed to one byte, so a value above 255 keeps only its low byte; for
    // example, 300 is stored as 44.
    main.displaySetting = std::uint8_t(yAxisIndex);
    main.hidden = hidden;
    main.secondFlag = secondFlag;
    // The maximum and minimum lose their fractional part here, and loading gives back the
    // truncated value as a float.
    main.highest = StoredReading(maximum);
    main.highestTime = maximumTime.value();
    main.lowest = StoredReading(minimum);
    main.lowestTime = minimumTime.value();
    main.relativeStart = startOffset;
    main.timeOffset = timeOffset;
    main.colourCode = std::uint8_t(colourCode);
    main.annotationCode = std::uint8_t(symbolCode);
    main.gasIndex = std::uint8_t(gasIndex);
    CodePage::stringToField(shortName, main.shortName, codePage);
    CodePage::stringToField(name, main.name, codePage);
    main.ToBytes(bytes);
    container.AddBlock(kMainBlock, bytes);

    SSNGraphTraceZoomBlock zoomBlock;
    // Entries 0..level are saved, so level 3 writes four entries. A negative zoomLevel writes
    // none, and a level above 19 is clamped and writes all 20.
    const int level = ClampZoomLevel(zoomLevel);
    if (zoomLevel >= 0)
        zoomBlock.entries.assign(zoom.begin(), zoom.begin() + level + 1);
    zoomBlock.ToBytes(bytes);
    container.AddBlock(kZoomBlock, bytes);

    SSNGraphTraceRangeBlock range;
    range.rangeType = userRangeType;
    range.userMaximum = userMaximum;
    range.userMinimum = userMinimum;
    range.ToBytes(bytes);
    container.AddBlock(kRangeBlock, bytes);

    container.Serialize(out);
}

bool GraphTrace::LoadFromBlocks(const QByteArray& bytes)
{
    FileMan container;
    // Bytes that do not parse return false before any member is touched.
    if (!container.Parse(bytes))
        return false;
    const int codePage = GetLanguageCodePage();

    if (const QByteArray* data = container.FindBlockData(kLabelBlock)) {
        SSNGraphTraceLabelBlock block;
        block.FromBytes(*data);
        // When the block is present, its list replaces every current label, event labels included.
        labels.clear();
        for (const auto& record : block.labels) {
            GraphLabel label;
            label.record = record;
            label.Unpack(codePage);
            labels.push_back(label);
        }
    }
    if (const QByteArray* data = container.FindBlockData(kMainBlock)) {
        SSNGraphTraceMainBlock main;
        // A main block that fails to read leaves every main member as it was, since no assignment
        // runs.
        if (main.FromBytes(*data)) {
            yAxisIndex = main.displaySetting;
            hidden = main.hidden;
            secondFlag = main.secondFlag;
            maximum = float(main.highest);
            maximumTime = OleDateTime(main.highestTime);
            minimum = float(main.lowest);
            minimumTime = OleDateTime(main.lowestTime);
            // Going through SetStartOffset recomputes the validity flag from the loaded days.
            SetStartOffset(main.relativeStart);
            timeOffset = main.timeOffset;
            colourCode = main.colourCode;
            symbolCode = main.annotationCode;
            gasIndex = main.gasIndex;
            shortName = CodePage::fieldToString(main.shortName, codePage);
            name = CodePage::fieldToString(main.name, codePage);
        }
    }
    if (const QByteArray* data = container.FindBlockData(kZoomBlock)) {
        SSNGraphTraceZoomBlock block;
        block.FromBytes(*data);
        // The history holds 20 entries: later ones are dropped.
        const int n = std::min(int(block.entries.size()), kZoomEntries);
        for (int i = 0; i < n; ++i)
            zoom[std::size_t(i)] = block.entries[std::size_t(i)];
        // The level points at the last loaded entry, so five entries give level 4. An empty block
        // gives level 0 and leaves the entries as they were.
        zoomLevel = n > 0 ? n - 1 : 0;
    }
    if (const QByteArray* data = container.FindBlockData(kRangeBlock)) {
        SSNGraphTraceRangeBlock range;
        if (range.FromBytes(*data)) {
            userRangeType = range.rangeType;
            userMaximum = range.userMaximum;
            userMinimum = range.userMinimum;
        }
    }
    // True whenever the container parsed, even when none of the four blocks was found.
    return true;
}
