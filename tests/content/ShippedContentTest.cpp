// Every scene and prefab the game ships loads with the game's own types, references and assets.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "core/ContentValidator.hpp"
#include "level/GameTypes.hpp"

namespace carspa {
namespace {

TEST(ShippedContent, Validates) {
    const char* root = std::getenv("CARSPA_CONTENT");
    ASSERT_NE(root, nullptr) << "the test runs under ctest, which says where the content is";
    std::ostringstream out;
    EXPECT_EQ(ValidateContent(root, out, RegisterGameTypes), 0) << out.str();
}

}  // namespace
}  // namespace carspa
