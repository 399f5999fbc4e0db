/*
 * Stores each object's local pose and derives the world pose from it on demand. A setter ends in
 * Changed, which raises the version counters and marks the subtree dirty; localToWorldMatrix
 * rebuilds a dirty matrix at the next read. Counts of watched transforms let the dirty walk stop
 * early without missing one that a system follows, and those that move go onto a shared static
 * list. Parent and child links live in the GameObjects, and SetParent and SetSiblingIndex edit
 * them directly.
 */
#include "engine/scene/Transform.h"

#include <algorithm>

#include "engine/runtime/Runtime.h"
#include "engine/scene/GameObject.h"

namespace Engine {

Transform::Transform() = default;

// The static list holds raw pointers, so a listed transform has to leave it before it is
// destroyed.
Transform::~Transform() {
    Unlist();
}

// Calls are counted, and only the first Watch and the last Unwatch touch the counts up the
// hierarchy. _watchedBelow therefore counts transforms, not watchers: two Watch calls here add 1
// above, and it takes two Unwatch calls to remove it.
void Transform::Watch() const {
    if (_watchers++ == 0) AddWatchedHereAndAbove(1);
}

void Transform::Unwatch() const {
    if (--_watchers > 0) return;
    Unlist();
    AddWatchedHereAndAbove(-1);
}

// Adds `count` to the watched transforms below this one and each above it.
void Transform::AddWatchedHereAndAbove(int count) const {
    for (const Transform* t = this; t; t = t->parent()) t->_watchedBelow += count;
}

void Transform::Unlist() const {
    if (!_listed) return;
    std::erase(s_changedWatched, this);
    _listed = false;
}

void Transform::ClearChangedWatched() {
    // The flags must be cleared with the list: InvalidateWorld skips a transform whose flag is
    // set, so a stale one would keep later moves from being listed.
    for (const Transform* transform : s_changedWatched) transform->_listed = false;
    s_changedWatched.clear();
}

// With 2 own changes, 3 on the parent and 1 on the root the version is 6; a move of the root makes
// it 7 for the whole tree.
std::uint32_t Transform::version() const {
    std::uint32_t sum = _ownChanges;
    for (const Transform* p = parent(); p; p = p->parent()) sum += p->_ownChanges;
    return sum;
}

void Transform::Changed() {
    ++_ownChanges;
    InvalidateWorld();
    ++s_globalVersion;
}

void Transform::InvalidateWorld() {
    if (_watchers > 0 && !_listed) {
        _listed = true;
        s_changedWatched.push_back(this);
    }
    // Already dirty: so is everything below, and nothing there is watched.
    if (_worldDirty && _watchedBelow == 0) return;
    _worldDirty = true;
    if (!_gameObject) return;
    for (auto& child : _gameObject->_children) child->transform().InvalidateWorld();
}

void Transform::SetLocalPosition(const Vector3& position) {
    _localPosition = position;
    Changed();
}

void Transform::SetLocalRotation(const Quaternion& rotation) {
    // Normalizing at each store keeps rounding errors from building up over repeated Rotate calls.
    _localRotation = glm::normalize(rotation);
    Changed();
}

void Transform::SetLocalScale(const Vector3& scale) {
    _localScale = scale;
    Changed();
}

void Transform::SetLocalPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
    _localPosition = position;
    _localRotation = glm::normalize(rotation);
    Changed();
}

// Recurses up to the nearest clean ancestor and caches the matrix of each transform on the way.
// The result refers to the cache, so reading it again after a move overwrites what an earlier
// caller still refers to.
const Matrix4& Transform::localToWorldMatrix() const {
    if (_worldDirty) {
        Matrix4 local = TRS(_localPosition, _localRotation, _localScale);
        Transform* p = parent();
        _localToWorld = p ? p->localToWorldMatrix() * local : local;
        _worldDirty = false;
    }
    return _localToWorld;
}

Matrix4 Transform::worldToLocalMatrix() const {
    return glm::inverse(localToWorldMatrix());
}

Vector3 Transform::position() const {
    return Vector3(localToWorldMatrix()[3]);
}

void Transform::SetPosition(const Vector3& position) {
    Transform* p = parent();
    SetLocalPosition(p ? p->InverseTransformPoint(position) : position);
}

