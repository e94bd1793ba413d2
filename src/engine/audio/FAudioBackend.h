#pragma once
// FAudio behind the audio system: one source voice per playing clip, one
// submix voice per mixer group in use, filters and effect chains from the
// source's filter components. With SDL2 output (a device) or offline, where
// the mix is only made when Render asks for it. Every FAudio failure is
// logged once and leaves the voice silent; none throws.
#include <atomic>
#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace qm {

class FAudioBackend;

// Null (and the reason in error) when FAudio or the output cannot start.
std::unique_ptr<AudioBackend> CreateFAudioBackend(bool offline, int32_t sampleRate, std::string& error);

}  // namespace qm
