#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "RenderFixture.h"
#include "platform/core/GameObject.h"

using namespace eng;

namespace {

class RenderWorldTest : public test::RenderTest {
  protected:
    std::set<MeshRenderer*> Listed() const {
        const auto& v = world->meshRenderers();
        std::set<MeshRenderer*> s(v.begin(), v.end());
        EXPECT_EQ(s.size(), v.size()) << "a renderer is listed twice";
        return s;
    }
    static std::set<MeshRenderer*> Enabled(const std::vector<MeshRenderer*>& all) {
        std::set<MeshRenderer*> s;
        for (MeshRenderer* r : all) {
            if (r->isActiveAndEnabled()) {
                s.insert(r);
            }
        }
        return s;
    }
};

// The list is exactly the enabled renderers whatever order they leave and
// come back in: the middle, the last, a whole subtree, a clone of it.
TEST_F(RenderWorldTest, TheRenderListHoldsExactlyTheEnabledRenderers) {
    GameObject* track = GameObject::Create("Track");
    std::vector<MeshRenderer*> all;
    for (int i = 0; i < 8; ++i) {
        all.push_back(AddPart(&track->transform(), PrimitiveType::Cube, nullptr));
    }
    MeshRenderer* loose = AddPart(nullptr, PrimitiveType::Cube, nullptr);
    all.push_back(loose);
    EXPECT_EQ(Listed(), Enabled(all));

    all[3]->SetEnabled(false);              // from the middle
    all[7]->gameObject().SetActive(false);  // the last of the track
    loose->SetEnabled(false);               // the last listed
    EXPECT_EQ(Listed(), Enabled(all));
    all[3]->SetEnabled(true);
    loose->SetEnabled(true);
    EXPECT_EQ(Listed(), Enabled(all));

    GameObject* copy = Instantiate(*track);
    for (size_t i = 0; i < copy->transform().childCount(); ++i) {
        all.push_back(copy->transform().GetChild(i)->gameObject().GetComponent<MeshRenderer>());
    }
    EXPECT_EQ(Listed(), Enabled(all));

    // The old track goes while the new one stays (a level rebuild).
    Destroy(track);
    engine.Step(0.016f);
    std::set<MeshRenderer*> left = Enabled({all.begin() + 8, all.end()});
    EXPECT_EQ(Listed(), left);
}

}  // namespace
