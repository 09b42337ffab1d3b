// Every input that ever crashed a fuzz target, replayed in every build: a crash here is a
// fault that came back. New crash files from `make fuzz` go into tests/fuzz/crashes/<target>/.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "FuzzTargets.hpp"

namespace carspa {
namespace {

namespace fs = std::filesystem;

TEST(FuzzReplay, EveryKeptInputRunsCleanlyThroughItsTarget) {
    const fs::path root = CARSPA_FUZZ_INPUTS;
    int replayed = 0;
    for (const char* name : {"save", "scene", "sound", "command-line"}) {
        const FuzzTargets::Target target = FuzzTargets::Find(name);
        ASSERT_NE(target, nullptr) << name;
        for (const char* kind : {"crashes", "seeds"}) {
            const fs::path dir = root / kind / name;
            if (!fs::is_directory(dir)) continue;
            for (const auto& entry : fs::directory_iterator(dir)) {
                SCOPED_TRACE(entry.path().string());
                std::ifstream in(entry.path(), std::ios::binary);
                const std::string input{std::istreambuf_iterator<char>(in),
                                        std::istreambuf_iterator<char>()};
                target(input);  // a fault aborts the test binary, naming the target
                ++replayed;
            }
        }
    }
    EXPECT_GT(replayed, 0) << "no kept inputs under " << root;
}

}  // namespace
}  // namespace carspa
