// Crowd membership: anchors, the commander, deaths, the game-over path, the
// reset, and neutrals joining through the physics triggers.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "CrowdFixture.h"
#include "crowd/AlliesGathering.h"
#include "platform/core/Log.h"
#include "platform/render/MeshRenderer.h"

namespace {

using eng::GameObject;
using eng::Transform;
using eng::Vec3;

class Membership : public test::CrowdFixture {
  protected:
    int Index(const Transform* t) const {
        const auto& c = crowd->AlliesCrowd();
        for (size_t i = 0; i < c.size(); ++i) {
            if (c[i].get() == t) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    static const eng::Material* Side(const GameObject* soldier) {
        return soldier->transform()
            .Find("Model/Body")
            ->gameObject()
            .GetComponent<eng::MeshRenderer>()
            ->sharedMaterial();
    }
    static const eng::Material* Skin(const GameObject* soldier) {
        return soldier->transform()
            .Find("Model/Head/HeadMesh")
            ->gameObject()
            .GetComponent<eng::MeshRenderer>()
            ->sharedMaterial();
    }
};

// Edges and the commander over a table of formations; ties keep the earlier member.
TEST_F(Membership, AnchorsAndCommanderFollowTheFormationAndTiesKeepTheEarlierMember) {
    struct Case {
        const char* name;
        std::vector<Vec3> at;
        int left, right, top;
        float bottomZ;  // NaN: not updated
        int commander;
    };
    const float kept = 99.0f;
    const Case cases[] = {
        {"one member", {{2, 0, 3}}, 0, 0, 0, kept, 0},
        {"same x", {{1, 0, 0}, {1, 0, 1}}, 0, 0, 1, 0.0f, 0},
        {"a diamond",
         {{-2, 0, 3}, {2, 0, 3}, {0, 0, 5}, {0, 0, -1}, {0.2f, 0, 2.1f}},
         0,
         1,
         2,
         -1.0f,
         4},
        {"same z", {{0, 0, 2}, {1, 0, 2}}, 0, 1, 0, 2.0f, 0},
        {"two at the centre",
         {{-2, 0, 0}, {2, 0, 0}, {0, 0, 0.5f}, {0, 0, -0.5f}},
         0,
         1,
         2,
         -0.5f,
         2},
    };
    Begin();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        crowd->bottomAnchor = Vec3(kept);
        auto members = Members(c.at);
        EXPECT_EQ(Index(crowd->LeftChar()), c.left);
        EXPECT_EQ(Index(crowd->RightChar()), c.right);
        EXPECT_EQ(Index(crowd->TopChar()), c.top);
        EXPECT_EQ(crowd->bottomAnchor.z, c.bottomZ);
        EXPECT_EQ(Index(crowd->CenterChar()), c.commander);
        for (GameObject* m : members) {
            m->transform().SetParent(nullptr);
            eng::Destroy(m);
        }
        Frames(1);
    }
}

// The commander changes only when the commander dies.
TEST_F(Membership, OnlyTheCommandersDeathChoosesANewCommander) {
    Begin();
    auto m = Members({{-4, 0, 0}, {0, 0, 0}, {4, 0, 0}, {1, 0, 0}, {2.4f, 0, 0}});
    ASSERT_EQ(crowd->CenterChar(), &m[1]->transform());

    crowd->KillAnAlly(m[0]->transform());  // the centre moves to x = 2, next to m[4]
    EXPECT_EQ(crowd->AlliesCrowd().size(), 4u);
    EXPECT_EQ(crowd->LeftChar(), &m[1]->transform());
    EXPECT_EQ(crowd->CenterChar(), &m[1]->transform()) << "another member's death keeps it";
    EXPECT_EQ(m[0]->transform().parent(), &dead->transform());

    crowd->KillAnAlly(m[1]->transform());
    EXPECT_EQ(crowd->CenterChar(), &m[4]->transform()) << "nearest the new centre x = 2.5";
}

// The last death ends the run once; the anchors keep naming the last soldier.
TEST_F(Membership, TheLastDeathEndsTheRunOnceAndLeavesTheAnchors) {
    Begin();
    auto m = Members({{-1, 0, 0}, {1, 0, 2}});
    crowd->KillAnAlly(m[0]->transform());
    const Vec3 bottom = crowd->bottomAnchor;
    eng::Log::SetLevel(eng::Log::Level::Debug);
    eng::Log::BeginCapture();
    crowd->KillAnAlly(m[1]->transform());
    crowd->KillAnAlly(m[1]->transform());  // a second hit on the same body
    const std::string log = eng::Log::EndCapture();
    eng::Log::SetLevel(eng::Log::Level::Info);
    EXPECT_TRUE(crowd->AlliesCrowd().empty());
    size_t overs = 0;
    for (size_t at = log.find("game over"); at != std::string::npos;
         at = log.find("game over", at + 1)) {
        ++overs;
    }
    EXPECT_EQ(overs, 1u);
    for (Transform* t :
         {crowd->LeftChar(), crowd->RightChar(), crowd->TopChar(), crowd->CenterChar()}) {
        EXPECT_EQ(t, &m[1]->transform());
    }
    EXPECT_EQ(crowd->bottomAnchor, bottom);
}

// Reset leaves exactly one member, the hero at the world origin, as every anchor.
TEST_F(Membership, AfterResetTheHeroAloneStandsAtTheOrigin) {
    Begin();
    auto m = Members({{-3, 0, 5}, {2, 0, 8}, {0, 0, 9}});
    crowd->Reset();
    ASSERT_EQ(crowd->AlliesCrowd().size(), 1u);
    ASSERT_EQ(crowdObject->transform().childCount(), 1u) << "the old members left at once";
    Transform* hero = crowd->AlliesCrowd()[0].get();
    EXPECT_EQ(hero->gameObject().name.rfind("Main Player", 0), 0u);
    EXPECT_EQ(hero->position(), Vec3(0.0f));
    for (Transform* t :
         {crowd->LeftChar(), crowd->RightChar(), crowd->TopChar(), crowd->CenterChar()}) {
        EXPECT_EQ(t, hero);
    }
    eng::Ref<GameObject> old = m[0];
    Frames(1);
    EXPECT_EQ(old.get(), nullptr) << "destroyed at the end of the frame";
}

// A group standing in a line joins as a chain, one touch at a time: each
// keeps its place, turns to the crowd's heading and wears the ally colour
// on its body, not on its skin.
TEST_F(Membership, ANeutralGroupJoinsAsAChainInTheAllyColour) {
    Begin();
    auto m = Members({{0, 0, 0}});
    std::vector<GameObject*> group;
    for (int i = 1; i <= 4; ++i) {
        group.push_back(Neutral({1.1f * i, 0, 0}));
        group.back()->transform().SetLocalEulerAngles({0, 180, 0});
    }
    const eng::Material* neutral = Side(group[0]);
    const eng::Material* skin = Skin(group[0]);
    ASSERT_NE(neutral, crowd->allyMaterial.get());
    Frames(12);
    ASSERT_EQ(crowd->AlliesCrowd().size(), 5u);
    for (size_t i = 0; i < group.size(); ++i) {
        SCOPED_TRACE(i);
        GameObject* g = group[i];
        EXPECT_EQ(g->transform().parent(), &crowdObject->transform());
        EXPECT_FLOAT_EQ(g->transform().position().x, 1.1f * static_cast<float>(i + 1));
        EXPECT_NEAR(g->transform().localEulerAngles().y, 0.0f, 1e-3f);
        EXPECT_EQ(Side(g), crowd->allyMaterial.get());
        EXPECT_EQ(Skin(g), skin);
        EXPECT_FALSE(g->transform().GetChild(2)->gameObject().activeSelf()) << "joins once";
    }
    EXPECT_EQ(crowd->RightChar(), &group[3]->transform());
    EXPECT_EQ(crowd->CenterChar(), &m[0]->transform()) << "joining does not pick a commander";
}

// Two members touching one neutral in the same step: it joins once. Two
// neutrals touching each other stay neutral.
TEST_F(Membership, ANeutralTouchedByTwoMembersJoinsOnce) {
    Begin();
    Members({{-0.6f, 0, 0}, {0.6f, 0, 0}});
    GameObject* between = Neutral({0, 0, 0.3f});
    GameObject* a = Neutral({20, 0, 0});
    GameObject* b = Neutral({20.8f, 0, 0});
    Frames(6);
    const auto& members = crowd->AlliesCrowd();
    ASSERT_EQ(members.size(), 3u);
    std::set<const Transform*> unique;
    for (const auto& r : members) {
        unique.insert(r.get());
    }
    EXPECT_EQ(unique.size(), 3u);
    EXPECT_EQ(Index(&between->transform()), 2);
    EXPECT_EQ(a->transform().parent(), nullptr);
    EXPECT_EQ(b->transform().parent(), nullptr);
}

// A soldier joining during a boost is invulnerable like the rest until it ends.
TEST_F(Membership, JoiningDuringABoostMakesTheNewcomerInvulnerable) {
    Begin();
    Members({{0, 0, 0}});
    movement->StartBoosting();
    GameObject* late = Neutral({0.3f, 0, 0.9f});  // right ahead of the running crowd
    Frames(2);
    ASSERT_EQ(late->transform().parent(), &crowdObject->transform());
    EXPECT_TRUE(late->GetComponent<AllyStatus>()->invulnerable);
    Frames(260);
    EXPECT_FALSE(movement->Boosting());
    EXPECT_FALSE(late->GetComponent<AllyStatus>()->invulnerable);
}

}  // namespace
