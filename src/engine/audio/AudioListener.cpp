/*
 * Picks the listener in use for static callers, caching the last one found and searching the scene
 * again only when that one is gone or off.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Debug.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"

namespace qm {

QM_REGISTER(AudioListener) { t.Name("AudioListener").Namespace(""); }

namespace {
Ref<AudioListener> g_current;
// Without a listener, the scene is searched again only in a later frame or
// once one is enabled.
int32_t g_searchedFrame = -1;
}  // namespace

// Lifts the one-search-per-frame limit, so a listener enabled after a failed search is found in
// the same frame.
void AudioListener::OnEnable() { g_searchedFrame = -1; }

void AudioListener::SetVolume(float value) {
    if (!std::isfinite(value)) {
        Debug::LogWarning("AudioListener.volume: value is NaN or infinite; ignored");
        return;
    }
    _volume = std::clamp(value, 0.0f, 1.0f);
}

AudioListener* AudioListener::Current() {
    AudioListener* cached = g_current.Get();
    if (cached && cached->isActiveAndEnabled()) return cached;
    g_current = nullptr;
    if (g_searchedFrame == Time::frameCount()) return nullptr;
    g_searchedFrame = Time::frameCount();
    for (AudioListener* l : Object::FindObjectsByType<AudioListener>(false))
        if (l->isActiveAndEnabled()) {
            g_current = l;
            // Cleared on success, so if this listener goes off later in the frame another can
            // still be found.
            g_searchedFrame = -1;
            return l;
        }
    return nullptr;
}

}  // namespace qm
