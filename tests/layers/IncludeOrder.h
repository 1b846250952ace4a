#pragma once
// The include-order rule of the source tree: one include root (the repository root), every project
// include names its folder, and a file includes only headers of its own layer or of the layers before
// it in the order below. Tests follow the layer they test (tests/<layer>/...).
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace layers {

// The layers, lowest first.
inline constexpr std::string_view kLayerOrder[] = {"platform", "tables",  "data",  "controls", "docview",
                                                   "comms",    "chart",   "graph", "export",   "sessions",
                                                   "params",   "service", "app"};

// The place of the layer that a path (relative to the root, '/' separated) belongs to, or -1 for a path
// in no layer (bench/, tests/sim/, the test main): those may include any layer and anyone may include
// them.
int LayerRank(std::string_view relPath);

struct IncludeProblem
{
    std::string file;    // relative to the root
    int line = 0;        // 1-based
    std::string include; // the text between the quotes
    std::string reason;
};

// Reads every .h, .hpp and .cpp below root (build trees and hidden folders left out) and returns every
// include that breaks the rule, in file and line order.
std::vector<IncludeProblem> CheckIncludeOrder(const std::filesystem::path& root);

// "file:line: #include "x": reason"
std::string Describe(const IncludeProblem& problem);

} // namespace layers
