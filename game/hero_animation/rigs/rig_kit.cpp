/*
 * Builds rigs out of primitive parts in two steps. BuildHeroBody makes the tree of joints and
 * returns handles to it, so that a hero's own parts can be hung on them; FinishHero then adds the
 * muzzle, the animator and the presenter. FinishHero reads the first socket's position, so the
 * weapon must already be in place when it runs. The part helpers all go through Part, which takes
 * its material from the one cache in Paint.
 */
#include "game/hero_animation/rigs/rig_kit.h"

#include <map>
#include <tuple>

#include "engine/anim/animator.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "game/hero_animation/hero_animation_presenter.h"
#include "game/tanks/tank_visual_rig.h"

namespace brasswold::hero_animation::rigs {

using engine::render::PrimitiveType;
namespace math = engine::math;

std::shared_ptr<engine::render::Material> Paint(Vector4 color, float glow) {
  // Paints are shared by colour across every rig, so a scene of twenty heroes draws with a
  // few dozen materials.
  using Key = std::tuple<float, float, float, float, float>;
  // Created on the first call and never deleted, so the materials live as long as the process. A
  // change made to a returned material shows on every part that uses the same colour and glow.
  static auto* cache = new std::map<Key, std::shared_ptr<engine::render::Material>>();
  const Key key{color.x, color.y, color.z, color.w, glow};
  auto it = cache->find(key);
  if (it != cache->end()) return it->second;
  auto material = engine::render::CreateLitMaterial(color, "RigPaint");
  // The alpha stays 1 while the colour is multiplied, so (1, 0.5, 0) with glow 2 emits (2, 1, 0).
  // Glow is part of the key, which keeps a glowing paint apart from the plain one of its colour.
  if (glow > 0.0f) material->SetColor("_EmissionColor", Vector4(Vector3(color) * glow, 1.0f));
  cache->emplace(key, material);
  return material;
}

GameObject* Node(GameObject* parent, const std::string& name, Vector3 position, Vector3 euler) {
  GameObject* node = GameObject::Create(name, parent);
  node->transform().SetLocalPosition(position);
  node->transform().SetLocalRotation(math::Euler(euler));
  return node;
}

namespace {

// The scale is set on the part itself, so a child of a part would be stretched with it. Joints are
// therefore unscaled nodes, and parts hang from them as leaves.
GameObject* Part(PrimitiveType type, const char* name, GameObject* parent, Vector3 position,
                 Vector3 scale, Vector4 color, Vector3 euler, float glow) {
  GameObject* part = engine::render::CreatePrimitive(type, name, parent);
  part->transform().SetLocalPosition(position);
  part->transform().SetLocalRotation(math::Euler(euler));
  part->transform().SetLocalScale(scale);
  part->GetComponent<engine::render::MeshRenderer>()->SetSharedMaterial(Paint(color, glow));
  return part;
}

}  // namespace

GameObject* Box(GameObject* parent, Vector3 position, Vector3 size, Vector4 color, Vector3 euler,
                float glow) {
  return Part(PrimitiveType::Box, "Box", parent, position, size, color, euler, glow);
}

GameObject* Ball(GameObject* parent, Vector3 position, Vector3 size, Vector4 color, Vector3 euler,
                 float glow) {
  return Part(PrimitiveType::Sphere, "Ball", parent, position, size, color, euler, glow);
}

GameObject* Capsule(GameObject* parent, Vector3 position, float diameter, float height,
                    Vector4 color, Vector3 euler, float glow) {
  // The primitive is two units tall at scale 1, hence the half: a height of 0.6 becomes a Y scale
  // of 0.3.
  return Part(PrimitiveType::Capsule, "Capsule", parent, position,
              {diameter, height * 0.5f, diameter}, color, euler, glow);
}

GameObject* Cylinder(GameObject* parent, Vector3 position, float diameter, float height,
                     Vector4 color, Vector3 euler, float glow) {
  return Part(PrimitiveType::Cylinder, "Cylinder", parent, position,
              {diameter, height * 0.5f, diameter}, color, euler, glow);
}

HeroBody BuildHeroBody(GameObject* parent, const BodyShape& s, const BodyColors& c,
                       const Stance& stance, bool withFace) {
  HeroBody b;
  b.shape = s;
  b.colors = c;
  b.root = GameObject::Create("Rig", parent);
  b.pivot = Node(b.root, "Pivot");
  b.model = Node(b.pivot, hero_joints::kModel);
  b.model->transform().SetLocalScale(Vector3(s.scale));
  b.bob = Node(b.model, "Bob");
  // Hips at leg length put the soles on the model's zero: with legs of 0.5 the shoe's centre is at
  // 0.5 - 0.5 + 0.05, and its 0.1 height spans 0 to 0.1.
  b.hips = Node(b.bob, "Hips", {0, s.legLength, 0});
  Box(b.hips, {0, 0.03f, 0}, {s.hipSpacing * 2 + s.legWidth + 0.04f, 0.16f, s.torsoDepth * 0.9f},
      c.bottom);

  auto leg = [&](const char* name, float side) {
    // The joint sits at the hip and the boxes hang below it, so turning the joint swings the leg
    // from its top end.
    GameObject* joint = Node(b.hips, name, {side * s.hipSpacing, 0, 0});
    Box(joint, {0, -s.legLength * 0.5f, 0}, {s.legWidth, s.legLength, s.legWidth + 0.02f},
        c.bottom);
    Box(joint, {0, -s.legLength + 0.05f, 0.04f}, {s.legWidth + 0.03f, 0.1f, s.legWidth + 0.12f},
        c.shoes);
    return joint;
  };
  b.legL = leg("LegL", -1);
  b.legR = leg("LegR", 1);

  b.torso = Node(b.hips, "Torso", {0, 0.08f, 0});
  Box(b.torso, {0, s.torsoHeight * 0.5f, 0}, {s.torsoWidth, s.torsoHeight, s.torsoDepth}, c.top);

  b.head = Node(b.torso, "Head", {0, s.torsoHeight, 0});
  // Without a face the head joint still exists, so the hero's own head can be attached to it.
  if (withFace) {
    const float h = s.headSize;
    if (s.roundHead) {
      Ball(b.head, {0, b.HeadCentre(), 0}, Vector3(h), c.skin);
    } else {
      Box(b.head, {0, b.HeadCentre(), 0}, {h, h, h * 0.92f}, c.skin);
    }
    for (float side : {-1.0f, 1.0f}) {
      Box(b.head, {side * h * 0.2f, b.HeadCentre() + h * 0.06f, b.HeadFront()},
          {h * 0.13f, h * 0.16f, 0.03f}, c.eyes);
    }
  }

  auto arm = [&](const char* name, float side, Vector3 pose, GameObject*& hand, GameObject*& grip) {
    GameObject* joint =
        Node(b.torso, name,
             {side * (s.torsoWidth * 0.5f + s.armWidth * 0.5f + 0.01f), s.torsoHeight - 0.07f, 0});
    // The stance is kept one node below the joint, so the joint itself rests at no rotation and
    // can be animated without losing the stance.
    GameObject* posed = Node(joint, std::string(name) + "Pose", {0, 0, 0}, pose);
    Box(posed, {0, -s.armLength * 0.5f, 0}, {s.armWidth, s.armLength, s.armWidth}, c.sleeves);
    hand = Node(posed, std::string("Hand") + (side < 0 ? "L" : "R"), {0, -s.armLength, 0});
    Ball(hand, {0, 0, 0}, Vector3(s.armWidth * 1.2f), c.hands);
    grip = Node(hand, std::string("Grip") + (side < 0 ? "L" : "R"));
    // Undoes the stance only. At rest the grip has the pivot's axes; when the joint turns, the
    // grip and its weapon turn with the arm.
    grip->transform().SetLocalRotation(glm::inverse(math::Euler(pose)));
    return joint;
  };
  b.armL = arm("ArmL", -1, stance.armL, b.handL, b.gripL);
  b.armR = arm("ArmR", 1, stance.armR, b.handR, b.gripR);
  return b;
}

void FinishHero(HeroBody& b, HeroAttackStyle style, std::vector<GameObject*> sockets) {
  Vector3 muzzleAt{0, 1.0f, 0.5f};
  if (!sockets.empty() && sockets.front()) {
    // Measured once, in the pivot's frame. The muzzle hangs on the pivot, so it follows the aim
    // but not the later movement of the arms.
    muzzleAt = b.pivot->transform().InverseTransformPoint(sockets.front()->transform().position());
  }
  GameObject* muzzle = Node(b.pivot, "Muzzle", muzzleAt);
  b.root->AddComponent<tanks::TankVisualRig>(b.pivot, muzzle);
  // The parts move with every pose and most heroes stand out of view: cull the rig as one.
  b.root->AddComponent<engine::render::CullGroup>();

  auto* animator = b.model->AddComponent<engine::anim::Animator>(HeroAnimatorController(style));
  HeroAnimationPresenter::SocketList list;
  // Null sockets are kept too, so an emission index still meets the same place in the list.
  for (GameObject* s : sockets) list.emplace_back(s);
  b.root->AddComponent<HeroAnimationPresenter>()->Configure(animator, std::move(list));
}

void AddMechanism(GameObject* part, MechanicalMotion motion) {
  part->AddComponent<engine::anim::Animator>(MechanicalFireController(motion));
}

}  // namespace brasswold::hero_animation::rigs
