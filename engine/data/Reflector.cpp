// Out-of-line parts of the reflection visitor: failure messages, unknown-field checks and the default
// asset reference form.
#include "engine/data/Reflector.h"

#include "engine/data/Asset.h"

namespace Engine {

void DataContext::Fail(std::string_view problem) const {
    throw Exception(Where() + ": " + std::string(problem));
}

Asset* DataContext::ReadAsset(const Json& node, const std::type_info& expected) {
    if (node.is_null()) return nullptr;
    auto it = node.is_object() ? node.find("asset") : node.end();
    if (!node.is_object() || it == node.end() || !it->is_string() || node.size() != 1)
        Fail("expected {\"asset\": \"path\"} or null");
    PathScope path(*this, "asset");
    const auto& assetPath = it->get_ref<const std::string&>();
    Asset* asset = LoadAsset(assetPath, expected);
    if (!asset) Fail("no asset at \"" + assetPath + "\"");
    return asset;
}

Json DataContext::WriteAsset(const Asset* asset) {
    return asset ? Json{{"asset", asset->path()}} : Json(nullptr);
}

// A name listed twice (by a class and its base) is one field.
bool Reflector::IsListed(std::string_view name) const {
    return FindField(*_listing, name) != nullptr;
}

void Reflector::List(std::string_view name, ListedField field) {
    field.name = name;
    _listing->push_back(std::move(field));
}

void Reflector::RejectUnknownFields(std::string_view typeName) const {
    if (_mode != Mode::Read || !_node->is_object()) return;
    if (_seen.size() == _node->size()) return;  // every key was read (each at most once)
    for (auto it = _node->begin(); it != _node->end(); ++it) {
        const std::string* key = &it.key();
        if (std::find(_seen.begin(), _seen.end(), key) != _seen.end()) continue;
        PathScope path(*_context, *key);
        _context->Fail("unknown field \"" + *key + "\" of " + std::string(typeName));
    }
}

}  // namespace Engine
