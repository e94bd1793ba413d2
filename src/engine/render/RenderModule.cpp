/*
 * Makes the render code known to the engine: it registers the reflected types, ties asset file
 * suffixes to the static loaders that read them, and hooks the pipeline and the sprite atlases
 * into the engine's events.
 */
#include "engine/assets/AssetLoader.h"
#include "engine/core/Engine.h"
#include "engine/reflect/Module.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Shader.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/SpriteShape.h"
#include "engine/render/Texture.h"

QM_MODULE(engine_render) {
    RegisterTypes<TextureFormat, FilterMode, TextureWrapMode, CameraClearFlags, SpriteDrawMode, SpriteMaskInteraction,
                  BlendMode, ShaderPropertyType>();
    RegisterTypes<MaterialFloat, MaterialVector, MaterialColor, MaterialTexture, PropertySet>();
    RegisterTypes<Texture, Texture2D, RenderTexture, Shader, Material, Sprite>();
    RegisterTypes<Camera, Renderer, SpriteRenderer, SpriteMask>();
    RegisterTypes<GradientColorKey, GradientAlphaKey, Gradient, LineRenderer>();
    RegisterTypes<ParticleSystemSimulationSpace, ParticleSystemShapeType, ParticleSystemStopBehavior, ParticleRange,
                  ParticleMainModule, ParticleBurst, ParticleEmissionModule, ParticleShapeModule,
                  ParticleColorOverLifetimeModule, ParticleSizeOverLifetimeModule, ParticleCollisionModule,
                  ParticleSystem>();
    RegisterTypes<ShapeTangentMode, SplineControlPoint, Spline, SpriteShapeController, SpriteShapeRenderer>();
    RegisterTypes<Mesh, MeshFilter, MeshRenderer>();
    // Three image suffixes share one loader, so a further image format needs its suffix here as
    // well as support in Texture2D::LoadAssetFile.
    for (const char* suffix : {".png", ".jpg", ".tga"}) AssetLoader::RegisterFileLoader(suffix, &Texture2D::LoadAssetFile);
    AssetLoader::RegisterFileLoader(".shader", &Shader::LoadAssetFile);
    AssetLoader::RegisterFileLoader(".svg", &Sprite::LoadAssetFile);
    // Subscribes the handlers that draw each frame and empty the pipeline's lists at shutdown;
    // without it the render hook would never reach RenderFrame.
    RenderPipeline::Install();
    // The atlases' sprites are engine objects of one run: the next run loads them afresh.
    EngineHooks::shutdown.EnsureSubscribed(&Sprite::ClearAtlases);
}
