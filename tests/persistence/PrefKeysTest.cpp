/*
 * Checks the catalogue of preference keys against an in-memory store: the defaults, the lookup by
 * name, and the keys built from level and tool numbers. Reads go through the key, which carries
 * its own name and default, so a fresh store still gives an answer.
 */
#include <gtest/gtest.h>

#include <set>

#include "persistence/PrefKeys.hpp"

namespace carspa {
namespace {

TEST(PrefKeys, FreshStoreReadsTheCatalogueDefaults) {
    MemoryPrefs prefs;
    for (const IntPrefKey& key : PrefKeys::AllIntKeys) {
        // These five switches start at 1; every other key in the catalogue starts at 0.
        const bool on = key.name == "Music" || key.name == "Sound" || key.name == "Haptic" ||
                        key.name == "Audio" || key.name == "CarsUnlocked";
        EXPECT_EQ(PrefKeys::Get(prefs, key), on ? 1 : 0) << key.name;
    }
    EXPECT_EQ(PrefKeys::Get(prefs, PrefKeys::SLevel(4)), 0);
    EXPECT_EQ(PrefKeys::Get(prefs, PrefKeys::LastPlayedTimeFORDR, "now"), "now");
}

TEST(PrefKeys, NamesAreUniqueAndFindable) {
    std::set<std::string_view> names;
    for (const IntPrefKey& key : PrefKeys::AllIntKeys) {
        EXPECT_TRUE(names.insert(key.name).second) << key.name;
        // The address is compared, so the lookup must return the catalogue's own entry and not an
        // equal copy.
        EXPECT_EQ(PrefKeys::FindIntKey(key.name), &key);
    }
    EXPECT_FALSE(names.count(PrefKeys::LastPlayedTimeFORDR.name));
    EXPECT_EQ(PrefKeys::FindIntKey("music"), nullptr);  // keys are case-sensitive
}

TEST(PrefKeys, ComposedKeysAreDecimalFromOne) {
    EXPECT_EQ(PrefKeys::SLevel(1).name, "SLevel1");
    EXPECT_EQ(PrefKeys::CLevel(4).name, "CLevel4");
    EXPECT_EQ(PrefKeys::LevelTool(3, 2).name, "Level3Tool2");
    EXPECT_EQ(PrefKeys::LevelTool(12, 10).name, "Level12Tool10");

    MemoryPrefs prefs;
    PrefKeys::Set(prefs, PrefKeys::LevelTool(3, 2), 1);
    // Reading by the plain name proves what the value is stored under. Swapping the numbers gives
    // Level2Tool3, a different key, which stays 0.
    EXPECT_EQ(prefs.GetInt("Level3Tool2"), 1);
    EXPECT_EQ(PrefKeys::Get(prefs, PrefKeys::LevelTool(2, 3)), 0);
}

TEST(PrefKeys, IsIntKeyAcceptsOnlyCatalogueShapes) {
    for (const char* ok : {"SelectedCar", "SLevel1", "CLevel27", "Level3Tool2", "Level10Tool12"}) {
        EXPECT_TRUE(PrefKeys::IsIntKey(ok)) << ok;
    }
    // Numbers start at 1 with no sign or leading zero, and a very long one is refused as well.
    // LastPlayedTimeFORDR is a known key but holds text.
    for (const char* bad : {"LastPlayedTimeFORDR", "SLevel", "SLevel0", "SLevel01", "SLevel-1",
                            "SLevel1x", "Level3Tool", "Level3Tool0", "LevelTool2", "Level3tool2",
                            "Level1234567890Tool1", "", "selectedcar"}) {
        EXPECT_FALSE(PrefKeys::IsIntKey(bad)) << bad;
    }
}

}  // namespace
}  // namespace carspa
