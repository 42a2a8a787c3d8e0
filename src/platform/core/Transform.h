#pragma once
// Transform: position, rotation and scale of a GameObject, relative to its
// parent, plus the ordered list of children. Every GameObject has exactly one,
// created with it and never removed.
//
// World values are computed from the parent chain and cached; setting any
// local value marks the subtree dirty, so reading world values is cheap.

#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace eng {

class Transform final : public Component {
    ENG_COMPONENT(Transform)

  public:
    Transform() = default;
    // Copies the local pose only; hierarchy links are rebuilt by the copier.
    Transform(const Transform& other);
    ~Transform() override;

    // --- local pose ---
    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    Vec3 localEulerAngles() const { return ToEuler(localRotation_); }
    void SetLocalPosition(const Vec3& p) {
        localPosition_ = p;
        MarkDirty();
    }
    // One axis of the local position or scale (0 x, 1 y, 2 z); the other two stay.
    void SetLocalPositionAxis(int axis, float value) {
        localPosition_[axis] = value;
        MarkDirty();
    }
    void SetLocalScaleAxis(int axis, float value) {
        localScale_[axis] = value;
        MarkDirty();
    }
    void SetLocalRotation(const Quat& q);
    void SetLocalScale(const Vec3& s) {
        localScale_ = s;
        MarkDirty();
    }
    void SetLocalEulerAngles(const Vec3& e) { SetLocalRotation(Euler(e)); }
    void SetLocalPositionAndRotation(const Vec3& p, const Quat& q);

    // --- world pose ---
    Vec3 position() const;
    Quat rotation() const;
    Vec3 eulerAngles() const { return ToEuler(rotation()); }
    Vec3 lossyScale() const;
    void SetPosition(const Vec3& p);
    void SetRotation(const Quat& q);
    void SetEulerAngles(const Vec3& e) { SetRotation(Euler(e)); }
    void SetPositionAndRotation(const Vec3& p, const Quat& q);
    const Mat4& localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const;

    Vec3 forward() const { return rotation() * Vectors::Forward; }
    Vec3 right() const { return rotation() * Vectors::Right; }
    Vec3 up() const { return rotation() * Vectors::Up; }
    void SetForward(const Vec3& f) { SetRotation(LookRotation(f)); }

    Vec3 TransformPoint(const Vec3& p) const;
    Vec3 InverseTransformPoint(const Vec3& p) const;
    Vec3 TransformDirection(const Vec3& d) const { return rotation() * d; }
    Vec3 InverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }

    // Moves by `delta`, in local axes unless `worldSpace`.
    void Translate(const Vec3& delta, bool worldSpace = false);
    // Rotates by Euler degrees, about local axes unless `worldSpace`.
    void Rotate(const Vec3& eulerDegrees, bool worldSpace = false);
    void RotateAround(const Vec3& point, const Vec3& axis, float degrees);
    void LookAt(const Vec3& worldPoint, const Vec3& worldUp = Vectors::Up);
    void LookAt(const Transform& target, const Vec3& worldUp = Vectors::Up) {
        LookAt(target.position(), worldUp);
    }

    // --- change counters, for systems that keep what they read ---
    // Changes whenever the world pose (position, rotation or scale) may have
    // changed: two calls return the same value only if it did not change in
    // between. Brings the cached world matrix up to date (as position() does).
    uint32_t worldPoseVersion() const {
        if (dirty_) {
            localToWorldMatrix();
        }
        return poseVersion_;
    }
    // Changes whenever the structure below and at this transform changes: a
    // transform joins or leaves the subtree (creation, SetParent, Instantiate,
    // destruction), children are reordered, or an object in it is activated,
    // deactivated or marked for destruction. A change bumps the transform
    // where it happened and all its ancestors, so a root's value covers its tree.
    uint32_t hierarchyVersion() const { return hierarchyVersion_; }

    // --- hierarchy ---
    Transform* parent() const { return parent_; }
    Transform& root();
    size_t childCount() const { return children_.size(); }
    // nullptr when `index` is out of range (logged).
    Transform* GetChild(size_t index) const;
    // Direct child by name, or a path of names separated by '/'; nullptr if none.
    Transform* Find(std::string_view nameOrPath) const;
    const std::vector<Transform*>& children() const { return children_; }
    bool IsChildOf(const Transform& ancestor) const;
    // Re-parents. With worldPositionStays the world pose is kept, otherwise the
    // local pose is. A parent inside this transform's own subtree is refused.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(static_cast<int>(siblingCount()) - 1); }
    void DetachChildren();

  private:
    friend class GameObject;
    friend class Scene;
    size_t siblingCount() const;
    // A dirty node's whole subtree is already dirty, so only a clean one walks it.
    void MarkDirty() {
        if (!dirty_) {
            MarkSubtreeDirty();
        }
    }
    void MarkSubtreeDirty();
    void Unlink();
    void Link(Transform* newParent, int index = -1);

    // Bumps the hierarchy version here and on every ancestor.
    void NoteHierarchyChanged();

    // What a position write reads and writes sits within 24 bytes: the parent
    // (root or not), the position, the dirty flag and the pose version.
    Transform* parent_ = nullptr;
    Vec3 localPosition_{0.0f};
    mutable bool dirty_ = true;
    uint32_t poseVersion_ = 0;
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1.0f};
    std::vector<Transform*> children_;
    mutable Mat4 world_{1.0f};
    mutable Quat worldRotation_{1, 0, 0, 0};
    uint32_t hierarchyVersion_ = 0;
};

}  // namespace eng
