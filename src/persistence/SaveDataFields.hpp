#pragma once
// The player's durable progress: the root record of SaveData.json. Every system that
// grants or spends something changes it in place through SaveSystem::Instance->DataFields;
// it reaches the disk when the app is paused, resumed or quits.
//
// The member initialisers are a new player's starting state (see docs/save-data.md); a
// scene may override them on the SaveSystem object, and the file overrides both.
#include <cfloat>
#include <climits>
#include <vector>

#include "core/Reflection.hpp"
#include "persistence/GarageSaveData.hpp"

namespace carspa {

struct SaveDataFields {
    static constexpr int kToolCount = 30;  ///< tools 0..22 on the first collection page
    static constexpr int kStickerCount = 12;
    static constexpr int kColorCount = 12;
    static constexpr int kStartingCoins = 100;

    /// Owned flags, index = tool number. Daily rewards grant 0..6, so none is owned at start.
    std::vector<bool> Tools = std::vector<bool>(kToolCount, false);
    /// Owned flags by sticker; the first sticker comes with the game.
    std::vector<bool> Stickers = WithFirstOwned(kStickerCount);
    /// Owned flags by body colour; the first is the car's factory colour.
    std::vector<bool> Colors = WithFirstOwned(kColorCount);
    int coins = kStartingCoins;       ///< balance, never negative
    bool tipJarAvailability = false;  ///< the tip jar is full and may be claimed
    float percentage = 0;             ///< tip jar fill: +0.33 per showing, can pass 1
    GarageSaveData garageSaveData;

    bool operator==(const SaveDataFields&) const = default;

    /// Changes the balance by `amount` (negative spends), held to 0..INT_MAX: a sum past the
    /// top stays at the top instead of wrapping to a negative balance.
    void AddCoins(int amount) { coins = SaturatedCoins(coins, amount); }
    static int SaturatedCoins(int balance, int amount) {
        const long long sum = static_cast<long long>(balance) + amount;
        return static_cast<int>(sum < 0 ? 0 : (sum > INT_MAX ? INT_MAX : sum));
    }

    /// The one list of the record's fields, in file order: the scene, the save file's reader
    /// and its writer all walk it. Ranges are the values a stored file may give.
    static void reflect(RecordBuilder<SaveDataFields>& r) {
        r.Field("Tools", &SaveDataFields::Tools)
            .Field("Stickers", &SaveDataFields::Stickers)
            .Field("Colors", &SaveDataFields::Colors)
            .Field("coins", &SaveDataFields::coins)
            .Range(0, INT_MAX)
            .Field("tipJarAvailability", &SaveDataFields::tipJarAvailability)
            .Field("percentage", &SaveDataFields::percentage)
            .Range(0, FLT_MAX)
            .Field("garageSaveData", &SaveDataFields::garageSaveData);
    }

  private:
    static std::vector<bool> WithFirstOwned(int count) {
        std::vector<bool> flags(static_cast<size_t>(count), false);
        flags[0] = true;
        return flags;
    }
};

}  // namespace carspa
