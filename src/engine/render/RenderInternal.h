#pragma once
// Shared between the pipeline's sources only.
#include "engine/render/RenderBackend.h"

namespace qm::render_detail {

// Draws and drops the queued overlays.
void DrawOverlays(RenderBackend& backend, int screenWidth, int screenHeight);
void DropOverlays();
// Screen size in pixels, as the pipeline draws it.
int ScreenWidth();
int ScreenHeight();

}  // namespace qm::render_detail
