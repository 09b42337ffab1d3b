// What the limit scan of JsonInput adds to reading a content file: the same shipped file parsed
// by the JSON library alone and through JsonInput::Parse (scan, then the same parse), and, for
// scale, the whole check-load of that scene (parse, prefab expansion, building the objects)
// that it is part of.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "core/JsonInput.hpp"
#include "core/PrefabLibrary.hpp"
#include "core/SceneLoader.hpp"
#include "core/World.hpp"
#include "game/GameTypes.hpp"
#include "render/ContentValidatorAssets.hpp"

namespace {

const std::string& Text() {
    static const std::string text = [] {
        std::ifstream in(CARSPA_BENCH_CONTENT "/scenes/menu.json", std::ios::binary);
        return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }();
    return text;
}

void LibraryAlone(benchmark::State& state) {
    for (auto _ : state) {
        nlohmann::ordered_json json = nlohmann::ordered_json::parse(Text());
        benchmark::DoNotOptimize(json);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Text().size()));
}
BENCHMARK(LibraryAlone);

void ThroughJsonInput(benchmark::State& state) {
    for (auto _ : state) {
        nlohmann::ordered_json json;
        std::string error;
        if (!carspa::JsonInput::Parse(Text(), json, error)) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(json);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Text().size()));
}
BENCHMARK(ThroughJsonInput);

void WholeSceneCheck(benchmark::State& state) {
    carspa::RegisterGameTypes();
    for (auto _ : state) {
        carspa::World world;
        carspa::ContentValidatorAssets assets(CARSPA_BENCH_CONTENT);
        carspa::PrefabLibrary prefabs(CARSPA_BENCH_CONTENT);
        carspa::SceneLoader loader(world, prefabs, &assets);
        carspa::SceneLoadOptions check;
        check.commit = false;
        const carspa::SceneLoadResult result = loader.LoadText(Text(), "menu.json", check);
        if (!result.ok()) state.SkipWithError("the menu scene does not load");
        world.EndFrame();
    }
}
BENCHMARK(WholeSceneCheck)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
