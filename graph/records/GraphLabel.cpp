/*
 * Copies a graph label between its members and its packed file record, and rebuilds a point index
 * of which the file keeps only the low 16 bits.
 */
#include "graph/records/GraphLabel.h"

#include <cmath>

#include "platform/CodePage.h"

int GraphLabel::FullPointIndex(int storedLowBits, double savedTime, int count,
                               const std::function<double(int)>& timeOf)
{
    constexpr int kWrap = 0x10000;
    // No search is needed when there is no saved time, the low bits name no point, or the trace
    // has at most 65536 points, so the low bits already are the full index.
    if (savedTime == 0.0 || storedLowBits < 0 || storedLowBits >= count || count <= kWrap)
        return storedLowBits;
    int best = storedLowBits;
    double bestGap = std::abs(timeOf(best) - savedTime);
    // Candidates are the stored bits plus each multiple of 65536 below count: bits 1000 in 150000
    // points tries 1000, 66536 and 132072. The strict < keeps the lowest index on a tie.
    for (int k = storedLowBits + kWrap; k < count; k += kWrap) {
        const double gap = std::abs(timeOf(k) - savedTime);
        if (gap < bestGap) {
            best = k;
            bestGap = gap;
        }
    }
    return best;
}

void GraphLabel::Pack(int codePage)
{
    // The cast keeps the low 16 bits: index 70000 is stored as 4464, which FullPointIndex resolves
    // again with the saved time.
    record.pointIndex = std::uint16_t(pointIndex);
    record.byteField = byteField;
    record.xValue = xValue;
    record.yValue = yValue;
    // Offsets outside -32768..32767 wrap on the cast to 16 bits.
    record.xOffset = std::int16_t(xOffset);
    record.yOffset = std::int16_t(yOffset);
    record.eventDetailFlag = std::uint8_t(eventDetailFlag);
    record.serviceEventFlag = serviceEventFlag;
    record.systemEventFlag = std::uint8_t(systemEventFlag);
    record.productionLabelFlag = productionLabelFlag;
    record.slotNumber = slotNumber;
    record.lastField = lastField;
    record.subsetIndex = std::uint8_t(subsetIndex);
    // Both texts use the code page given here, which must be the one Unpack gets to read them
    // back.
    CodePage::stringToField(text, record.text, codePage);
    CodePage::stringToField(secondText, record.secondText, codePage);
}

void GraphLabel::Unpack(int codePage)
{
    pointIndex = record.pointIndex;
    byteField = record.byteField;
    xValue = record.xValue;
    yValue = record.yValue;
    xOffset = record.xOffset;
    yOffset = record.yOffset;
    eventDetailFlag = record.eventDetailFlag;
    serviceEventFlag = record.serviceEventFlag;
    systemEventFlag = record.systemEventFlag;
    productionLabelFlag = record.productionLabelFlag;
    slotNumber = record.slotNumber;
    lastField = record.lastField;
    subsetIndex = record.subsetIndex;
    text = CodePage::fieldToString(record.text, codePage);
    secondText = CodePage::fieldToString(record.secondText, codePage);
}
