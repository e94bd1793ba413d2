#pragma once
// The layout system. Layout is rebuilt only where it was marked: marking a
// rectangle walks up to the outermost enclosing layout group and queues that
// root; the canvas update rebuilds each queued root once: input sizes
// horizontally (children first), horizontal layout (parents first), then the
// same vertically. Marks made while a rebuild runs are dropped, so a layout
// that placed its children does not queue itself again.
//   ILayoutElement, ILayoutController, ILayoutGroup, ILayoutSelfController,
//   ILayoutIgnorer                what layout components implement
//   DrivenTransformProperties, DrivenRectTransformTracker
//   LayoutUtility                 the sizes the layout elements of an object give
//   LayoutRebuilder               marking and rebuilding
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/UITypes.h"

namespace qm {

struct ILayoutElement {
    virtual ~ILayoutElement() = default;
    virtual void CalculateLayoutInputHorizontal() = 0;
    virtual void CalculateLayoutInputVertical() = 0;
    virtual float minWidth() const = 0;
    virtual float preferredWidth() const = 0;
    virtual float flexibleWidth() const = 0;
    virtual float minHeight() const = 0;
    virtual float preferredHeight() const = 0;
    virtual float flexibleHeight() const = 0;
    virtual int layoutPriority() const = 0;
};

struct ILayoutController {
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
};
// Controls its children.
struct ILayoutGroup : ILayoutController {};
// Controls its own rectangle; runs before the groups on the same object.
struct ILayoutSelfController : ILayoutController {};

struct ILayoutIgnorer {
    virtual ~ILayoutIgnorer() = default;
    virtual bool ignoreLayout() const = 0;
};

// Which rect-transform properties a layout component controls. Only the
// authoring tools read it; at run time it is a record kept for them.
enum class DrivenTransformProperties : uint32_t {
    None = 0, AnchoredPositionX = 1 << 1, AnchoredPositionY = 1 << 2, AnchorMinX = 1 << 8, AnchorMinY = 1 << 9,
    AnchorMaxX = 1 << 10, AnchorMaxY = 1 << 11, SizeDeltaX = 1 << 12, SizeDeltaY = 1 << 13, PivotX = 1 << 14,
    PivotY = 1 << 15
};
constexpr DrivenTransformProperties operator|(DrivenTransformProperties a, DrivenTransformProperties b) {
    return static_cast<DrivenTransformProperties>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}

class DrivenRectTransformTracker {
public:
    struct Entry {
        const Object* driver;
        const RectTransform* rect;
        DrivenTransformProperties properties;
    };
    void Add(const Object* driver, const RectTransform* rect, DrivenTransformProperties properties) {
        _entries.push_back({driver, rect, properties});
    }
    void Clear() { _entries.clear(); }
    const std::vector<Entry>& entries() const { return _entries; }

private:
    std::vector<Entry> _entries;
};

class LayoutUtility {
public:
    // The highest-priority answer of the layout elements on the object
    // (largest value among equal priorities; negative values are "none").
    static float GetMinSize(const RectTransform* rect, int axis);
    static float GetPreferredSize(const RectTransform* rect, int axis);
    static float GetFlexibleSize(const RectTransform* rect, int axis);
    static float GetMinWidth(const RectTransform* r) { return GetMinSize(r, 0); }
    static float GetMinHeight(const RectTransform* r) { return GetMinSize(r, 1); }
    static float GetPreferredWidth(const RectTransform* r) { return GetPreferredSize(r, 0); }
    static float GetPreferredHeight(const RectTransform* r) { return GetPreferredSize(r, 1); }
};

class LayoutRebuilder {
public:
    static void MarkLayoutForRebuild(RectTransform* rect);
    // Rebuilds the layout under the rectangle now.
    static void ForceRebuildLayoutImmediate(RectTransform* rect);
    static void RebuildPending();
    static bool isRebuilding() { return _rebuilding; }
    static size_t pendingCount();

private:
    static void Rebuild(RectTransform* root);
    static inline bool _rebuilding = false;
};

namespace ui_detail {
// Not a behaviour, or an active and enabled one: a layout component that takes part.
bool LayoutLive(const Component* c);
// The object has a layout group that takes part.
bool HasLiveLayoutGroup(const Transform* t);
}  // namespace ui_detail

}  // namespace qm
