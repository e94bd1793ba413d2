#pragma once
// A full-screen image that fades the screen to and from black. Every scene
// opens from black; a fade's callback runs once, when the target is reached.
#include <functional>

#include "engine/core/Ref.h"
#include "framework/runtime/Singletons.h"
#include "game/play/session/PlayPresentation.h"

namespace qm {

class Image;

class UIFadeOverlay final : public SingletonBehaviour<UIFadeOverlay>, public IScreenFade {
    QM_OBJECT(UIFadeOverlay, SingletonBehaviour<UIFadeOverlay>)
public:
    void FadeIn(std::function<void()> onComplete = {});
    void FadeOut(std::function<void()> onComplete = {});
    void CutToBlack() override;
    bool IsBusyFading() const { return _isBusyFading; }
    float Alpha() const;

protected:
    void Awake() override;
    void OnDestroy() override;
    void Start() override;
    void Update() override;

private:
    void SetAlpha(float alpha);

    float _fadeSpeed = 2.0f;
    bool _isBusyFading = false;
    Ref<Image> _fadeImage;
    float _targetAlpha = 0.0f;
    std::function<void()> _onCompleteAction;
};

}  // namespace qm
