/*
 * Treats the local pose as the truth and derives world values on demand. Setters mark the subtree
 * dirty; a world matrix read climbs to the nearest clean ancestor and recomputes downwards from
 * there. World setters convert their target into the parent's space and then use the local
 * setters. Re-parenting goes through Unlink and then Link, which keep the parent pointer and the
 * sibling list in step; the scene holds the list for roots.
 */
#include "platform/core/Transform.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace eng {

// Members not listed keep their defaults, so the copy has no parent or children, starts dirty and
// counts its versions from zero.
Transform::Transform(const Transform& other)
    : Component(other),
      localPosition_(other.localPosition_),
      localRotation_(other.localRotation_),
      localScale_(other.localScale_) {}

Transform::~Transform() = default;

void Transform::MarkSubtreeDirty() {
    // Clean means a world value was read since the last bump, so every change
    // that a reader could have missed bumps the version once.
    dirty_ = true;
    ++poseVersion_;
    for (Transform* c : children_) {
        // The walk stops at children that are already dirty. No clean node can sit below one,
        // because computing a world matrix cleans all ancestors first.
        c->MarkDirty();
    }
}

void Transform::NoteHierarchyChanged() {
    for (Transform* t = this; t; t = t->parent_) {
        ++t->hierarchyVersion_;
    }
}

void Transform::SetLocalRotation(const Quat& q) {
    // mat4_cast gives a pure rotation only for a unit quaternion, so drift from repeated products
    // is removed here.
    localRotation_ = glm::normalize(q);
    MarkDirty();
}

void Transform::SetLocalPositionAndRotation(const Vec3& p, const Quat& q) {
    localPosition_ = p;
    localRotation_ = glm::normalize(q);
    MarkDirty();
}

const Mat4& Transform::localToWorldMatrix() const {
    if (dirty_) {
        // T * R * S without the general matrix products.
        Mat4 local = glm::mat4_cast(localRotation_);
        // Scaling a column equals multiplying by the scale matrix on the right, so scale applies
        // before rotation.
        local[0] *= localScale_.x;
        local[1] *= localScale_.y;
        local[2] *= localScale_.z;
        local[3] = Vec4(localPosition_, 1.0f);
        if (parent_) {
            // This call also cleans the parent, so rotation() on the next line finds its cached
            // value fresh.
            world_ = parent_->localToWorldMatrix() * local;
            // Rotation is accumulated apart from the matrix, because scale is mixed into the
            // matrix columns and could not always be taken out again.
            worldRotation_ = glm::normalize(parent_->rotation() * localRotation_);
        } else {
            world_ = local;
            worldRotation_ = localRotation_;
        }
        dirty_ = false;
    }
    return world_;
}

Mat4 Transform::worldToLocalMatrix() const {
    return glm::inverse(localToWorldMatrix());
}

Vec3 Transform::position() const {
    // A root answers from its local position and leaves its matrix dirty.
    return parent_ ? Vec3(localToWorldMatrix()[3]) : localPosition_;
}

Quat Transform::rotation() const {
    if (!parent_) {
        return localRotation_;
    }
    // Called only to refresh worldRotation_.
    localToWorldMatrix();
    return worldRotation_;
}

Vec3 Transform::lossyScale() const {
    // Scales are multiplied per axis and rotations are ignored, so the result is approximate when
    // a rotated node sits under a non-uniform scale. Scales of 2 and 3 along the chain give 6.
    Vec3 s = localScale_;
    for (const Transform* p = parent_; p; p = p->parent_) {
        s *= p->localScale_;
    }
    return s;
}

void Transform::SetPosition(const Vec3& p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(const Quat& q) {
    // World rotation is parent times local, so the local one is the inverse parent rotation times
    // the target.
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
    if (parent_) {
        SetLocalPositionAndRotation(parent_->InverseTransformPoint(p),
                                    glm::inverse(parent_->rotation()) * q);
    } else {
        SetLocalPositionAndRotation(p, q);
    }
}

Vec3 Transform::TransformPoint(const Vec3& p) const {
    return Vec3(localToWorldMatrix() * Vec4(p, 1.0f));
}

Vec3 Transform::InverseTransformPoint(const Vec3& p) const {
    return Vec3(worldToLocalMatrix() * Vec4(p, 1.0f));
}

void Transform::Translate(const Vec3& delta, bool worldSpace) {
    // The local form rotates delta without scaling it, so a step of 1 covers one world unit under
    // any scale.
    SetPosition(position() + (worldSpace ? delta : TransformDirection(delta)));
}

void Transform::Rotate(const Vec3& eulerDegrees, bool worldSpace) {
    Quat r = Euler(eulerDegrees);
    if (worldSpace) {
        // Multiplying on the left turns about world axes, on the right about the node's own axes.
        SetRotation(r * rotation());
    } else {
        SetLocalRotation(localRotation_ * r);
    }
}

void Transform::RotateAround(const Vec3& point, const Vec3& axis, float degrees) {
    Quat r = AngleAxis(degrees, axis);
    // The offset from the point and the object's own rotation turn together. An offset of (2, 0,
    // 0) turned 180 degrees about y becomes (-2, 0, 0).
    SetPositionAndRotation(point + r * (position() - point), r * rotation());
}

void Transform::LookAt(const Vec3& worldPoint, const Vec3& worldUp) {
    Vec3 d = worldPoint - position();
    // A target at the node's own position gives no direction, so the rotation stays as it is.
    if (glm::length(d) > 1e-6f) {
        SetRotation(LookRotation(d, worldUp));
    }
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) {
        t = t->parent_;
    }
    return *t;
}

