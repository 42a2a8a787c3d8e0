/*
 * Plays the game by itself, one step a frame. BeginFrame lets the hand finish its last tap, asks
 * Look which screen is showing, passes a change to OnScreenChange and then runs that screen's
 * handler. Screen changes also open and close attempts: BeginAttempt takes the starting values,
 * and EndAttempt works out the result and adds it to the report. Waits and limits use unscaled
 * time, while a record's game seconds use scaled time. Finish ends the run with code 0 for the
 * goal reached or 3 for giving up, after which BeginFrame does nothing.
 */
#include "app/bot/BotPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "battle/EndgameController.h"
#include "bonus/FinalBonusCtr.h"
#include "crowd/AlliesController.h"
#include "crowd/AlliesMovement.h"
#include "crowd/ButtonController.h"
#include "game/GameMaster.h"
#include "game/UIController.h"
#include "level/LevelController.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/services/HouseAdPresenter.h"
#include "platform/storage/PrefStoreService.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "sdk/PrefsUtil.h"
#include "ui/ChestController.h"

using tolvo::sdk::PrefsUtil;

namespace {

// Seconds a panel is left to settle (fade in, count up) before the bot presses on it.
constexpr double kPanelSettle = 0.8;
// Seconds on one panel after which the bot uses the keyboard's next step instead.
constexpr double kPanelKeyFallback = 6.0;
constexpr double kBetweenPresses = 0.35;
// Game seconds one run may take at most (a track takes under a minute, a bonus level two).
constexpr double kAttemptLimitSeconds = 600.0;
// Seconds an advert is left on screen before the bot reaches for its close button
// (with ads_auto_close_seconds set, it closes by itself first).
constexpr double kAdPatience = 2.5;
// The finger's resting height on the track, as a share of the screen from the top.
constexpr float kFingerHeight = 0.78f;
// Steering: share of the remaining error given per frame.
constexpr float kSteerGain = 0.35f;

// Climbs from the hit object through its parents. A ray often lands on a label or icon inside a
// button, so comparing the hit with the button alone would miss it. The root itself counts, and a
// null hit gives false.
bool IsUnder(const eng::GameObject* hit, const eng::GameObject& root) {
    for (const eng::Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent()) {
        if (&t->gameObject() == &root) {
            return true;
        }
    }
    return false;
}

bool Active(const eng::Ref<eng::GameObject>& go) {
    return go && go->activeInHierarchy();
}

}  // namespace

// The match is exact, so "Always" is refused, and out keeps its old value when the result is
// false.
bool ParseBotAds(const std::string& text, BotAds& out) {
    if (text == "always") {
        out = BotAds::Always;
        return true;
    }
    if (text == "never") {
        out = BotAds::Never;
        return true;
    }
    return false;
}

const char* BotAdsName(BotAds ads) {
    return ads == BotAds::Always ? "always" : "never";
}

BotPlayer::BotPlayer(BotOptions options) : options_(std::move(options)) {}

const char* BotPlayer::ScreenName(Screen s) {
    switch (s) {
        case Screen::Loading:
            return "loading";
        case Screen::Advert:
            return "advert";
        case Screen::Menu:
            return "menu";
        case Screen::Outfits:
            return "outfits";
        case Screen::Settings:
            return "settings";
        case Screen::Run:
            return "run";
        case Screen::BonusLevel:
            return "bonus level";
        case Screen::Watching:
            return "watching";
        case Screen::LosePanel:
            return "lose panel";
        case Screen::RewardPanel:
            return "reward panel";
        case Screen::BonusGift:
            return "bonus gift";
        case Screen::SurpriseGift:
            return "surprise gift";
        case Screen::Chests:
            return "chests";
        case Screen::Rating:
            return "rating";
    }
    return "?";
}

double BotPlayer::Now() const {
    // Unscaled: waits go on while an advert pauses the game.
    return static_cast<double>(eng::Time::unscaledTime());
}

// Gives one "key=kind:value" line per stored entry, or an empty list when the engine's preferences
// are not a PrefStoreService.
std::vector<std::string> BotPlayer::StoreLines(eng::Engine& engine) {
    std::vector<std::string> lines;
    auto* service = dynamic_cast<eng::PrefStoreService*>(&engine.preferences());
    if (!service) {
        return lines;
    }
    for (const auto& e : service->store().Entries()) {
        lines.push_back(e.key + "=" + e.kind + ":" + e.value);
    }
    return lines;
}

