/*
 * Turns taps, holds and key presses into paired down and up events. Tick sends the up half of a
 * tap or key begun since its last call, so it must run before new presses. A hold is left alone by
 * Tick and ends in Release.
 */
#include "app/bot/BotHand.h"

void BotHand::Tick() {
    if (!input_) {
        return;
    }
    if (tapping_) {
        input_->PointerUp(at_);
        tapping_ = false;
    }
    if (keyDown_) {
        input_->KeyUp(key_);
        keyDown_ = false;
    }
}

bool BotHand::Tap(eng::Vec2 at) {
    if (!input_ || busy()) {
        return false;
    }
    at_ = at;
    input_->PointerDown(at_);
    tapping_ = true;
    return true;
}

void BotHand::Hold(eng::Vec2 at) {
    if (!input_ || busy()) {
        return;
    }
    at_ = at;
    input_->PointerDown(at_);
    held_ = true;
}

void BotHand::MoveTo(eng::Vec2 at) {
    if (!input_ || !held_) {
        return;
    }
    at_ = at;
    input_->PointerMove(at_);
}

void BotHand::Release() {
    if (!input_ || !held_) {
        return;
    }
    input_->PointerUp(at_);
    held_ = false;
}

void BotHand::PressKey(eng::Key key) {
    // Checks keyDown_ but not busy(), so a key can go down while the finger is held.
    if (!input_ || keyDown_) {
        return;
    }
    key_ = key;
    input_->KeyDown(key);
    keyDown_ = true;
}
