/*
 * Turns the active root canvases into overlay batches each time the overlays are drawn. Update
 * advances animations, refreshes the canvases, sorts the roots and has Visit walk each hierarchy,
 * handing alpha and clip rectangle down by value so that siblings do not affect each other. The
 * first walk makes Emit record one Drawn key per graphic; if the keys match those cached for the
 * canvas, its old batches are submitted again, otherwise a second walk builds new ones. The cache
 * and the role table are static and used without locking.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Shader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/VertexHelper.h"

namespace qm {

void UISystem::Install() {
    RenderPipeline::onOverlay.EnsureSubscribed(&UISystem::OnOverlay);
}

void UISystem::OnOverlay() { Update(); }

// Created on first use and kept in a static reference. Without the UI shader the sprite material
// stands in; a null result is not remembered as final, so the next call tries again.
Material* UISystem::defaultMaterial() {
    static Ref<Material> m;
    if (!m) {
        Shader* s = Shader::Find("UI/Default");
        m = s ? Material::Create(s) : Material::defaultSpriteMaterial();
        if (m) Object::DontDestroyOnLoad(m.Get());
    }
    return m.Get();
}

Material* UISystem::textMaterial() {
    static Ref<Material> m;
    if (!m) {
        Shader* s = Shader::Find("UI/Text SDF");
        // Without the text shader this holds the very same material object as defaultMaterial, not
        // a copy.
        m = s ? Material::Create(s) : defaultMaterial();
        if (m) Object::DontDestroyOnLoad(m.Get());
    }
    return m.Get();
}

namespace {

Vertex2D Lerp(const Vertex2D& a, const Vertex2D& b, float t) {
    // std::clamp would let NaN through, and rounding NaN to an integer gives no defined value, so
    // NaN counts as 0 and yields a. A channel going from 100 to 200 at t 0.25 becomes 125.
    t = std::isnan(t) ? 0.0f : std::clamp(t, 0.0f, 1.0f);
    auto c = [t](uint8_t x, uint8_t y) {
        return static_cast<uint8_t>(std::lround(static_cast<float>(x) + (static_cast<float>(y) - static_cast<float>(x)) * t));
    };
    return {a.position + (b.position - a.position) * t,
            {c(a.color.r, b.color.r), c(a.color.g, b.color.g), c(a.color.b, b.color.b), c(a.color.a, b.color.a)},
            a.uv + (b.uv - a.uv) * t};
}

// Clips a convex polygon to one side of an axis-aligned line.
void ClipEdge(std::vector<Vertex2D>& poly, int axis, float value, bool keepBelow) {
    // Follows each edge a to b, keeping a if it is inside and adding the crossing point when the
    // edge changes sides. With keepBelow and value 10, an edge from x 4 to x 16 keeps 4 and adds
    // the point at t = 6 / 12 = 0.5. Points on the line count as inside.
    std::vector<Vertex2D> out;
    const size_t n = poly.size();
    for (size_t i = 0; i < n; ++i) {
        const Vertex2D& a = poly[i];
        const Vertex2D& b = poly[(i + 1) % n];
        float av = axis == 0 ? a.position.x : a.position.y;
        float bv = axis == 0 ? b.position.x : b.position.y;
        bool ain = keepBelow ? av <= value : av >= value;
        bool bin = keepBelow ? bv <= value : bv >= value;
        if (ain) out.push_back(a);
        if (ain != bin && av != bv) out.push_back(Lerp(a, b, (value - av) / (bv - av)));
    }
    poly.swap(out);
}

// The raw pointers let Emit compare the next graphic's material and texture directly. Only the
// inner OverlayBatch moves on into the cache.
struct Batch {
    OverlayBatch batch;
    Material* material = nullptr;
    Texture* texture = nullptr;
};

// Everything a graphic's part of a canvas's batches is made from; a canvas
// whose graphics all draw as they did last frame submits last frame's batches
// again without touching a vertex. Plain values without padding, compared
// bit for bit.
struct Drawn {
    int32_t id;
    uint32_t clipped;
    // Stands for the mesh contents, which are not compared themselves: a changed mesh is noticed
    // only if this count moves.
    uint64_t meshBuilds;
    const void* material;
    const void* texture;
    float matrix[16];
    float tint[4];
    float clip[4];
};
// The members add up to 128 bytes. Padding would carry unset bytes into the memcmp in Update and
// make equal records look different.
static_assert(sizeof(Drawn) == 4 + 4 + 8 + 8 + 8 + 64 + 16 + 16, "Drawn is compared as bytes");

// What stays the same for a whole canvas while Visit recurses. Both walks use one Walk, with build
// switched on for the second.
struct Walk {
    std::vector<Batch>* batches;
    int32_t sortKey;
    Camera* camera;
    std::vector<Drawn>* drawn;  // filled on the first walk
    bool build;                 // false: only note what would be drawn
};

// What the walk looks for in a component, found by casting once per component.
enum Role : uint8_t { GROUP = 1, RECT_MASK = 2, MASK = 4, GRAPHIC = 8, TEXT = 16, KNOWN = 128 };

std::unordered_map<int32_t, uint8_t>& Roles() {
    static std::unordered_map<int32_t, uint8_t> roles;  // by instance id: never reused
    return roles;
}

uint8_t RoleOf(Component* c) {
    uint8_t& r = Roles()[c->GetInstanceID()];
    // A new map entry is 0, so KNOWN separates a component that matched no role from one not yet
    // examined. A component that casts to both Graphic and Text gets 128 + 8 + 16 = 152.
    if (!(r & KNOWN)) {
        r = KNOWN;
        if (dynamic_cast<CanvasGroup*>(c)) r |= GROUP;
        if (dynamic_cast<RectMask2D*>(c)) r |= RECT_MASK;
        if (dynamic_cast<Mask*>(c)) r |= MASK;
        if (dynamic_cast<Graphic*>(c)) r |= GRAPHIC;
        if (dynamic_cast<Text*>(c)) r |= TEXT;
    }
    return r;
}

void Emit(Walk& w, Graphic* g, bool isText, float alpha, bool clipped, const Rect& clip) {
    const VertexHelper& mesh = g->mesh();
    if (mesh.indices().empty()) return;
    Material* mat = g->material();
    if (!mat) mat = isText ? UISystem::textMaterial() : UISystem::defaultMaterial();
    Texture* tex = g->mainTexture();
    // The recording walk stops here. Whatever the code below reads to make vertices must also go
    // into Drawn, or a change to it would leave stale batches on screen.
    if (!w.build) {
        const Matrix4x4& m = g->transform()->localToWorldMatrix();
        Color tint = g->rendererColor();
        tint.a *= alpha;
        // Zeroing matters: an unclipped graphic leaves clip unset below, yet those bytes are
        // compared too.
        Drawn d{};
        d.id = g->GetInstanceID();
        d.clipped = clipped ? 1u : 0u;
        d.meshBuilds = g->meshBuilds();
        d.material = mat;
        d.texture = tex;
        for (int i = 0; i < 16; ++i) d.matrix[i] = m[i];
        d.tint[0] = tint.r, d.tint[1] = tint.g, d.tint[2] = tint.b, d.tint[3] = tint.a;
        if (clipped) d.clip[0] = clip.x, d.clip[1] = clip.y, d.clip[2] = clip.width, d.clip[3] = clip.height;
        w.drawn->push_back(d);
        return;
    }
    auto& batches = *w.batches;
    // Only the last batch may be extended, which keeps the drawing order: graphics with materials
    // A, B, A give three batches, not two.
    if (batches.empty() || batches.back().material != mat || batches.back().texture != tex) {
        Batch b;
        b.material = mat;
        b.texture = tex;
        b.batch.material = mat;
        b.batch.texture = tex;
        b.batch.sortKey = w.sortKey;
        b.batch.camera = w.camera;
        batches.push_back(std::move(b));
    }
    OverlayBatch& ob = batches.back().batch;
    const Matrix4x4& m = g->transform()->localToWorldMatrix();
    Color tint = g->rendererColor();
    tint.a *= alpha;
    auto toVertex = [&](const UIVertex& v) {
        Vertex2D o;
        o.position = m.MultiplyPoint(v.position);
        auto mul = [](uint8_t c, float k) {
            // The factor is held to 0..1, so the product fits a byte: 200 tinted by 0.5 gives 100.
            float f = static_cast<float>(c) * std::clamp(std::isnan(k) ? 0.0f : k, 0.0f, 1.0f);
            return static_cast<uint8_t>(std::lround(f));
        };
        o.color = {mul(v.color.r, tint.r), mul(v.color.g, tint.g), mul(v.color.b, tint.b), mul(v.color.a, tint.a)};
        o.uv = v.uv0;
        return o;
    };
    const auto& verts = mesh.vertices();
    const auto& idx = mesh.indices();
    if (!clipped) {
        // Mesh indices start at 0 for each graphic, so they are shifted past the vertices already
        // in the batch: after 4 vertices, index 2 becomes 6.
        uint32_t base = static_cast<uint32_t>(ob.vertices.size());
        for (const UIVertex& v : verts) ob.vertices.push_back(toVertex(v));
        for (uint32_t i : idx) ob.indices.push_back(base + i);
        return;
    }
    // Clipping happens in world space, triangle by triangle. Each triangle gets its own copies of
    // its corners, because a cut may replace a corner that a neighbour shares.
    std::vector<Vertex2D> world;
    world.reserve(verts.size());
    for (const UIVertex& v : verts) world.push_back(toVertex(v));
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
        std::vector<Vertex2D> poly{world[idx[t]], world[idx[t + 1]], world[idx[t + 2]]};
        bool inside = true;
        for (const auto& p : poly)
            inside = inside && p.position.x >= clip.xMin() && p.position.x <= clip.xMax() && p.position.y >= clip.yMin() &&
                     p.position.y <= clip.yMax();
        if (!inside) {
            ClipEdge(poly, 0, clip.xMin(), false);
            ClipEdge(poly, 0, clip.xMax(), true);
            ClipEdge(poly, 1, clip.yMin(), false);
            ClipEdge(poly, 1, clip.yMax(), true);
        }
        // A triangle wholly outside the rectangle has lost its corners by now and adds nothing.
        if (poly.size() < 3) continue;
        uint32_t base = static_cast<uint32_t>(ob.vertices.size());
        ob.vertices.insert(ob.vertices.end(), poly.begin(), poly.end());
        // Cutting a convex polygon leaves it convex, so a fan from its first corner fills it: five
        // corners give 0 1 2, 0 2 3 and 0 3 4.
        for (uint32_t k = 1; k + 1 < poly.size(); ++k) {
            ob.indices.push_back(base);
            ob.indices.push_back(base + k);
            ob.indices.push_back(base + k + 1);
        }
    }
}

// Shrinks the local rectangle by the inset (x left, y bottom, z right, w top), then returns the
// world bounding box. All four corners are needed because rotation can make any of them the
// extreme: a square of side 2 turned by 45 degrees gives a box about 2.83 wide.
Rect WorldRect(const RectTransform* rt, const Vector4& inset) {
    Rect r = rt->rect();
    r = Rect::MinMaxRect(r.xMin() + inset.x, r.yMin() + inset.y, r.xMax() - inset.z, r.yMax() - inset.w);
    const Matrix4x4& m = rt->transform()->localToWorldMatrix();
    Vector3 a = m.MultiplyPoint({r.xMin(), r.yMin(), 0}), b = m.MultiplyPoint({r.xMax(), r.yMax(), 0});
    Vector3 c = m.MultiplyPoint({r.xMin(), r.yMax(), 0}), d = m.MultiplyPoint({r.xMax(), r.yMin(), 0});
    float x0 = std::min({a.x, b.x, c.x, d.x}), x1 = std::max({a.x, b.x, c.x, d.x});
    float y0 = std::min({a.y, b.y, c.y, d.y}), y1 = std::max({a.y, b.y, c.y, d.y});
    return Rect::MinMaxRect(x0, y0, x1, y1);
}

// Handles one object and then its children. An inactive object ends the walk for its whole
// subtree.
void Visit(Walk& w, Transform* t, float alpha, bool clipped, Rect clip) {
    GameObject* go = t->gameObject();
    if (!go->activeSelf()) return;
    // Canvas groups on this object.
    const auto& comps = go->components();
    // The loops below ask for roles repeatedly, so the first 16 are kept on the stack; later
    // components go back to the map.
    uint8_t roles[16];
    const size_t known = std::min<size_t>(comps.size(), 16);
    for (size_t i = 0; i < known; ++i) roles[i] = RoleOf(comps[i]);
    auto roleAt = [&](size_t i) { return i < known ? roles[i] : RoleOf(comps[i]); };
    // Group alphas multiply down the hierarchy. Under a parent alpha of 0.5, a group of 0.5 gives
    // 0.25, or 0.5 if it ignores parent groups.
    for (size_t i = 0; i < comps.size(); ++i)
        if (roleAt(i) & GROUP)
            if (auto* cg = static_cast<CanvasGroup*>(comps[i]); cg->isActiveAndEnabled())
                alpha = (cg->ignoreParentGroups() ? 1.0f : alpha) * cg->alpha();
    bool hideOwn = false;
    // Masks on this object narrow only what its children get; its own graphics are still clipped
    // by the incoming clip.
    Rect childClip = clip;
    bool childClipped = clipped;
    for (size_t i = 0; i < comps.size(); ++i) {
        const uint8_t role = roleAt(i);
        if (!(role & (RECT_MASK | MASK))) continue;
        Component* c = comps[i];
        Rect r;
        // Cast only to the kind the role names.
        if ((role & RECT_MASK) && static_cast<RectMask2D*>(c)->isActiveAndEnabled()) {
            r = static_cast<RectMask2D*>(c)->canvasRect();
        } else if ((role & MASK) && static_cast<Mask*>(c)->MaskEnabled()) {
            auto* mk = static_cast<Mask*>(c);
            r = WorldRect(mk->rectTransform(), {});
            hideOwn = hideOwn || !mk->showMaskGraphic();
        } else {
            continue;
        }
        if (childClipped) {
            float x0 = std::max(childClip.xMin(), r.xMin()), y0 = std::max(childClip.yMin(), r.yMin());
            float x1 = std::min(childClip.xMax(), r.xMax()), y1 = std::min(childClip.yMax(), r.yMax());
            // Rectangles that do not overlap collapse to zero size instead of a negative one:
            // 0..10 and 20..30 give 20..20.
            childClip = Rect::MinMaxRect(x0, y0, std::max(x0, x1), std::max(y0, y1));
        } else {
            childClip = r;
        }
        childClipped = true;
    }
    // Zero alpha or a hidden mask graphic skips only this object's graphics. The children are
    // still visited, since a group below may ignore its parents' alpha.
    if (alpha > 0.0f && !hideOwn)
        for (size_t i = 0; i < comps.size(); ++i) {
            const uint8_t role = roleAt(i);
            if (!(role & GRAPHIC)) continue;
            if (auto* g = static_cast<Graphic*>(comps[i]); g->isActiveAndEnabled())
                Emit(w, g, (role & TEXT) != 0, alpha, clipped && g->maskable(), clip);
        }
    for (int i = 0; i < t->childCount(); ++i) Visit(w, t->GetChild(i), alpha, childClipped, childClip);
}

}  // namespace

void UISystem::Update() {
    // Tweens and flashes advance before the canvases are refreshed and walked, so their changes
    // show in this same frame.
    Graphic::TickTweens();
    Selectable::TickFlashes();
    Canvas::ForceUpdateCanvases();
    std::vector<Canvas*> roots;
    for (Canvas* c : Canvas::allCanvases())
        if (c->isRootCanvas() && c->gameObject()->activeInHierarchy()) roots.push_back(c);
    std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder() != b->sortingOrder()) return a->sortingOrder() < b->sortingOrder();
        return a->renderOrder() < b->renderOrder();
    });
    // Last frame's batches of each root canvas, by instance id.
    struct Cached {
        std::vector<Drawn> drawn;
        std::vector<OverlayBatch> batches;
        uint64_t frame = 0;
    };
    static std::unordered_map<int32_t, Cached> cache;
    static uint64_t frame = 0;
    ++frame;
    std::vector<Drawn> drawn;
    size_t count = 0;
    for (Canvas* c : roots) {
        std::vector<Batch> batches;
        Walk w{&batches, c->sortingOrder(), nullptr, &drawn, false};
        if (c->renderMode() == RenderMode::WorldSpace) w.camera = dynamic_cast<Camera*>(c->worldCamera());
        // A world-space canvas without a camera is skipped before its cache entry is stamped, so
        // the sweep at the end drops that entry.
        if (c->renderMode() == RenderMode::WorldSpace && !w.camera) continue;
        drawn.clear();
        Visit(w, c->transform(), 1.0f, false, {});
        Cached& cached = cache[c->GetInstanceID()];
        cached.frame = frame;
        // Sort key and camera are not part of Drawn, so they are checked on the cached batches.
        const bool same = cached.drawn.size() == drawn.size() &&
                          (drawn.empty() || std::memcmp(cached.drawn.data(), drawn.data(), drawn.size() * sizeof(Drawn)) == 0) &&
                          std::all_of(cached.batches.begin(), cached.batches.end(), [&w](const OverlayBatch& b) {
                              return b.sortKey == w.sortKey && b.camera.Get() == w.camera;
                          });
        if (!same) {
            w.build = true;
            Visit(w, c->transform(), 1.0f, false, {});
            // The cache takes the new keys, and the old vector's storage is reused for the next
            // canvas.
            cached.drawn.swap(drawn);
            cached.batches.clear();
            for (auto& b : batches)
                if (!b.batch.indices.empty()) cached.batches.push_back(std::move(b.batch));
        }
        for (const OverlayBatch& b : cached.batches) {
            Graphics::SubmitOverlay(b);
            ++count;
        }
    }
    // Entries not stamped this frame belong to canvases that were not drawn, and are erased with
    // their batches.
    for (auto it = cache.begin(); it != cache.end();) it = it->second.frame == frame ? std::next(it) : cache.erase(it);
    // Roles of components since destroyed stay behind; start over once they far outnumber the live ones.
    if (Roles().size() > 4096 && Roles().size() > 4 * Graphic::allGraphics().size()) Roles().clear();
    _batches = count;
}

}  // namespace qm
