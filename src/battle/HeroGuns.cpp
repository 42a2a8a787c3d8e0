#include "battle/HeroGuns.h"

#include <vector>

#include "platform/render/Mesh.h"

using eng::MeshBox;

namespace {

// Guns are modelled along +z (the barrel) at the scale of the soldier model's
// hand; a luxury gun is the same gun with a scope, a muzzle brake and a longer
// barrel, so the upgrade reads at a glance even before its gold colour.
std::vector<MeshBox> GunBoxes(HeroGuns gun, bool luxury) {
    std::vector<MeshBox> b;
    switch (gun) {
        case HeroGuns::AK47:  // wooden-stock rifle, curved magazine stepped in two boxes
            b = {{{0, 0, 0.08f}, {0.08f, 0.12f, 0.42f}},
                 {{0, 0.02f, 0.46f}, {0.035f, 0.035f, 0.34f}},
                 {{0, -0.1f, 0.16f}, {0.06f, 0.1f, 0.07f}},
                 {{0, -0.17f, 0.2f}, {0.06f, 0.08f, 0.07f}},
                 {{0, -0.02f, -0.24f}, {0.07f, 0.11f, 0.22f}},
                 {{0, -0.1f, -0.02f}, {0.05f, 0.12f, 0.05f}}};
            break;
        case HeroGuns::AKS:  // folding skeleton stock, shorter barrel
            b = {{{0, 0, 0.08f}, {0.08f, 0.12f, 0.4f}},
                 {{0, 0.02f, 0.4f}, {0.035f, 0.035f, 0.26f}},
                 {{0, -0.12f, 0.17f}, {0.06f, 0.14f, 0.07f}},
                 {{0, 0.02f, -0.22f}, {0.03f, 0.03f, 0.24f}},
                 {{0, -0.06f, -0.22f}, {0.03f, 0.03f, 0.24f}},
                 {{0, -0.1f, -0.02f}, {0.05f, 0.12f, 0.05f}}};
            break;
        case HeroGuns::AUG:  // bullpup: long body, magazine behind the grip, built-in scope
            b = {{{0, 0, 0.02f}, {0.1f, 0.14f, 0.6f}},
                 {{0, 0.02f, 0.44f}, {0.035f, 0.035f, 0.26f}},
                 {{0, -0.12f, -0.16f}, {0.06f, 0.12f, 0.08f}},
                 {{0, -0.11f, 0.14f}, {0.05f, 0.12f, 0.05f}},
                 {{0, 0.11f, 0.06f}, {0.05f, 0.06f, 0.24f}}};
            break;
        case HeroGuns::M4:  // carry rail, straight magazine, telescopic stock
            b = {{{0, 0, 0.1f}, {0.08f, 0.12f, 0.44f}},
                 {{0, 0.02f, 0.48f}, {0.035f, 0.035f, 0.32f}},
                 {{0, -0.12f, 0.16f}, {0.055f, 0.14f, 0.06f}},
                 {{0, 0.08f, 0.12f}, {0.04f, 0.04f, 0.3f}},
                 {{0, -0.02f, -0.2f}, {0.06f, 0.1f, 0.2f}},
                 {{0, -0.1f, -0.02f}, {0.05f, 0.12f, 0.05f}}};
            break;
    }
    if (luxury) {
        b.push_back({{0, 0.12f, 0.1f}, {0.06f, 0.06f, 0.22f}});   // scope
        b.push_back({{0, 0.02f, 0.68f}, {0.06f, 0.06f, 0.08f}});  // muzzle brake
        b.push_back({{0, 0.02f, 0.6f}, {0.04f, 0.04f, 0.12f}});   // longer barrel
    }
    return b;
}

bool RegisterHeroGuns() {
    for (int i = 0; i < kHeroGunCount; ++i) {
        for (bool luxury : {false, true}) {
            auto gun = static_cast<HeroGuns>(i);
            const char* name = HeroGunMeshName(gun, luxury);
            eng::Mesh::Register(name, eng::Mesh::Boxes(name, GunBoxes(gun, luxury)));
        }
    }
    return true;
}

// At static initialisation, so prefabs can name the meshes before any code runs.
[[maybe_unused]] const bool kHeroGunsRegistered = RegisterHeroGuns();

}  // namespace

const char* HeroGunMeshName(HeroGuns gun, bool luxury) {
    switch (gun) {
        case HeroGuns::AK47:
            return luxury ? "HeroAK47Luxury" : "HeroAK47";
        case HeroGuns::AKS:
            return luxury ? "HeroAKSLuxury" : "HeroAKS";
        case HeroGuns::AUG:
            return luxury ? "HeroAUGLuxury" : "HeroAUG";
        case HeroGuns::M4:
            break;
    }
    return luxury ? "HeroM4Luxury" : "HeroM4";
}

HeroAnimationPrefix HeroGunPrefix(HeroGuns gun) {
    return gun == HeroGuns::AUG ? HeroAnimationPrefix::AUG_ : HeroAnimationPrefix::Rifle_;
}
