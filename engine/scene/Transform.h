// Position, rotation and scale of a GameObject, and its place in the hierarchy.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Text.h"
#include "engine/scene/Component.h"

namespace Engine {

enum class Space { World, Self };

// What watches a transform: defined by the watching system (the physics world).
struct TransformWatchers;

class Transform final : public Component {
public:
    Transform();

    // Local pose, relative to the parent.
    const Vector3& localPosition() const { return _localPosition; }
    void SetLocalPosition(const Vector3& position);
    const Quaternion& localRotation() const { return _localRotation; }
    void SetLocalRotation(const Quaternion& rotation);
    const Vector3& localScale() const { return _localScale; }
    void SetLocalScale(const Vector3& scale);
    Vector3 localEulerAngles() const { return EulerAngles(_localRotation); }
    void SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(Euler(degrees)); }
    void SetLocalPositionAndRotation(const Vector3& position, const Quaternion& rotation);

    // World pose.
    Vector3 position() const;
    void SetPosition(const Vector3& position);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& rotation);
    Vector3 eulerAngles() const { return EulerAngles(rotation()); }
    void SetEulerAngles(const Vector3& degrees) { SetRotation(Euler(degrees)); }
    void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);
    // World scale as far as a vector can hold it (exact without skew).
    Vector3 lossyScale() const;

    Vector3 forward() const { return rotation() * Vectors::forward; }
    Vector3 right() const { return rotation() * Vectors::right; }
    Vector3 up() const { return rotation() * Vectors::up; }
    void SetForward(const Vector3& direction) { SetRotation(LookRotation(direction)); }

    const Matrix4& localToWorldMatrix() const;
    Matrix4 worldToLocalMatrix() const;
    Vector3 TransformPoint(const Vector3& point) const;
    Vector3 InverseTransformPoint(const Vector3& point) const;
    Vector3 TransformDirection(const Vector3& direction) const { return rotation() * direction; }
    Vector3 InverseTransformDirection(const Vector3& direction) const;
    Vector3 TransformVector(const Vector3& vector) const;

    void Translate(const Vector3& translation, Space relativeTo = Space::Self);
    void Rotate(const Vector3& eulerDegrees, Space relativeTo = Space::Self);
    // Turns forward toward the point, with up as close to `worldUp` as possible.
    void LookAt(const Vector3& point, const Vector3& worldUp = Vectors::up);
    void LookAt(const Transform& target, const Vector3& worldUp = Vectors::up) {
        LookAt(target.position(), worldUp);
    }

    // Hierarchy.
    Transform* parent() const;
    // With worldPositionStays the world pose is kept; otherwise the local pose is kept.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform& root() const;
    int childCount() const;
    Transform& GetChild(int index) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // A direct child by name, or a path of names separated by '/'; null when absent.
    Transform* Find(std::string_view path) const;
    void DetachChildren();
    bool IsChildOf(const Transform& ancestor) const;

    // Increments on every change of this transform's world pose (own or an ancestor's change).
    std::uint32_t version() const;
    // Increments on every change of any transform; lets systems skip work when nothing moved.
    static std::uint64_t GlobalVersion() { return s_globalVersion; }
    // Increments whenever any object changes parent; lets systems re-resolve hierarchy-derived data lazily.
    static std::uint64_t HierarchyVersion() { return s_hierarchyVersion; }

    // Systems that keep a copy of some transforms (the physics world) watch them: each watched transform
    // whose world pose changes is listed once in ChangedWatched() until ClearChangedWatched(), so such a
    // system visits what moved instead of everything it watches.
    void Watch() const;
    void Unwatch() const;
    // The watching system's record of this transform, kept here so that it needs no look-up by transform.
    TransformWatchers* watchRecord() const { return _watchRecord; }
    void SetWatchRecord(TransformWatchers* record) const { _watchRecord = record; }
    static const std::vector<const Transform*>& ChangedWatched() { return s_changedWatched; }
    static void ClearChangedWatched();
    ~Transform() override;

private:
    void Changed();
    void InvalidateWorld();
    void AddWatchedHereAndAbove(int count) const;
    void Unlist() const;

    Vector3 _localPosition{0, 0, 0};
    Quaternion _localRotation{1, 0, 0, 0};
    Vector3 _localScale{1, 1, 1};
    mutable Matrix4 _localToWorld{1.f};
    // A transform whose world matrix is dirty has a dirty subtree: a move stops its walk at a dirty child
    // with no watched transform below it (those must hear every move).
    mutable bool _worldDirty = true;
    mutable int _watchedBelow = 0;  // watched transforms in this subtree, this one included
    // This transform's own pose changes (and the adjustment at a change of parent); the version is the
    // sum up the hierarchy, so an ancestor's move changes it without visiting this transform.
    std::uint32_t _ownChanges = 0;
    mutable int _watchers = 0;
    mutable TransformWatchers* _watchRecord = nullptr;
    mutable bool _listed = false;  // in s_changedWatched
    inline static std::vector<const Transform*> s_changedWatched;
    inline static std::uint64_t s_globalVersion = 0;
    inline static std::uint64_t s_hierarchyVersion = 0;
};

}  // namespace Engine

ENGINE_ENUM(Engine::Space, World, Self)
