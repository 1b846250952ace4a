#pragma once
// Parameter blocks 0-5 of a simulated K7, Tlm or NX unit, taken from the K7 download fixture (the
// blocks the K7 log parser reads) and the parameter image builder (the rest), so that a download
// through the link parses like the fixture's own download.

#include <QByteArray>

#include "data/core/FileMan.h"
#include "data/core/ParameterFields.h"
#include "tests/data/logs5400k7/DownloadFixture.h"
#include "tests/data/params/ImageBuilder.h"
#include "tests/sim/SimLinkUnit.h"

namespace linkfixture {

// The model text the unit keeps in "HW_INFO" at 50 (16 bytes).
inline const QByteArray kModelText = "K7 Portable";

inline void PutBlocks(SimLinkUnit& unit, const fixture::UnitK7& k7 = {})
{
    FileMan download;
    download.Parse(fixture::DownloadK7(QByteArray(), k7));
    auto block = [&](const char* name) { return *download.FindBlockData(QString::fromLatin1(name)); };
    QByteArray hw = block("HW_INFO");
    fixture::PutText(hw, 50, kModelText);
    ParameterFields::StoreChecksum(hw);
    unit.SetBlock(0, hw);
    unit.SetBlock(1, block("USER"));
    unit.SetBlock(2, block("CH_CONFIG"));
    unit.SetBlock(3, block("CH_CAL"));
    unit.SetBlock(4, ImageBuilder(92, 3).zero({{4, 8}, {16, 2}, {32, 4}, {52, 40}}).withChecksum());
    if (unit.family() != SimLinkUnit::Family::K7)
        unit.SetBlock(5, ImageBuilder(512, 11).withChecksum());
}

} // namespace linkfixture
