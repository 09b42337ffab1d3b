/*
 * Looks up sprites and clips through ContentValidatorAssets in a temporary content folder holding
 * one drawing, one scene and one sound. A failed lookup returns null and leaves the reason in the
 * error string.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "render/ContentValidatorAssets.hpp"
#include "support/TempDir.hpp"

namespace carspa {
namespace {

using testing::TempDir;
using testing::WriteText;

TEST(ContentValidatorAssets, KnowsFilesInsideTheContentFolderOnly) {
    TempDir content;
    std::filesystem::create_directories(content / "art");
    std::filesystem::create_directories(content / "scenes");
    std::filesystem::create_directories(content / "sounds");
    WriteText(content / "art/sponge.svg", "<svg/>");
    WriteText(content / "scenes/garage.json", "{}");
    WriteText(content / "sounds/pop.json", "{}");
    ContentValidatorAssets assets(content.path().string());
    std::string error;
    EXPECT_NE(assets.GetSprite("art/sponge.svg", error), nullptr);
    // Asking again for the same path gives the same sprite object.
    EXPECT_EQ(assets.GetSprite("art/sponge.svg", error), assets.GetSprite("art/sponge.svg", error));
    // This path leaves the folder and comes back to a file that exists, yet it is refused for the
    // way it is written.
    EXPECT_EQ(
        assets.GetSprite("../" + content.path().filename().string() + "/art/sponge.svg", error),
        nullptr);
    EXPECT_EQ(error, "not a path inside the content folder");
    EXPECT_EQ(assets.GetSprite("/etc/passwd", error), nullptr);
    // The file exists inside the folder; its extension is what rules it out.
    EXPECT_EQ(assets.GetSprite("scenes/garage.json", error), nullptr);
    EXPECT_EQ(error, "expected an .svg or .png file");
    EXPECT_EQ(assets.GetSprite("art/none.svg", error), nullptr);
    // Clips go by bare name: "pop" stands for sounds/pop.json.
    EXPECT_NE(assets.GetClip("pop", error), nullptr);
    EXPECT_EQ(assets.GetClip("../x", error), nullptr);
    EXPECT_EQ(assets.GetClip("missing", error), nullptr);
}

}  // namespace
}  // namespace carspa