// The first match wins, so the order of the checks is the order of what covers what: an advert
// hides any panel, and a rating panel open over the reward panel reads as Rating. The game state
// is asked last, when none of these panels is active.
BotPlayer::Screen BotPlayer::Look() const {
    eng::Engine& engine = eng::Engine::Current();
    if (auto* ads = engine.GetSystem<eng::HouseAdPresenter>()) {
        if (ads->view().showing != eng::HouseAdKind::None) {
            return Screen::Advert;
        }
    }
    UIController* ui = UIController::Instance.get();
    GameMaster* gm = GameMaster::Instance.get();
    if (!ui || !gm) {
        return Screen::Loading;
    }
    if (Active(ui->ratingPanel)) {
        return Screen::Rating;
    }
    if (Active(ui->chestRewardPanel)) {
        return Screen::Chests;
    }
    if (Active(ui->surpriseGift)) {
        return Screen::SurpriseGift;
    }
    if (Active(ui->bonusGiftPanel)) {
        return Screen::BonusGift;
    }
    if (Active(ui->losePanel)) {
        return Screen::LosePanel;
    }
    if (Active(ui->winPanel)) {
        return Screen::RewardPanel;
    }
    if (Active(ui->outfitMenu)) {
        return Screen::Outfits;
    }
    if (Active(ui->settingOption)) {
        return Screen::Settings;
    }
    switch (GameMaster::gameStates) {
        case GameStates::MENU:
            // The MENU state without an active menu counts as loading, so the bot does not reach
            // for buttons that are not up yet.
            return Active(ui->menuUI) ? Screen::Menu : Screen::Loading;
        case GameStates::INGAME:
            return gm->isBonusLevel ? Screen::BonusLevel : Screen::Run;
        case GameStates::ENDGAME:
            return Screen::Watching;
    }
    return Screen::Loading;
}

// UI rects and Raycast measure y from the bottom, while BotHand wants it from the top, so the
// point is flipped on the way out. On a screen 1000 high, a button at y 100 and 50 tall has its
// centre 125 from the bottom, which gives out.y = 875. out is written only when the result is
// true.
bool BotPlayer::PressPoint(const eng::GameObject& button, eng::Vec2& out) const {
    if (!button.activeInHierarchy()) {
        return false;
    }
    auto* rt = button.GetComponent<eng::RectTransform>();
    eng::UiSystem* ui = eng::UiSystem::Current();
    if (!rt || !ui) {
        return false;
    }
    const float h = static_cast<float>(eng::Engine::Current().screenHeight());
    eng::UiRect r = rt->GetScreenRect();
    if (r.width < 2.0f || r.height < 2.0f) {
        return false;
    }
    // The centre first, then points around it (a label or badge may cover the middle).
    static constexpr float kTry[][2] = {{0.5f, 0.5f}, {0.3f, 0.5f}, {0.7f, 0.5f},
                                        {0.5f, 0.3f}, {0.5f, 0.7f}, {0.2f, 0.2f}};
    for (const auto& t : kTry) {
        eng::Vec2 bottomLeft(r.x + t[0] * r.width, r.y + t[1] * r.height);
        eng::Vec2 topLeft(bottomLeft.x, h - bottomLeft.y);
        if (topLeft.x < 0 || topLeft.y < 0 ||
            topLeft.x > static_cast<float>(eng::Engine::Current().screenWidth()) || topLeft.y > h) {
            continue;
        }
        // The topmost hit must belong to the button. If something else lies over the point, the
        // next point is tried, and a fully covered button is reported as not pressable.
        if (IsUnder(ui->Raycast(bottomLeft), button)) {
            out = topLeft;
            return true;
        }
    }
    return false;
}

bool BotPlayer::Shown(const eng::GameObject* button) const {
    eng::Vec2 at;
    return button && PressPoint(*button, at);
}

// Returns false without waiting when the button is null, covered or the hand is busy, so a caller
// can go straight on to its next candidate in the same frame.
bool BotPlayer::Press(const eng::GameObject* button) {
    eng::Vec2 at;
    if (!button || hand_.busy() || !PressPoint(*button, at)) {
        return false;
    }
    if (!hand_.Tap(at)) {
        return false;
    }
    eng::Log::Debug("bot: press {}", button->name);
    WaitFor(kBetweenPresses);
    // A press that was made counts as progress and restarts the stuck timer.
    lastProgress_ = Now();
    return true;
}

