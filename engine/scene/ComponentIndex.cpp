/*
 * Gives each component type a dense integer id and keeps, under that id, a list of its instances
 * and a row of learnt type relations. Register appends a component and stores its slot in it;
 * Unregister uses that slot to blank the entry without a search. Sorting is put off until a list
 * is read, and holes are removed in bulk, so adding and freeing stay cheap.
 */
#include "engine/scene/ComponentIndex.h"

#include <algorithm>
#include <memory>
#include <typeindex>
#include <unordered_map>

#include "engine/scene/Component.h"

namespace Engine {

namespace {

struct TypeInstances {
    std::vector<Component*> components;  // creation order; null where one has left
    size_t holes = 0;
    bool unsorted = false;  // a component came in after a younger one
};

struct IndexData {
    std::unordered_map<std::type_index, int> ids;
    std::vector<std::vector<std::int8_t>> relations;  // [type][target]
    std::vector<TypeInstances> instances;             // [type]
};

// Never destroyed: components of static objects may leave after the program's statics are gone.
IndexData& Data() {
    static IndexData* data = new IndexData();
    return *data;
}

}  // namespace

// Removes the nulls without changing the order, then makes each _indexSlot match its position
// again, which Unregister depends on.
void ComponentIndex::Renumber(std::vector<Component*>& components) {
    std::erase(components, nullptr);
    for (size_t i = 0; i < components.size(); ++i) components[i]->_indexSlot = static_cast<int>(i);
}

int ComponentIndex::IdOf(const std::type_info& type) {
    IndexData& data = Data();
    // The new id is the number of types known so far: 0, then 1, and so on. Both vectors grow by
    // one with it, so the id is a valid index into each.
    auto [it, added] = data.ids.try_emplace(std::type_index(type), static_cast<int>(data.ids.size()));
    if (added) {
        data.relations.emplace_back();
        data.instances.emplace_back();
    }
    return it->second;
}

int ComponentIndex::TypeOf(const Component& component) {
    // A component not yet registered has no stored id and is looked up by its dynamic type.
    return component._typeId >= 0 ? component._typeId : IdOf(typeid(component));
}

int ComponentIndex::TypeCount() {
    return static_cast<int>(Data().instances.size());
}

const std::vector<Component*>& ComponentIndex::InstancesOf(int type) {
    TypeInstances& list = Data().instances[static_cast<size_t>(type)];
    if (list.unsorted) {
        // The comparison dereferences its arguments, so the nulls must go before the sort.
        std::erase(list.components, nullptr);
        std::stable_sort(
            list.components.begin(), list.components.end(),
            [](const Component* a, const Component* b) { return a->GetInstanceID() < b->GetInstanceID(); });
        Renumber(list.components);
        list.holes = 0;
        list.unsorted = false;
    }
    return list.components;
}

std::int8_t& ComponentIndex::Relation(int type, int target) {
    std::vector<std::int8_t>& row = Data().relations[static_cast<size_t>(type)];
    // Rows grow on demand, filled with -1 for "not yet known". The returned reference lasts only
    // until the row grows or a new type is added.
    if (static_cast<size_t>(target) >= row.size()) row.resize(static_cast<size_t>(target) + 1, -1);
    return row[static_cast<size_t>(target)];
}

void ComponentIndex::Register(Component& component) {
    if (component._indexSlot >= 0) return;
    // IdOf may grow the instances vector, so it runs before a reference into that vector is taken.
    component._typeId = IdOf(typeid(component));
    TypeInstances& list = Data().instances[static_cast<size_t>(component._typeId)];
    // Compares with the last component still present, skipping holes. If that one has id 12 and
    // the newcomer 9, the list is marked unsorted and stays so until InstancesOf sorts it.
    for (auto last = list.components.rbegin(); last != list.components.rend(); ++last)
        if (*last) {
            list.unsorted = list.unsorted || (*last)->GetInstanceID() > component.GetInstanceID();
            break;
        }
    component._indexSlot = static_cast<int>(list.components.size());
    list.components.push_back(&component);
}

void ComponentIndex::Unregister(Component& component) {
    if (component._indexSlot < 0) return;
    TypeInstances& list = Data().instances[static_cast<size_t>(component._typeId)];
    // A null leaves every other component's slot valid; erasing would shift them.
    list.components[static_cast<size_t>(component._indexSlot)] = nullptr;
    component._indexSlot = -1;
    // Compacts only when more than 64 entries and more than half the list are holes: at the 65th
    // hole for 100 entries, at the 101st for 200.
    if (++list.holes > 64 && list.holes > list.components.size() / 2) {
        Renumber(list.components);
        list.holes = 0;
    }
}

}  // namespace Engine
