// main() of every scene test binary: the tests run in a fresh folder of their own, where they
// write the data/ images that start-up reads.
#include "platform/leak_check.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests (CMake does it at build time) needs neither a display nor a folder.
    if (GTEST_FLAG_GET(list_tests)) {
        return RUN_ALL_TESTS();
    }

    std::string folder = (std::filesystem::temp_directory_path() / "envmap_scene_XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr || chdir(folder.c_str()) != 0) {
        std::perror("test folder");
        return EXIT_FAILURE;
    }
    const int result = RUN_ALL_TESTS();
    // A failed run keeps its folder: the images and any saved pictures explain the failure.
    if (result != 0) {
        std::fprintf(stderr, "test folder kept: %s\n", folder.c_str());
    } else if (chdir("/") == 0) {
        std::filesystem::remove_all(folder);
    }
    checkLeaksWhileLibrariesAreLoaded();
    return result;
}
