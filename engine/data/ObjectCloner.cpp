// Copies of live object trees: every component's fields go out through Reflect (write) and back into the
// copy (read); references are remapped inside the tree and kept outside it.
#include <deque>
#include <unordered_map>

#include "engine/data/ConstructionScope.h"
#include "engine/data/Instantiate.h"
#include "engine/data/PathContext.h"
#include "engine/data/TypeRegistry.h"
#include "engine/runtime/Runtime.h"

namespace Engine {

namespace {

// The work runs in three passes that must keep this order: Copy builds the whole tree and records
// each original with its copy, CopyFields moves field values through JSON, and ResolveReferences
// sets the references last. Inside that JSON, objects and assets appear as indices into this
// cloner's own vectors, so the documents mean nothing outside it.
class Cloner final : public PathContext {
public:
    Cloner(ConstructionScope& construction, const GameObject& original)
        : _construction(construction), _file("copy of \"" + original.name() + "\"") {}

    // Recurses parent first, skipping destroyed components and children. Each object takes the
    // next index, then its transform, then its other components: the root is 0, its transform 1,
    // its first further component 2.
    GameObject& Copy(const GameObject& original, GameObject* parent, SceneData& scene) {
        GameObject& copy = _construction.Create(original.name(), parent, scene);
        // Only the outermost call sets the root, and it does so before anything below can throw,
        // so Discard can remove a half-built tree even though Copy never returned.
        if (!_root) _root = &copy;
        copy.SetTag(original.tag());
        copy.SetLayer(original.layer());
        _construction.SetActive(copy, original.activeSelf());
        const Transform& from = original.transform();
        copy.transform().SetLocalPositionAndRotation(from.localPosition(), from.localRotation());
        copy.transform().SetLocalScale(from.localScale());
        Map(original, copy);
        Map(original.transform(), copy.transform());
        // The transform is left out here because the copy already has one, whose pose and mapping
        // were handled above.
        for (const auto& component : original.components()) {
            if (!component->IsAlive() || component.get() == &original.transform()) continue;
            const Component& source = *component;
            const TypeInfo* info = TypeRegistry::Find(typeid(source));
            if (!info || !info->addComponent)
                throw Exception("Instantiate: " + component->TypeName() + " on \"" + original.name() +
                                "\" is not a registered component and cannot be copied");
            Component& added = info->addComponent(copy);
            Map(*component, added);
            // Fields wait until the whole tree exists. A reference to a child not yet mapped would
            // otherwise be written as "#keep" and leave the copy pointing into the original.
            _pairs.emplace_back(component.get(), &added);
        }
        for (const auto& child : original.children())
            if (child->IsAlive()) Copy(*child, &copy, scene);
        return copy;
    }

    // Writes each original component into a fresh document and reads it straight back into its
    // copy. References met while reading are only queued, with pointers to their nodes; the deque
    // keeps those valid because appending to it does not move earlier documents.
    void CopyFields() {
        for (auto& [from, to] : _pairs) {
            _type = from->TypeName();
            SetBase(&_file, &_type);
            Json& node = _documents.emplace_back(Json::object());
            Reflector writer(Reflector::Mode::Write, node, *this);
            from->Reflect(writer);
            Reflector reader(Reflector::Mode::Read, node, *this);
            to->Reflect(reader);
        }
    }

    // Turns each queued node back into an object: "#copy" picks the counterpart inside the new
    // tree, "#keep" the original target outside it. A null node matches neither, so its field is
    // assigned null.
    void ResolveReferences() {
        for (auto& [node, assign] : _references) {
            Object* target = nullptr;
            if (node->is_object()) {
                if (auto copy = node->find("#copy"); copy != node->end())
                    target = _copies[copy->get<size_t>()];
                if (auto kept = node->find("#keep"); kept != node->end()) {
                    auto& ref = _kept[kept->get<size_t>()];
                    target = ref.get();
                }
            }
            if (!assign(target)) Fail("a copied reference does not fit its field");
        }
    }

    void Discard() {
        if (_root) _construction.Discard(*_root);
        _root = nullptr;
    }

    // Gives one of three forms: null for a target that is not alive, "#copy" for one inside the
    // copied tree, "#keep" for one outside. The first outside target becomes {"#keep": 0}; the
    // same target met again simply gets another entry.
    Json WriteReference(const Object* target) override {
        if (!IsAlive(target)) return nullptr;
        if (auto it = _indices.find(target); it != _indices.end()) return Json{{"#copy", it->second}};
        _kept.emplace_back(const_cast<Object*>(target));
        return Json{{"#keep", _kept.size() - 1}};
    }
    void DeferReference(const Json& node, const std::type_info&, std::function<bool(Object*)> assign,
                        std::string) override {
        _references.emplace_back(&node, std::move(assign));
    }
    // Stores the pointer and writes its index, so ReadAsset returns the very same asset without
    // loading by path.
    Json WriteAsset(const Asset* asset) override {
        if (!asset) return nullptr;
        _assets.push_back(const_cast<Asset*>(asset));
        return Json{{"#asset", _assets.size() - 1}};
    }
    Asset* ReadAsset(const Json& node, const std::type_info&) override {
        if (!node.is_object() || !node.contains("#asset")) return nullptr;
        return _assets[node["#asset"].get<size_t>()];
    }

private:
    // The index is taken before the push, so it equals the position the copy is about to get in
    // _copies.
    void Map(const Object& original, Object& copy) {
        _indices.emplace(&original, _copies.size());
        _copies.push_back(&copy);
    }

    ConstructionScope& _construction;
    std::string _file;
    std::string _type;
    GameObject* _root = nullptr;
    std::vector<std::pair<Component*, Component*>> _pairs;
    std::unordered_map<const Object*, size_t> _indices;
    std::vector<Object*> _copies;
    std::vector<Ref<Object>> _kept;
    std::vector<Asset*> _assets;
    std::deque<Json> _documents;  // the written fields, whose nodes the deferred references point into
    std::vector<std::pair<const Json*, std::function<bool(Object*)>>> _references;
};

}  // namespace

// If a copying step throws, the partial tree is discarded and the exception passed on. Awaken
// comes after the try block, when the fields and references have been set.
GameObject& Instantiate(GameObject& original, Transform* parent) {
    if (!original.IsAlive()) throw Exception("Instantiate: the object to copy has been destroyed");
    if (parent && !parent->IsAlive()) throw Exception("Instantiate: the parent has been destroyed");
    Runtime& runtime = Runtime::Current();
    SceneData& scene = runtime.scenes().activeData();
    ConstructionScope construction;
    Cloner cloner(construction, original);
    GameObject* copy = nullptr;
    try {
        copy = &cloner.Copy(original, parent ? &parent->gameObject() : nullptr, scene);
        copy->SetName(original.name() + "(Clone)");
        // Copy carried over the local pose, which would be wrong in the world if the original has
        // a parent. An original at local (1, 0, 0) under an unrotated, unscaled parent at (10, 0,
        // 0) yields a parentless copy at (11, 0, 0). Scale stays the local one.
        if (!parent) {
            copy->transform().SetPositionAndRotation(original.transform().position(),
                                                     original.transform().rotation());
        }
        cloner.CopyFields();
        cloner.ResolveReferences();
    } catch (...) {
        cloner.Discard();
        throw;
    }
    construction.End();
    runtime.Awaken(*copy);
    return *copy;
}

}  // namespace Engine