// Tries 9 heights with 5 positions across, 45 points at most, and takes the first whose hit lies
// under panelStart. out is in top-left pixels, ready for BotHand.
bool BotPlayer::StartPoint(eng::Vec2& out) const {
    UIController* ui = UIController::Instance.get();
    eng::UiSystem* uis = eng::UiSystem::Current();
    if (!ui || !ui->panelStart || !uis) {
        return false;
    }
    const eng::GameObject& area = ui->panelStart->gameObject();
    const float w = static_cast<float>(eng::Engine::Current().screenWidth());
    const float h = static_cast<float>(eng::Engine::Current().screenHeight());
    // Low and central first: where a thumb rests.
    for (float fy : {kFingerHeight, 0.7f, 0.65f, 0.6f, 0.55f, 0.5f, 0.85f, 0.45f, 0.4f}) {
        for (float fx : {0.5f, 0.4f, 0.6f, 0.3f, 0.7f}) {
            eng::Vec2 at(fx * w, fy * h);
            if (IsUnder(uis->Raycast({at.x, h - at.y}), area)) {
                out = at;
                return true;
            }
        }
    }
    return false;
}

void BotPlayer::BeginFrame() {
    if (finished_) {
        return;
    }
    if (!inputBound_) {
        hand_.SetInput(eng::InputSystem::Current());
        inputBound_ = true;
    }
    // Must come before the handlers: until last frame's tap or key is let go, busy() is true and
    // Press refuses.
    hand_.Tick();
    if (frameWatchOn_) {
        frameMs_.push_back(static_cast<float>(frameWatch_.ElapsedMs()));
    }
    frameWatch_.Restart();
    // Taken before this frame's screen change, so the frame that opens an attempt is not timed.
    // Each sample then runs from one BeginFrame to the next.
    frameWatchOn_ = inAttempt_;

    // screen_ still holds last frame's screen here, so the crowd is counted before Look can report
    // the change away from the run. sawEnd_ limits this to once per attempt, or later frames would
    // overwrite the number.
    if (inAttempt_ && !sawEnd_ && screen_ == Screen::Run) {
        EndgameController* end = EndgameController::Instance.get();
        if (end && end->CurrentState() != EndgameStates::Ready4Play &&
            end->CurrentState() != EndgameStates::None) {
            NoteCastle();
        }
    }
    Screen now = Look();
    if (now != screen_) {
        OnScreenChange(screen_, now);
        screen_ = now;
        screenSince_ = Now();
        lastProgress_ = Now();
    }
    std::string reason;
    // Two limits apply. The first restarts with progress; the second runs from the start of the
    // attempt whatever happens. Run refreshes lastProgress_ while there is a crowd, so a track
    // that never ends is caught by the second.
    if (Now() - lastProgress_ > options_.stuckSeconds ||
        (inAttempt_ && Now() - attemptStartUnscaled_ > kAttemptLimitSeconds)) {
        std::string where = std::string("stuck on the ") + ScreenName(screen_);
        if (GameMaster* gm = GameMaster::Instance.get(); gm && gm->alliesController) {
            int alive = 0;
            float z = 0.0f;
            for (const auto& m : gm->alliesController->AlliesCrowd()) {
                if (m) {
                    ++alive;
                    // Ends up as the position of the last live member in list order, which need
                    // not be the one in front.
                    z = m->position().z;
                }
            }
            char buf[96];
            std::snprintf(buf, sizeof buf, " (level %d, crowd %d at z %.1f)",
                          PrefsUtil::Level.get(), alive, static_cast<double>(z));
            where += buf;
        }
        Finish(3, where);
        return;
    }
    switch (screen_) {
        case Screen::Loading:
            hand_.Release();
            break;
        case Screen::Advert:
            Advert();
            break;
        case Screen::Menu:
            // The goal is checked on the menu alone. By then OnScreenChange has closed the
            // attempt, so the last level is in the report before Finish writes it.
            if (ShouldStop(reason)) {
                // An empty reason means the wanted number of levels was won; any other text means
                // the bot gave up.
                Finish(reason.empty() ? 0 : 3, reason);
                return;
            }
            Menu();
            break;
        case Screen::Outfits:
        case Screen::Settings:
            hand_.Release();
            // The key press does not touch lastProgress_, so a screen that ignores Escape still
            // runs into the stuck limit.
            if (!Waiting() && SinceScreen() > kPanelSettle) {
                hand_.PressKey(eng::Key::Escape);
                WaitFor(1.0);
            }
            break;
        case Screen::Run:
            Run();
            break;
        case Screen::BonusLevel:
            BonusLevel();
            break;
        case Screen::Watching:
            hand_.Release();
            // There is nothing to press here, so waiting counts as progress and the attempt limit
            // alone bounds it.
            lastProgress_ = Now();
            break;
        default:
            Panel(screen_);
            break;
    }
}

