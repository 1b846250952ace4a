// The include-order rule, on the project's own tree and on a small fixture tree that breaks it.
#include "tests/layers/IncludeOrder.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>

namespace fs = std::filesystem;

namespace {

// Creates any missing folders first. The temporary ofstream is flushed and closed at the end of
// the statement, so the file is complete before the checker reads it.
void WriteFile(const fs::path& root, const std::string& rel, const std::string& text)
{
    fs::create_directories((root / rel).parent_path());
    std::ofstream(root / rel) << text;
}

} // namespace

TEST(IncludeOrder, ProjectTreeKeepsTheLayerOrder)
{
    // Runs the checker on the real source tree.
    const auto problems = layers::CheckIncludeOrder(TRELVIX_SOURCE_DIR);
    for (const auto& p : problems) {
        // Each problem is reported on its own, so a failing run lists every bad include, not only
        // a count.
        ADD_FAILURE() << layers::Describe(p);
    }
    EXPECT_TRUE(problems.empty());
}

TEST(IncludeOrder, LayerRankFollowsTheFolderAndTestsFollowTheirLayer)
{
    struct Case
    {
        const char* path;
        // -1 stands for a path outside every layer.
        int rank;
    } cases[] = {
        {"platform/Paths.h", 0},
        {"tables/Translation.h", 1},
        {"data/model/Session.h", 2},
        {"docview/DocTemplate.h", 4},
        {"app/MainFrame.cpp", 12},
        {"tests/comms/bar/X.cpp", 5},
        {"tests/app/AppTestMain.h", 12},
        {"tests/sim/PtyPair.h", -1},
        {"tests/TestMain.cpp", -1},
        {"bench/K7ParseBench.cpp", -1},
        {"app", 12},
        {"unknown/X.h", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(layers::LayerRank(c.path), c.rank) << c.path;
    }
}

TEST(IncludeOrder, FixtureTreeReportsEachWrongIncludeByFileAndLine)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const fs::path root = dir.path().toStdString();
    // These two headers exist so that includes naming them are known tree paths and are judged by
    // layer, not by name.
    WriteFile(root, "app/MainFrame.h", "#pragma once\n");
    WriteFile(root, "graph/GraphView.h", "#pragma once\n");
    WriteFile(root, "data/model/Session.h",
              "#pragma once\n#include <vector>\n#include \"app/MainFrame.h\"\n");
    WriteFile(
        root, "comms/CommsBar.cpp",
        "#include \"comms/CommsBar.h\"\n#include \"Session.h\"\n#include \"../data/model/Session.h\"\n");
    WriteFile(root, "comms/CommsBar.h", "#pragma once\n#include \"data/model/Session.h\"\n");
    // This file sits under tests/data, so it counts as layer data (2). Its include of graph (7) is
    // therefore a problem.
    WriteFile(root, "tests/data/model/SessionTest.cpp", "#include \"graph/GraphView.h\"\n");
    // Allowed: lower layers, generated files, system headers, headers not in the tree, benchmarks and
    // the simulated instruments, which sit outside the layers.
    WriteFile(root, "controls/Combo.cpp",
              "#include \"data/model/Session.h\"\n#include <QWidget>\n#include \"moc_Combo.cpp\"\n"
              "#include \"Combo.moc\"\n#include \"not_in_tree.h\"\n");
    WriteFile(root, "bench/Bench.cpp", "#include \"app/MainFrame.h\"\n");
    WriteFile(root, "tests/sim/Sim.h", "#include \"comms/CommsBar.h\"\n");
    WriteFile(root, "tests/app/FrameTest.cpp",
              "#include \"tests/sim/Sim.h\"\n#include \"graph/GraphView.h\"\n");
    // A build tree below the root is not read.
    WriteFile(root, "build/CMakeCache.txt", "");
    // This file would be a problem (platform including app) if read. It must not appear because
    // its folder holds CMakeCache.txt.
    WriteFile(root, "build/platform/Bad.cpp", "#include \"app/MainFrame.h\"\n");

    const auto problems = layers::CheckIncludeOrder(root);
    std::vector<std::string> described;
    for (const auto& p : problems) {
        described.push_back(layers::Describe(p));
    }
    ASSERT_EQ(problems.size(), 4u) << ::testing::PrintToString(described);
    EXPECT_EQ(problems[0].file, "comms/CommsBar.cpp");
    EXPECT_EQ(problems[0].line, 2);
    EXPECT_EQ(problems[0].include, "Session.h");
    EXPECT_NE(problems[0].reason.find("\"data/model/Session.h\""), std::string::npos);
    EXPECT_EQ(problems[1].file, "comms/CommsBar.cpp");
    EXPECT_EQ(problems[1].line, 3);
    EXPECT_EQ(problems[2].file, "data/model/Session.h");
    EXPECT_EQ(problems[2].line, 3);
    EXPECT_EQ(problems[2].include, "app/MainFrame.h");
    EXPECT_NE(problems[2].reason.find("layer data includes a header of layer app"), std::string::npos);
    EXPECT_EQ(problems[3].file, "tests/data/model/SessionTest.cpp");
    EXPECT_EQ(
        layers::Describe(problems[3]),
        "tests/data/model/SessionTest.cpp:1: #include \"graph/GraphView.h\": layer data includes a header "
        "of layer graph, which comes after it");
}
