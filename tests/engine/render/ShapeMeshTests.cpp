/*
 * Checks geometry built on the CPU: ear clipping of polygons, spline outlines with their fill and
 * edge strip, and meshes split into submeshes. Index counts and summed areas are compared instead
 * of vertex lists, so a different but valid triangulation still passes. The shape and the mesh are
 * then drawn in a frame, where the draw records show how their parts pair up with the materials.
 */
#include <cmath>

#include "RenderTestSupport.h"
#include "engine/render/Mesh.h"
#include "engine/render/SpriteShape.h"

namespace qm::test {
namespace {

using ShapeTest = RenderFixture;

// Sums half the absolute cross product of two sides of each triangle. Because of the fabs, winding
// does not matter and overlapping triangles add up instead of cancelling, so a fill that covers
// some area twice comes out too large. For (0,0) (2,0) (2,2) it adds |2*2 - 0*2| / 2 = 2. An empty
// index list gives 0.
float Area(const std::vector<Vector2>& p, const std::vector<uint32_t>& tris) {
    float a = 0.0f;
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        const Vector2 &x = p[tris[i]], &y = p[tris[i + 1]], &z = p[tris[i + 2]];
        a += std::fabs((y.x - x.x) * (z.y - x.y) - (y.y - x.y) * (z.x - x.x)) * 0.5f;
    }
    return a;
}

// An outline with the result expected of it. A simple polygon of n points is cut into n - 2
// triangles; fewer than three points give none.
struct PolygonCase {
    const char* name;
    std::vector<Vector2> points;
    size_t triangles;
    float area;
};

TEST_F(ShapeTest, EarClippingOfKnownOutlines) {
    // The two squares differ only in winding and must give the same result. The L has 6 points, so
    // 4 triangles, and area 4 - 1 = 3. The straight run has two extra points on its top side: they
    // are kept, which again makes 6 points and 4 triangles.
    const PolygonCase cases[] = {
        {"square ccw", {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, 2, 4.0f},
        {"square cw", {{0, 0}, {0, 2}, {2, 2}, {2, 0}}, 2, 4.0f},
        {"L shape", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 4, 3.0f},
        {"straight run on top", {{0, 0}, {3, 0}, {3, 1}, {2, 1}, {1, 1}, {0, 1}}, 4, 3.0f},
        {"two points", {{0, 0}, {1, 0}}, 0, 0.0f},
    };
    for (const PolygonCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto tris = TriangulatePolygon(c.points);
        EXPECT_EQ(tris.size(), c.triangles * 3);
        EXPECT_NEAR(Area(c.points, tris), c.area, 1e-4f);
    }
}

TEST_F(ShapeTest, SplineTessellationFillAndUpwardEdge) {
    GameObject* g = GameObject::Create("Water");
    auto* ctrl = g->AddComponent<SpriteShapeController>();
    auto* rend = g->AddComponent<SpriteShapeRenderer>();
    Spline& s = ctrl->spline();
    // A 4x2 box whose top edge bulges up through a Bezier curve.
    s.InsertPointAt(0, {0, 0, 0});
    s.InsertPointAt(1, {4, 0, 0});
    s.InsertPointAt(2, {4, 2, 0});
    s.InsertPointAt(3, {0, 2, 0});
    // Index 9 is far past the end of a spline of four points. The throw leaves the spline as it
    // was: the outline below still has 4 points.
    EXPECT_THROW(s.InsertPointAt(9, {}), ArgumentOutOfRangeException);
    ctrl->SetSplineDetail(8);
    ctrl->SetEdgeHeight(0.2f);
    // Between points left in their default mode a side adds just its start point, so the detail of
    // 8 has no effect yet.
    EXPECT_EQ(ctrl->Outline().size(), 4u);
    s.SetTangentMode(2, ShapeTangentMode::Continuous);
    s.SetLeftTangent(2, {1.5f, 0, 0});  // mirrored to the right tangent
    EXPECT_EQ(s.GetRightTangent(2), Vector3(-1.5f, 0, 0));
    s.SetRightTangent(2, {0.5f, 1, 0});  // and the other way round
    EXPECT_EQ(s.GetLeftTangent(2), Vector3(-0.5f, -1, 0));
    // Broken points keep each tangent; the sides stay straight (zero tangents).
    s.SetTangentMode(2, ShapeTangentMode::Broken);
    s.SetTangentMode(3, ShapeTangentMode::Broken);
    s.SetLeftTangent(2, {0, 0, 0});
    s.SetRightTangent(2, {-1.5f, 1.5f, 0});
    s.SetLeftTangent(3, {1.5f, 1.5f, 0});
    s.SetRightTangent(3, {0, 0, 0});
    const auto outline = ctrl->Outline();
    // The first side joins two points still in their default mode and adds 1 point. The other
    // three sides touch a Broken point and are split into 8 steps each, even where zero tangents
    // keep them straight: 1 + 24 = 25.
    ASSERT_EQ(outline.size(), 1u + 3u * 8u);
    // Midpoint of the top: Bezier (4,2) (2.5,3.5) (1.5,3.5) (0,2) at t = 0.5.
    EXPECT_NEAR(outline[9 + 4].x, 2.0f, 1e-4f);
    // The top begins at index 9, after 1 point of the first side and 8 of the second, and 4 of its
    // 8 steps give t = 0.5. The height is (2 + 3*3.5 + 3*3.5 + 2) / 8 = 3.125.
    EXPECT_NEAR(outline[9 + 4].y, 3.125f, 1e-4f);
    rend->SetSharedMaterials({Material::defaultSpriteMaterial(), Material::Create(Shader::Find("Water/Scrolling"))});
    ctrl->RefreshSpriteShape();
    // Taken after the first refresh, so the later checks count only the rebuilds that follow.
    const int builds = ctrl->buildCount();
    float shoelace = 0.0f;
    for (size_t i = 0; i < outline.size(); ++i) {
        // The modulo joins the last point back to the first. The sum is signed and positive for a
        // counter-clockwise outline such as this one; a clockwise outline would give a negative
        // area and fail the comparison.
        const Vector2 &a = outline[i], &c = outline[(i + 1) % outline.size()];
        shoelace += (a.x * c.y - c.x * a.y) * 0.5f;
    }
    EXPECT_NEAR(Area(outline, ctrl->fillIndices()), shoelace, 1e-3f);
    // Edges only along the curved top: 8 pieces.
    EXPECT_EQ(ctrl->edgeIndices().size(), 8u * 6u);
    const Bounds b = rend->bounds();
    // The slanted ends of the edge strip stick out a little past the outline.
    EXPECT_NEAR(b.min().x, 0.0f, 0.1f);
    EXPECT_NEAR(b.max().x, 4.0f, 0.1f);
    // The outline peaks at 3.125, so a larger maximum means that the bounds include the edge strip
    // as well as the fill.
    EXPECT_GT(b.max().y, 3.125f);
    ctrl->RefreshSpriteShape();
    EXPECT_EQ(ctrl->buildCount(), builds);  // nothing changed
    // No refresh is called after this move. The frame itself has to notice the changed spline, and
    // must rebuild once, not more.
    s.SetPosition(0, {0, -1, 0});
    MakeCamera("Cam", {2, 1, -10});
    host.Step();
    EXPECT_EQ(ctrl->buildCount(), builds + 1);
    ASSERT_EQ(backend->records().size(), 2u);
    EXPECT_EQ(backend->records()[0].shader, "Sprites/Default");
    EXPECT_EQ(backend->records()[1].shader, "Water/Scrolling");
    // A new detail after the build rebuilds on the next refresh.
    ctrl->SetSplineDetail(4);
    ctrl->RefreshSpriteShape();
    EXPECT_EQ(ctrl->buildCount(), builds + 2);
    EXPECT_EQ(ctrl->edgeIndices().size(), 4u * 6u);
}

TEST_F(ShapeTest, MeshSubmeshesDrawWithTheirMaterials) {
    Mesh* m = Mesh::Create();
    m->SetVertices({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    EXPECT_THROW(m->SetTriangles({0, 1, 7}), ArgumentException);
    EXPECT_THROW(m->SetTriangles({0, 1}), ArgumentException);
    m->SetSubMeshCount(2);
    m->SetTriangles({0, 1, 2}, 0);
    m->SetTriangles({0, 2, 3}, 1);
    // The list joins both submeshes, 3 indices from each.
    EXPECT_EQ(m->triangles().size(), 6u);
    EXPECT_EQ(m->bounds().size(), Vector3(1, 1, 0));
    m->RecalculateNormals();
    // The corners run counter-clockwise in the xy plane, so the cross product of the sides,
    // (1,0,0) x (1,1,0), points along +z.
    EXPECT_EQ(m->normals()[0], Vector3(0, 0, 1));
    GameObject* g = GameObject::Create("Prism");
    g->AddComponent<MeshFilter>()->SetSharedMesh(m);
    auto* r = g->AddComponent<MeshRenderer>();
    Material* a = Material::Create(Shader::Find("Sprites/Default"));
    a->SetName("A");
    Material* b = Material::Create(Shader::Find("Sprites/Default"));
    b->SetName("B");
    // Materials pair with submeshes by position: A draws submesh 0 and B submesh 1.
    r->SetSharedMaterials({a, b});
    MakeCamera();
    host.Step();
    ASSERT_EQ(backend->records().size(), 2u);
    EXPECT_EQ(backend->records()[0].material, "A");
    EXPECT_EQ(backend->records()[1].indexCount, 3u);
    r->SetSharedMaterials({a});
    host.Step();
    // With one material left, submesh 1 has no partner and is not drawn.
    EXPECT_EQ(backend->records().size(), 1u);
    // The filter's own copy leaves the shared mesh alone.
    Mesh* own = g->GetComponent<MeshFilter>()->mesh();
    EXPECT_NE(own, m);
    own->SetVertices({});
    EXPECT_EQ(m->vertexCount(), 4);
}

}  // namespace
}  // namespace qm::test
