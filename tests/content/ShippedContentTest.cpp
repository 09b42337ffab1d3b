// Every scene and prefab the game ships loads with the game's own types, references and assets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "core/ContentValidator.hpp"
#include "game/GameTypes.hpp"
#include "level/ContactTags.hpp"
#include "render/ContentValidatorAssets.hpp"

namespace carspa {
namespace {

TEST(ShippedContent, Validates) {
    const char* root = std::getenv("CARSPA_CONTENT");
    ASSERT_NE(root, nullptr) << "the test runs under ctest, which says where the content is";
    std::ostringstream out;
    ContentValidatorAssets files(root);
    EXPECT_EQ(ValidateContent(root, out, RegisterGameTypes, files), 0) << out.str();
}

// A misspelt tag makes no error: the tool simply never reacts to that object.
TEST(ShippedContent, EveryObjectTagIsOneTheToolsMatch) {
    const char* root = std::getenv("CARSPA_CONTENT");
    ASSERT_NE(root, nullptr);
    const std::regex tag(R"re("tag"\s*:\s*"([^"]*)")re");
    int tagged = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string json = text.str();
        for (std::sregex_iterator m(json.begin(), json.end(), tag), end; m != end; ++m) {
            const std::string name = (*m)[1];
            ++tagged;
            EXPECT_NE(std::find(ContactTags::All.begin(), ContactTags::All.end(), name),
                      ContactTags::All.end())
                << entry.path() << " tags an object \"" << name << "\"";
        }
    }
    EXPECT_GT(tagged, 0) << "the shipped scenes tag their bubbles, surfaces and parts";
}

}  // namespace
}  // namespace carspa