// Multiplies the local rotations up the hierarchy instead of taking the rotation out of the world
// matrix, where scale is mixed in.
Quaternion Transform::rotation() const {
    Quaternion world = _localRotation;
    for (Transform* p = parent(); p; p = p->parent()) world = p->_localRotation * world;
    return world;
}

void Transform::SetRotation(const Quaternion& rotation) {
    Transform* p = parent();
    // World is parent * local, so local is inverse(parent) * world: under a parent turned 90
    // degrees about y, a world turn of 120 about y is stored as 30.
    SetLocalRotation(p ? glm::inverse(p->rotation()) * rotation : rotation);
}

void Transform::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
    Transform* p = parent();
    if (!p) {
        SetLocalPositionAndRotation(position, rotation);
        return;
    }
    SetLocalPositionAndRotation(p->InverseTransformPoint(position), glm::inverse(p->rotation()) * rotation);
}

Vector3 Transform::lossyScale() const {
    // Scale of the world matrix with the world rotation taken out.
    glm::mat3 m(localToWorldMatrix());
    // Only the diagonal is returned. Skew, as from a rotated child of an unevenly scaled parent,
    // also shows up off the diagonal and is lost.
    glm::mat3 unrotated = glm::mat3_cast(glm::inverse(rotation())) * m;
    return {unrotated[0][0], unrotated[1][1], unrotated[2][2]};
}

Vector3 Transform::TransformPoint(const Vector3& point) const {
    return Vector3(localToWorldMatrix() * Vector4(point, 1.f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& point) const {
    return Vector3(worldToLocalMatrix() * Vector4(point, 1.f));
}

Vector3 Transform::InverseTransformDirection(const Vector3& direction) const {
    return glm::inverse(rotation()) * direction;
}

// The 0 in w leaves out the translation; scale still applies, unlike in TransformDirection.
Vector3 Transform::TransformVector(const Vector3& vector) const {
    return Vector3(localToWorldMatrix() * Vector4(vector, 0.f));
}

void Transform::Translate(const Vector3& translation, Space relativeTo) {
    SetPosition(position() + (relativeTo == Space::Self ? TransformDirection(translation) : translation));
}

void Transform::Rotate(const Vector3& eulerDegrees, Space relativeTo) {
    Quaternion delta = Euler(eulerDegrees);
    // Multiplying on the right turns about the object's own axes, on the left about the world
    // axes.
    if (relativeTo == Space::Self)
        SetLocalRotation(_localRotation * delta);
    else
        SetRotation(delta * rotation());
}

void Transform::LookAt(const Vector3& point, const Vector3& worldUp) {
    Vector3 direction = point - position();
    // A point at the transform's own position gives no direction, so the rotation stays as it is.
    if (glm::length(direction) < 1e-6f) return;
    SetRotation(LookRotation(direction, worldUp));
}

Transform* Transform::parent() const {
    return _gameObject && _gameObject->_parent ? &_gameObject->_parent->transform() : nullptr;
}

// Needs an attached GameObject. The checks come first, so a refused move changes nothing; then the
// world pose is saved, the owning pointer moved, the links and counts updated and the pose
// restored. A call with the current parent returns without raising any version.
void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    GameObject& self = *_gameObject;
    GameObject* target = newParent ? &newParent->gameObject() : nullptr;
    if (target == self._parent) return;
    // A cycle would make the walks up through parent() endless.
    for (GameObject* a = target; a; a = a->_parent)
        if (a == &self)
            throw InvalidOperationError("Cannot make an object a child of itself or of its descendants.");

    // These go through the current parents, so they must be read before the links change.
    Vector3 worldPosition = position();
    Quaternion worldRotation = rotation();
    Vector3 worldScale = lossyScale();
    const std::uint32_t versionBefore = version();

    // The watched transforms of this subtree are counted above it in the new place.
    if (Transform* old = parent(); old && _watchedBelow > 0) old->AddWatchedHereAndAbove(-_watchedBelow);

    // Move ownership from the old container to the new one.
    auto& from = self._parent ? self._parent->_children : self._scene->roots;
    auto it = std::find_if(from.begin(), from.end(), [&](auto& p) { return p.get() == &self; });
    // `owned` keeps the object alive while it is in neither container.
    std::unique_ptr<GameObject> owned = std::move(*it);
    from.erase(it);
    if (target) {
        self._scene = target->_scene;
        target->_children.push_back(std::move(owned));
    } else {
        // Without a new parent the object becomes the last root of the scene it is already in.
        self._scene->roots.push_back(std::move(owned));
    }
    // Descendants follow into the new scene.
    self.ForEachInHierarchy([&](GameObject& o) { o._scene = self._scene; });
    self._parent = target;
    ++s_hierarchyVersion;
    if (newParent && _watchedBelow > 0) newParent->AddWatchedHereAndAbove(_watchedBelow);

    if (worldPositionStays) {
        if (newParent) {
            _localPosition = newParent->InverseTransformPoint(worldPosition);
            _localRotation = glm::normalize(glm::inverse(newParent->rotation()) * worldRotation);
            Vector3 parentScale = newParent->lossyScale();
            // A parent scale of almost 0 is replaced by 1 to avoid dividing by it: world scale 6
            // under a parent scale of 2 gives 3, under 0 it gives 6.
            auto safe = [](float s) { return std::abs(s) < 1e-12f ? 1.f : s; };
            _localScale = worldScale / Vector3(safe(parentScale.x), safe(parentScale.y), safe(parentScale.z));
        } else {
            _localPosition = worldPosition;
            _localRotation = worldRotation;
            _localScale = worldScale;
        }
    }
    // One change of the world pose, here and below, whatever the versions up the new hierarchy add up to.
    _ownChanges += versionBefore - version();
    Changed();

    // Activity depends on the parents, so it may flip with the move. The runtime is told only of a
    // real change, with links, counts and pose already up to date.
    bool wasActive = self._activeInHierarchy;
    self.UpdateActiveInHierarchy();
    if (wasActive != self._activeInHierarchy) Runtime::Current().ActiveChanged(self, wasActive);
}

Transform& Transform::root() const {
    const Transform* t = this;
    while (Transform* p = t->parent()) t = p;
    return const_cast<Transform&>(*t);
}

int Transform::childCount() const {
    return static_cast<int>(_gameObject->_children.size());
}

Transform& Transform::GetChild(int index) const {
    auto& children = _gameObject->_children;
    if (index < 0 || index >= static_cast<int>(children.size()))
        throw IndexOutOfRangeError("Transform child out of bounds");
    return children[index]->transform();
}

int Transform::GetSiblingIndex() const {
    GameObject& self = *_gameObject;
    auto& siblings = self._parent ? self._parent->_children : self._scene->roots;
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == &self) return static_cast<int>(i);
    return 0;
}