// Runs before screen_ is updated. The steps depend on their order: a finished attempt is closed
// before a new one begins, and the result is set before the menu step may file the record.
void BotPlayer::OnScreenChange(Screen from, Screen to) {
    eng::Log::Debug("bot: {} -> {}", ScreenName(from), ScreenName(to));
    if (to == Screen::Run || to == Screen::BonusLevel) {
        // A run may follow the panels straight away (a bonus map after its level).
        if (inAttempt_ && current_.result != BotResult::Unfinished) {
            EndAttempt();
        }
        // An attempt that is still unfinished goes on, so coming back to the track from an advert
        // does not count as a new try.
        if (!inAttempt_) {
            BeginAttempt(to == Screen::BonusLevel);
        }
    }
    // The first end panel fixes the result and the game seconds; panels after it change neither,
    // so time spent on them is not counted. Won is provisional for a normal level, as EndAttempt
    // checks it against the saved level.
    if (inAttempt_ && current_.result == BotResult::Unfinished) {
        if (to == Screen::LosePanel) {
            current_.result = BotResult::LostOnTrack;
            current_.gameSeconds = static_cast<double>(eng::Time::time()) - attemptStart_;
        } else if (to == Screen::RewardPanel || to == Screen::BonusGift ||
                   to == Screen::SurpriseGift || to == Screen::Chests) {
            current_.result = current_.kind == BotLevelKind::BonusLevel ||
                                      current_.kind == BotLevelKind::FinalBonus
                                  ? BotResult::BonusDone
                                  : BotResult::Won;
            current_.gameSeconds = static_cast<double>(eng::Time::time()) - attemptStart_;
        }
    }
    // The menu closes an attempt even if no end panel was seen, in which case it is filed as
    // Unfinished. The flags cleared here last for one visit to the menu.
    if (to == Screen::Menu) {
        if (inAttempt_) {
            EndAttempt();
        }
        freeUpgradeTried_ = false;
        upgradesDone_ = false;
        upgradePressed_ = false;
        jackpotDone_ = false;
        outfitAdTried_ = false;
        WaitFor(kPanelSettle);
    }
    if (to != from) {
        adTries_ = 0;
        adSeen_ = false;
        adAskedAt_ = -1.0;
        chestsTapped_.clear();
    }
    // The finger put down in Menu stays down into Run, where it steers. Any other screen lifts it.
    if (to != Screen::Run) {
        hand_.Release();
    }
}

void BotPlayer::NoteCastle() {
    sawEnd_ = true;
    if (GameMaster* gm = GameMaster::Instance.get(); gm && gm->alliesController) {
        int alive = 0;
        for (const auto& m : gm->alliesController->AlliesCrowd()) {
            alive += m ? 1 : 0;
        }
        current_.crowdAtCastle = alive;
    }
}

// Takes the values that EndAttempt later compares with: the level, the coins and the clocks. They
// must be read before play changes them.
void BotPlayer::BeginAttempt(bool bonusLevel) {
    inAttempt_ = true;
    sawEnd_ = false;
    current_ = BotLevelRecord{};
    current_.index = runIndex_ + 1;
    current_.level = PrefsUtil::Level.get();
    // Scaled time for the record, so a paused game adds nothing. The unscaled start below is for
    // the attempt limit, which goes on during a pause.
    attemptStart_ = static_cast<double>(eng::Time::time());
    attemptStartUnscaled_ = Now();
    coinsAtStart_ = PrefsUtil::CurrentCoinPlayer.get();
    attemptWatch_.Restart();
    frameMs_.clear();
    policy_.Reset();
    pending_ = 0.0f;
    lastCentre_ = 0.0f;
    hasCentre_ = false;

    LevelController* lc = LevelController::Instance.get();
    bool finalBonus = false;
    if (lc) {
        sight_.Scan(lc->gameObject());
        for (const auto& e : lc->ListEnemys) {
            if (e) {
                ++current_.defenders;
            }
        }
        // All four conditions must hold. A saved index below 0 rules the final bonus out, and so
        // does a bonus level, which has its own kind.
        finalBonus = lc->mapItemFinalBonus && lc->listCurr.size() > 0 &&
                     PrefsUtil::memIdxbonusMap.get() >= 0 && !bonusLevel;
    }
    bool boss = false;
    if (lc) {
        for (const auto& e : lc->ListEnemys) {
            // One defender of type 1 is enough to make the level a boss level.
            boss = boss || (e && e->typeEnemy == 1);
        }
    }
    // A bonus map is counted apart from the level it comes before (key -level).
    const bool bonusMap = bonusLevel || finalBonus;
    // The first try gets number 1, since a missing key starts at 0. With positive levels, the
    // negative keys never match the saved level in ShouldStop, so repeated bonus maps cannot end
    // the run.
    current_.attempt = ++attempts_[bonusMap ? -current_.level : current_.level];
    // The order decides when several fit: a handmade level with a boss is recorded as Boss. Levels
    // count from 1, so with 10 entries in mapStart, level 10 is Handmade and level 11 is
    // Generated.
    if (bonusLevel) {
        current_.kind = BotLevelKind::BonusLevel;
        // Drops the count taken from ListEnemys above, so a bonus map reports no defenders.
        current_.defenders = 0;
    } else if (finalBonus) {
        current_.kind = BotLevelKind::FinalBonus;
        current_.defenders = 0;
    } else if (boss) {
        current_.kind = BotLevelKind::Boss;
    } else if (lc && current_.level <= static_cast<int>(lc->mapStart.size())) {
        current_.kind = BotLevelKind::Handmade;
    } else {
        current_.kind = BotLevelKind::Generated;
    }
}