Transform* Transform::GetChild(size_t index) const {
    if (index >= children_.size()) {
        Log::Warn("GetChild({}) on '{}' which has {} children", index, gameObject().name,
                  children_.size());
        return nullptr;
    }
    return children_[index];
}

Transform* Transform::Find(std::string_view nameOrPath) const {
    const Transform* at = this;
    while (!nameOrPath.empty()) {
        size_t slash = nameOrPath.find('/');
        // For "arm/hand" the first pass takes "arm" and the second "hand"; without a slash, substr
        // takes the whole rest.
        std::string_view part = nameOrPath.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : at->children_) {
            if (c->gameObject().name == part) {
                // The first match in sibling order wins and there is no backtracking: if this
                // "arm" has no "hand", a later sibling named "arm" is not tried.
                next = c;
                break;
            }
        }
        if (!next) {
            return nullptr;
        }
        at = next;
        nameOrPath =
            slash == std::string_view::npos ? std::string_view{} : nameOrPath.substr(slash + 1);
    }
    // An empty path never leaves the starting node and yields nullptr.
    return at == this ? nullptr : const_cast<Transform*>(at);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    // The walk starts at the node itself, so a transform counts as its own child; SetParent relies
    // on this to refuse parenting a node to itself.
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == &ancestor) {
            return true;
        }
    }
    return false;
}

size_t Transform::siblingCount() const {
    return parent_ ? parent_->children_.size() : gameObject().scene().roots().size();
}

int Transform::GetSiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : gameObject().scene().roots();
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void Transform::SetSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : gameObject().scene().mutableRoots();
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) {
        return;
    }
    list.erase(it);
    // The node is already out of the list, so the upper bound is the last place. Among four
    // siblings, an index of 3 or more puts it last.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
    if (parent_) {
        parent_->NoteHierarchyChanged();
    }
}

void Transform::Unlink() {
    auto& list = parent_ ? parent_->children_ : gameObject().scene().mutableRoots();
    // From the back: teardown and pools remove recent objects most.
    for (size_t i = list.size(); i-- > 0;) {
        if (list[i] == this) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    if (parent_) {
        // The old ancestors must be told before parent_ is cleared, as they cannot be reached from
        // here afterwards.
        parent_->NoteHierarchyChanged();
    }
    parent_ = nullptr;
}

// Expects the node to be in no sibling list yet. A negative or too large index appends.
void Transform::Link(Transform* newParent, int index) {
    parent_ = newParent;
    auto& list = parent_ ? parent_->children_ : gameObject().scene().mutableRoots();
    if (index < 0 || index > static_cast<int>(list.size())) {
        list.push_back(this);
    } else {
        list.insert(list.begin() + index, this);
    }
    NoteHierarchyChanged();
    MarkDirty();
    gameObject().scene().RefreshActive(gameObject());
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) {
        return;
    }
    if (newParent && newParent->IsChildOf(*this)) {
        Log::Warn("SetParent: '{}' cannot become a child of its own descendant '{}'",
                  gameObject().name, newParent->gameObject().name);
        return;
    }
    if (newParent && &newParent->gameObject().scene() != &gameObject().scene()) {
        Log::Warn("SetParent: '{}' and '{}' live in different scenes", gameObject().name,
                  newParent->gameObject().name);
        return;
    }
    if (newParent && newParent->gameObject().torn_) {
        Log::Warn("SetParent: '{}' cannot move under '{}', which is being destroyed",
                  gameObject().name, newParent->gameObject().name);
        return;
    }
    GameObject& go = gameObject();
    bool wasActive = go.activeInHierarchy();
    // The world pose is read before the links change, since it is computed from the old parent
    // chain.
    Vec3 worldPos = position();
    Quat worldRot = rotation();
    Vec3 worldScale = lossyScale();

    Unlink();
    Link(newParent);

    if (worldPositionStays) {
        SetPositionAndRotation(worldPos, worldRot);
        Vec3 parentScale = newParent ? newParent->lossyScale() : Vec3(1.0f);
        // A world scale of 6 under a parent scale of 3 gives a local scale of 2. A parent axis
        // near zero cannot be divided out, so the world value is then used as the local one.
        auto safeDiv = [](float a, float b) { return std::fabs(b) > 1e-8f ? a / b : a; };
        SetLocalScale(Vec3(safeDiv(worldScale.x, parentScale.x),
                           safeDiv(worldScale.y, parentScale.y),
                           safeDiv(worldScale.z, parentScale.z)));
    }

    // The scene is notified last, when links and pose are final, and only if the move changed the
    // active state.
    bool nowActive = go.activeInHierarchy();
    if (wasActive && !nowActive) {
        go.scene().NotifyDeactivated(go);
    } else if (!wasActive && nowActive) {
        go.scene().NotifyActivated(go);
    }
}

void Transform::DetachChildren() {
    while (!children_.empty()) {
        // None of SetParent's refusals applies to a null parent, so each pass shortens the list
        // and the loop ends. Taking the last child avoids shifting the others.
        children_.back()->SetParent(nullptr, true);
    }
}

}  // namespace eng
