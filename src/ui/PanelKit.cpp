/*
 * Shared helpers for the UI panels: showing objects, reaching children by index, binding buttons,
 * playing sounds and starting animators after layout. Missing objects, children or components are
 * tolerated, so a partly wired panel keeps working with that piece left out.
 */
#include "ui/PanelKit.h"

#include "crowd/ButtonController.h"
#include "game/AudioManager.h"
#include "platform/core/Log.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/UiSystem.h"

namespace panelkit {

void SetShown(const eng::Ref<eng::GameObject>& go, bool shown) {
    if (eng::GameObject* g = go.get()) {
        g->SetActive(shown);
    }
}

bool IsShown(const eng::Ref<eng::GameObject>& go) {
    eng::GameObject* g = go.get();
    // Reads the object's own flag; a hidden parent does not make this false.
    return g && g->activeSelf();
}

eng::GameObject* Child(eng::GameObject* go, size_t index) {
    // Index 2 needs at least three children.
    if (!go || go->transform().childCount() <= index) {
        return nullptr;
    }
    return &go->transform().GetChild(index)->gameObject();
}

eng::Text* ChildText(eng::GameObject* go, size_t index) {
    eng::GameObject* c = Child(go, index);
    return c ? c->GetComponent<eng::Text>() : nullptr;
}

eng::UiImage* ChildImage(eng::GameObject* go, size_t index) {
    eng::GameObject* c = Child(go, index);
    return c ? c->GetComponent<eng::UiImage>() : nullptr;
}

void SetText(eng::Text* text, const std::string& value) {
    if (text) {
        text->text = value;
    }
}

void Bind(const eng::Ref<eng::GameObject>& button, std::function<void()> action) {
    eng::GameObject* g = button.get();
    if (!g) {
        return;
    }
    if (auto* b = g->GetComponent<ButtonController>()) {
        // Assignment replaces the earlier action, so panels can bind on every opening without
        // presses piling up.
        b->CallFunc = std::move(action);
    } else {
        eng::Log::Warn("'{}' has no ButtonController; its press does nothing", g->name);
    }
}

std::shared_ptr<eng::Sprite> SpriteNamed(const std::vector<std::shared_ptr<eng::Sprite>>& sprites,
                                         const std::string& name) {
    for (const auto& s : sprites) {
        // Empty slots in the list are skipped; the first match wins.
        if (s && s->name == name) {
            return s;
        }
    }
    return nullptr;
}

std::string SpriteName(const eng::UiImage* image) {
    return image && image->sprite ? image->sprite->name : std::string();
}

void PlayOneShot(const std::string& clip, float volume) {
    if (AudioManager* audio = AudioManager::Instance.get()) {
        audio->PlayOneShot(clip, volume);
    }
}

void PlayMusic(const std::string& clip) {
    if (AudioManager* audio = AudioManager::Instance.get()) {
        audio->Play(clip);
    }
}

eng::Routine BindWhenLaidOut(eng::Ref<eng::Animator> animator) {
    if (eng::Animator* a = animator.get()) {
        // Kept off for the waiting frame so it cannot move elements that have no layout yet.
        a->SetEnabled(false);
    }
    co_await eng::NextFrame();
    // Fetched again because the animator may have been destroyed during the wait.
    eng::Animator* a = animator.get();
    if (!a) {
        co_return;
    }
    if (eng::UiSystem* ui = eng::UiSystem::Current()) {
        // Layout has to come before Rebind, so that the animator binds to the elements' final
        // places.
        ui->LayoutNow();
    }
    a->Rebind();
    a->SetEnabled(true);
}

void Punch(eng::Transform& t) {
    // Completes a running punch first, returning the scale to rest; otherwise quick taps would
    // start from a half-punched scale and leave the tile the wrong size.
    eng::DOKill(t, true);
    eng::DOPunchScale(t, eng::Vec3(0.12f, 0.12f, 0.0f), 0.25f, 6, 0.8f);
}

}  // namespace panelkit
