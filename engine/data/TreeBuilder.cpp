/*
 * Builds live objects from compiled trees and fills in their components in later phases. Build
 * creates the objects and queues a task for each component and each component override; ReadFields
 * runs the queue and collects the references it meets; ResolveReferences turns those into
 * pointers. The phases are apart because a field may refer to an object that is created after its
 * own. ReadFields resolves references only ahead of a repeated read, so ResolveReferences must
 * still be called after it. Tasks and references point into the trees' JSON and the scopes, which
 * have to stay alive until then.
 */
#include "engine/data/TreeBuilder.h"

#include <typeindex>
#include <unordered_map>
#include <unordered_set>

#include "engine/data/AssetDatabase.h"
#include "engine/data/Template.h"
#include "engine/data/TypeRegistry.h"
#include "engine/scene/GameObject.h"

namespace Engine {

// Objects of one file (or one nested instance) by index: references resolve by ids in their own scope.
struct TreeBuilder::Scope {
    // Both lists have the length of the tree's object list, so one index serves all three. Entries
    // stay null until their object is built.
    explicit Scope(const ObjectTree& t)
        : tree(&t), objects(t.objects.size(), nullptr), nested(t.objects.size()) {}
    const ObjectTree* tree;
    std::vector<GameObject*> objects;
    // Set only for entries that place a template; Locate takes null to mean a plain object.
    std::vector<std::unique_ptr<Scope>> nested;
};

struct TreeBuilder::FieldTask {
    Component* component;
    const Json* fields;
    const std::string* file;
    const std::string* path;
    // The scope in which ids in the fields are looked up. For an override this is the scope of the
    // placing file, although the component belongs to the inner instance.
    Scope* scope;
    const TypeInfo* type;
};

struct TreeBuilder::PendingReference {
    const Json* node;
    Scope* scope;
    // Returns false when the object offered does not fit the field.
    std::function<bool(Object*)> assign;
    const std::type_info* expected;
    std::string expectation;
    PathSnapshot where;
};

namespace {

// Saves the linear search of the registry for each component looked at. A failed lookup is cached
// as well, and the pointers lead into the registry's list, so types have to be registered before
// the first call.
const TypeInfo* RegisteredType(const Component& component) {
    static std::unordered_map<std::type_index, const TypeInfo*> cache;
    const std::type_index key(typeid(component));
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    const TypeInfo* info = TypeRegistry::Find(typeid(component));
    cache.emplace(key, info);
    return info;
}

// Stands in for missing fields. The one object is shared by all such reads and has to stay empty.
Json& NoFields() {
    static Json empty = Json::object();
    return empty;
}

}  // namespace

TreeBuilder::TreeBuilder(ConstructionScope& construction) : _construction(construction) {}
TreeBuilder::~TreeBuilder() = default;

Component* TreeBuilder::FindComponent(const GameObject& object, const TypeInfo& type) {
    for (const auto& component : object.components()) {
        if (!component->IsAlive()) continue;
        const TypeInfo* info = RegisteredType(*component);
        // The exact type is settled by comparing pointers; only other types need the walk up the
        // base names.
        if (info && (info == &type || TypeRegistry::IsA(info->name, type.name))) return component.get();
    }
    return nullptr;
}

GameObject& TreeBuilder::Build(const ObjectTree& tree, int index, GameObject* parent, SceneData& scene) {
    // Successive calls for the same tree share a scope, so the roots of one scene file can refer
    // to each other. A different tree starts a new one.
    if (_scopes.empty() || _scopes.back()->tree != &tree) _scopes.push_back(std::make_unique<Scope>(tree));
    return Build(*_scopes.back(), index, parent, scene, 0);
}

GameObject& TreeBuilder::Build(Scope& scope, int index, GameObject* parent, SceneData& scene, int depth) {
    const TreeObject& entry = scope.tree->objects[index];
    GameObject* object;
    if (entry.nested) {
        const ObjectTree& innerTree = entry.nested->Tree();
        // The scope is stored before anything is built in it, because the tasks queued below keep
        // its address.
        scope.nested[index] = std::make_unique<Scope>(innerTree);
        Scope& inner = *scope.nested[index];
        // The instance's root takes the place of this entry, with no extra object around it.
        // Passing `depth` on unchanged means that an instance at the top is recorded in _tops
        // once, by the call that really creates the object.
        object = &Build(inner, innerTree.roots.front(), parent, scene, depth);
        _instances.emplace_back(entry.nested, object);
        // The placing entry's properties go over those the template set. The name is included
        // here, since the object was created with the template's name.
        Apply(*object, entry.properties, true);
        for (const auto& override : entry.overrides) Override(scope, inner, override);
    } else {
        object = &_construction.Create(entry.properties.name ? *entry.properties.name : "GameObject", parent,
                                       scene);
        if (depth == 0) _tops.push_back(object);
        Apply(*object, entry.properties, false);
    }
    scope.objects[index] = object;
    for (const auto& component : entry.components) {
        Component& added = component.type->addComponent(*object);
        // On a nested entry these are components added to the instance's root. Their tasks come
        // after the template's own and after the overrides.
        _fieldTasks.push_back(
            {&added, component.fields, &scope.tree->file, &component.fieldsPath, &scope, component.type});
    }
    for (int child : entry.children) Build(scope, child, object, scene, depth + 1);
    return *object;
}

// Properties that are absent leave the object as it is, which lets a placing file change just one
// value of a template. `name` is false for an object just created, which already has its name.
void TreeBuilder::Apply(GameObject& object, const TreeProperties& properties, bool name) {
    if (name && properties.name) object.SetName(*properties.name);
    if (properties.tag) object.SetTag(*properties.tag);
    if (properties.layer) object.SetLayer(*properties.layer);
    if (properties.active) _construction.SetActive(object, *properties.active);
    Transform& transform = object.transform();
    if (properties.position) transform.SetLocalPosition(*properties.position);
    if (properties.rotation) transform.SetLocalRotation(*properties.rotation);
    if (properties.scale) transform.SetLocalScale(*properties.scale);
}

void TreeBuilder::Override(Scope& outer, Scope& inner, const TreeOverride& override) {
    Scope* scope = &inner;
    GameObject* target = inner.objects[inner.tree->roots.front()];
    // Each index counts in the scope reached by the one before it, and all but the last must be
    // nested instances. For the target {4, 2}, object 4 of the instance is found first, then
    // object 2 within the instance placed at 4. An empty target keeps the instance's root.
    for (size_t level = 0; level < override.target.size(); ++level) {
        const int index = override.target[level];
        target = scope->objects[index];
        if (level + 1 < override.target.size()) scope = scope->nested[index].get();
    }
    Apply(*target, override.properties, true);
    if (!override.component) return;
    Component* component = FindComponent(*target, *override.component);
    if (!component) {
        // Makes the failure point at the override in the placing file.
        SetBase(&outer.tree->file, &override.path);
        Fail("no " + override.component->name + " on \"" +
             (override.targetText.empty() ? target->name() : override.targetText) + "\" to override");
    }
    _fieldTasks.push_back(
        {component, override.fields, &outer.tree->file, &override.fieldsPath, &outer, override.component});
}

void TreeBuilder::ReadFields() {
    // Tasks are read in order: a nested template's own fields, then the overrides of the file placing it.
    // Before a component is read a second time (an override), the references read so far are resolved:
    // reading a list again replaces its storage, which the pending references point into.
    std::unordered_set<const Component*> read;
    for (const auto& task : _fieldTasks) {
        if (!read.insert(task.component).second) ResolveReferences();
        SetBase(task.file, task.path);
        // DeferReference stores this scope with each reference, so it has to be set before Reflect
        // runs.
        _scope = task.scope;
        Reflector reader(Reflector::Mode::Read, task.fields ? const_cast<Json&>(*task.fields) : NoFields(),
                         *this);
        task.component->Reflect(reader);
        // This has to follow Reflect, which is what shows the fields that the type knows.
        reader.RejectUnknownFields(task.type->name);
    }
}

void TreeBuilder::DeferReference(const Json& node, const std::type_info& expected,
                                 std::function<bool(Object*)> assign, std::string expectation) {
    bool valid = node.is_null();
    if (node.is_object()) {
        auto ref = node.find("ref");
        auto component = node.find("component");
        // The size test refuses unknown keys: with only "ref" the object must have one member,
        // with "component" two, so a misspelt "component" fails here.
        valid = ref != node.end() && (ref->is_string() || ref->is_null()) &&
                node.size() == 1u + (component != node.end() ? 1u : 0u) &&
                (component == node.end() || component->is_string());
    }
    if (!valid) Fail("expected a reference {\"ref\": \"id\"} or {\"ref\": \"id\", \"component\": \"Type\"}");
    // The node is kept by address, not copied. The snapshot keeps the current position, because a
    // bad reference is noticed only after reading has moved on.
    _references.push_back({&node, _scope, std::move(assign), &expected, std::move(expectation), Snapshot()});
}

// "door/handle" finds "door" in the given scope, steps into the instance placed there and finds
// "handle" by that template's ids. A path that ends at an instance gives the instance's root.
GameObject& TreeBuilder::Locate(Scope& scope, const std::string& path) {
    Scope* current = &scope;
    size_t start = 0;
    while (true) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string id = path.substr(start, end - start);
        auto found = current->tree->ids.find(id);
        if (found == current->tree->ids.end()) {
            if (current == &scope)
                Fail("reference \"" + path + "\": no object with id \"" + id + "\" in this file");
            Fail("reference \"" + path + "\": no object with id \"" + id + "\" in " + current->tree->file);
        }
        GameObject* object = current->objects[found->second];
        if (end == path.size()) return *object;
        Scope* next = current->nested[found->second].get();
        if (!next)
            Fail("reference \"" + path + "\": \"" + id + "\" is not a template instance to reach into");
        current = next;
        start = end + 1;
    }
}

