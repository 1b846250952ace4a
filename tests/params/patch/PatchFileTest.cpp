// The container a patch file becomes: which blocks a write would send at a size the unit does not
// keep them at.
#include <gtest/gtest.h>

#include "data/core/FileMan.h"
#include "params/core/PatchFile.h"

TEST(PatchFile, AWrittenBlockAtAnotherSizeThanTheUnitKeepsIsFound)
{
    const QStringList k7 = {"HW_INFO", "USER", "CH_CONFIG", "CH_CAL", "OP_INFO"};
    const QStringList tlm = k7 + QStringList{"COMMU"};
    struct Case
    {
        const char* name;
        std::vector<std::pair<QString, int>> blocks; // name, size, in container order
        QStringList written;
        QString resized; // empty: none
        int size;
    };
    const Case cases[] = {
        {"every block at its size",
         {{"PATCH", 40},
          {"HW_INFO", 128},
          {"USER", 128},
          {"CH_CONFIG", 256},
          {"CH_CAL", 36},
          {"OP_INFO", 92}},
         k7,
         {},
         0},
        {"USER grown", {{"HW_INFO", 128}, {"USER", 160}, {"OP_INFO", 92}}, k7, "USER", 160},
        {"OP_INFO shrunk", {{"USER", 128}, {"OP_INFO", 64}}, k7, "OP_INFO", 64},
        {"emptied", {{"CH_CAL", 0}}, k7, "CH_CAL", 0},
        {"the first occurrence is the one sent", {{"USER", 100}, {"USER", 128}}, k7, "USER", 100},
        {"a data block of the patch at any size", {{"DATA", 7}, {"USER", 128}}, k7, {}, 0},
        {"COMMU is not sent to a K7", {{"USER", 128}, {"COMMU", 600}}, k7, {}, 0},
        {"COMMU is sent to a Tlm", {{"USER", 128}, {"COMMU", 600}}, tlm, "COMMU", 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileMan container(140);
        for (const auto& [name, size] : c.blocks)
            container.AddBlock(name, QByteArray(size, '\0'));
        const auto found = FirstResizedBlock(container, c.written);
        ASSERT_EQ(found.has_value(), !c.resized.isEmpty());
        if (found) {
            EXPECT_EQ(found->name, c.resized);
            EXPECT_EQ(found->size, c.size);
            EXPECT_EQ(found->fixedSize, CorvelleBlockSize(c.resized));
        }
    }
}