// `index` is the final position, clamped to the list. In A B C D, moving A to 2 first leaves B C D
// and then gives B C A D. The pose is untouched, so no version changes.
void Transform::SetSiblingIndex(int index) {
    GameObject& self = *_gameObject;
    auto& siblings = self._parent ? self._parent->_children : self._scene->roots;
    int current = GetSiblingIndex();
    index = std::clamp(index, 0, static_cast<int>(siblings.size()) - 1);
    if (current == index) return;
    auto owned = std::move(siblings[current]);
    siblings.erase(siblings.begin() + current);
    siblings.insert(siblings.begin() + index, std::move(owned));
}

void Transform::SetAsLastSibling() {
    GameObject& self = *_gameObject;
    auto& siblings = self._parent ? self._parent->_children : self._scene->roots;
    SetSiblingIndex(static_cast<int>(siblings.size()) - 1);
}

// An empty path returns this transform. Each part takes the first live child of that name and
// never goes back: for "a/b", a second "a" that has a "b" is not tried. A trailing slash changes
// nothing.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        Transform* next = nullptr;
        for (auto& child : current->_gameObject->_children)
            if (child->IsAlive() && child->name() == part) {
                next = &child->transform();
                break;
            }
        if (!next) return nullptr;
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current);
}

// SetParent takes the child out of the list, so the next one moves to index 0 and the loop ends.
// World poses are kept.
void Transform::DetachChildren() {
    while (childCount() > 0) GetChild(0).SetParent(nullptr, true);
}

// Also true for the transform itself.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent())
        if (t == &ancestor) return true;
    return false;
}

}  // namespace Engine
