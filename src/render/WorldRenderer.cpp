/*
 * Holds the program-wide ordered list of sorting layers and looks up a renderer's layer name in it
 * on each call, so a replaced list takes effect at the next lookup.
 */
#include "render/WorldRenderer.hpp"

#include <algorithm>
#include <cassert>

namespace carspa {

namespace {

std::vector<std::string>& Layers() {
    static std::vector<std::string> layers{"Background", "Default",    "Car",
                                           "Tools",      "Foreground", "Effects"};
    return layers;
}

int DefaultIndex() {
    const auto& l = Layers();
    return static_cast<int>(std::find(l.begin(), l.end(), "Default") - l.begin());
}

}  // namespace

const std::vector<std::string>& WorldRenderer::SortingLayers() {
    return Layers();
}

void WorldRenderer::SetSortingLayers(std::vector<std::string> layers) {
    // DefaultIndex relies on this entry: without it the search would give an index one past the
    // last layer.
    assert(std::find(layers.begin(), layers.end(), "Default") != layers.end() &&
           "the sorting layer list must contain \"Default\"");
    Layers() = std::move(layers);
}

bool WorldRenderer::IsSortingLayer(std::string_view name) {
    const auto& l = Layers();
    return std::find(l.begin(), l.end(), name) != l.end();
}

int WorldRenderer::SortingLayerIndex() const {
    const auto& l = Layers();
    for (size_t i = 0; i < l.size(); ++i)
        if (l[i] == sortingLayerName) return static_cast<int>(i);
    // With the built-in list an unknown name gives 1, the index of "Default".
    return DefaultIndex();
}

}  // namespace carspa
