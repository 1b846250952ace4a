/*
 * Checks every quoted include in a source tree against the layer rule. SourceFiles collects the
 * tree's source paths, sorted. CheckIncludeOrder turns that list into a set of known paths and an
 * index by base name, then reads each file line by line. For each quoted include it decides one of
 * four things: skip it as generated, report it as an unknown path whose base name exists in the
 * tree, ignore it as unknown, or compare the layer ranks of file and header. Because the files are
 * sorted and read from the top, the problems come out in file and line order. Describe turns one
 * problem into a printable line.
 */
#include "tests/layers/IncludeOrder.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <set>

namespace fs = std::filesystem;

namespace layers {
namespace {

int RankOfLayer(std::string_view name)
{
    // Linear search of kLayerOrder; the index is the rank, so "platform" gives 0 and "app" gives
    // 12.
    for (size_t i = 0; i < std::size(kLayerOrder); ++i) {
        if (kLayerOrder[i] == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::string_view FirstComponent(std::string_view path)
{
    // With no '/' in the path, find gives npos and substr keeps the whole string, so a bare "app"
    // is its own first component.
    return path.substr(0, path.find('/'));
}

bool IsSource(const fs::path& p)
{
    const auto ext = p.extension();
    return ext == ".h" || ext == ".hpp" || ext == ".cpp";
}

bool IsGenerated(std::string_view include)
{
    // Takes the text after the last '/', or all of it when there is none.
    const auto name =
        include.substr(include.rfind('/') == std::string_view::npos ? 0 : include.rfind('/') + 1);
    return name.starts_with("moc_") || name.starts_with("ui_") || name.ends_with(".moc");
}

// Every source file below root, relative, '/' separated, sorted. A folder holding a CMakeCache.txt is a
// build tree and is left out, as are hidden folders.
std::vector<std::string> SourceFiles(const fs::path& root)
{
    std::vector<std::string> files;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const auto& entry = *it;
        if (entry.is_directory()) {
            const auto name = entry.path().filename().string();
            // disable_recursion_pending stops the iterator from entering this folder, so nothing
            // below a hidden folder or a folder holding CMakeCache.txt is listed.
            if (name.starts_with(".") || fs::exists(entry.path() / "CMakeCache.txt")) {
                it.disable_recursion_pending();
            }
            continue;
        }
        if (entry.is_regular_file() && IsSource(entry.path())) {
            files.push_back(fs::relative(entry.path(), root).generic_string());
        }
    }
    // Sorting here is what puts the problems in file order.
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

int LayerRank(std::string_view relPath)
{
    auto first = FirstComponent(relPath);
    if (first == "tests") {
        // The clamp keeps substr in range for a path that is exactly "tests"; the rest is then
        // empty and the path gets -1.
        const auto rest =
            relPath.substr(first.size() + 1 > relPath.size() ? relPath.size() : first.size() + 1);
        // Example: "tests/TestMain.cpp" leaves "TestMain.cpp" with no '/', so it is -1, while
        // "tests/comms/bar/X.cpp" goes on to "comms" and gets 5.
        if (rest.find('/') == std::string_view::npos) {
            return -1; // a file directly in tests/
        }
        first = FirstComponent(rest);
    }
    return RankOfLayer(first);
}

std::vector<IncludeProblem> CheckIncludeOrder(const fs::path& root)
{
    const auto files = SourceFiles(root);
    const std::set<std::string> known(files.begin(), files.end());
    // Base name -> the paths that carry it, to name the folder a bare include should have given.
    std::map<std::string, std::vector<std::string>> byName;
    for (const auto& f : files) {
        byName[f.substr(f.rfind('/') == std::string::npos ? 0 : f.rfind('/') + 1)].push_back(f);
    }

    // Only quoted includes match, so angle-bracket headers are never checked; spaces around '#'
    // and before "include" are allowed.
    static const std::regex includeLine(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::vector<IncludeProblem> problems;
    for (const auto& file : files) {
        const int fileRank = LayerRank(file);
        std::ifstream in(root / file);
        std::string text;
        int line = 0;
        while (std::getline(in, text)) {
            ++line;
            std::smatch m;
            if (!std::regex_search(text, m, includeLine)) {
                continue;
            }
            const std::string include = m[1];
            if (IsGenerated(include)) {
                continue;
            }
            // A path that is not a tree file, such as "Session.h" or "../data/model/Session.h", is
            // reported only when a tree file has the same base name. A header like "not_in_tree.h"
            // passes without a report.
            if (known.count(include) == 0) {
                const auto name =
                    include.substr(include.rfind('/') == std::string::npos ? 0 : include.rfind('/') + 1);
                const auto found = byName.find(name);
                if (found != byName.end()) {
                    std::string where;
                    for (const auto& p : found->second) {
                        where += (where.empty() ? "" : " or ") + ("\"" + p + "\"");
                    }
                    problems.push_back({file, line, include,
                                        "a project header must be included with its folder from the "
                                        "repository root: " +
                                            where});
                }
                continue; // a system or generated header
            }
            const int includeRank = LayerRank(include);
            // A file outside every layer (-1) may include anything. A header outside every layer
            // is -1 and never exceeds a rank, so anyone may include it. Equal ranks, the same
            // layer, are allowed.
            if (fileRank >= 0 && includeRank > fileRank) {
                problems.push_back({file, line, include,
                                    "layer " + std::string(kLayerOrder[fileRank]) +
                                        " includes a header of layer " +
                                        std::string(kLayerOrder[includeRank]) + ", which comes after it"});
            }
        }
    }
    return problems;
}

std::string Describe(const IncludeProblem& problem)
{
    // Example: "a.cpp:3: #include \"x.h\": reason".
    return problem.file + ":" + std::to_string(problem.line) + ": #include \"" + problem.include +
           "\": " + problem.reason;
}

} // namespace layers
