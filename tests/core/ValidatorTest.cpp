/*
 * Runs the content validator over small folder trees and checks both the number of problems it
 * returns and the text it prints for them. Most trees are written into a temporary folder by the
 * test itself; one is a copy of the example fixture with a single change. Component types live in
 * a process-wide registry, so a test has to register those its content names, either beforehand or
 * through the callback given to Validate. An exact count matters as much as the message, since it
 * shows that nothing else was reported.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/ContentValidator.hpp"
#include "core/World.hpp"
#include "fixtures/SceneTestTypes.hpp"
#include "render/ContentValidatorAssets.hpp"

namespace carspa {
namespace {

// The validator with sprites and clips checked by file, as `carspa --validate` runs it.
int Validate(const std::string& root, std::ostream& out, const RegisterTypesFn& types = {}) {
    // The asset checker gets the same root as the validator, so both look at the one tree under
    // test.
    ContentValidatorAssets files(root);
    return ValidateContent(root, out, types, files);
}

using namespace scenetest;
namespace fs = std::filesystem;

std::string Example() {
    return (FixturesDir() / "example").string();
}

// The shipped content names the game's component types, which this binary cannot see: the
// test that validates it lives with the game's tests and passes RegisterGameTypes.

TEST(ValidatorTest, AnEmptyContentTreeHasNoProblemsAndAMissingOneHasOne) {
    TempDir empty;
    std::ostringstream out;
    EXPECT_EQ(Validate(empty.str(), out), 0);
    EXPECT_EQ(out.str(), "");
    // The first run printed nothing, so the same stream can be used again and its text comes from
    // this run alone.
    EXPECT_EQ(Validate(empty.str() + "/nope", out), 1);
    EXPECT_NE(out.str().find("the content folder does not exist"), std::string::npos);
}

TEST(ValidatorTest, TheDocumentedExampleValidates) {
    std::ostringstream out;
    EXPECT_EQ(Validate(Example(), out, RegisterTestTypes), 0) << out.str();
}

TEST(ValidatorTest, ACopyWithOneBrokenReferenceNamesItsObjectPathAndField) {
    TempDir copy;
    // The change is made in a copy, so the fixture stays whole for the other tests.
    fs::copy(Example(), copy.str(), fs::copy_options::recursive);
    const fs::path scene = fs::path(copy.str()) / "scenes/garage.json";
    std::string text = ReadText(scene);
    const std::string from = "\"../Bubble1#Spinner\"", to = "\"../Bubble9#Spinner\"";
    // Has to stop the test: with nothing found, replace would be given npos and throw.
    ASSERT_NE(text.find(from), std::string::npos);
    text.replace(text.find(from), from.size(), to);
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // validator reads it.
    std::ofstream(scene, std::ios::binary) << text;

    std::ostringstream out;
    EXPECT_EQ(Validate(copy.str(), out, RegisterTestTypes), 1) << out.str();
    // The reference is relative to the Wheel that holds it: '../' leads to /Level1/Car, which the
    // message names as the place where Bubble9 was looked for.
    EXPECT_NE(
        out.str().find(
            "scenes/garage.json: /Level1/Car/Wheel: Spinner.onTurn[1].target: broken reference "
            "'../Bubble9#Spinner': no object 'Bubble9' under '/Level1/Car'"),
        std::string::npos)
        << out.str();
}

TEST(ValidatorTest, ContentNamingAnUnregisteredTypeFailsAndTheCallbackRegistersFirst) {
    struct LateType : Component {
        int n = 0;
        static void reflect(TypeBuilder<LateType>& t) { t.Field("n", &LateType::n); }
    };
    TempDir dir;
    dir.Write("scenes/a.json", R"({"format": 1, "objects": [{"name": "A", "components": [
        {"type": "ValidatorLateType", "fields": {"n": 2}}, {"type": "Ghost"}]}]})");
    int calls = 0;
    std::ostringstream out;
    // Exactly one problem means that the late type was known by the time the scene was checked;
    // otherwise it would be reported beside Ghost.
    EXPECT_EQ(Validate(dir.str(), out,
                       [&] {
                           ++calls;
                           TypeRegistry::Global().Add<LateType>("ValidatorLateType");
                       }),
              1)
        << out.str();
    EXPECT_EQ(calls, 1);
    // Component indexes count from 0, so Ghost, the second in the list, is components[1].
    EXPECT_NE(out.str().find("scenes/a.json: /A: components[1]: unknown component type 'Ghost'"),
              std::string::npos)
        << out.str();
}

TEST(ValidatorTest, ScenesSeeThePersistentObjectsOfTheScenesBeforeThem) {
    RegisterTestTypes();
    TempDir dir;
    // The order of this list matters: menu is checked with what splash leaves behind.
    dir.Write("scenes/build.json", R"({"format": 1, "scenes": ["splash", "menu", "missing_yet"]})");
    dir.Write("scenes/splash.json", R"({"format": 1, "objects": [
        {"name": "Services", "dontDestroyOnLoad": true, "components": [{"type": "Gadget"}]},
        {"name": "Logo"}]})");
    dir.Write("scenes/menu.json", R"({"format": 1, "objects": [{"name": "Menu", "components": [
        {"type": "Gadget", "fields": {"peer": "/Services", "target": "/Logo"}}]}]})");
    std::ostringstream out;
    // Services is marked to be kept, so the peer reference holds; Logo goes with its scene, so
    // target is the one problem.
    EXPECT_EQ(Validate(dir.str(), out), 1) << out.str();
    EXPECT_NE(out.str().find("scenes/menu.json: /Menu: Gadget.target: broken reference '/Logo'"),
              std::string::npos)
        << "only objects kept across loads carry over to the next scene\n"
        << out.str();
    EXPECT_EQ(out.str().find("missing_yet"), std::string::npos)
        << "a listed scene without a file is built in code";
}

TEST(ValidatorTest, PrefabsAreCheckedOnTheirOwnLeavingSceneReferencesToTheirUsers) {
    RegisterTestTypes();
    TempDir dir;
    dir.Write("prefabs/good.json", R"({"format": 1, "object": {"name": "G", "components": [
        {"type": "Needy", "fields": {"parts": ["/Scene/Thing", "/Scene/Other"], "days": [{}, {}, {}]}}]}})");
    dir.Write("prefabs/bad.json", R"({"format": 1, "object": {"name": "B", "components": [
        {"type": "Gadget", "fields": {"speed": true, "sprite": "art/none.svg"}}]}})");
    dir.Write("prefabs/sub/junk.json", "{not json");
    std::ostringstream out;
    // Two problems come from bad.json, its speed and its sprite, and one from junk.json in the
    // subfolder. The scene paths in good.json add none, because a prefab alone cannot tell what
    // scene it will be placed in.
    EXPECT_EQ(Validate(dir.str(), out), 3) << out.str();
    const std::string s = out.str();
    EXPECT_NE(s.find("prefabs/bad.json: /B: Gadget.speed: expected a number, got bool true"),
              std::string::npos)
        << s;
    EXPECT_NE(
        s.find("prefabs/bad.json: /B: Gadget.sprite: unknown sprite 'art/none.svg': no such file"),
        std::string::npos)
        << s;
    EXPECT_NE(s.find("prefabs/sub/junk.json: not valid JSON"), std::string::npos) << s;
}

}  // namespace
}  // namespace carspa

namespace carspa {
namespace {

// A component that loads fine but can tell it will never work.
struct Fussy : Behaviour {
    int needs = 1;
    // Appends only the field and the reason; the file and the object path are put in front by the
    // validator.
    void CheckContent(std::vector<std::string>& problems) const override {
        if (needs > 3) problems.push_back("Fussy.needs: more than 3 can never be met");
    }
    static void reflect(TypeBuilder<Fussy>& t) {
        t.Base<Behaviour>().Field("needs", &Fussy::needs);
    }
};

// Components of a scene that loaded are asked for their own checks, on the loaded objects
// (also inside children), and each problem names the file, the object and the field.
TEST(ValidatorTest, ComponentsReportWhatTheLoaderCannotSee) {
    using scenetest::TempDir;
    TempDir dir;
    dir.Write("scenes/s.json", R"({"format": 1, "objects": [{"name": "A", "children": [
        {"name": "Fine", "components": [{"type": "Fussy", "fields": {"needs": 2}}]},
        {"name": "B", "active": false, "components": [{"type": "Fussy", "fields": {"needs": 9}}]}]}]})");
    std::ostringstream out;
    // Only B is over the limit of 3, with 9 against 2 for Fine. It is also an inactive child, so
    // the single problem shows that such objects are asked too.
    EXPECT_EQ(Validate(dir.str(), out, [] { TypeRegistry::Global().Add<Fussy>("Fussy"); }), 1);
    EXPECT_NE(out.str().find("scenes/s.json: /A/B: Fussy.needs: more than 3 can never be met"),
              std::string::npos)
        << out.str();
}

}  // namespace
}  // namespace carspa