void TreeBuilder::ResolveReferences() {
    // Taking the list out leaves the member empty for later reads, so each reference is resolved
    // once even when ReadFields calls this several times.
    std::vector<PendingReference> references = std::move(_references);
    _references.clear();
    for (auto& reference : references) {
        Restore(reference.where);
        const Json& node = *reference.node;
        // A function, so that the text is put together only when a reference fails.
        auto expectation = [&] {
            return reference.expectation.empty() ? "a " + FormattedTypeName(*reference.expected)
                                                 : reference.expectation;
        };
        // DeferReference has already checked the shape, so a node that is not null has a "ref"
        // here. A null "ref" clears the field even if a component is named.
        if (node.is_null() || node.find("ref")->is_null()) {
            reference.assign(nullptr);
            continue;
        }
        const std::string& path = node.find("ref")->get_ref<const std::string&>();
        GameObject& object = Locate(*reference.scope, path);
        if (auto component = node.find("component"); component != node.end()) {
            const std::string& typeName = component->get_ref<const std::string&>();
            const TypeInfo* type = TypeRegistry::Find(typeName);
            if (!type || !type->isComponent)
                Fail("reference \"" + path + "\": unknown component type \"" + typeName + "\"");
            Component* target = FindComponent(object, *type);
            if (!target) Fail("reference \"" + path + "\": the object has no " + typeName);
            if (!reference.assign(target))
                Fail("reference \"" + path + "\" (" + typeName + ") does not lead to " + expectation());
            continue;
        }
        // Without a component type the field decides: it is offered the game object first, then
        // the live components in order, and the first one it accepts is taken.
        if (reference.assign(&object)) continue;
        bool assigned = false;
        for (const auto& component : object.components())
            if (component->IsAlive() && reference.assign(component.get())) {
                assigned = true;
                break;
            }
        if (!assigned) Fail("reference \"" + path + "\" does not lead to " + expectation());
    }
}

void TreeBuilder::Discard() {
    // Only objects created at depth 0 are in the list; they are handed back newest first.
    for (auto it = _tops.rbegin(); it != _tops.rend(); ++it) _construction.Discard(**it);
    _tops.clear();
    _references.clear();
    _fieldTasks.clear();
    _instances.clear();
}

Json TreeBuilder::WriteReference(const Object*) {
    Fail("references are not written while building");
}

Asset* TreeBuilder::LoadAsset(std::string_view path, const std::type_info&) {
    // A malformed path fails here, before the database is asked. The expected type is not checked
    // in this method.
    if (auto problem = AssetPathProblem(path); !problem.empty()) Fail(problem);
    return AssetDatabase::Current().Find(path);
}

}  // namespace Engine
