// testing_support_test.cpp -- the test-support library's folders: what a run
// made goes, and nothing it merely points at goes with it.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "engine_fixture.h"

namespace {

bool exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

TEST(MadeDirectories, GoWithEverythingInsideButNotWhatTheyLinkTo) {
    char pattern[] = "/tmp/tvaro-outside-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string outside = std::string(pattern) + "/kept.txt";
    std::ofstream(outside) << "kept";

    std::string first = makeDirectory({{"a.txt", "a"}});
    std::string second = makeScenario("text\n");
    ASSERT_EQ(mkdir((first + "sub").c_str(), 0700), 0);
    std::ofstream(first + "sub/b.txt") << "b";
    ASSERT_EQ(symlink(pattern, (first + "link").c_str()), 0);

    removeMadeDirectories();
    EXPECT_FALSE(exists(first));
    EXPECT_FALSE(exists(second));
    EXPECT_TRUE(exists(outside));  // the link went, not the folder behind it

    unlink(outside.c_str());
    rmdir(pattern);
}

}  // namespace
