/*
 * Chooses which ad adapter loads or shows each kind of ad, and applies day counts, time gaps and a
 * no-ads window. Banners, interstitials and rewarded videos each have a circle list that is
 * rotated and a fallback list tried from its front, both built from currConfig. Load passes
 * advance from one adapter's callback to the next, while show passes loop until an adapter
 * accepts. Awake sets the instance and the configuration, Start builds the lists and may preload,
 * and a region change swaps the configuration and rebuilds them.
 */
#include "sdk/ads/AdsHelper.h"

#include <algorithm>
#include <optional>
#include <tuple>

#include "platform/core/Clock.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/prefab/ComponentRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiImage.h"
#include "sdk/PrefsUtil.h"
#include "sdk/ads/AdsAnalyticsSink.h"
#include "sdk/ads/AdsText.h"
#include "sdk/device/GameHelper.h"
#include "sdk/device/SDKManager.h"

namespace tolvo::sdk {

namespace {

// These keys name values already saved on devices; renaming one makes its old value read as
// missing.
constexpr const char* kCountShowFull = "mem_ads_count_showFull";
constexpr const char* kCountShowGift = "mem_ads_count_showGift";
constexpr const char* kResetDay = "mem_ads_day_showGift";
constexpr const char* kResetMonth = "mem_ads_month_showGift";
constexpr const char* kResetYear = "mem_ads_year_showGift";
constexpr const char* kCountFullPoint = "count_full_4_point";
constexpr const char* kCountGiftPoint = "count_gift_4_point";
constexpr const char* kLastVipPoint = "point_last_log_vipads";
constexpr const char* kNoAdsStart = "time_start_noads_fi";
constexpr const char* kCountOpenGame = "key_count_open_game";
constexpr const char* kDayReturn = "analy_pr_dayReturn";
constexpr const char* kCountShowAdsFull = "analy_pr_countShowAdsFull";
constexpr const char* kMyBanner = "key_my_banner";

constexpr int kNoAdsMinutes = 241;
// A load may begin this long before the next show is allowed.
constexpr int64_t kFullPreloadLeadMs = 300000;
constexpr int64_t kGiftPreloadLeadMs = 30000;

// A function-local static is built on first use, whatever the order of static initialisation.
eng::Ref<AdsHelper>& InstanceRef() {
    static eng::Ref<AdsHelper> instance;
    return instance;
}

PrefsUtil& Prefs() {
    return PrefsUtil::Instance();
}

// An index out of range restarts at 0 and is not reduced by modulo. For size 0 the result is 0
// too, which is no valid index, so callers must still check for an empty list.
void Wrap(int& idx, size_t size) {
    if (idx < 0 || static_cast<size_t>(idx) >= size) {
        idx = 0;
    }
}

int NextIndex(int p, size_t size) {
    // Position 2 of 3 goes to 0. An empty list is handled apart to avoid a modulo by zero.
    return size == 0 ? 0 : static_cast<int>((static_cast<size_t>(p) + 1) % size);
}

// Calling through the member pointer still dispatches virtually, so an adapter's own override of
// the loaded test is honoured. Empty references count as not ready.
bool AnyReady(const std::vector<eng::Ref<AdsBase>>& list, bool (AdsBase::*ready)() const) {
    return std::any_of(list.begin(), list.end(),
                       [&](const eng::Ref<AdsBase>& ad) { return ad && (ad.get()->*ready)(); });
}

}  // namespace

AdsHelper* AdsHelper::Instance() {
    return InstanceRef().get();
}

int64_t AdsHelper::now() const {
    return eng::Clock::Current().NowMs();
}

void AdsHelper::Awake() {
    // The first instance stays. The duplicate returns before it touches the shared reference or
    // the saved counts.
    if (AdsHelper* first = Instance(); first && first != this) {
        eng::Log::Info("ads helper a second AdsHelper on \"{}\" removes itself", gameObject().name);
        SetEnabled(false);
        eng::Destroy(&gameObject());
        return;
    }
    InstanceRef() = eng::Ref<AdsHelper>(this);

    registerAdapters();
    // Nothing counts app opens yet; the value is kept as stored.
    countOpenGame = Prefs().getInt(kCountOpenGame, 0);
    Prefs().setInt(kCountOpenGame, countOpenGame);

    adsConfigAllRegion_.clear();
    // Saved settings are loaded at once, so ads have rules before a region table arrives.
    currConfig = std::make_shared<ObjectAdsCf>("default");
    currConfig->loadFromPrefs();
    adsConfigAllRegion_[currConfig->countrycode] = currConfig;
    typeBnShowing = -1;
    // Needs currConfig in place, because the daily totals come from it.
    checkResetDaily();
}

void AdsHelper::Start() {
    typeBn = -1;
    typeBnShowing = -1;
    resetPassStates();
    // The lists must exist before the preloads below walk them.
    initListBN();
    initListNative();
    initListFull();
    initListGift();
    if (isFullLoadStart) {
        // Loads for the level after the saved one, so a saved level of 1 asks for 2. The second
        // false skips the level-spacing check.
        loadFull4ThisTurn(false, PrefsUtil::Level + 1, false, nullptr);
    }
    if (isGiftLoadStart) {
        loadGift4ThisTurn(nullptr);
    }
}

void AdsHelper::OnDestroy() {
    // A rejected duplicate is destroyed as well and must not clear the reference to the live
    // helper.
    if (InstanceRef().get() == this) {
        InstanceRef() = nullptr;
    }
}

void AdsHelper::registerAdapters() {
    listAds.clear();
    // The numbers are the keys that the configured step lists refer to. The map sorts them, so the
    // order here has no effect, and an empty slot gets no entry.
    const std::pair<int, eng::Ref<AdsBase>*> slots[] = {
        {0, &ads0}, {10, &ads10}, {1, &ads1}, {2, &ads2}, {3, &ads3}, {4, &ads4}, {5, &ads5}};
    for (const auto& [key, slot] : slots) {
        if (*slot) {
            listAds[key] = *slot;
        }
    }
}

void AdsHelper::resetPassStates() {
    idxBNLoad = stepBNLoad = countBNLoad = idxBNShowCircle = 0;
    idxFullLoad = stepFullLoad = countFullLoad = idxFullShowCircle = 0;
    idxGiftLoad = stepGiftLoad = countGiftLoad = idxGiftShowCircle = 0;
}

void AdsHelper::checkResetDaily() {
    // With nothing saved yet, the counts start at the configured daily totals. They hold what is
    // left, not what was shown.
    countFullShowOfDay = Prefs().getInt(kCountShowFull, currConfig->fullTotalOfday);
    countGiftShowOfDay = Prefs().getInt(kCountShowGift, currConfig->giftTotalOfday);
    const eng::LocalDate today = eng::Clock::Current().Today();
    const auto stored =
        std::make_tuple(Prefs().getInt(kResetYear, 0), Prefs().getInt(kResetMonth, 0),
                        Prefs().getInt(kResetDay, 0));
    // Tuples compare year first, then month, then day, so (5, 12, 31) comes before (6, 1, 1). A
    // missing date reads as zeros and counts as a new day, while a clock set back refills nothing.
    if (stored < std::make_tuple(today.year, today.month, today.day)) {
        countGiftShowOfDay = currConfig->giftTotalOfday;
        countFullShowOfDay = currConfig->fullTotalOfday;
        Prefs().setInt(kCountShowGift, countGiftShowOfDay);
        Prefs().setInt(kCountShowFull, countFullShowOfDay);
        Prefs().setInt(kResetDay, today.day);
        Prefs().setInt(kResetMonth, today.month);
        Prefs().setInt(kResetYear, today.year);
        // The first day stores 0, since the missing value reads as -1; each later new day noticed
        // here adds 1.
        Prefs().setInt(kDayReturn, Prefs().getInt(kDayReturn, -1) + 1);
    }
}

// --- adapter lists ---

namespace {
// Keeps the order and the repeats of the keys and skips those without an adapter. Keys 0, 1, 0
// with no adapter 1 give adapter 0 twice, hence two turns in a rotation.
void BuildList(const std::map<int, eng::Ref<AdsBase>>& ads, const std::vector<int>& keys,
               std::vector<eng::Ref<AdsBase>>& out) {
    out.clear();
    for (int key : keys) {
        if (auto it = ads.find(key); it != ads.end() && it->second) {
            out.push_back(it->second);
        }
    }
}
}  // namespace

void AdsHelper::initListBN() {
    BuildList(listAds, currConfig->bnStepShowCircle, listStepShowBNCircle);
    BuildList(listAds, currConfig->bnStepShowRe, listStepShowBNRe);
    // The new list may be shorter than the old one, so the rotation position is brought back into
    // range.
    Wrap(idxBNShowCircle, listStepShowBNCircle.size());
    readMyBanner();
}

void AdsHelper::readMyBanner() {
    std::string mine = Prefs().getString(kMyBanner, "");
    // Expects the picture and the link separated by a semicolon. A text of five characters or
    // fewer, or one without two parts, leaves the current values alone.
    if (mine.size() > 5) {
        auto parts = adstext::Split(mine, ';', true);
        if (parts.size() >= 2) {
            imgBanner = std::string(parts[0]);
            actionBanner = std::string(parts[1]);
        }
    }
}

void AdsHelper::initListNative() {
    // The configured native keys are kept, but native ads come from network 0 only.
    listStepShowNative.clear();
    if (auto it = listAds.find(0); it != listAds.end() && it->second) {
        listStepShowNative.push_back(it->second);
    }
}

void AdsHelper::initListFull() {
    BuildList(listAds, currConfig->fullStepShowCircle, listStepShowFullCircle);
    BuildList(listAds, currConfig->fullStepShowRe, listStepShowFullRe);
    Wrap(idxFullShowCircle, listStepShowFullCircle.size());
}

void AdsHelper::initListGift() {
    BuildList(listAds, currConfig->giftStepShowCircle, listStepShowGiftCircle);
    BuildList(listAds, currConfig->giftStepShowRe, listStepShowGiftRe);
    Wrap(idxGiftShowCircle, listStepShowGiftCircle.size());
}

void AdsHelper::reinit() {
    // Rotation positions carry over where they still fit. A load pass under way continues on the
    // new lists, which is why takeLoadStep checks its range again.
    initListBN();
    initListNative();
    initListFull();
    initListGift();
}

// --- configuration ---

void AdsHelper::configWithRegion() {
    configWithRegion(GameHelper::Instance ? GameHelper::Instance->countryId : std::string());
}

void AdsHelper::configWithRegion(const std::string& country) {
    // A country without an entry, or with an empty one, gets the default rules.
    auto it = adsConfigAllRegion_.find(country);
    if (it == adsConfigAllRegion_.end() || !it->second) {
        it = adsConfigAllRegion_.find("default");
    }
    if (it == adsConfigAllRegion_.end() || !it->second) {
        eng::Log::Warn(
            "ads helper no ads rules for \"{}\" nor \"default\"; the rules in force stay", country);
        return;
    }
    currConfig = it->second;
    // Saved so that the next start can load these rules in Awake. The lists are rebuilt afterwards
    // from the same object.
    currConfig->saveAllConfig();
    reinit();
}

// --- no-ads window ---

void AdsHelper::setStartTimeNoAds() {
    // Whole minutes keep the value small enough for an int preference.
    Prefs().setInt(kNoAdsStart, static_cast<int>(now() / 60000));
}

bool AdsHelper::isNoAdsTime() const {
    // A start at minute 1000 covers minutes 1000 to 1240, and 1241 is outside. A missing start
    // reads as 0.
    const int64_t minutes = now() / 60000 - Prefs().getInt(kNoAdsStart, 0);
    // A start in the future (the clock was set back) does not open the window.
    return minutes >= 0 && minutes < kNoAdsMinutes;
}

// --- passes ---

void AdsHelper::startPass(const std::vector<eng::Ref<AdsBase>>& circle,
                          const std::vector<eng::Ref<AdsBase>>& re, int showCircle, int& idx,
                          int& step, int& count) {
    // Loading begins at the rotation position, so the adapter next in line to be shown is asked
    // first. With two in the circle and position 1, the pass starts at step 0, index 1, count 2.
    // An empty circle goes straight to the fallback list.
    if (circle.empty()) {
        step = 1;
        idx = 0;
        count = static_cast<int>(re.size());
    } else {
        step = 0;
        idx = showCircle;
        count = static_cast<int>(circle.size());
    }
}

// Hands out one adapter per call, the circle first and then the fallback. Circle A, B at index 1
// with fallback C gives B, A, C and then nullopt. Nullopt ends the pass, while a present but empty
// reference means that this adapter is gone and the caller should take another step.
std::optional<eng::Ref<AdsBase>> AdsHelper::takeLoadStep(
    const std::vector<eng::Ref<AdsBase>>& circle, const std::vector<eng::Ref<AdsBase>>& re,
    int& idx, int& step, int& count) {
    if (count <= 0) {
        return std::nullopt;
    }
    // The adapter comes from the list of the phase the position was taken in.
    const std::vector<eng::Ref<AdsBase>>& list = step == 0 ? circle : re;
    const int p = idx;
    // The position moves before the adapter is asked, because its callback may arrive during the
    // request and take the next step.
    idx = NextIndex(p, list.size());
    --count;
    // The lists can be rebuilt between two steps, so an index taken earlier may no longer fit.
    const bool valid = p >= 0 && static_cast<size_t>(p) < list.size();
    eng::Ref<AdsBase> chosen = valid ? list[p] : eng::Ref<AdsBase>();
    if (count <= 0 && step == 0) {
        step = 1;
        idx = 0;
        count = static_cast<int>(re.size());
    }
    if (!valid) {
        return std::nullopt;
    }
    return chosen;
}

bool AdsHelper::runShowPass(const std::vector<eng::Ref<AdsBase>>& circleList,
                            const std::vector<eng::Ref<AdsBase>>& reList, int& showCircle,
                            bool loadWhenNotReady, const std::function<bool(AdsBase&)>& ready,
                            const std::function<bool(AdsBase&)>& show,
                            const std::function<void(AdsBase&)>& load,
                            const std::function<void(AdsBase&)>& shown) {
    // Copies: a report during the pass may rebuild the lists.
    const std::vector<eng::Ref<AdsBase>> circle = circleList;
    const std::vector<eng::Ref<AdsBase>> re = reList;
    for (size_t i = 0; i < circle.size(); ++i) {
        // Repeated each round because showCircle refers to a member that a report may change.
        Wrap(showCircle, circle.size());
        AdsBase* ad = circle[showCircle].get();
        // Advanced before the attempt, so the next show starts with the following adapter whatever
        // happens here. From position 1 of A, B, C, with B not ready and C shown, it ends at 0.
        showCircle = NextIndex(showCircle, circle.size());
        if (!ad) {
            continue;
        }
        // An adapter that is ready but refuses to show is passed over without a new load request.
        if (ready(*ad)) {
            if (show(*ad)) {
                shown(*ad);
                return true;
            }
        } else if (loadWhenNotReady) {
            load(*ad);
        }
    }
    // The fallback list starts at its front each time, and adapters that are not ready are not
    // asked to load.
    for (const eng::Ref<AdsBase>& ref : re) {
        if (AdsBase* ad = ref.get(); ad && ready(*ad) && show(*ad)) {
            shown(*ad);
            return true;
        }
    }
    return false;
}

// --- interstitial ---

int AdsHelper::checkShowFull(bool isSplash, int level) const {
    // Results: 1 may show, 2 too soon after the last one, 0 level too low, -1 day's count used up.
    // A splash ad skips all the limits.
    if (isSplash) {
        return 1;
    }
    if (level < currConfig->fullLevelStart) {
        return 0;
    }
    if (countFullShowOfDay <= 0) {
        return -1;
    }
    // Tested last, so 2 means that time is the sole obstacle; showFull answers it with a preload.
    if (now() - tFullShow < currConfig->fullDeltatime) {
        return 2;
    }
    return 1;
}

void AdsHelper::setTimeShowFull() {
    tFullShow = now();
}

bool AdsHelper::isFull4Show(bool isAll) const {
    // Unless isAll is set, a loaded fallback adapter counts only when the circle list is empty.
    if (AnyReady(listStepShowFullCircle, &AdsBase::getFullLoaded)) {
        return true;
    }
    return (isAll || listStepShowFullCircle.empty()) &&
           AnyReady(listStepShowFullRe, &AdsBase::getFullLoaded);
}

void AdsHelper::loadFull4ThisTurn(bool isSplash, int level, bool ischecknumover, AdCallBack cb) {
    // A callback still waiting from an earlier load is dropped without a report; the new request
    // takes its place.
    _cbFullLoad = nullptr;
    auto refuse = [&] { ReportAndClear(cb, AD_LOAD_FAIL); };
    if (isNoAdsTime()) {
        return refuse();
    }
    // No point loading when the next opportunity would not show one anyway.
    if (!isSplash && ischecknumover &&
        currConfig->numOverForLevel(level) > deltaloverCountFull + 1) {
        // With a spacing of 3 and a counter of 1, 3 > 2 refuses. At 2 the load goes ahead, since
        // the next counted showFull reaches 3 and may show.
        return refuse();
    }
    if (!isSplash && level < currConfig->fullLevelStart) {
        return refuse();
    }
    // A negative showSplashAt turns splash loads off; 0 allows them while countOpenGame is 0.
    if (isSplash && !(currConfig->showSplashAt >= 0 && countOpenGame <= currConfig->showSplashAt)) {
        return refuse();
    }
    // Splash loads are held to the day's count too, although checkShowFull lets a splash ad show
    // without it.
    if (countFullShowOfDay <= 0) {
        return refuse();
    }
    // With a gap of 400000 ms, loading may begin 100000 ms after the last show. A gap of 300000 ms
    // or less sets no wait.
    if (!isSplash && now() - tFullShow < currConfig->fullDeltatime - kFullPreloadLeadMs) {
        return refuse();
    }
    // Stored once all the refusals are past; refuse must not be used below, as cb has been moved
    // from.
    _cbFullLoad = std::move(cb);
    if (listStepShowFullCircle.empty() && listStepShowFullRe.empty()) {
        initListFull();
    }
    Wrap(idxFullShowCircle, listStepShowFullCircle.size());
    startPass(listStepShowFullCircle, listStepShowFullRe, idxFullShowCircle, idxFullLoad,
              stepFullLoad, countFullLoad);
    loadFullCircle(isSplash);
}

void AdsHelper::loadFullCircle(bool isSplash) {
    std::optional<eng::Ref<AdsBase>> next = takeLoadStep(listStepShowFullCircle, listStepShowFullRe,
                                                         idxFullLoad, stepFullLoad, countFullLoad);
    if (!next) {
        return ReportAndClear(_cbFullLoad, AD_LOAD_FAIL);
    }
    AdsBase* ad = next->get();
    // Skips an adapter that is gone. The recursion ends because each step lowers the pass's count.
    if (!ad) {
        return loadFullCircle(isSplash);
    }
    // A loaded interstitial satisfies the whole pass, so no further request goes out.
    if (ad->getFullLoaded()) {
        return ReportAndClear(_cbFullLoad, AD_LOAD_OK);
    }
    // The callback can outlive this helper, so it holds a reference that can be tested and not a
    // bare this.
    eng::Ref<AdsHelper> self(this);
    ad->loadFull(isSplash, [self, isSplash](AD_State state) {
        if (!self) {
            return;
        }
        if (state == AD_LOAD_OK) {
            ReportAndClear(self->_cbFullLoad, AD_LOAD_OK);
        } else {
            // Any report other than AD_LOAD_OK moves on to the next adapter, within what is left
            // of the pass.
            self->loadFullCircle(isSplash);
        }
    });
}

bool AdsHelper::showFullCircle(bool isSplash) {
    eng::Ref<AdsHelper> self(this);
    return runShowPass(
        listStepShowFullCircle, listStepShowFullRe, idxFullShowCircle, fullIsloadWhenErr,
        [](AdsBase& ad) { return ad.getFullLoaded(); },
        [self](AdsBase& ad) {
            // Report keeps the callback in place, because one show sends several states, such as
            // opened and then closed.
            return ad.showFull([self](AD_State state) {
                if (self) {
                    Report(self->_cbFullShow, state);
                }
            });
        },
        [isSplash](AdsBase& ad) { ad.loadFull(isSplash, nullptr); },
        [this](AdsBase& ad) {
            // Held at 0, since a splash ad can be shown with nothing left for the day. The new
            // count is saved at once, so a restart does not give it back.
            countFullShowOfDay = std::max(0, countFullShowOfDay - 1);
            Prefs().setInt(kCountShowFull, countFullShowOfDay);
            setTimeShowFull();
            AdsAnalyticsSink::Instance().LogEvent("show_ads_full_" + std::to_string(ad.adsType));
        });
}

bool AdsHelper::showFull(bool isSplash, int level, bool ischecknumover, AdCallBack cb) {
    _cbFullShow = nullptr;
    if (isNoAdsTime()) {
        return false;
    }
    if (!isSplash && ischecknumover) {
        // Counts calls since the last shown ad. With a spacing of 3, the first two return false
        // and the third goes on. If that one is refused below, the counter stays high and the next
        // call may try again.
        ++deltaloverCountFull;
        if (deltaloverCountFull < currConfig->numOverForLevel(level)) {
            return false;
        }
    }
    Wrap(idxFullShowCircle, listStepShowFullCircle.size());
    switch (checkShowFull(isSplash, level)) {
        case 1: {
            AdsAnalyticsSink::Instance().LogEvent("show_ads_full_call");
            // Set before the attempt, because reports can arrive while showFull is still running
            // in the adapter.
            _cbFullShow = std::move(cb);
            fullIsloadWhenErr = true;
            if (showFullCircle(isSplash)) {
                deltaloverCountFull = 0;
                const int shown = Prefs().getInt(kCountFullPoint, 0) + 1;
                Prefs().setInt(kCountFullPoint, shown);
                Prefs().setInt(kCountShowAdsFull, shown);
                // Reads the saved point counts back, so it has to follow the writes above.
                checkLogVipAds();
                AdsAnalyticsSink::Instance().FullShown();
                return true;
            }
            // Nothing was shown, so later reports must not reach this caller. The load that
            // follows prepares for the next opportunity.
            _cbFullShow = nullptr;
            loadFull4ThisTurn(isSplash, level, ischecknumover, nullptr);
            return false;
        }
        case 2:
            // The load has its own, shorter wait, so this starts one once the preload lead is
            // reached.
            loadFull4ThisTurn(isSplash, level, ischecknumover, nullptr);
            return false;
        default:
            return false;
    }
}

// --- rewarded ---

int AdsHelper::checkShowGift() const {
    // Uses the same result codes as checkShowFull, without a level or splash case.
    if (countGiftShowOfDay <= 0) {
        return -1;
    }
    if (now() - tGiftShow < currConfig->giftDeltatime) {
        return 2;
    }
    return 1;
}

bool AdsHelper::isGift4Show(bool isAll) const {
    if (AnyReady(listStepShowGiftCircle, &AdsBase::getGiftLoaded)) {
        return true;
    }
    return (isAll || listStepShowGiftCircle.empty()) &&
           AnyReady(listStepShowGiftRe, &AdsBase::getGiftLoaded);
}

void AdsHelper::loadGift4ThisTurn(AdCallBack cb) {
    _cbGiftLoad = nullptr;
    // This refusal and the next return without a report to cb; a report can follow only when a
    // pass starts.
    if (countGiftShowOfDay < 1) {
        return;
    }
    // With a gap of 60000 ms, loading may begin 30000 ms after the last show.
    if (now() - tGiftShow < currConfig->giftDeltatime - kGiftPreloadLeadMs) {
        return;
    }
    _cbGiftLoad = std::move(cb);
    if (listStepShowGiftCircle.empty() && listStepShowGiftRe.empty()) {
        initListGift();
    }
    Wrap(idxGiftShowCircle, listStepShowGiftCircle.size());
    startPass(listStepShowGiftCircle, listStepShowGiftRe, idxGiftShowCircle, idxGiftLoad,
              stepGiftLoad, countGiftLoad);
    loadGiftCircle();
}

void AdsHelper::loadGiftCircle() {
    std::optional<eng::Ref<AdsBase>> next = takeLoadStep(listStepShowGiftCircle, listStepShowGiftRe,
                                                         idxGiftLoad, stepGiftLoad, countGiftLoad);
    if (!next) {
        return ReportAndClear(_cbGiftLoad, AD_LOAD_FAIL);
    }
    AdsBase* ad = next->get();
    if (!ad) {
        return loadGiftCircle();
    }
    if (ad->getGiftLoaded()) {
        return ReportAndClear(_cbGiftLoad, AD_LOAD_OK);
    }
    eng::Ref<AdsHelper> self(this);
    ad->loadGift([self](AD_State state) {
        if (!self) {
            return;
        }
        // Just a failed load moves the pass on; states other than these two are ignored here.
        if (state == AD_LOAD_FAIL) {
            self->loadGiftCircle();
        } else if (state == AD_LOAD_OK) {
            ReportAndClear(self->_cbGiftLoad, AD_LOAD_OK);
        }
    });
}

bool AdsHelper::showGiftCircle() {
    eng::Ref<AdsHelper> self(this);
    return runShowPass(
        listStepShowGiftCircle, listStepShowGiftRe, idxGiftShowCircle, giftIsloadWhenErr,
        [](AdsBase& ad) { return ad.getGiftLoaded(); },
        [self](AdsBase& ad) {
            // The callback stays in its slot because the reward result and the closing arrive as
            // separate reports.
            return ad.showGift([self](AD_State state) {
                if (self) {
                    Report(self->_cbGiftShow, state);
                }
            });
        },
        [](AdsBase& ad) { ad.loadGift(nullptr); },
        [this](AdsBase& ad) {
            countGiftShowOfDay = std::max(0, countGiftShowOfDay - 1);
            Prefs().setInt(kCountShowGift, countGiftShowOfDay);
            // The gap to the next rewarded video runs from when this one was accepted for showing,
            // not from when it closes.
            tGiftShow = now();
            AdsAnalyticsSink::Instance().LogEvent("show_ads_reward_" + std::to_string(ad.adsType));
        });
}

int AdsHelper::showGift(AdCallBack cb) {
    // Returns 0 when a video is shown, -2 when one was allowed but no adapter showed it, and -1
    // when the day's count or the time gap forbids it.
    _cbGiftShow = nullptr;
    Wrap(idxGiftShowCircle, listStepShowGiftCircle.size());
    switch (checkShowGift()) {
        case 1: {
            AdsAnalyticsSink::Instance().LogEvent("show_ads_reward_call");
            _cbGiftShow = std::move(cb);
            giftIsloadWhenErr = true;
            if (showGiftCircle()) {
                Prefs().setInt(kCountGiftPoint, Prefs().getInt(kCountGiftPoint, 0) + 1);
                checkLogVipAds();
                AdsAnalyticsSink::Instance().GiftShown();
                return 0;
            }
            _cbGiftShow = nullptr;
            loadGift4ThisTurn(nullptr);
            return -2;
        }
        case 2:
            loadGift4ThisTurn(nullptr);
            return -1;
        default:
            return -1;
    }
}

bool AdsHelper::showGiftForReward(const std::string& eventName, std::function<void()> onReward) {
    // Logged before the readiness test, so the event also counts presses that find no video.
    AdsAnalyticsSink::Instance().LogEvent(eventName);
    if (!isGift4Show(true)) {
        return false;
    }
    // Shared because std::function may be copied, as Report does before each call. The copies see
    // one flag, so a repeated AD_REWARD_OK pays once.
    auto paid = std::make_shared<bool>(false);
    int result = showGift([paid, onReward = std::move(onReward)](AD_State state) {
        if (state == AD_REWARD_OK && !*paid) {
            *paid = true;
            if (onReward) {
                onReward();
            }
        }
    });
    // True means that the video was shown; whether the reward was earned arrives later through
    // onReward.
    return result == 0;
}

// --- milestones ---

void AdsHelper::checkLogVipAds() {
    // A rewarded video weighs 3 and an interstitial 2, so 5 and 3 of them make 21 points.
    const int points =
        3 * Prefs().getInt(kCountGiftPoint, 0) + 2 * Prefs().getInt(kCountFullPoint, 0);
    if (points <= LowPoint4LogVipAds) {
        return;
    }
    // Integer division rounds down to a multiple of the step: 21 points with a step of 10 would
    // give 20, logged as SR_020.
    const int milestone = points / StepPoint4LogVipAds * StepPoint4LogVipAds;
    // The last milestone is saved, so further points within the same step log nothing.
    if (milestone != Prefs().getInt(kLastVipPoint, 0)) {
        Prefs().setInt(kLastVipPoint, milestone);
        AdsAnalyticsSink::Instance().LogEvent(fmt::format("SR_{:03}", milestone));
    }
}

// --- banner ---

void AdsHelper::showBanner(int type, int location) {
    if (isNoAdsTime()) {
        return;
    }
    // Set before the pass starts, because a failure report checks it before trying another
    // adapter.
    isShowBanner = true;
    typeBn = type;
    bnLocation = location;
    if (listStepShowBNCircle.empty() && listStepShowBNRe.empty()) {
        initListBN();
    }
    Wrap(idxBNShowCircle, listStepShowBNCircle.size());
    startPass(listStepShowBNCircle, listStepShowBNRe, idxBNShowCircle, idxBNLoad, stepBNLoad,
              countBNLoad);
    showBNCircle(type);
}

void AdsHelper::showBNCircle(int type) {
    // The pass ends without a report when both lists are used up.
    if (countBNLoad <= 0) {
        return;
    }
    eng::Ref<AdsBase> chosen;
    if (stepBNLoad == 0) {
        const size_t n = listStepShowBNCircle.size();
        if (n > 0) {
            Wrap(idxBNShowCircle, n);
            chosen = listStepShowBNCircle[idxBNShowCircle];
            // Each try moves the shared rotation itself, so the next banner request starts after
            // the last adapter tried here.
            idxBNShowCircle = NextIndex(idxBNShowCircle, n);
        }
        // Falls even when the list has become empty, which keeps the recursion finite. At 0 the
        // fallback phase begins from its front.
        if (--countBNLoad <= 0) {
            stepBNLoad = 1;
            idxBNLoad = 0;
            countBNLoad = static_cast<int>(listStepShowBNRe.size());
        }
    } else {
        const size_t n = listStepShowBNRe.size();
        if (n > 0) {
            Wrap(idxBNLoad, n);
            chosen = listStepShowBNRe[idxBNLoad];
            idxBNLoad = NextIndex(idxBNLoad, n);
        }
        --countBNLoad;
    }
    AdsBase* ad = chosen.get();
    if (!ad) {
        return showBNCircle(type);
    }
    eng::Ref<AdsHelper> self(this);
    ad->showBanner(type, bnLocation, [self, type](AD_State state) {
        if (!self) {
            return;
        }
        if (state == AD_SHOW || state == AD_LOAD_OK) {
            // A negative state stops showMyBanner from putting up the house picture while a
            // network banner has been delivered.
            self->stateMybanner = -1;
        } else if (state == AD_LOAD_FAIL && self->isShowBanner) {
            // Goes on while a banner is still wanted; hiding clears the flag, so a late failure
            // does not bring one back.
            self->showBNCircle(type);
        }
    });
}

void AdsHelper::hideBanner(int type) {
    isShowBanner = false;
    // Goes to each registered adapter, since the pass may have asked several of them.
    for (auto& [key, ad] : listAds) {
        if (ad) {
            ad->hideBanner(type);
        }
    }
}

void AdsHelper::destroyBanner(int type) {
    isShowBanner = false;
    for (auto& [key, ad] : listAds) {
        if (ad) {
            ad->hideBanner(type);
            ad->destroyBanner(type);
        }
    }
}

// --- house banner ---

namespace {
constexpr int kMyBannerWidth = 640;
constexpr int kMyBannerHeight = 100;

// Shows the cached picture `id` on the button's image and lets it be pressed.
void ShowMyBannerPicture(const eng::Ref<eng::Button>& target, const std::string& id) {
    // The caller has already made the button unpressable, so each early return below leaves it
    // that way.
    eng::Button* button = target.get();
    if (!button) {
        return;  // the button went away while the picture loaded
    }
    std::optional<eng::Image> picture =
        SDKManager::LoadTextureInLocal(id, kMyBannerWidth, kMyBannerHeight);
    if (!picture) {
        eng::Log::Warn("ads helper house banner picture {} unreadable; button left off", id);
        return;
    }
    // The button's target graphic is preferred; an image on the button's own object is the second
    // choice.
    auto* image = dynamic_cast<eng::UiImage*>(button->targetGraphic.get());
    if (!image) {
        image = button->gameObject().GetComponent<eng::UiImage>();
    }
    if (!image) {
        eng::Log::Warn("ads helper house banner button \"{}\" has no UiImage; button left off",
                       button->gameObject().name);
        return;
    }
    image->sprite =
        eng::Sprite::FromImage(std::make_shared<eng::Image>(std::move(*picture)), "my_banner");
    // Comes last, so the button can be pressed only once its picture is in place.
    button->interactable = true;
}
}  // namespace

void AdsHelper::showMyBanner(eng::Button* button) {
    if (!button) {
        return;
    }
    eng::Ref<AdsHelper> self(this);
    // Without this, calling again for the same button would open the link once per call.
    button->onClick.RemoveAllListeners();
    // The link is read when the button is pressed, so one that arrives later is still used.
    button->onClick.AddListener([self] {
        if (!self || self->actionBanner.empty()) {
            eng::Log::Warn("ads helper house banner has no link; click ignored");
        } else if (!GameHelper::Instance) {
            eng::Log::Warn("ads helper no GameHelper to open the house banner link");
        } else {
            GameHelper::Instance->gotoLink(self->actionBanner);
        }
    });
    button->interactable = false;
    if (imgBanner.size() < 3) {
        readMyBanner();
    }
    // Returns with the button off when a network banner has taken over or no usable picture
    // address is known.
    if (stateMybanner < 0 || imgBanner.size() <= 3) {
        return;
    }
    // A download can finish after the button is gone, so the callback keeps a testable reference.
    eng::Ref<eng::Button> target(button);
    const std::string id = SDKManager::createIdImgFromUrl(imgBanner);
    // A picture already on the device is shown at once, without a download.
    if (SDKManager::checkTextureInLocal(id)) {
        ShowMyBannerPicture(target, id);
    } else if (SDKManager::Instance) {
        SDKManager::Instance->DownloadImageWithCB(imgBanner, [target](const std::string& loaded) {
            ShowMyBannerPicture(target, loaded);
        });
    } else {
        eng::Log::Warn("ads helper no SDKManager to download the house banner picture");
    }
}

// --- native ---

void AdsHelper::showNative(const eng::ScreenRect& rect) {
    // showNativeStep uses the list up, so it is refilled here when a new request finds it empty.
    if (listStepShowNative.empty()) {
        initListNative();
    }
    isShowNatie = true;
    idxNative = 0;
    posNative = rect;
    showNativeStep();
}

void AdsHelper::showNativeStep() {
    if (listStepShowNative.empty()) {
        return;
    }
    // The index is capped at the last entry; showNative sets it to 0, which picks the front.
    eng::Ref<AdsBase> chosen =
        listStepShowNative[std::min<size_t>(idxNative, listStepShowNative.size() - 1)];
    idxNative = 0;
    // Removed before the request, so a failure reported at once finds the next adapter. When none
    // is left, the pass just ends.
    listStepShowNative.erase(listStepShowNative.begin());
    if (AdsBase* ad = chosen.get()) {
        eng::Ref<AdsHelper> self(this);
        ad->showNative(posNative, [self](AD_State state) {
            if (self && state == AD_LOAD_FAIL && self->isShowNatie) {
                self->showNativeStep();
            }
        });
    }
}

void AdsHelper::hideNative() {
    // Cleared first, so a load failure reported during or after the hiding does not start another
    // try.
    isShowNatie = false;
    for (auto& [key, ad] : listAds) {
        if (ad) {
            ad->hideNative();
        }
    }
}

}  // namespace tolvo::sdk

// Lists the adapter slots and the four preload switches; counts and pass positions are left out
// because they are run-time state.
ENG_REGISTER_COMPONENT(tolvo::sdk::AdsHelper, ads0, ads10, ads1, ads2, ads3, ads4, ads5,
                       isFullLoadStart, isFullLoadWhenClose, isGiftLoadStart, isGiftLoadWhenClose)
