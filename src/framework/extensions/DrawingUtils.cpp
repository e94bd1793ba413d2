#include "framework/extensions/DrawingUtils.h"

#include <cmath>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/render/Graphics.h"
#include "engine/render/Screen.h"
#include "framework/extensions/TransformExtensions.h"

namespace qm {

namespace {

Matrix4x4 Pose(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
    return Matrix4x4::TRS(position, rotation, scale);
}

Matrix4x4 WorldMatrix(const Transform* t) { return Matrix4x4::TRS(t->position(), t->rotation(), t->lossyScale()); }

bool LayerVisible(const Camera* camera, int layer) {
    return (camera->cullingMask() & static_cast<int32_t>(1u << (static_cast<uint32_t>(layer) & 31u))) != 0;
}

const Renderer* EnabledRenderer(const GameObject* g) {
    const Renderer* r = g->GetComponent<Renderer>();
    return r && r->enabled() ? r : nullptr;
}

}  // namespace

void DrawingUtils::DrawLine(Vector2 start, Vector2 end) { DrawLine(start, end, Color::white, 1.0f, true); }

void DrawingUtils::DrawLine(Vector2 start, Vector2 end, const Color& colour, bool antiAlias) {
    DrawLine(start, end, colour, 1.0f, antiAlias);
}

void DrawingUtils::DrawLine(Vector2 start, Vector2 end, const Color& colour, float width, bool) {
    const Vector2 d = end - start;
    const float length = d.magnitude();
    if (!(length >= 0.001f)) return;
    // The perpendicular of the line's width, then the quad in screen pixels
    // (GUI y runs down from the top).
    const Vector2 p = Vector2(-d.y, d.x) * (width / length);
    const float h = static_cast<float>(Screen::height());
    const Vector2 corners[4] = {start - p * 0.5f, start + p * 0.5f, end + p * 0.5f, end - p * 0.5f};
    OverlayBatch batch;
    for (const Vector2& c : corners) {
        Vertex2D v;
        v.position = Vector3(c.x, h - c.y, 0.0f);
        v.color = Color32(colour);
        batch.vertices.push_back(v);
    }
    batch.indices = {0, 1, 2, 0, 2, 3};
    Graphics::SubmitOverlay(std::move(batch));
}

void DrawingUtils::Submit(const Mesh* mesh, int submesh, const Matrix4x4& matrix, const Material* material,
                          const Material* textureSource, const Camera* camera, int layer) {
    if (!camera || !LayerVisible(camera, layer)) return;
    const std::vector<int32_t>& triangles = mesh->GetTriangles(submesh);
    if (triangles.empty()) return;
    const std::vector<Vector3>& vertices = mesh->vertices();
    const std::vector<Vector2>& uv = mesh->uv();
    const std::vector<Color>& colours = mesh->colors();
    OverlayBatch batch;
    batch.vertices.reserve(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        Vertex2D v;
        v.position = matrix.MultiplyPoint3x4(vertices[i]);
        if (i < uv.size()) v.uv = uv[i];
        if (i < colours.size()) v.color = Color32(colours[i]);
        batch.vertices.push_back(v);
    }
    batch.indices.assign(triangles.begin(), triangles.end());
    batch.material = const_cast<Material*>(material);
    // The chosen material's texture on the given material, without changing either.
    if (textureSource && material && material->HasProperty("_MainTex")) batch.texture = textureSource->mainTexture();
    batch.camera = const_cast<Camera*>(camera);
    Graphics::SubmitOverlay(std::move(batch));
}

void DrawingUtils::DrawMeshFilter(const MeshFilter* meshFilter, const Matrix4x4& matrix, const Material* material,
                                  const Camera* camera, int layer, const Renderer* renderer) {
    if (!meshFilter) return;
    const Mesh* mesh = meshFilter->sharedMesh();
    if (!mesh) return;
    if (!renderer) renderer = meshFilter->gameObject()->GetComponent<Renderer>();
    const std::vector<Material*> candidates = renderer ? renderer->sharedMaterials() : std::vector<Material*>{};
    const Material* chosen = nullptr;
    for (int i = 0; i < mesh->subMeshCount(); ++i) {
        // A sub-mesh beyond the renderer's list keeps the previous material.
        if (static_cast<size_t>(i) < candidates.size()) chosen = candidates[static_cast<size_t>(i)];
        const Material* drawWith = material ? material : chosen;
        if (!drawWith) continue;
        Submit(mesh, i, matrix, drawWith, material ? chosen : nullptr, camera, layer);
    }
}

void DrawingUtils::DrawGameObject(const GameObject* gameObject, const Vector3& position, const Quaternion& rotation,
                                  const Vector3& scale, const Camera* camera, const Material* material, int layer) {
    if (!gameObject) return;
    const Matrix4x4 m = Pose(position, rotation, scale) * TransformExtensions::GetLocalTRSMatrix(gameObject->transform()).inverse();
    for (const MeshFilter* filter : gameObject->GetComponentsInChildren<MeshFilter>()) {
        const Renderer* renderer = EnabledRenderer(filter->gameObject());
        if (!renderer) continue;
        DrawMeshFilter(filter, m * WorldMatrix(filter->transform()), material, camera, layer, renderer);
    }
}

void DrawingUtils::DrawGameObject(const GameObject* gameObject, const Vector3& position, const Quaternion& rotation,
                                  const Vector3& scale, const Camera* camera, int layer) {
    DrawGameObject(gameObject, position, rotation, scale, camera, nullptr, layer);
}

void DrawingUtils::DrawGameObjectBuffer(const GameObject* gameObject, const Vector3& position,
                                        const Quaternion& rotation, const Vector3& scale, const Camera* camera,
                                        const Material* materialOverride, int layer) {
    if (!gameObject) return;
    const Matrix4x4 m = Pose(position, rotation, scale) * TransformExtensions::GetLocalTRSMatrix(gameObject->transform()).inverse();
    for (const MeshFilter* filter : gameObject->GetComponentsInChildren<MeshFilter>(true)) {
        const Renderer* renderer = EnabledRenderer(filter->gameObject());
        if (!renderer || !filter->sharedMesh()) continue;
        DrawMeshFilter(filter, m * WorldMatrix(renderer->transform()), materialOverride, camera, layer, renderer);
    }
}

void DrawingUtils::DrawMesh(const MeshFilter* meshFilter, const Vector3& position, const Quaternion& rotation,
                            const Vector3& scale, const Camera* camera, const Material* material, int layer) {
    DrawMeshFilter(meshFilter, Pose(position, rotation, scale), material, camera, layer, nullptr);
}

void DrawingUtils::DrawMeshTransformed(const MeshFilter* meshFilter, const Vector3& position,
                                       const Quaternion& rotation, const Vector3& scale, const Camera* camera,
                                       const Material* material, int layer) {
    if (!meshFilter) return;
    DrawMeshFilter(meshFilter, Pose(position, rotation, scale) * WorldMatrix(meshFilter->transform()), material, camera,
                   layer, nullptr);
}

void DrawingUtils::DrawMesh(const Mesh* mesh, const Vector3& position, const Quaternion& rotation,
                            const Vector3& scale, const Camera* camera, const Material* material, int layer) {
    if (!mesh || !material) return;
    const Matrix4x4 m = Pose(position, rotation, scale);
    for (int i = 0; i < mesh->subMeshCount(); ++i) Submit(mesh, i, m, material, nullptr, camera, layer);
}

}  // namespace qm
