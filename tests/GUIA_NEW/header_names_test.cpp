// No two headers of the system share a file name (ARCHITECTURE.md, "Namespaces
// and names"): an include names one file, whatever folder it is read from.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

TEST(HeaderNamesTest, NoTwoHeadersShareAFileName) {
    namespace fs = std::filesystem;
    const fs::path src = fs::path(OQ_SOURCE_DIR) / "src";
    std::map<std::string, std::vector<std::string>> where;
    for (const auto& entry : fs::recursive_directory_iterator(src))
        if (entry.is_regular_file() && entry.path().extension() == ".h")
            where[entry.path().filename().string()].push_back(fs::relative(entry.path(), src).string());
    ASSERT_GT(where.size(), 100u) << "the headers of " << src;
    for (const auto& [name, paths] : where) {
        std::string all;
        for (const auto& p : paths) all += " " + p;
        EXPECT_EQ(paths.size(), 1u) << name << " is" << all;
    }
}
