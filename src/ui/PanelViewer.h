#pragma once
// PanelViewer: the panels viewer scene (assets/scenes/panels.json) shows one
// collection panel at a time. A tab button per panel, or the Up and Down
// keys, switch panels; every button listed in `reopenButtons` (the panels'
// continue, skip and close buttons, whose real actions belong to the UI
// controller) opens the shown panel afresh instead. The texts in
// `coinLabels` show the coins (the game's PlayerStats does that in the game).
//
// Settings (--set key=value) prepare what the panels show, before the first
// one opens: viewer_panel (a panel's object name, or its index), viewer_coins,
// viewer_keys, viewer_gift_progress (the bonus bar, percent), viewer_owned
// (this many outfit items owned, head1 up), viewer_page (outfit page),
// viewer_tabs (false hides the tabs, for screenshots).

#include <vector>

#include "platform/core/Engine.h"
#include "platform/ui/Text.h"

class ButtonController;

class PanelViewer : public eng::Component {
    ENG_COMPONENT(PanelViewer)

  public:
    std::vector<eng::Ref<eng::GameObject>> panels;
    std::vector<eng::Ref<ButtonController>> tabs;
    std::vector<eng::Ref<ButtonController>> reopenButtons;
    std::vector<eng::Ref<eng::Text>> coinLabels;
    eng::Ref<eng::Text> title;
    eng::Color tabColor{1.0f, 1.0f, 1.0f, 0.75f};
    eng::Color tabActiveColor{1.0f, 0.8f, 0.25f, 1.0f};
    int current = 0;

    void Start() override;
    void Update() override;
    void Show(int index);
    void Reopen();

  private:
    void ApplySettings();
};
