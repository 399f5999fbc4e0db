// The common part of mesh renderers: whether it draws, the shared material asset, the renderer's own
// material instance and the shadow flags. The instance is made on first access to material() by copying
// the shared material; only this renderer uses it, and it is freed with the renderer. Renderers list
// themselves while on an active object, so the desktop renderer finds them without searching the scene.
#pragma once

#include <memory>
#include <vector>

#include "engine/model/ModelInstance.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/Component.h"

namespace Engine {

class Renderer : public Component {
public:
    bool castShadows = true;
    bool receiveShadows = true;

    void Reflect(Reflector& r) override;

    // The renderers on active objects and not destroyed, in creation order; each may be disabled.
    static const std::vector<Renderer*>& allRenderers();
    // The built-in shape this renderer draws; None when it draws no primitive.
    virtual PrimitiveMesh primitiveMesh() const { return PrimitiveMesh::None; }
    // The model this renderer draws: the ModelInstance on its object, null when there is none. The renderer
    // looks for it as it becomes active, and an instance that comes later announces itself, so drawing
    // never searches the object's components.
    ModelInstance* modelInstance() const { return _model.get(); }

    bool enabled() const { return _enabled; }
    void SetEnabled(bool enabled) { _enabled = enabled; }
    // Enabled, on an active object, not destroyed: the renderer draws it.
    bool isVisible() const;

    // The asset this renderer was given; never changed through material().
    Material* sharedMaterial() const { return _sharedMaterial; }
    // Draws with another material from now on; the own instance, if any, is freed.
    void SetSharedMaterial(Material* material);
    // This renderer's own material, copied from the shared one on first access (a default material when
    // none is shared). Changing it changes only this renderer.
    Material* material();
    // As SetSharedMaterial: the renderer draws with `material`, and material() makes its own copy of it
    // when asked, so that no shared asset is ever changed through material().
    void SetMaterial(Material* material) { SetSharedMaterial(material); }
    // Whether material() has made an instance that is still in use.
    bool hasMaterialInstance() const { return _instance != nullptr; }
    // What the renderer draws with: the own instance if there is one, else the shared material.
    const Material* renderMaterial() const { return _instance ? _instance.get() : _sharedMaterial; }

protected:
    void EngineActivate() override;
    void EngineDeactivate() override;
    void EngineMarkedDestroyed() override;
    void EngineDestroy() override;

    bool _enabled = true;

private:
    friend class ModelInstance;
    Ref<ModelInstance> _model;
    Material* _sharedMaterial = nullptr;
    std::unique_ptr<Material> _instance;
};

}  // namespace Engine