void BotPlayer::EndAttempt() {
    inAttempt_ = false;
    ++runIndex_;
    if (current_.result == BotResult::Unfinished) {
        // No end panel fixed the time of an unfinished attempt, so it is taken now.
        current_.gameSeconds = static_cast<double>(eng::Time::time()) - attemptStart_;
    }
    // The saved level tells a won track from a lost battle (both end on the reward panel).
    if (current_.kind != BotLevelKind::BonusLevel && current_.kind != BotLevelKind::FinalBonus &&
        current_.result != BotResult::Unfinished) {
        // A loss on the track stands. Otherwise, an attempt begun on level 7 is Won if the saved
        // level is now 8, and LostBattle if it is still 7.
        if (current_.result != BotResult::LostOnTrack) {
            current_.result =
                PrefsUtil::Level.get() > current_.level ? BotResult::Won : BotResult::LostBattle;
        }
    }
    current_.coinsAfter = PrefsUtil::CurrentCoinPlayer.get();
    current_.keysAfter = PrefsUtil::CurrentKeyPlayer.get();
    // The bot buys upgrades in the menu, after the attempt is closed, so their cost does not lower
    // this figure.
    current_.coinsEarned = current_.coinsAfter - coinsAtStart_;
    current_.wallMs = attemptWatch_.ElapsedMs();
    current_.frames = static_cast<int>(frameMs_.size());
    if (!frameMs_.empty()) {
        std::vector<float> sorted = frameMs_;
        std::sort(sorted.begin(), sorted.end());
        current_.maxFrameMs = sorted.back();
        // With 200 samples the index is 198, the second largest. With 100 or fewer it is the last
        // one, so the result equals maxFrameMs.
        current_.p99FrameMs = sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
    }
    // A finished bonus map counts towards options_.levels as well.
    if (current_.result == BotResult::Won || current_.result == BotResult::BonusDone) {
        ++levelsWon_;
    }
    report_.Add(current_);
    if (options_.printTable) {
        // The header goes out with the first record. Finish prints it only when there are no
        // records, so it appears once.
        if (report_.records().size() == 1) {
            std::printf("%s\n", BotReport::TableHeader().c_str());
        }
        std::printf("%s\n", BotReport::TableRow(current_).c_str());
        std::fflush(stdout);
    }
    if (onLevelEnd) {
        onLevelEnd(current_);
    }
}

// Returns true with an empty reason when the goal is met, and with a text when the bot gives up.
bool BotPlayer::ShouldStop(std::string& reason) const {
    if (options_.levels > 0 && levelsWon_ >= options_.levels) {
        reason.clear();
        return true;
    }
    for (const auto& [level, n] : attempts_) {
        // The count covers attempts begun, and the test is strict: with a maximum of 30 the bot
        // stops after the 31st. Only the current level matters, so one that was beaten after many
        // tries does not end the run.
        if (n > options_.maxAttempts && level == PrefsUtil::Level.get()) {
            reason = "level " + std::to_string(level) + " lost " + std::to_string(n) + " times";
            return true;
        }
    }
    return false;
}

