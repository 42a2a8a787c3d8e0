/*
 * Checks how a palette reset recolours shared materials, particle systems, a sprite and the fog,
 * then checks the colours that the shipped scene names. The fixture tests wire a controller to
 * hand-made materials, fill its lists, call ResetColorPalette and read the result back through the
 * same material pointers. The content test skips the controller's code: it takes material names
 * from the scene's JSON, looks the materials up and measures their hue and contrast with the
 * helpers above it. Those helpers work on plain colours and keep no state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Json.h"
#include "platform/core/Random.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/particles/ParticleSystem.h"
#include "ui/ThemesController.h"

using namespace eng;

namespace {

// The hex string serves as both name and colour, so each base material can be told apart by
// either.
std::shared_ptr<Material> Paint(const char* hex) {
    return Material::Create(hex, ColorFromHex(hex));
}

// Builds a scene just large enough for a palette reset. The engine is declared first, so it exists
// before the objects the constructor makes and is destroyed after the other members.
class Themes : public ::testing::Test {
  protected:
    Engine engine;
    ThemesController* themes = nullptr;
    // Seven different near-black colours, none of which the tests put in a palette list, so a
    // material that was not recoloured shows up in a comparison. The fixture shares these pointers
    // with the controller and sees its changes directly.
    std::shared_ptr<Material> ally = Paint("#000001"), blood = Paint("#000002"),
                              death = Paint("#000003"), path = Paint("#000004"),
                              fence = Paint("#000005"), obstacle = Paint("#000006"),
                              spikes = Paint("#000007");
    RenderSettings* sky = nullptr;
    SpriteRenderer* landscape = nullptr;
    GameObject* fx = nullptr;

    Themes() {
        sky = GameObject::Create("Sky")->AddComponent<RenderSettings>();
        landscape = GameObject::Create("Landscape")->AddComponent<SpriteRenderer>();
        fx = engine.templates().CreateObject("ObstacleFx");
        fx->AddComponent<ParticleSystem>();
        // Four children are needed because the tests tell index 3, which takes the obstacle
        // colour, from index 2, which does not.
        for (int i = 0; i < 4; ++i) {
            GameObject* child = engine.templates().CreateObject("Part", &fx->transform());
            child->AddComponent<ParticleSystem>();
        }
        GameObject* go = GameObject::Create("GameMaster");
        // The object stays inactive while its fields are filled in, so the controller first
        // becomes active with every reference in place. The palette lists are still empty at that
        // point; each test fills them afterwards.
        go->SetActive(false);
        themes = go->AddComponent<ThemesController>();
        themes->baseAllyMaterial = ally;
        themes->allyBloodFXMaterials = {blood};
        themes->allyDeathFXMaterials = {death};
        themes->baseRunningPathMaterial = path;
        themes->baseFenceMaterial = fence;
        themes->baseObstacleMaterial = obstacle;
        themes->baseSpikePitMaterial = spikes;
        themes->obstacleDestructionFX = fx;
        themes->landscapeSpriteRenderer = landscape;
        go->SetActive(true);
    }
};

}  // namespace

// With one entry per list a random pick has only one possible result, so exact colours can be
// compared.
TEST_F(Themes, OneEntryPerListAlwaysGivesTheSameColours) {
    // This local sky hides the fixture's RenderSettings pointer of the same name, which is why the
    // fog check below has to write this->sky.
    const Color blue = ColorFromHex("#2F6FE0"), sand = ColorFromHex("#E3C58F"),
                white = ColorFromHex("#F4F4F4"), red = ColorFromHex("#E0442F"),
                sky = ColorFromHex("#A8D8F0");
    themes->allyMaterials = {Material::Create("a", blue)};
    themes->runningPathMaterials = {Material::Create("p", sand)};
    themes->fenceMaterials = {Material::Create("f", white)};
    themes->obstacleMaterials = {Material::Create("o", red)};
    themes->landscapeColors = {sky};
    // Later rounds start from materials that are already recoloured, so a reset that built on the
    // previous colour instead of replacing it would drift and fail.
    for (int i = 0; i < 5; ++i) {
        themes->ResetColorPalette();
        EXPECT_EQ(ally->color, blue);
        EXPECT_EQ(blood->color, blue);
        EXPECT_EQ(death->color, blue);
        EXPECT_EQ(path->color, sand);
        EXPECT_EQ(spikes->color, sand) << "the spike pits take the track's colour";
        EXPECT_EQ(fence->color, white);
        EXPECT_EQ(obstacle->color, red);
        EXPECT_EQ(fx->GetComponent<ParticleSystem>()->startColor.min, red);
        EXPECT_EQ(fx->transform()
                      .GetChild(3)
                      ->gameObject()
                      .GetComponent<ParticleSystem>()
                      ->startColor.max,
                  red);
        EXPECT_EQ(fx->transform()
                      .GetChild(2)
                      ->gameObject()
                      .GetComponent<ParticleSystem>()
                      ->startColor.max,
                  Colors::White)
            << "only the fourth child follows";
        EXPECT_EQ(landscape->color, sky);
        EXPECT_EQ(this->sky->fogColor, sky);
    }
}

TEST_F(Themes, TheFenceIsPairedWithTheTrackByIndexAndLooksDoNotMoveTheGameplayStream) {
    const int n = 6;
    for (int i = 0; i < n; ++i) {
        // Gives 0, 1/6, 2/6 up to 5/6. The track carries the value in red and the fence in green,
        // so the two channels are equal only when both came from the same index.
        float v = static_cast<float>(i) / n;
        themes->runningPathMaterials.push_back(Material::Create("p", Color(v, 0, 0, 1)));
        themes->fenceMaterials.push_back(Material::Create("f", Color(0, v, 0, 1)));
    }
    // Takes the first value that seed 99 yields, then seeds again to rewind the stream. If a reset
    // drew from Random::General(), the last check would get a later value instead.
    Random::Seed(99);
    const float gameplay = Random::General().Value();
    Random::Seed(99);
    std::set<float> seen;
    // With even, independent picks, sixty rounds over six entries miss one of them about once in
    // ten thousand runs.
    for (int i = 0; i < 60; ++i) {
        themes->ResetColorPalette();
        EXPECT_EQ(path->color.r, fence->color.g) << "same index for track and fence";
        seen.insert(path->color.r);
    }
    EXPECT_EQ(seen.size(), static_cast<size_t>(n)) << "every entry comes up";
    EXPECT_EQ(Random::General().Value(), gameplay);
}

// An empty list must leave its target alone, and must not be indexed. White is expected for the
// landscape because the fixture sets no colour on that sprite.
TEST_F(Themes, EmptyListsKeepTheirColours) {
    const Color before = path->color;
    themes->ResetColorPalette();
    EXPECT_EQ(path->color, before);
    EXPECT_EQ(ally->color, ColorFromHex("#000001"));
    EXPECT_EQ(landscape->color, Colors::White);
}

namespace {

// Relative luminance of an sRGB colour.
float Luminance(const Color& c) {
    // Undoes the sRGB curve for one channel, since the weights below apply to linear light. They
    // add up to 1, so black gives 0 and white gives 1.
    auto lin = [](float v) {
        return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}
// The order of the arguments does not matter, as the lighter one is always divided by the darker.
// Equal colours give 1 and white on black gives 1.05 / 0.05 = 21. The added 0.05 also keeps the
// divisor above zero.
float Contrast(const Color& a, const Color& b) {
    const float la = Luminance(a) + 0.05f, lb = Luminance(b) + 0.05f;
    return std::max(la, lb) / std::min(la, lb);
}
// Picks the formula by the strongest channel. For #2F6FE0 that is blue: (47 - 111) / 177 + 4 is
// about 3.64, times 60 is about 218 degrees. Greys have no hue and return 0, which also avoids
// dividing by zero.
float HueDegrees(const Color& c) {
    const float mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
    const float d = mx - mn;
    if (d <= 0.0f) {
        return 0.0f;
    }
    float h = mx == c.r ? std::fmod((c.g - c.b) / d, 6.0f)
                        : (mx == c.g ? (c.b - c.r) / d + 2.0f : (c.r - c.g) / d + 4.0f);
    h *= 60.0f;
    // Reds that lean to blue come out negative, so -30 becomes 330.
    return h < 0.0f ? h + 360.0f : h;
}

// The game scene's ThemesController component, as the scene file gives it.
nlohmann::json SceneThemes(const std::string& assets) {
    std::ifstream in(assets + "/scene.json");
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    nlohmann::json scene = ParseJson(text.str(), &error);
    EXPECT_TRUE(error.empty()) << error;
    nlohmann::json found;
    // A std::function, because the lambda has to call itself by name. It visits every nested
    // value; if several objects match, the last one wins, and if none does the result stays null.
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& j) {
        if (j.is_object() && j.value("type", "") == "ThemesController") {
            found = j;
        }
        if (j.is_object() || j.is_array()) {
            for (const auto& v : j) {
                walk(v);
            }
        }
    };
    walk(scene);
    return found;
}

}  // namespace

// Whatever the palette, the crowd (and so the hero) is one clear blue, and both
// the crowd and the grey-white neutrals stand out from the track they run on.
TEST(ThemeContent, TheCrowdStaysBlueAndNeutralsAndCrowdReadOnEveryTrack) {
    Engine engine;
    const nlohmann::json themes = SceneThemes(engine.assetsDir());
    // Stops here on a null result, because at() below would throw on it.
    ASSERT_TRUE(themes.is_object()) << "no ThemesController in the game scene";
    const auto crowds = themes.at("allyMaterials");
    const auto tracks = themes.at("runningPathMaterials");
    // Empty lists would let the loops pass without checking anything.
    ASSERT_FALSE(crowds.empty());
    ASSERT_FALSE(tracks.empty());
    const auto neutral = Material::Find("Neutral");
    ASSERT_NE(neutral, nullptr);
    for (const auto& name : crowds) {
        SCOPED_TRACE(name.get<std::string>());
        const auto m = Material::Find(name.get<std::string>());
        ASSERT_NE(m, nullptr);
        // A grey crowd colour has hue 0 here and so fails the lower bound too.
        const float hue = HueDegrees(m->color);
        EXPECT_GE(hue, 208.0f) << "not cyan or teal";
        EXPECT_LE(hue, 228.0f) << "not violet or purple";
        // Every crowd colour is paired with every track, since a track has to work with whichever
        // crowd colour is drawn. The traces put both names in a failure message.
        for (const auto& trackName : tracks) {
            SCOPED_TRACE(trackName.get<std::string>());
            const auto track = Material::Find(trackName.get<std::string>());
            ASSERT_NE(track, nullptr);
            EXPECT_GE(Contrast(track->color, m->color), 1.7f) << "the crowd on this track";
            EXPECT_GE(Contrast(track->color, neutral->color), 1.6f) << "neutrals on this track";
        }
    }
}
