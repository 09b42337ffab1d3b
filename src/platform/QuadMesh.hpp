#pragma once
// The triangles that draw one DrawQuad: the whole quad, or only its filled part. Horizontal and
// vertical fills clip the quad to a sub-rectangle; a radial fill is a triangle fan from the
// centre out to the quad's edge. Pure geometry so tests can check it without a renderer.
#include <array>

#include "core/Math.hpp"
#include "render/DrawList.hpp"

namespace carspa {

struct MeshVertex {
    Vec2 position;  ///< screen px
    Vec2 uv;        ///< texture coordinates 0..1, flips applied
};

struct QuadMesh {
    // A full radial fan: the centre, a start point, four corners and an end point.
    std::array<MeshVertex, 8> vertices{};
    std::array<int, 18> indices{};
    int vertexCount = 0;
    int indexCount = 0;

    /// Fills the mesh for `quad`; an empty fill gives no triangles.
    void Build(const DrawQuad& quad);

  private:
    void AddVertex(const DrawQuad& quad, float u, float v);
};

}  // namespace carspa