// An attempt still open is not closed here, so a run that got stuck is missing from the table and
// the report; the reason text tells where it was. The report is written before onFinish and the
// quit request, so both come after the file output.
void BotPlayer::Finish(int code, const std::string& reason) {
    finished_ = true;
    exitCode_ = code;
    stopReason_ = reason;
    hand_.Release();
    eng::Engine& engine = eng::Engine::Current();
    if (options_.printTable) {
        if (report_.records().empty()) {
            std::printf("%s\n", BotReport::TableHeader().c_str());
        }
        std::printf("%s\n", report_.Summary().c_str());
        if (!reason.empty()) {
            std::printf("bot stopped: %s\n", reason.c_str());
        }
        std::fflush(stdout);
    }
    if (!options_.reportPath.empty()) {
        std::string json = report_.ToJson(options_.seed.value_or(0), options_.seed.has_value(),
                                          BotAdsName(options_.ads), StoreLines(engine),
                                          options_.reportTimings, reason);
        std::ofstream out(options_.reportPath, std::ios::binary | std::ios::trunc);
        out << json;
        // A path that could not be opened also shows up here, since the stream has already failed
        // by then.
        if (!out) {
            eng::Log::Error("bot: could not write the report to {}", options_.reportPath);
        }
    }
    if (!reason.empty()) {
        eng::Log::Warn("bot: stopped: {}", reason);
    }
    if (onFinish) {
        onFinish(code);
    }
    if (quitWhenDone) {
        engine.RequestQuit();
    }
}

void BotPlayer::Menu() {
    hand_.Release();
    if (Waiting() || hand_.busy()) {
        return;
    }
    UIController* ui = UIController::Instance.get();
    if (!ui) {
        return;
    }
    // The cheapest upgrade it can pay: the lowest level among the buyable cards.
    struct Card {
        eng::GameObject* button;
        int level;
    };
    Card cards[] = {{ui->upgradeATKbutton.get(), PrefsUtil::ATKLevel.get()},
                    {ui->upgradeDEFbutton.get(), PrefsUtil::DEFLevel.get()},
                    {ui->upgradeCoinHavest.get(), PrefsUtil::CoinHavestLevel.get()}};
    // The card's price: 200 coins a level, as it reads.
    const int coins = PrefsUtil::CurrentCoinPlayer.get();
    // Judged after the wait that Press set. With 600 coins before and 400 now, the card was bought
    // and another may follow; still 600 ends the buying until the next visit to the menu.
    if (upgradePressed_ && coins >= coinsBeforeUpgrade_) {
        upgradesDone_ = true;  // the last press bought nothing: leave the cards alone
    }
    upgradePressed_ = false;
    Card* best = nullptr;
    for (Card& c : cards) {
        // Ties go to the card listed first. With levels 4, 3, 3 and 700 coins, the first card
        // costs 800 and is out, and the second wins at 600.
        if (c.button && coins >= 200 * c.level && Shown(c.button) &&
            (!best || c.level < best->level)) {
            best = &c;
        }
    }
    if (best && !upgradesDone_ && Press(best->button)) {
        upgradePressed_ = true;
        coinsBeforeUpgrade_ = coins;
        return;
    }
    eng::Vec2 at;
    if (StartPoint(at)) {
        // The height is kept for putting the finger down again during the run. If the menu is
        // still up on the next frame, the Release at the top lifts the finger, and the start is
        // tried again after the wait.
        fingerY_ = at.y;
        hand_.Hold(at);
        lastProgress_ = Now();
        WaitFor(kBetweenPresses);
    } else if (SinceScreen() > kPanelKeyFallback) {
        hand_.PressKey(eng::Key::Enter);
        WaitFor(1.0);
    }
}

