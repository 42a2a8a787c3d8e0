#pragma once
// Small pieces the collection panels share: showing and hiding wired scene
// objects, the texts and images of numbered children, binding a button's
// press action, sprites picked by name, and the sounds. Every call accepts an
// unwired (empty) reference and then does nothing. Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/animation/Animator.h"
#include "platform/storage/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"

namespace panelkit {

void SetShown(const eng::Ref<eng::GameObject>& go, bool shown);
bool IsShown(const eng::Ref<eng::GameObject>& go);
// The object's child at `index`, or null.
eng::GameObject* Child(eng::GameObject* go, size_t index);
eng::Text* ChildText(eng::GameObject* go, size_t index);
eng::UiImage* ChildImage(eng::GameObject* go, size_t index);
void SetText(eng::Text* text, const std::string& value);
// Sets the press action of the ButtonController on `button` (logged when it has none).
void Bind(const eng::Ref<eng::GameObject>& button, std::function<void()> action);
// The sprite of `sprites` named `name`, or null.
std::shared_ptr<eng::Sprite> SpriteNamed(const std::vector<std::shared_ptr<eng::Sprite>>& sprites,
                                         const std::string& name);
// The name of the sprite on `image` ("" without one).
std::string SpriteName(const eng::UiImage* image);
// AudioManager: a one-shot, or the music player's clip.
void PlayOneShot(const std::string& clip, float volume);
void PlayMusic(const std::string& clip);
// For an Animator whose bones are UI elements, started by a component of the
// animator's object from its OnEnable: holds the animator for a frame, lays
// the UI out, binds it and lets it run. An animator shown mid-frame would
// otherwise bind to bone positions the layout has not placed yet, and keep
// them as its rest poses.
eng::Routine BindWhenLaidOut(eng::Ref<eng::Animator> animator);
// A short squash-and-stretch on a tapped element (cosmetic).
void Punch(eng::Transform& t);

}  // namespace panelkit
