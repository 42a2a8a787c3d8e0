#pragma once
// RenderWorld: the per-engine render state that exists with or without a GPU:
// the frame's RenderQueue, the scene's fog and light settings, and the render
// components that are enabled right now. Installed in every engine (headless
// too); the GL renderer reads it when it draws.
//
// Cameras, lights, mesh and sprite renderers add themselves in OnEnable and
// remove themselves in OnDisable, so every entry is enabled on an active
// object of the live scene. Cameras and lights keep their enable order (the
// first one is the main one); renderers are unordered.

#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/RenderQueue.h"

namespace eng {

class Camera;
class Light;
class MeshRenderer;
class SpriteRenderer;

struct FogSettings {
    bool enabled = false;
    Color color{0.75f, 0.85f, 0.95f, 1.0f};
    float start = 40.0f;
    float end = 160.0f;
};

class RenderWorld : public EngineSystem {
  public:
    RenderQueue& queue() { return queue_; }
    FogSettings fog;
    Color clearColor{0.55f, 0.75f, 0.95f, 1.0f};
    Color ambient{0.45f, 0.45f, 0.5f, 1.0f};

    // Clears the queue once the frame has been drawn.
    void EndFrame() override { queue_.Clear(); }
    int order() const override { return 1000; }

    static RenderWorld* Current();

    // --- enabled render components (maintained by the components themselves) ---
    const std::vector<Camera*>& cameras() const { return cameras_; }
    const std::vector<Light*>& lights() const { return lights_; }
    const std::vector<MeshRenderer*>& meshRenderers() const { return meshRenderers_; }
    const std::vector<SpriteRenderer*>& spriteRenderers() const { return sprites_; }

    // Adds to / removes from the current engine's world, if it has one.
    template <class T>
    static void Enroll(T* component) {
        if (RenderWorld* world = Current()) {
            world->Add(component);
        }
    }
    template <class T>
    static void Withdraw(T* component) {
        if (RenderWorld* world = Current()) {
            world->Remove(component);
        }
    }

    void Add(Camera* c) { cameras_.push_back(c); }
    void Remove(Camera* c) { EraseKeepingOrder(cameras_, c); }
    void Add(Light* l) { lights_.push_back(l); }
    void Remove(Light* l) { EraseKeepingOrder(lights_, l); }
    void Add(MeshRenderer* r);
    // By the renderer's slot: O(1), so a track's teardown stays linear.
    void Remove(MeshRenderer* r);
    void Add(SpriteRenderer* s) { sprites_.push_back(s); }
    void Remove(SpriteRenderer* s) { EraseUnordered(sprites_, s); }

  private:
    template <class T>
    static void EraseKeepingOrder(std::vector<T*>& v, T* item) {
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (*it == item) {
                v.erase(it);
                return;
            }
        }
    }
    // Searches from the back: the most recently enabled go first (pools, crowds).
    template <class T>
    static void EraseUnordered(std::vector<T*>& v, T* item) {
        for (size_t i = v.size(); i-- > 0;) {
            if (v[i] == item) {
                v[i] = v.back();
                v.pop_back();
                return;
            }
        }
    }

    RenderQueue queue_;
    std::vector<Camera*> cameras_;
    std::vector<Light*> lights_;
    std::vector<MeshRenderer*> meshRenderers_;
    std::vector<SpriteRenderer*> sprites_;
};

}  // namespace eng
