/*
 * Drives a scene that keeps one panel of a list switched on. Start runs in a fixed order: the
 * settings overwrite saved player values and the starting index, the buttons get their actions,
 * and only then does Show switch a panel on, so that panel opens on the prepared values. Tabs,
 * arrow keys and reopen buttons all end in Show, which puts the index in range and stores it in
 * `current`. The coin labels are polled in Update.
 */
#include "ui/PanelViewer.h"

#include <string>

#include "crowd/ButtonController.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/input/Input.h"
#include "platform/prefab/ComponentRegistry.h"
#include "sdk/PrefsUtil.h"
#include "ui/PlayerAccount.h"
#include "ui/SwipeMenu.h"

ENG_REGISTER_COMPONENT(PanelViewer, panels, tabs, reopenButtons, coinLabels, title, tabColor,
                       tabActiveColor, current)

using tolvo::sdk::PrefsUtil;

namespace {
// For the settings below that allow it, -1 means "not given": ApplySettings writes only values of
// 0 or more, so an explicit 0 still overwrites the saved one.
constexpr eng::IntSetting kCoins{"viewer_coins", -1, -1, 1000000000};
constexpr eng::IntSetting kKeys{"viewer_keys", -1, -1, 3};
constexpr eng::IntSetting kGift{"viewer_gift_progress", -1, -1, 80};
constexpr eng::IntSetting kOwned{"viewer_owned", -1, -1, playeraccount::kItemCount};
constexpr eng::IntSetting kPage{"viewer_page", 1, 1, 3};
}  // namespace

void PanelViewer::ApplySettings() {
    const eng::Settings& s = eng::Settings::Current();
    if (int coins = s.GetInt(kCoins); coins >= 0) {
        PrefsUtil::CurrentCoinPlayer = coins;
    }
    if (int keys = s.GetInt(kKeys); keys >= 0) {
        PrefsUtil::CurrentKeyPlayer = keys;
    }
    if (int gift = s.GetInt(kGift); gift >= 0) {
        PrefsUtil::ProcessGiftBonus = gift;
    }
    if (int owned = s.GetInt(kOwned); owned >= 0) {
        // With viewer_owned at 2 the record becomes "head1+head2+" and head2 is worn; 0 empties
        // the record and takes the outfit off.
        std::string record;
        for (int n = 1; n <= owned; ++n) {
            record += playeraccount::ItemRecord(playeraccount::ItemName(n));
        }
        PrefsUtil::ItemOwned = record;
        PrefsUtil::CurrentItemOutfit = owned > 0 ? playeraccount::ItemName(owned) : "";
    }
    // There is no "not given" state here: the page is assigned at every start.
    SwipeMenu::currentPage = s.GetInt(kPage);
    if (!s.GetBool("viewer_tabs", true)) {  // clean screenshots
        for (const auto& tab : tabs) {
            if (ButtonController* t = tab.get()) {
                t->gameObject().SetActive(false);
            }
        }
    }
    const std::string wanted = s.GetString("viewer_panel");
    if (!wanted.empty()) {
        for (size_t i = 0; i < panels.size(); ++i) {
            if (panels[i].get() && panels[i]->name == wanted) {
                current = static_cast<int>(i);
            }
        }
        // Runs after the name search, so an all-digit value wins over a panel with that name.
        // Keeping three digits stops std::stoi from overflowing ("12345" gives 123); Show deals
        // with an index past the end.
        if (wanted.find_first_not_of("0123456789") == std::string::npos) {
            current = std::stoi(wanted.substr(0, 3));
        }
    }
}

void PanelViewer::Start() {
    ApplySettings();
    for (size_t i = 0; i < tabs.size(); ++i) {
        if (ButtonController* tab = tabs[i].get()) {
            // The action checks a Ref at press time instead of keeping a raw `this`, and copies
            // `i`, so each tab keeps its own index.
            tab->CallFunc = [self = eng::Ref<PanelViewer>(this), i] {
                if (PanelViewer* v = self.get()) {
                    v->Show(static_cast<int>(i));
                }
            };
        }
    }
    for (const auto& b : reopenButtons) {
        if (ButtonController* button = b.get()) {
            button->CallFunc = [self = eng::Ref<PanelViewer>(this)] {
                if (PanelViewer* v = self.get()) {
                    v->Reopen();
                }
            };
        }
    }
    Show(current);
}

void PanelViewer::Update() {
    const std::string coins = std::to_string(playeraccount::Coins());
    for (const auto& label : coinLabels) {
        if (eng::Text* t = label.get()) {
            t->text = coins;
        }
    }
    const int n = static_cast<int>(panels.size());
    if (n == 0) {
        return;
    }
    if (eng::Input::GetKeyDown(eng::Key::Down)) {
        Show((current + 1) % n);
    } else if (eng::Input::GetKeyDown(eng::Key::Up)) {
        // Adding n first keeps the left side from going negative: with 4 panels, going up from 0
        // gives (0 + 4 - 1) % 4 = 3.
        Show((current + n - 1) % n);
    } else if (eng::Input::GetKeyDown(eng::Key::R)) {
        Reopen();
    }
}

void PanelViewer::Show(int index) {
    if (panels.empty()) {
        return;
    }
    if (index < 0 || index >= static_cast<int>(panels.size())) {
        eng::Log::Warn("panel viewer: no panel {}; showing the first", index);
        index = 0;
    }
    current = index;
    // The panel about to be shown is switched off too. Reopen relies on this: without it the shown
    // panel would stay active and would not be enabled again.
    for (size_t i = 0; i < panels.size(); ++i) {
        if (eng::GameObject* p = panels[i].get()) {
            p->SetActive(false);
        }
    }
    if (eng::GameObject* p = panels[static_cast<size_t>(index)].get()) {
        p->SetActive(true);
        if (eng::Text* t = title.get()) {
            t->text = p->name;
        }
    }
    for (size_t i = 0; i < tabs.size(); ++i) {
        if (ButtonController* tab = tabs[i].get()) {
            // The label, not the image: the button owns its image's colour.
            if (tab->transform().childCount() > 0) {
                if (auto* label =
                        tab->transform().GetChild(0)->gameObject().GetComponent<eng::Text>()) {
                    label->color = static_cast<int>(i) == index ? tabActiveColor : tabColor;
                }
            }
        }
    }
}

void PanelViewer::Reopen() {
    Show(current);
}
