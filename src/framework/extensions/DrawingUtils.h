#pragma once
// Drawing outside the renderers: 2D lines as screen quads in GUI coordinates
// (origin top-left, y down, pixels), and a scene object's meshes drawn as if
// the object stood at another pose, for one camera. Everything is submitted
// as this frame's overlays, which the renderer draws after the cameras and
// drops: nothing is kept from one frame to the next. Main thread only.
#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace qm {

// The label colours of the editing tools' GUI. (Its cached text styles need
// an immediate-mode GUI, which the engine does not have.)
struct FontStyles {
    static constexpr Color LabelColour{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr Color DisabledLabelColour{0.824f, 0.824f, 0.824f, 0.404f};
    static constexpr Color PrefabLabelColour{0.506f, 0.706f, 1.0f, 1.0f};
    static constexpr Color DisabledPrefabLabelColour{0.506f, 0.706f, 1.0f, 0.404f};
    static constexpr Color BrokenPrefabLabelColour{1.0f, 0.471f, 0.471f, 1.0f};
    static constexpr Color DisabledBrokenPrefabLabelColour{1.0f, 0.471f, 0.471f, 0.404f};
};

class DrawingUtils {
public:
    // White (there is no GUI content colour), width 1.
    static void DrawLine(Vector2 start, Vector2 end);
    static void DrawLine(Vector2 start, Vector2 end, const Color& colour, bool antiAlias = true);
    // Nothing for lines shorter than 0.001.
    static void DrawLine(Vector2 start, Vector2 end, const Color& colour, float width, bool antiAlias);

    // The object's meshes at the pose; a null material draws each sub-mesh
    // with the renderer's own. A layer outside the camera's culling mask
    // draws nothing.
    static void DrawGameObject(const GameObject* gameObject, const Vector3& position, const Quaternion& rotation,
                               const Vector3& scale, const Camera* camera, const Material* material, int layer = 0);
    static void DrawGameObject(const GameObject* gameObject, const Vector3& position, const Quaternion& rotation,
                               const Vector3& scale, const Camera* camera, int layer = 0);
    // The same over the object and all its children, inactive ones included.
    static void DrawGameObjectBuffer(const GameObject* gameObject, const Vector3& position, const Quaternion& rotation,
                                     const Vector3& scale, const Camera* camera, const Material* materialOverride,
                                     int layer = 0);
    static void DrawMesh(const MeshFilter* meshFilter, const Vector3& position, const Quaternion& rotation,
                         const Vector3& scale, const Camera* camera, const Material* material, int layer = 0);
    // The pose applied on top of the filter's own world place.
    static void DrawMeshTransformed(const MeshFilter* meshFilter, const Vector3& position, const Quaternion& rotation,
                                    const Vector3& scale, const Camera* camera, const Material* material,
                                    int layer = 0);
    static void DrawMesh(const Mesh* mesh, const Vector3& position, const Quaternion& rotation, const Vector3& scale,
                         const Camera* camera, const Material* material, int layer = 0);
    static void DrawMeshFilter(const MeshFilter* meshFilter, const Matrix4x4& matrix, const Material* material,
                               const Camera* camera, int layer, const Renderer* renderer);

private:
    // One sub-mesh as an overlay seen through the camera, textured with the
    // chosen material's main texture.
    static void Submit(const Mesh* mesh, int submesh, const Matrix4x4& matrix, const Material* material,
                       const Material* textureSource, const Camera* camera, int layer);
};

}  // namespace qm