// Steers by feedback. pending_ is the sideways distance already asked of the crowd but not yet
// travelled. Each frame takes off what the crowd moved, then moves the finger for a share of what
// is still missing. Without pending_, the same distance would be asked for again on each frame,
// and the crowd would overshoot.
void BotPlayer::Run() {
    GameMaster* gm = GameMaster::Instance.get();
    AlliesController* crowd = gm ? gm->alliesController.get() : nullptr;
    if (!crowd) {
        return;
    }
    const float dt = eng::Time::deltaTime();
    sight_.Observe(*crowd, dt);
    auto* movement = crowd->gameObject().GetComponent<AlliesMovement>();
    BotRunView view = sight_.View(*crowd, movement);
    // This leaves lastProgress_ alone, so a track with no crowd in view runs into the stuck limit.
    if (view.crowd.empty()) {
        hand_.Release();
        return;
    }
    lastProgress_ = Now();
    BotSteer steer = policy_.Decide(view, dt);

    float left = view.crowd[0].x, right = left;
    for (const auto& m : view.crowd) {
        left = std::min(left, m.x);
        right = std::max(right, m.x);
    }
    // The midpoint between the outermost members, not the mean: a crowd at x -1, 0, 0 and 3 has
    // its centre at 1.0.
    const float centre = 0.5f * (left + right);
    if (hasCentre_) {
        // What the crowd travelled comes off the input still owed.
        float moved = centre - lastCentre_;
        // Only movement in the owed direction counts. With 0.5 owed, a move of 0.2 leaves 0.3; a
        // move of 0.8 would leave -0.3, so the changed sign sets it to 0 and no debt arises the
        // other way.
        if ((pending_ > 0.0f && moved > 0.0f) || (pending_ < 0.0f && moved < 0.0f)) {
            pending_ -= moved;
            if ((pending_ > 0.0f) != (pending_ + moved > 0.0f)) {
                pending_ = 0.0f;
            }
        }
    }
    lastCentre_ = centre;
    hasCentre_ = true;

    const float w = static_cast<float>(eng::Engine::Current().screenWidth());
    const float h = static_cast<float>(eng::Engine::Current().screenHeight());
    // While the crowd is airborne a wish to stop is ignored and the finger stays down.
    if (!steer.run && !view.airborne) {
        hand_.Release();
        pending_ = 0.0f;
        return;
    }
    if (!hand_.held()) {
        if (hand_.busy()) {
            return;
        }
        // Goes down in the middle, with equal room to both sides, at the height that worked in the
        // menu if there was one. Steering starts on the next frame.
        eng::Vec2 at(0.5f * w, fingerY_ > 0.0f ? fingerY_ : kFingerHeight * h);
        hand_.Hold(at);
        pending_ = 0.0f;
        return;
    }
    // Serves as pixels of finger travel per unit of world distance. It divides px further down, so
    // 0 or less must be replaced.
    float sensitivity = static_cast<float>(PrefsUtil::sensitivity.get());
    if (sensitivity <= 0.0f) {
        sensitivity = 45.0f;
    }
    // With the target at 2.0, the centre at 0.5 and 0.3 owed, the error is 1.2 and give is 0.42,
    // which at a sensitivity of 45 is 18.9 pixels. An error of 3.0 would give 1.05 and is cut to
    // 0.6, or 27 pixels.
    float error = steer.targetX - centre - pending_;
    float give = std::clamp(error * kSteerGain, -0.6f, 0.6f);
    float px = give * sensitivity;
    // Leaves the finger still near the target. At a sensitivity of 45, this covers errors below
    // about 0.06.
    if (std::fabs(px) < 1.0f) {
        return;
    }
    eng::Vec2 at = hand_.position();
    if (at.x + px < 20.0f || at.x + px > w - 20.0f) {
        if (view.airborne) {
            return;  // lifting now would drop the flyers short; steer again once landed
        }
        // Out of room on the glass: lift and put the finger down in the middle again.
        hand_.Release();
        pending_ = 0.0f;
        return;
    }
    // A reversal of 2 pixels or less keeps the balance, so small corrections around the target do
    // not wipe it.
    if ((px > 0.0f) != (pending_ > 0.0f) && std::fabs(px) > 2.0f) {
        pending_ = 0.0f;  // a turn back drops what was owed the other way
    }
    at.x += px;
    hand_.MoveTo(at);
    pending_ += px / sensitivity;
}

void BotPlayer::Advert() {
    hand_.Release();
    // An advert of any length does not count as being stuck, though the attempt limit still runs
    // if one is open.
    lastProgress_ = Now();
    eng::Engine& engine = eng::Engine::Current();
    auto* ads = engine.GetSystem<eng::HouseAdPresenter>();
    if (!ads || Waiting() || hand_.busy()) {
        return;
    }
    eng::HouseAdView view = ads->view();
    // A rewarded video is watched to its end; an interstitial closed once it lets go.
    bool done = view.showing == eng::HouseAdKind::Rewarded ? view.completed : true;
    if (!view.closable || !done || SinceScreen() < kAdPatience) {
        return;
    }
    const float w = static_cast<float>(engine.screenWidth());
    const float h = static_cast<float>(engine.screenHeight());
    eng::ScreenRect safe = engine.safeArea();
    // With h 2000, safe.y 60 and a safe height of 1840, the two insets passed are 100 and 60. The
    // clamps keep them from going negative.
    eng::HouseAdLayout layout = eng::HouseAdLayout::For(
        view, w, h, std::max(0.0f, h - (safe.y + safe.height)), std::max(0.0f, safe.y));
    // Holds x, y, width and height, and a rectangle without area means there is no button to tap.
    // Tap is used directly because Press needs a GameObject.
    const eng::Vec4& r = layout.closeButton;
    if (r.z > 0.0f && r.w > 0.0f && hand_.Tap({r.x + 0.5f * r.z, r.y + 0.5f * r.w})) {
        eng::Log::Debug("bot: closes the advert");
        WaitFor(kBetweenPresses);
    }
}

