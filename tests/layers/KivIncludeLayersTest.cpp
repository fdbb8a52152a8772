// The include lines of every source file follow the layers: a folder includes
// only its own headers and those of the folders below it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Folders are written relative to the source root, with forward slashes and no slash at the end,
// as StartsWithFolder adds that itself.
struct Layer {
    std::string folder;
    std::vector<std::string> mayInclude; // besides the folder itself
};

const std::vector<std::string> kBelowScreens = {"controls", "documents", "guilib", "core", "platform"};

std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Folder -> folders it may include. A file belongs to the longest folder
// that holds it; an included path to the longest folder it starts with.
const std::vector<Layer>& Layers()
{
    // The order of entries does not matter to LayerOf. A folder is scanned only if it has an entry
    // here, so a new one must be added. "screens" in the app entry covers all the screens/ folders
    // by prefix.
    static const std::vector<Layer> layers = {
        {"platform", {}},
        {"service", {}},
        {"guilib", {"platform"}},
        {"core", {"platform"}},
        {"documents", {"core", "platform"}},
        {"controls", {"documents", "guilib", "core", "platform"}},
        {"screens/common", kBelowScreens},
        {"screens/preview", Join({"screens/common"}, kBelowScreens)},
        {"screens/template", Join({"screens/preview", "screens/common"}, kBelowScreens)},
        {"screens/schedule", Join({"screens/preview", "screens/common"}, kBelowScreens)},
        {"publish", Join({"screens/common", "service"}, kBelowScreens)},
        {"app", Join({"screens", "publish", "service"}, kBelowScreens)},
        {"tools", {"documents", "guilib", "core", "platform"}},
    };
    return layers;
}

bool StartsWithFolder(const std::string& path, const std::string& folder)
{
    // The slash after the folder is needed: "core/B.h" is in core, but "corelib/B.h" is not.
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

// Returns null when no entry holds the path. The pointer leads into the static table, so callers
// may compare addresses.
const Layer* LayerOf(const std::string& path)
{
    const Layer* best = nullptr;
    for (const Layer& layer : Layers())
        if (StartsWithFolder(path, layer.folder) && (!best || layer.folder.size() > best->folder.size()))
            best = &layer;
    return best;
}

bool MayInclude(const Layer& layer, const std::string& included)
{
    // A path that starts with no listed folder, such as "tests/M.h", falls through to false and is
    // reported.
    if (StartsWithFolder(included, layer.folder))
        return true;
    for (const std::string& folder : layer.mayInclude)
        if (StartsWithFolder(included, folder))
            return true;
    return false;
}

// "file:line: text" for every include line of the tree under root that its
// layer does not allow, and for a bare name that is not beside the file.
std::vector<std::string> WrongIncludes(const fs::path& root)
{
    // Only quoted includes match; those in angle brackets are passed over. Spaces are allowed
    // before and after the hash sign.
    static const std::regex includeLine(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::vector<std::string> wrong;
    for (const Layer& layer : Layers()) {
        // A missing folder is skipped, which lets the second test build a tree with only a few
        // layers.
        if (!fs::is_directory(root / layer.folder))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / layer.folder)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h"))
                continue;
            const std::string relative = fs::relative(entry.path(), root).generic_string();
            // If one entry's folder lies inside another's, the walk meets its files twice; this
            // leaves each to its longest match.
            if (LayerOf(relative) != &layer)
                continue;
            std::ifstream in(entry.path());
            std::string line;
            // The count is raised in the loop header, so lines skipped with continue are counted
            // too.
            for (int number = 1; std::getline(in, line); ++number) {
                std::smatch match;
                if (!std::regex_search(line, match, includeLine))
                    continue;
                const std::string included = match[1];
                // A bare name must exist beside the including file. A path with a slash is judged
                // by its folder alone and need not exist.
                const bool ok = included.find('/') == std::string::npos
                                    ? fs::exists(entry.path().parent_path() / included)
                                    : MayInclude(layer, included);
                if (!ok)
                    wrong.push_back(relative + ":" + std::to_string(number) + ": " + line);
            }
        }
    }
    std::sort(wrong.begin(), wrong.end());
    return wrong;
}

std::string Lines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

void WriteFile(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // tree is scanned.
    std::ofstream(path) << text;
}

} // namespace

TEST(IncludeLayers, EverySourceFileIncludesOnlyItsLayerAndBelow)
{
    const std::vector<std::string> wrong = WrongIncludes(KIV_SOURCE_ROOT);
    EXPECT_TRUE(wrong.empty()) << "includes against the layers:\n" << Lines(wrong);
}

TEST(IncludeLayers, NamesTheFileAndLineOfAWrongInclude)
{
    // The process id keeps parallel runs apart; the removal that follows clears what an earlier
    // run with the same id may have left.
    const fs::path root = fs::temp_directory_path() / ("kiv_layers_" + std::to_string(::getpid()));
    fs::remove_all(root);
    WriteFile(root / "documents/content/A.h", "#pragma once\n#include \"core/B.h\"\n#include \"app/C.h\"\n");
    // Covers a bare name with no file beside it, an angle-bracket include that must be ignored,
    // and an include with odd spacing.
    WriteFile(root / "controls/D.cpp", "#include \"D.h\"\n#include <vector>\n  #  include \"screens/template/E.h\"\n");
    WriteFile(root / "platform/F.cpp", "#include \"core/G.h\"\n");
    WriteFile(root / "screens/template/H.cpp", "#include \"screens/schedule/I.h\"\n#include \"screens/common/J.h\"\n");
    WriteFile(root / "app/K.cpp", "#include \"publish/L.h\"\n#include \"tests/M.h\"\n");
    // Must be in sorted order. The source line is kept as it stands, so its two leading spaces
    // follow the space after the colon.
    const std::vector<std::string> expected = {
        "app/K.cpp:2: #include \"tests/M.h\"",
        "controls/D.cpp:1: #include \"D.h\"",
        "controls/D.cpp:3:   #  include \"screens/template/E.h\"",
        "documents/content/A.h:3: #include \"app/C.h\"",
        "platform/F.cpp:1: #include \"core/G.h\"",
        "screens/template/H.cpp:1: #include \"screens/schedule/I.h\"",
    };
    EXPECT_EQ(WrongIncludes(root), expected);
    fs::remove_all(root);
}
