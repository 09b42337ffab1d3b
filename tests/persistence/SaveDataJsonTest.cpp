/*
 * Checks how the save record turns into JSON and back. Reading lays the file over a record that
 * already has values: good members replace them, while missing or bad ones leave them alone. The
 * result tells whether the text was parsed at all and lists a problem for each refused member. The
 * last test sends the same record through the scene loader, which shares the ranges but treats
 * arrays differently.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/GameObject.hpp"
#include "core/PrefabLibrary.hpp"
#include "core/SceneLoader.hpp"
#include "core/World.hpp"
#include "persistence/SaveDataJson.hpp"
#include "persistence/SaveSystem.hpp"

namespace carspa {
namespace {

TEST(SaveDataJson, WritesMembersInFileOrderPrettyPrinted) {
    SaveDataFields f;
    f.percentage = 0.33f;
    const std::string text = SaveDataJson::Write(f);
    // The ordered variant of the JSON type keeps members as they stand in the text; the plain one
    // sorts them by name and would hide a wrong order.
    const auto root = nlohmann::ordered_json::parse(text);
    std::vector<std::string> keys;
    for (auto it = root.begin(); it != root.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys,
              (std::vector<std::string>{"Tools", "Stickers", "Colors", "coins",
                                        "tipJarAvailability", "percentage", "garageSaveData"}));
    std::vector<std::string> garage;
    for (auto it = root["garageSaveData"].begin(); it != root["garageSaveData"].end(); ++it) {
        garage.push_back(it.key());
    }
    EXPECT_EQ(garage, (std::vector<std::string>{
                          "currentBG", "BG_Levels", "currentToolsHolder", "ToolsHolder_Levels",
                          "currentPoster", "Poster_Levels", "currentLight", "Light_Levels",
                          "currentFloor", "Floor_Levels", "currentChair", "Chair_Levels",
                          "currentShelf", "Shelf_Levels", "currentTable", "Table_Levels"}));
    EXPECT_NE(text.find("\n    \"coins\": 100,\n"), std::string::npos) << text;
    // Stored as a float, 0.33 would show a long tail of digits if it were widened to a double and
    // printed in full, so this checks for the short form.
    EXPECT_NE(text.find("\"percentage\": 0.33,"), std::string::npos) << text;
    EXPECT_NE(text.find("\"Tools\": [\n        false,"), std::string::npos) << text;
}

TEST(SaveDataJson, RoundTripsEveryField) {
    SaveDataFields f;
    // The values sit at the edges or away from the defaults, so a field that was skipped would
    // show: the last of 30 tools, the largest 32-bit coin count, and a floor count of 9 instead of
    // 6.
    f.Tools[29] = true;
    f.Stickers = std::vector<bool>(14, true);
    f.Colors[5] = true;
    f.coins = 2147483647;
    f.tipJarAvailability = true;
    f.percentage = 1.32f;
    f.garageSaveData.currentTable = 4;
    f.garageSaveData.Floor_Levels = 9;
    SaveDataFields back;
    const auto result = SaveDataJson::Read(SaveDataJson::Write(f), back);
    EXPECT_TRUE(result.Clean());
    EXPECT_EQ(back, f);
}

TEST(SaveDataJson, MissingGarageKeepsAllSixteenDefaults) {
    SaveDataFields f;
    f.garageSaveData.currentBG = 3;  // a scene-set value survives too
    const auto result = SaveDataJson::Read(R"({"coins": 700, "Tools": [true]})", f);
    EXPECT_TRUE(result.Clean());
    EXPECT_EQ(f.coins, 700);
    GarageSaveData expected;
    expected.currentBG = 3;
    EXPECT_EQ(f.garageSaveData, expected);
    // Level counts by item type, wall first. Together with the current level of each of the eight
    // items they make the sixteen values.
    const int counts[] = {6, 5, 5, 5, 6, 5, 5, 5};
    for (int i = 0; i < GarageSaveData::kItemCount; ++i) {
        EXPECT_EQ(f.garageSaveData.Levels(i), counts[i]);
        // The wall is left out because its level was set to 3 above.
        if (i > 0) {
            EXPECT_EQ(f.garageSaveData.Current(i), 0);
        }
    }
}

TEST(SaveDataJson, ShortStoredArrayReplacesLeadingEntriesAndKeepsTheLength) {
    SaveDataFields f;
    const auto result = SaveDataJson::Read(R"({"Tools": [true, false, true]})", f);
    EXPECT_TRUE(result.Clean());
    // Three stored entries fill places 0 to 2 and the list keeps its 30, so an older, shorter save
    // doesn't shrink it.
    ASSERT_EQ(f.Tools.size(), 30u);
    EXPECT_TRUE(f.Tools[0]);
    EXPECT_FALSE(f.Tools[1]);
    EXPECT_TRUE(f.Tools[2]);
    for (size_t i = 3; i < f.Tools.size(); ++i) EXPECT_FALSE(f.Tools[i]) << i;
    // A stored array longer than the content's is kept whole: nothing owned is lost.
    SaveDataFields g;
    nlohmann::json longer = {{"Colors", std::vector<bool>(20, true)}};
    EXPECT_TRUE(SaveDataJson::Read(longer.dump(), g).Clean());
    EXPECT_EQ(g.Colors, std::vector<bool>(20, true));
}

TEST(SaveDataJson, PresentMembersReplaceMissingKeepUnknownIgnored) {
    SaveDataFields f;
    f.coins = 5;
    const auto result = SaveDataJson::Read(
        R"({"tipJarAvailability": true, "futureThing": {"x": 1}, "garageSaveData": {"currentChair": 2, "extra": 9}})",
        f);
    EXPECT_TRUE(result.Clean());
    EXPECT_EQ(f.coins, 5);
    EXPECT_TRUE(f.tipJarAvailability);
    EXPECT_EQ(f.garageSaveData.currentChair, 2);
    // Unknown members are not carried along: they are skipped on reading and gone after the next
    // write.
    EXPECT_EQ(SaveDataJson::Write(f).find("futureThing"), std::string::npos);
}

// Each bad member is reported and keeps its value; the good members beside it still load.
TEST(SaveDataJson, BadMembersKeepTheirValuesAndAreReported) {
    struct Case {
        const char* json;
        const char* member;
    };
    // Each text holds one bad member beside a good one. 2147483648 is one more than a 32-bit int
    // can hold, and 18446744073709551615 would turn into -1 in a careless signed conversion. The
    // wall has six levels by default, so a current level of 6 is already one too high.
    const Case cases[] = {
        {R"({"coins": "lots", "tipJarAvailability": true})", "coins"},
        {R"({"coins": -1, "tipJarAvailability": true})", "coins"},
        {R"({"coins": 2147483648, "tipJarAvailability": true})", "coins"},
        {R"({"coins": 18446744073709551615, "tipJarAvailability": true})", "coins"},
        {R"({"coins": 1e30, "tipJarAvailability": true})", "coins"},
        {R"({"coins": 12.5, "tipJarAvailability": true})", "coins"},
        {R"({"Tools": [true, 1], "tipJarAvailability": true})", "Tools[1]"},
        {R"({"Tools": {"0": true}, "tipJarAvailability": true})", "Tools"},
        {R"({"Stickers": null, "tipJarAvailability": true})", "Stickers"},
        {R"({"percentage": -0.5, "tipJarAvailability": true})", "percentage"},
        {R"({"percentage": 1e300, "tipJarAvailability": true})", "percentage"},
        {R"({"percentage": "0.3", "tipJarAvailability": true})", "percentage"},
        {R"({"garageSaveData": [], "tipJarAvailability": true})", "garageSaveData"},
        {R"({"garageSaveData": {"currentBG": -2}, "tipJarAvailability": true})",
         "garageSaveData.currentBG"},
        {R"({"garageSaveData": {"currentBG": 6}, "tipJarAvailability": true})",
         "garageSaveData.currentBG"},
        {R"({"garageSaveData": {"BG_Levels": 0}, "tipJarAvailability": true})",
         "garageSaveData.BG_Levels"},
        {R"({"garageSaveData": {"currentPoster": 7, "Poster_Levels": 3}, "tipJarAvailability": true})",
         "garageSaveData.currentPoster"},
    };
    for (const Case& c : cases) {
        SaveDataFields f;
        const SaveDataFields before = f;
        const auto result = SaveDataJson::Read(c.json, f);
        EXPECT_TRUE(result.parsed) << c.json;
        ASSERT_EQ(result.problems.size(), 1u) << c.json;
        // The name is searched for with its quotes, so a message about an array entry such as
        // Tools[1] has to name that entry exactly.
        EXPECT_NE(result.problems[0].find(std::string("\"") + c.member + "\""), std::string::npos)
            << result.problems[0];
        EXPECT_TRUE(f.tipJarAvailability) << c.json;
        // The good member is put back so that the whole record can be compared. This shows that a
        // bad entry costs its whole array, and that a current level beyond its count costs the
        // pair: with poster level 7 of 3, the count of 3 is not taken over either.
        f.tipJarAvailability = before.tipJarAvailability;
        EXPECT_EQ(f, before) << c.json;
    }
}

// Values the JSON library cannot hold (a number beyond a double, nesting deep enough to
// overflow the stack of anything that walks it) cost only the member they are in.
TEST(SaveDataJson, UnholdableValuesCostOnlyTheirMember) {
    // An array nested 60000 deep, 120000 characters in all. It stands where a true or false is
    // expected.
    const std::string deep = std::string(60000, '[') + std::string(60000, ']');
    struct Case {
        std::string json;
        const char* member;
    };
    const Case cases[] = {
        {R"({"coins": 1e379, "tipJarAvailability": true})", "coins"},
        {R"({"Tools": )" + deep + R"(, "tipJarAvailability": true})", "Tools[0]"},
        {R"({"Tools": [true, )" + deep + R"(], "tipJarAvailability": true})", "Tools[1]"},
        {R"({"garageSaveData": {"BG_Levels": -1e400}, "tipJarAvailability": true})",
         "garageSaveData.BG_Levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        SaveDataFields f;
        const SaveDataFields before = f;
        const auto result = SaveDataJson::Read(c.json, f);
        EXPECT_TRUE(result.parsed);
        // Here more than one problem may be reported, so the messages are joined and searched
        // together, and the size limit holds for their sum.
        std::string all;
        for (const std::string& p : result.problems) all += p + "\n";
        EXPECT_NE(all.find(std::string("\"") + c.member + "\""), std::string::npos) << all;
        EXPECT_LT(all.size(), 600u) << "messages quote excerpts, not whole values";
        EXPECT_TRUE(f.tipJarAvailability);
        f.tipJarAvailability = before.tipJarAvailability;
        EXPECT_EQ(f, before);
    }
}

TEST(SaveDataJson, GarageCountsTravelWithTheFile) {
    SaveDataFields f;
    // Level 8 would be too high for the default count of 6. It passes because it is checked
    // against the count of 10 that comes in the same file.
    const auto result =
        SaveDataJson::Read(R"({"garageSaveData": {"currentBG": 8, "BG_Levels": 10}})", f);
    EXPECT_TRUE(result.Clean());
    EXPECT_EQ(f.garageSaveData.currentBG, 8);
    EXPECT_EQ(f.garageSaveData.BG_Levels, 10);
}

TEST(SaveDataJson, NonObjectTextIsNotParsedAndTouchesNothing) {
    // Some of these are valid JSON but not an object, others are cut off or malformed. In the
    // cut-off one the coins could already be read, yet the record must keep its defaults.
    for (const char* text : {"", "   ", "[1,2]", "42", "\"x\"", "{\"coins\": 5", "null", "{]"}) {
        SaveDataFields f;
        const auto result = SaveDataJson::Read(text, f);
        EXPECT_FALSE(result.parsed) << text;
        EXPECT_FALSE(result.problems.empty()) << text;
        EXPECT_EQ(f, SaveDataFields{}) << text;
    }
}

// The scene sets the record through the same field list the file uses: the flag arrays too,
// and the file's ranges hold there as well.
TEST(SaveDataJson, TheSceneSetsTheSameFieldsWithTheSameRanges) {
    // The component types must be registered before the loader can build a SaveSystem from its
    // type name.
    RegisterPersistenceTypes();
    World world;
    PrefabLibrary prefabs(".");
    SceneLoader loader(world, prefabs, nullptr);
    // Wraps the given fields in the smallest scene that has a SaveSystem, so that each case states
    // only the record's own values.
    auto scene = [&](const std::string& dataFields) {
        return loader.LoadText(R"({"format": 1, "objects": [{"name": "Save", "components": [
            {"type": "SaveSystem", "fields": {"DataFields": )" +
                                   dataFields + "}}]}]}",
                               "t.json");
    };
    ASSERT_TRUE(scene(R"({"Tools": [true, false, true], "coins": 250,
                          "garageSaveData": {"BG_Levels": 7}})")
                    .ok());
    const SaveSystem* save = world.Find("/Save")->GetComponent<SaveSystem>();
    ASSERT_NE(save, nullptr);
    // A scene list replaces the whole array, leaving three entries, whereas the same list read
    // from a file keeps the length at 30.
    EXPECT_EQ(save->DataFields.Tools, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(save->DataFields.coins, 250);
    EXPECT_EQ(save->DataFields.garageSaveData.BG_Levels, 7);

    // A value out of range or of the wrong type makes the load report failure, unlike the save
    // file, where only the bad member is dropped and the rest still counts as parsed.
    for (const char* bad : {R"({"coins": -1})", R"({"percentage": -0.5})",
                            R"({"garageSaveData": {"Floor_Levels": 0}})", R"({"Colors": [1]})"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(scene(bad).ok());
    }
}

}  // namespace
}  // namespace carspa