void BotPlayer::BonusLevel() {
    hand_.Release();
    // Refreshed on each frame, so a bonus level that never ends is stopped by the attempt limit.
    lastProgress_ = Now();
    UIController* ui = UIController::Instance.get();
    if (!ui || Waiting() || hand_.busy()) {
        return;
    }
    Press(ui->btnSpawnAlly.get());
}

// Makes at most one press per call and tries the choices in a fixed order: chests, the advert
// offer, the panel's own way out, then buttons by name. A choice that cannot be pressed falls
// through to the next, and the keyboard comes last.
void BotPlayer::Panel(Screen s) {
    hand_.Release();
    if (Waiting() || hand_.busy() || SinceScreen() < kPanelSettle) {
        return;
    }
    UIController* ui = UIController::Instance.get();
    if (!ui) {
        return;
    }
    eng::GameObject* root = nullptr;
    switch (s) {
        case Screen::LosePanel:
            root = ui->losePanel.get();
            break;
        case Screen::RewardPanel:
            root = ui->winPanel.get();
            break;
        case Screen::BonusGift:
            root = ui->bonusGiftPanel.get();
            break;
        case Screen::SurpriseGift:
            root = ui->surpriseGift.get();
            break;
        case Screen::Chests:
            root = ui->chestRewardPanel.get();
            break;
        case Screen::Rating:
            root = ui->ratingPanel.get();
            break;
        default:
            return;
    }
    if (!root) {
        return;
    }
    // Chests while keys last: each shut chest is tapped once (one without a key, or
    // tapped while the panel still opens, stays shut), then the panel is left.
    if (s == Screen::Chests) {
        for (ChestController* c : root->GetComponentsInChildren<ChestController>(false)) {
            eng::GameObject* go = &c->gameObject();
            if (c->opened() || chestsTapped_.count(go)) {
                continue;
            }
            // A chest is remembered only once the press was made. One that is covered is passed
            // over and may be tried again on a later call.
            if (Press(go)) {
                chestsTapped_.insert(go);
                WaitFor(1.2);
                return;
            }
        }
    }
    std::vector<ButtonController*> buttons = root->GetComponentsInChildren<ButtonController>(false);
    // The order of the names outranks the order of the buttons: with both Skip and Next showing,
    // Next is returned. Shown leaves out buttons that a tap could not reach.
    auto named = [&](std::initializer_list<const char*> names) -> eng::GameObject* {
        for (const char* n : names) {
            for (ButtonController* b : buttons) {
                if (b->gameObject().name == n && Shown(&b->gameObject())) {
                    return &b->gameObject();
                }
            }
        }
        return nullptr;
    };
    // A press that fails leaves adTries_ unchanged, and the ways out below are still tried in the
    // same call.
    if (options_.ads == BotAds::Always && adTries_ < 1 && s != Screen::Rating) {
        if (eng::GameObject* ad = named({"WatchAdsButton", "WatchAds", "WatchAd", "MoreKeys"})) {
            if (Press(ad)) {
                ++adTries_;
                WaitFor(1.5);
                return;
            }
        }
    }
    if (s == Screen::Rating) {
        if (Press(ui->closeRatingPanelBtn ? &ui->closeRatingPanelBtn->gameObject() : nullptr)) {
            return;
        }
    }
    if (s == Screen::RewardPanel && ui->continueBtn && Press(&ui->continueBtn->gameObject())) {
        return;
    }
    if (eng::GameObject* next =
            named({"Continue", "Next", "Skip", "NoThanks", "Back", "Close", "TryAgain", "Retry"})) {
        if (Press(next)) {
            return;
        }
    }
    for (const auto& b : ui->backToMenuButton) {
        // The list is not tied to one panel, so a button must lie under this panel's root to be
        // pressed.
        if (b && IsUnder(&b->gameObject(), *root) && Press(&b->gameObject())) {
            return;
        }
    }
    if (s == Screen::RewardPanel && ui->noThanksBtn && Press(&ui->noThanksBtn->gameObject())) {
        return;
    }
    // Repeats after each wait while the panel stays. Unlike Press, it does not refresh
    // lastProgress_, so a panel that ignores the keys ends in the stuck limit.
    if (SinceScreen() > kPanelKeyFallback) {
        // A person who cannot find the button presses the keyboard's next step.
        hand_.PressKey(s == Screen::Rating ? eng::Key::Escape : eng::Key::Enter);
        WaitFor(1.0);
    }
}
