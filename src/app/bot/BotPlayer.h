#pragma once
// BotPlayer: plays Siegerun as a person does, through the input system only.
//
// An engine system that runs at the start of every frame, before the input
// system turns the frame's events into state. Each frame it looks at the
// scene (which panel is open, the crowd, the track ahead: BotSight), decides
// like a decent player (BotPolicy on the track, a fixed habit on the panels)
// and acts with its hand (BotHand): presses on buttons at their place on
// screen, a held finger that runs and steers, a key where a player would use
// one. It never calls game code and never writes game state.
//
// Habits outside the track:
//   menu           buys the cheapest upgrade it can pay, again while it can;
//                  with ads "always" takes the free upgrade a video offers;
//                  runs the outfit jackpot when a page with locked outfits can
//                  be paid; then presses the start area;
//   bonus level    presses the spawn button whenever it is ready;
//   end panels     waits for each panel to settle, takes its video offer when
//                  ads are "always" (and waits for the ad to run and close by
//                  itself, `ads_auto_close_seconds`), opens chests while keys
//                  last, then presses continue, skip or back;
//   rating panel   closes it.
//
// It keeps one record per run (BotReport) and stops after the asked number
// of won levels (or when it is stuck, or a level took too many attempts),
// back in the menu: it writes the report, prints the table's end and asks
// the engine to quit. Nothing it decides depends on the wall clock, so a
// seeded headless run plays the same every time.

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/bot/BotHand.h"
#include "app/bot/BotOptions.h"
#include "app/bot/BotPolicy.h"
#include "app/bot/BotReport.h"
#include "app/bot/BotSight.h"
#include "platform/core/Engine.h"
#include "platform/core/Stopwatch.h"

class ButtonController;

class BotPlayer : public eng::EngineSystem {
  public:
    explicit BotPlayer(BotOptions options);

    void BeginFrame() override;
    // Before the input system (-100), so what the hand does counts this frame.
    int order() const override { return -200; }

    bool finished() const { return finished_; }
    // 0 when the asked levels were played; 3 when the bot gave up.
    int exitCode() const { return exitCode_; }
    const std::string& stopReason() const { return stopReason_; }
    const BotReport& report() const { return report_; }
    // Called at the end of every run, back in the menu (tests check the saves here).
    std::function<void(const BotLevelRecord&)> onLevelEnd;
    // Called once when the bot finishes, with exitCode().
    std::function<void(int)> onFinish;
    // Asks the engine to quit once the bot has finished (tests may keep stepping).
    bool quitWhenDone = true;
    // The saved values as "key=kind:value" lines, sorted (the report's store hash).
    static std::vector<std::string> StoreLines(eng::Engine& engine);

  private:
    enum class Screen {
        Loading,
        Advert,
        Menu,
        Outfits,
        Settings,
        Run,
        BonusLevel,
        Watching,  // the battle, a finale, the final bonus, the pause before a panel
        LosePanel,
        RewardPanel,
        BonusGift,
        SurpriseGift,
        Chests,
        Rating,
    };
    static const char* ScreenName(Screen s);

    Screen Look() const;
    void OnScreenChange(Screen from, Screen to);
    void Menu();
    void Outfits();
    void Run();
    void BonusLevel();
    void Advert();
    // The crowd reached the end of the track: its size is noted once an attempt.
    void NoteCastle();
    void Panel(Screen s);

    // A press (down, then up on the next frame) on the centre of `button`
    // when it is on screen and nothing covers it there; false otherwise.
    bool Press(const eng::GameObject* button);
    bool Shown(const eng::GameObject* button) const;
    // Where a press would land on `button` (top-left pixels), if it can be reached.
    bool PressPoint(const eng::GameObject& button, eng::Vec2& out) const;
    // A point of the start area that no other element covers.
    bool StartPoint(eng::Vec2& out) const;

    void BeginAttempt(bool bonusLevel);
    void EndAttempt();
    void Finish(int code, const std::string& reason);
    bool ShouldStop(std::string& reason) const;

    double Now() const;  // scaled game seconds
    double SinceScreen() const { return Now() - screenSince_; }
    bool Waiting() const { return Now() < nextActionAt_; }
    void WaitFor(double seconds) { nextActionAt_ = Now() + seconds; }

    BotOptions options_;
    BotHand hand_;
    BotSight sight_;
    BotPolicy policy_;
    BotReport report_;

    Screen screen_ = Screen::Loading;
    double screenSince_ = 0.0;
    double nextActionAt_ = 0.0;
    double lastProgress_ = 0.0;
    bool finished_ = false;
    int exitCode_ = 0;
    std::string stopReason_;

    // This menu visit.
    bool freeUpgradeTried_ = false;
    bool upgradesDone_ = false;
    bool upgradePressed_ = false;
    int coinsBeforeUpgrade_ = 0;
    bool jackpotDone_ = false;
    bool outfitAdTried_ = false;
    // This panel opening.
    int adTries_ = 0;
    double adAskedAt_ = -1.0;
    bool adSeen_ = false;
    std::set<const eng::GameObject*> chestsTapped_;  // this chest panel's taps (looked up only)

    // The run being played.
    bool inAttempt_ = false;
    bool sawEnd_ = false;
    BotLevelRecord current_;
    double attemptStart_ = 0.0;
    double attemptStartUnscaled_ = 0.0;
    int coinsAtStart_ = 0;
    eng::Stopwatch attemptWatch_;
    eng::Stopwatch frameWatch_;
    bool frameWatchOn_ = false;
    bool inputBound_ = false;
    bool hasCentre_ = false;
    std::vector<float> frameMs_;
    std::map<int, int> attempts_;  // level -> runs started
    int levelsWon_ = 0;
    int runIndex_ = 0;

    // Steering.
    float fingerY_ = 0.0f;
    float pending_ = 0.0f;  // sideways input given but not yet travelled (world units)
    float lastCentre_ = 0.0f;
    int stillFrames_ = 0;
    double lastDecision_ = 0.0;
    float lastFront_ = -1e9f;
};
