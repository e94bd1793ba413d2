/*
 * Drives the alpha of one image towards a target and runs a callback on arrival. FadeIn, FadeOut
 * and CutToBlack just set the starting alpha, target and callback; Update does the moving.
 */
#include "game/ui/UIFadeOverlay.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Image.h"

namespace qm {

QM_REGISTER(UIFadeOverlay) {
    t.Name("UIFadeOverlay").Namespace("")
        .PrivateField<&UIFadeOverlay::_fadeSpeed>("_fadeSpeed", SerializeField{});
}

namespace {

// The tolerance scales with the values: about 0.000001 near 1, but shrinking with alpha near 0.
// The tiny floor keeps it above zero, so that 0 against 0 passes the strict comparison.
bool Reached(float alpha, float target) {
    const float tolerance = std::max(1e-6f * std::max(std::fabs(alpha), std::fabs(target)),
                                     8.0f * std::numeric_limits<float>::denorm_min());
    return std::fabs(alpha - target) < tolerance;
}

}  // namespace

void UIFadeOverlay::Awake() {
    SingletonBehaviour<UIFadeOverlay>::Awake();
    // A duplicate leaves here without an image, which turns its SetAlpha and Update into no-ops.
    if (Instance() != this) return;
    _fadeImage = GetComponent<Image>();
    PlayPresentation::Install(static_cast<IScreenFade*>(this));
}

void UIFadeOverlay::OnDestroy() {
    PlayPresentation::Uninstall(static_cast<IScreenFade*>(this));
    SingletonBehaviour<UIFadeOverlay>::OnDestroy();
}

void UIFadeOverlay::Start() { FadeIn(); }

float UIFadeOverlay::Alpha() const { return _fadeImage ? _fadeImage->color().a : 0.0f; }

void UIFadeOverlay::SetAlpha(float alpha) {
    if (!_fadeImage) return;
    Color c = _fadeImage->color();
    c.a = alpha;
    _fadeImage->SetColor(c);
}

// Starting a fade replaces a pending callback, which then never runs.
void UIFadeOverlay::FadeIn(std::function<void()> onComplete) {
    SetAlpha(1.0f);
    _targetAlpha = 0.0f;
    _onCompleteAction = std::move(onComplete);
}

void UIFadeOverlay::FadeOut(std::function<void()> onComplete) {
    SetAlpha(0.0f);
    _targetAlpha = 1.0f;
    _onCompleteAction = std::move(onComplete);
}

void UIFadeOverlay::CutToBlack() {
    SetAlpha(1.0f);
    // The target must match, or Update would fade the image away from black again.
    _targetAlpha = 1.0f;
    _onCompleteAction = nullptr;
}

void UIFadeOverlay::Update() {
    if (!_fadeImage) return;
    const float alpha = Alpha();
    if (Reached(alpha, _targetAlpha)) return;
    _isBusyFading = true;
    const float next = Mathf::MoveTowards(alpha, _targetAlpha, _fadeSpeed * Time::deltaTime());
    SetAlpha(next);
    if (!Reached(next, _targetAlpha)) return;
    // The callback is moved out and the state settled before it runs, so it can start another fade
    // without having its new callback erased.
    std::function<void()> done = std::move(_onCompleteAction);
    _onCompleteAction = nullptr;
    _isBusyFading = false;
    if (done) done();
}

}  // namespace qm
