#include "platform/SdlRenderer.hpp"

#include <cmath>

namespace carspa {

namespace {
Uint8 Byte(float v) {
    return static_cast<Uint8>(std::lround(Clamp01(v) * 255.0f));
}
}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, std::string contentRoot)
    : renderer_(renderer), textures_(renderer, contentRoot), texts_(renderer, contentRoot) {}

Vec2 SdlRenderer::ScreenSize() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void SdlRenderer::Render(const DrawList& list) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, Byte(list.clearColor.r), Byte(list.clearColor.g),
                           Byte(list.clearColor.b), 255);
    SDL_RenderClear(renderer_);
    for (const DrawItem& item : list.Items()) {
        if (item.kind == DrawItem::Kind::Quad)
            DrawQuadItem(list.Quad(item.index));
        else
            texts_.Draw(list.Text(item.index));
    }
    textures_.EndFrame();
    texts_.EndFrame();
}

void SdlRenderer::DrawQuadItem(const DrawQuad& quad) {
    if (quad.tint.a <= 0) return;
    SDL_Texture* texture = nullptr;
    if (quad.sprite) {
        const Vec2 drawSize{Distance(quad.corners[0], quad.corners[1]),
                            Distance(quad.corners[0], quad.corners[3])};
        texture = textures_.Get(*quad.sprite, drawSize);
        if (!texture) return;  // a missing image draws nothing rather than a white box
    }
    mesh_.Build(quad);
    if (mesh_.indexCount == 0) return;
    const SDL_Color color{Byte(quad.tint.r), Byte(quad.tint.g), Byte(quad.tint.b),
                          Byte(quad.tint.a)};
    for (int i = 0; i < mesh_.vertexCount; ++i) {
        const MeshVertex& m = mesh_.vertices[static_cast<size_t>(i)];
        vertices_[static_cast<size_t>(i)] = {{m.position.x, m.position.y}, color, {m.uv.x, m.uv.y}};
    }
    if (!texture) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer_, texture, vertices_.data(), mesh_.vertexCount,
                       mesh_.indices.data(), mesh_.indexCount);
}

}  // namespace carspa
