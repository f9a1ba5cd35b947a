// main() of every scene test binary: the tests run in a fresh folder of their own, where they
// write the data/ images that start-up reads.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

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
#if defined(__SANITIZE_ADDRESS__)
    // Look for leaks now, while every library is still loaded: the GL driver is unloaded at
    // exit, and what it leaks could then no longer be told apart from our own leaks.
    __lsan_do_leak_check();
#endif
    return result;
}
