// Shared and own materials of renderers, the model they draw, and their list.
#include "engine/render/Renderer.h"

#include "engine/data/TypeRegistry.h"
#include "engine/render/RenderRegistry.h"
#include "engine/scene/GameObject.h"

namespace Engine {

ENGINE_REGISTER_COMPONENT(Renderer, Component);

void Renderer::Reflect(Reflector& r) {
    r.Field("enabled", _enabled);
    r.Field("sharedMaterial", _sharedMaterial);
    r.Field("castShadows", castShadows);
    r.Field("receiveShadows", receiveShadows);
}

const std::vector<Renderer*>& Renderer::allRenderers() {
    return RenderRegistry<Renderer>::All();
}

void Renderer::EngineActivate() {
    RenderRegistry<Renderer>::Add(*this);
    // A model that is already known is kept, so becoming active again does not repeat the search.
    if (!_model) _model = GetComponent<ModelInstance>();
}

void Renderer::EngineDeactivate() {
    RenderRegistry<Renderer>::Remove(*this);
}

// Deactivation, marking and destruction each unlist the renderer; removing one that is already
// gone changes nothing, so they may follow each other in any combination.
void Renderer::EngineMarkedDestroyed() {
    RenderRegistry<Renderer>::Remove(*this);
}

void Renderer::EngineDestroy() {
    RenderRegistry<Renderer>::Remove(*this);
}

// allRenderers() also lists disabled renderers, so this is what tells whether a listed one draws.
bool Renderer::isVisible() const {
    return _enabled && IsAlive() && gameObject().activeInHierarchy();
}

// Pointers obtained earlier from material() dangle after this call, and changes made through them
// are lost even when the same shared material is given again.
void Renderer::SetSharedMaterial(Material* material) {
    _sharedMaterial = material;
    _instance.reset();
}

Material* Renderer::material() {
    if (!_instance) {
        if (_sharedMaterial) {
            _instance = _sharedMaterial->CreateInstance();
        } else {
            _instance = std::make_unique<Material>();
            _instance->SetName("Default-Material (Instance)");
        }
    }
    return _instance.get();
}

}  // namespace Engine
