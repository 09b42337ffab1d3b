#include "platform/QuadMesh.hpp"

#include <cmath>

namespace carspa {

namespace {

// (u, v) are quad-local: u 0 at the left edge (top-left to bottom-left), v 0 at the top edge.
// Bilinear interpolation of the corners is exact for the rotated and scaled rectangles the
// render models produce.
Vec2 PointAt(const DrawQuad& q, float u, float v) {
    const Vec2 top = q.corners[0] + (q.corners[1] - q.corners[0]) * u;
    const Vec2 bottom = q.corners[3] + (q.corners[2] - q.corners[3]) * u;
    return top + (bottom - top) * v;
}

// Where the ray from the centre of the unit square at `angle` (radians, screen orientation:
// 0 right, pi/2 down) leaves the square.
Vec2 EdgePoint(float angle) {
    const float dx = std::cos(angle), dy = std::sin(angle);
    const float m = std::fmax(std::fabs(dx), std::fabs(dy));
    return {0.5f + 0.5f * dx / m, 0.5f + 0.5f * dy / m};
}

}  // namespace

void QuadMesh::AddVertex(const DrawQuad& quad, float u, float v) {
    MeshVertex& out = vertices[static_cast<size_t>(vertexCount++)];
    out.position = PointAt(quad, u, v);
    out.uv = {quad.flipX ? 1 - u : u, quad.flipY ? 1 - v : v};
}

void QuadMesh::Build(const DrawQuad& quad) {
    vertexCount = 0;
    indexCount = 0;
    const float amount = quad.filled ? Clamp01(quad.fillAmount) : 1.0f;
    if (amount <= 0) return;

    auto addRect = [&](float u0, float v0, float u1, float v1) {
        AddVertex(quad, u0, v0);
        AddVertex(quad, u1, v0);
        AddVertex(quad, u1, v1);
        AddVertex(quad, u0, v1);
        indices = {0, 1, 2, 0, 2, 3};
        indexCount = 6;
    };

    if (!quad.filled || amount >= 1 || quad.fillMethod == FillMethod::Horizontal ||
        quad.fillMethod == FillMethod::Vertical) {
        if (!quad.filled || amount >= 1) {
            addRect(0, 0, 1, 1);
        } else if (quad.fillMethod == FillMethod::Horizontal) {
            if (quad.fillOrigin == 1)
                addRect(1 - amount, 0, 1, 1);  // grows from the right edge
            else
                addRect(0, 0, amount, 1);
        } else {
            if (quad.fillOrigin == 1)
                addRect(0, 0, 1, amount);  // grows down from the top edge
            else
                addRect(0, 1 - amount, 1, 1);
        }
        return;
    }

    // Radial: origin 0 bottom, 1 right, 2 top, 3 left. With y down, increasing angle turns
    // clockwise on screen.
    static constexpr float kStart[4] = {kPi / 2, 0, 3 * kPi / 2, kPi};
    const float start = kStart[quad.fillOrigin & 3];
    const float sweep = 2 * kPi * amount * (quad.fillClockwise ? 1.0f : -1.0f);
    const float end = start + sweep;

    AddVertex(quad, 0.5f, 0.5f);
    const Vec2 first = EdgePoint(start);
    AddVertex(quad, first.x, first.y);
    // The fan must turn at every corner it passes, or the edge would be cut short.
    // Corners sit at odd multiples of pi/4.
    const float step = kPi / 2;
    if (sweep > 0) {
        float corner = std::floor((start - kPi / 4) / step + 1) * step + kPi / 4;
        for (; corner < end - 1e-5f; corner += step) {
            if (corner <= start + 1e-5f) continue;
            const Vec2 p = EdgePoint(corner);
            AddVertex(quad, p.x, p.y);
        }
    } else {
        float corner = std::ceil((start - kPi / 4) / step - 1) * step + kPi / 4;
        for (; corner > end + 1e-5f; corner -= step) {
            if (corner >= start - 1e-5f) continue;
            const Vec2 p = EdgePoint(corner);
            AddVertex(quad, p.x, p.y);
        }
    }
    const Vec2 last = EdgePoint(end);
    AddVertex(quad, last.x, last.y);
    for (int i = 1; i + 1 < vertexCount; ++i) {
        indices[static_cast<size_t>(indexCount++)] = 0;
        indices[static_cast<size_t>(indexCount++)] = i;
        indices[static_cast<size_t>(indexCount++)] = i + 1;
    }
}

}  // namespace carspa
