/*
 * Models every hero and tank from coloured primitives and registers each builder as a template
 * under a path. A hero builder fills in a shape and colours, has the shared body built in a
 * stance, hangs clothing and weapon on the returned joints, then calls FinishHero with an attack
 * style and the sockets its shots leave from. Tank builders pass a look to TankBody and add
 * details to the turret or hull it made. HeroRigs and TankRigPaths list the paths, which must
 * agree with the ones RegisterHeroRigs uses.
 */
#include "game/hero_animation/rigs/hero_rigs.h"

#include <functional>

#include "engine/core/scene.h"
#include "game/hero_animation/rigs/rig_kit.h"
#include "game/tanks/tank_visual_rig.h"

namespace brasswold::hero_animation::rigs {

namespace {

using Builder = std::function<GameObject*(GameObject*)>;
using S = HeroAttackStyle;

// Shared colours.
const Vector4 kGunmetal = Rgb(0x3a3f46);
// Rgb takes red, green and blue as one hexadecimal number, so kGold is e6 red, b4 green and 22
// blue.
const Vector4 kSteel = Rgb(0xa9b2bc);
const Vector4 kBlack = Rgb(0x18181c);
const Vector4 kWhite = Rgb(0xf2f2f0);
const Vector4 kGold = Rgb(0xe6b422);
const Vector4 kWood = Rgb(0x7a4a26);
const Vector4 kLeather = Rgb(0x5a3a22);

// ---- weapons, built in a grip's axes (+Z forward, +Y up); each returns its emission socket.

GameObject* Rifle(GameObject* grip, Vector4 body, float length = 0.62f) {
  // Positions scale with length, so one function serves a short and a very long gun. At the
  // default 0.62 the body's middle lies at z = 0.186 and the socket at 0.558.
  Box(grip, {0, 0.02f, length * 0.3f}, {0.08f, 0.11f, length}, body);
  Box(grip, {0, -0.08f, length * 0.18f}, {0.06f, 0.14f, 0.08f}, kBlack);         // magazine
  // The barrel keeps its own length of 0.22 and only moves outward as the gun grows. The 90 degree
  // turn about X lays the upright cylinder along the grip's forward axis.
  Cylinder(grip, {0, 0.04f, length * 0.78f}, 0.04f, 0.22f, kBlack, {90, 0, 0});  // barrel
  return Node(grip, "Socket", {0, 0.04f, length * 0.9f});
}

GameObject* Pistol(GameObject* grip, Vector4 body) {
  Box(grip, {0, 0.05f, 0.07f}, {0.06f, 0.08f, 0.24f}, body);
  Box(grip, {0, -0.02f, -0.01f}, {0.05f, 0.1f, 0.06f}, kBlack);
  // The slide's middle is at 0.07 and it is 0.24 long, so it ends at 0.19 and the socket sits just
  // ahead of it.
  return Node(grip, "Socket", {0, 0.06f, 0.21f});
}

}  // namespace

// ---------------------------------------------------------------------------- heroes

namespace {

// A rookie in olive fatigues with a field cap and a service rifle.
GameObject* Recruit(GameObject* parent) {
  // An untouched shape gives the default build, which the other heroes vary. Shape and colours
  // have to be filled in before BuildHeroBody, since the body is made from them at that call.
  BodyShape shape;
  BodyColors c;
  c.top = c.sleeves = Rgb(0x6b7a45);
  c.bottom = Rgb(0x55603a);
  c.shoes = Rgb(0x3b2f22);
  HeroBody b = BuildHeroBody(parent, shape, c, stances::kRifle);
  const Vector4 cap = Rgb(0x4e5a2f);
  // Hats are placed from HeadTop() rather than by a typed height, so they follow a change of head
  // size. The crown is centred and the thin second box, pushed to z = 0.28, is the peak.
  Box(b.head, {0, b.HeadTop() + 0.03f, 0}, {0.47f, 0.09f, 0.45f}, cap);
  Box(b.head, {0, b.HeadTop() - 0.01f, 0.28f}, {0.44f, 0.03f, 0.16f}, cap);
  Box(b.torso, {0, 0.26f, -0.22f}, {0.34f, 0.3f, 0.14f}, Rgb(0x4a5530));  // small pack
  Box(b.torso, {0, 0.2f, 0.165f}, {0.3f, 0.06f, 0.02f}, Rgb(0x3b2f22));   // belt of pouches
  GameObject* socket = Rifle(b.gripR, Rgb(0x5b4630));
  // The style given here must match the hero's entry in HeroRigs(), which states it a second time.
  FinishHero(b, S::Shoot, {socket});
  return b.root;
}

// A quick runner: orange jacket, a red cap worn backwards, goggles, a trailing scarf, two
// pistols.
GameObject* Scout(GameObject* parent) {
  BodyShape shape;
  // Narrow torso and legs make the runner look light.
  shape.torsoWidth = 0.44f;
  shape.legWidth = 0.15f;
  shape.legLength = 0.54f;
  BodyColors c;
  c.top = c.sleeves = Rgb(0xf07a1e);
  c.bottom = Rgb(0x2e3a57);
  c.shoes = kWhite;
  HeroBody b = BuildHeroBody(parent, shape, c, stances::kDual);
  const Vector4 red = Rgb(0xd42a2a);
  Ball(b.head, {0, b.HeadTop() - 0.04f, 0}, {0.47f, 0.22f, 0.47f}, red);
  // Forward is +Z, so the brim at z = -0.3 is what turns the cap backwards.
  Box(b.head, {0, b.HeadTop() - 0.06f, -0.3f}, {0.34f, 0.03f, 0.2f}, red);  // brim behind
  // Loops over side -1 and 1 are how this code mirrors a part: x becomes -0.1 and 0.1. Turning the
  // flat cylinder 90 degrees about X makes its round face look forward.
  for (float side : {-1.0f, 1.0f})
    Cylinder(b.head, {side * 0.1f, b.HeadTop() - 0.02f, 0.2f}, 0.12f, 0.06f, Rgb(0x55c8e8),
             {90, 0, 0}, 0.6f);
  Box(b.torso, {0, b.TorsoTop() + 0.02f, 0}, {0.38f, 0.08f, 0.34f}, Rgb(0xffd23a));
  Box(b.torso, {0.12f, b.TorsoTop() - 0.05f, -0.38f}, {0.1f, 0.04f, 0.5f}, Rgb(0xffd23a),
      {-12, 10, 0});  // the scarf streams behind
  GameObject* left = Pistol(b.gripL, kGunmetal);
  GameObject* right = Pistol(b.gripR, kGunmetal);
  // Right before left, in step with the DualShoot clip, whose right arm kicks at 0.05 s and left
  // arm at 0.15 s.
  FinishHero(b, S::DualShoot, {right, left});
  return b.root;
}

// A green visitor with an oversized head, black eyes, glowing antennae and a plasma gun.
GameObject* Alien(GameObject* parent) {
  BodyShape shape;
  // Thin limbs and a narrow torso under a head of 0.56 make the head look even larger.
  shape.torsoWidth = 0.4f;
  shape.torsoHeight = 0.44f;
  shape.legWidth = 0.13f;
  shape.armWidth = 0.11f;
  shape.headSize = 0.56f;
  BodyColors c;
  c.skin = c.hands = Rgb(0x7bd84a);
  c.top = c.sleeves = Rgb(0xc6ccd8);
  c.bottom = Rgb(0x9aa2b2);
  c.shoes = Rgb(0x6a3fb0);
  // The built-in face is switched off because this head gets its own shape and eyes below.
  HeroBody b = BuildHeroBody(parent, shape, c, stances::kPistol, /*withFace=*/false);
  // Everything on the head is placed from this one height, so the skull, eyes and antennae move
  // together.
  const float y = b.HeadCentre() + 0.06f;
  Ball(b.head, {0, y, 0}, {0.52f, 0.64f, 0.5f}, c.skin);
  for (float side : {-1.0f, 1.0f}) {
    Ball(b.head, {side * 0.12f, y + 0.02f, 0.22f}, {0.16f, 0.2f, 0.08f}, kBlack, {0, 0, side * 20});
    // The tilt of -side * 18 spreads the antennae outward. Half of the 0.28 length leaning 18
    // degrees puts the tip near x = 0.173 and y + 0.553, which is where the glowing ball goes.
    // Changing the length or angle means moving the ball too.
    Cylinder(b.head, {side * 0.13f, y + 0.42f, -0.02f}, 0.03f, 0.28f, c.skin, {0, 0, -side * 18});
    Ball(b.head, {side * 0.18f, y + 0.56f, -0.02f}, Vector3(0.09f), Rgb(0xff5af0), {}, 1.6f);
  }
  Box(b.torso, {0, 0.06f, 0}, {0.42f, 0.06f, 0.34f}, Rgb(0x8a4ee0));  // belt
  Box(b.torso, {0, 0.32f, 0.165f}, {0.12f, 0.12f, 0.02f}, Rgb(0x8a4ee0), {}, 0.8f);
  Box(b.gripR, {0, 0.03f, 0.08f}, {0.07f, 0.09f, 0.2f}, Rgb(0x8a4ee0));
  Ball(b.gripR, {0, 0.05f, 0.22f}, Vector3(0.12f), Rgb(0x6affc0), {}, 1.5f);
  // The ball at z = 0.22 has a radius of 0.06, so the socket at 0.28 touches its front.
  GameObject* socket = Node(b.gripR, "Socket", {0, 0.05f, 0.28f});
  FinishHero(b, S::Shoot, {socket});
  return b.root;
}

// A boxer: broad bare shoulders, a red headband, blue trunks and big red gloves.
GameObject* Fighter(GameObject* parent) {
  BodyShape shape;
  shape.torsoWidth = 0.58f;
  shape.torsoDepth = 0.34f;
  shape.armWidth = 0.16f;
  BodyColors c;
  // Giving the torso and sleeves the skin colour is what makes the upper body bare.
  c.skin = c.top = c.sleeves = Rgb(0xc98c5e);
  c.bottom = Rgb(0x2750c8);
  c.shoes = Rgb(0xf0f0f0);
  c.hands = Rgb(0xd6282b);
  HeroBody b = BuildHeroBody(parent, shape, c, stances::kFists);
  Box(b.head, {0, b.HeadCentre() + 0.1f, 0}, {0.47f, 0.07f, 0.45f}, Rgb(0xd6282b));
  Box(b.head, {0.05f, b.HeadCentre() + 0.06f, -0.3f}, {0.06f, 0.05f, 0.22f}, Rgb(0xd6282b),
      {25, 15, 0});                                                                // headband tails
  Box(b.head, {0, b.HeadTop() + 0.02f, 0}, {0.44f, 0.05f, 0.42f}, Rgb(0x2a1a10));  // crop
  // Hung on the hips, so it does not twist with the torso in a punch.
  Box(b.hips, {0, 0.1f, 0}, {0.5f, 0.08f, 0.36f}, kWhite);                         // waistband
  std::vector<GameObject*> sockets;
  // The gloves belong to the hand nodes and follow the fists. Right comes first, as in the Punch
  // clip, and each hand gets a socket of its own.
  for (GameObject* hand : {b.handR, b.handL}) {
    Ball(hand, {0, -0.04f, 0}, {0.26f, 0.28f, 0.28f}, Rgb(0xd6282b));
    sockets.push_back(Node(hand, "Socket", {0, -0.1f, 0}));
  }
  FinishHero(b, S::Punch, sockets);
  return b.root;
}

// A big brown bear: round ears, a pale snout and belly, white claws.
GameObject* Bear(GameObject* parent) {
  BodyShape shape;
  // The scale enlarges the bear on top of its broader parts; short legs keep it squat.
  shape.scale = 1.16f;
  shape.torsoWidth = 0.62f;
  shape.torsoDepth = 0.46f;
  shape.torsoHeight = 0.52f;
  shape.legLength = 0.42f;
  shape.legWidth = 0.22f;
  shape.hipSpacing = 0.15f;
  shape.armWidth = 0.2f;
  shape.armLength = 0.46f;
  shape.headSize = 0.46f;
  shape.roundHead = true;
  const Vector4 fur = Rgb(0x7a4b2a);
  const Vector4 pale = Rgb(0xd8b48a);
  BodyColors c;
  // One fur colour for every part but the feet; the pale snout and belly are laid over it.
  c.skin = c.top = c.sleeves = c.bottom = c.hands = fur;
  c.shoes = Rgb(0x5e3820);
  HeroBody b = BuildHeroBody(parent, shape, c, stances::kClaws);
  for (float side : {-1.0f, 1.0f})
    Ball(b.head, {side * 0.17f, b.HeadTop() - 0.02f, -0.02f}, {0.16f, 0.16f, 0.09f}, fur);
  Box(b.head, {0, b.HeadCentre() - 0.06f, 0.22f}, {0.22f, 0.16f, 0.16f}, pale);
  Ball(b.head, {0, b.HeadCentre() - 0.02f, 0.31f}, {0.09f, 0.07f, 0.06f}, kBlack);
  // The torso is 0.46 deep, so its front is at 0.23 and this thin panel straddles that face,
  // showing 0.01 of its thickness.
  Box(b.torso, {0, 0.24f, 0.23f}, {0.36f, 0.36f, 0.02f}, pale);
  std::vector<GameObject*> sockets;
  for (GameObject* hand : {b.handR, b.handL}) {
    // Three claws per hand at x = -0.06, 0 and 0.06, tilted together by 20 degrees.
    for (float x : {-0.06f, 0.0f, 0.06f})
      Box(hand, {x, -0.13f, 0.05f}, {0.03f, 0.12f, 0.03f}, kWhite, {-20, 0, 0});
    sockets.push_back(Node(hand, "Socket", {0, -0.16f, 0}));
  }
  FinishHero(b, S::Swing, sockets);
  return b.root;
}

// A lab chemist: white coat to the knees, green goggles, wild purple hair, a glowing flask and
// two tanks on the back.
GameObject* Chemist(GameObject* parent) {
  BodyShape shape;
  shape.torsoWidth = 0.46f;
  BodyColors c;
  c.top = c.sleeves = kWhite;
  c.bottom = Rgb(0x3e4a5a);
  c.shoes = Rgb(0x222222);
  HeroBody b = BuildHeroBody(parent, shape, c, stances::kToss);
  // Fixed to the hips and not to the legs, so the legs swing inside the skirt while it stays
  // still.
  Box(b.hips, {0, -0.12f, 0}, {0.52f, 0.34f, 0.36f}, kWhite);  // the coat's skirt
  const Vector4 hair = Rgb(0x8c3cc8);
  // The four offsets are relative to a point 0.08 below the top of the head; each becomes a round
  // tuft of the same size.
  for (Vector3 p : {Vector3(-0.14f, 0.06f, -0.05f), Vector3(0.14f, 0.08f, -0.04f),
                    Vector3(0, 0.1f, -0.1f), Vector3(-0.05f, 0.12f, 0.06f)})
    Ball(b.head, p + Vector3(0, b.HeadTop() - 0.08f, 0), Vector3(0.2f), hair);
  Box(b.head, {0, b.HeadCentre() + 0.06f, 0.01f}, {0.46f, 0.05f, 0.44f}, kBlack);  // strap
  for (float side : {-1.0f, 1.0f})
    Cylinder(b.head, {side * 0.1f, b.HeadCentre() + 0.06f, 0.22f}, 0.14f, 0.06f, Rgb(0x44e05a),
             {90, 0, 0}, 0.9f);
  // At z = -0.22 the two tanks sit behind the torso, one on each side of the spine.
  for (float side : {-1.0f, 1.0f})
    Cylinder(b.torso, {side * 0.1f, 0.28f, -0.22f}, 0.14f, 0.42f, Rgb(0x44e05a), {}, 0.7f);
  // Flask and neck share the grip's axis, and the socket lies between their middles, so a throw
  // starts at the flask itself.
  Cylinder(b.gripR, {0, 0.08f, 0.02f}, 0.12f, 0.14f, Rgb(0x7dff5a), {}, 1.2f);
  Cylinder(b.gripR, {0, 0.18f, 0.02f}, 0.05f, 0.08f, kWhite);
  GameObject* socket = Node(b.gripR, "Socket", {0, 0.12f, 0.04f});
  FinishHero(b, S::Throw, {socket});
  return b.root;
}

// A round white chicken: red comb and wattle, an orange beak and legs, wings for arms and a
// grenade under one of them.
GameObject* Chicken(GameObject* parent) {
  BodyShape shape;
  // Short, very thin legs under a torso almost as deep as it is wide give the round silhouette.
  shape.scale = 0.95f;
  shape.legLength = 0.38f;
  shape.legWidth = 0.07f;
  shape.torsoWidth = 0.62f;
  shape.torsoHeight = 0.56f;
  shape.torsoDepth = 0.6f;
  shape.armWidth = 0.1f;
  shape.armLength = 0.36f;
  shape.headSize = 0.36f;
  shape.roundHead = true;
  BodyColors c;
  c.skin = c.hands = kWhite;
  c.top = c.sleeves = kWhite;
  c.bottom = Rgb(0xf0a020);
  c.shoes = Rgb(0xf0a020);
  HeroBody b = BuildHeroBody(parent, shape, c, stances::kToss);
  // A ball slightly larger than the torso on every axis rounds off its flat faces.
  Ball(b.torso, {0, 0.28f, 0.02f}, {0.66f, 0.62f, 0.66f}, kWhite);              // the round body
  Box(b.torso, {0, 0.36f, -0.34f}, {0.26f, 0.2f, 0.12f}, kWhite, {-35, 0, 0});  // tail
  // The wings hang on the parent of each hand node, so they swing with the whole arm. This depends
  // on the body keeping its hands directly under the posed arm; another node in between would take
  // the wings with it.
  for (GameObject* posed : {b.handL->parent(), b.handR->parent()})
    Box(posed, {0, -0.16f, 0}, {0.06f, 0.34f, 0.24f}, kWhite);  // wings
  const Vector4 red = Rgb(0xe02424);
  // Three small plates along the head's middle line, from back to front, make the comb.
  for (float z : {-0.08f, 0.0f, 0.08f})
    Box(b.head, {0, b.HeadTop() + 0.03f, z}, {0.05f, 0.1f, 0.08f}, red);
  Box(b.head, {0, b.HeadCentre() - 0.02f, 0.22f}, {0.12f, 0.07f, 0.14f}, Rgb(0xf7a21b));
  Box(b.head, {0, b.HeadCentre() - 0.11f, 0.17f}, {0.06f, 0.09f, 0.04f}, red);
  // The grenade sits in the right grip, which the Throw clip swings overhand.
  Ball(b.gripR, {0, 0.06f, 0.06f}, Vector3(0.15f), Rgb(0x4e6b3a));
  Cylinder(b.gripR, {0, 0.15f, 0.06f}, 0.04f, 0.05f, kSteel);
  GameObject* socket = Node(b.gripR, "Socket", {0, 0.08f, 0.1f});
  FinishHero(b, S::Throw, {socket});
  return b.root;
}

// A gunslinger: wide-brimmed hat, red bandana, brown vest over a white shirt, a revolver.
GameObject* Cowboy(GameObject* parent) {
  BodyShape shape;
  BodyColors c;
  // Shirt colour on both torso and sleeves; the vest is laid over the torso only, so the sleeves
  // stay white.
  c.top = Rgb(0xeeeae0);
  c.sleeves = Rgb(0xeeeae0);
  c.bottom = Rgb(0x34507e);
  c.shoes = Rgb(0x5b3a1e);
  HeroBody b = BuildHeroBody(parent, shape, c, stances::kPistol);
  const Vector4 hat = Rgb(0x8a5a2b);
  // The hat is a disc 0.86 across and 0.03 high for the brim, with a narrower, taller cylinder on
  // it for the crown.
  Cylinder(b.head, {0, b.HeadTop() - 0.02f, 0}, 0.86f, 0.03f, hat);
  Cylinder(b.head, {0, b.HeadTop() + 0.08f, 0}, 0.4f, 0.2f, hat);
  Box(b.head, {0, b.HeadTop() + 0.06f, 0}, {0.42f, 0.04f, 0.42f}, Rgb(0x3a2410));  // band
  Box(b.torso, {0, b.TorsoTop() - 0.02f, 0.02f}, {0.36f, 0.1f, 0.3f}, Rgb(0xc42020));
  // Each vest panel is 0.17 wide around x = 0.16, so the inner edges stop at 0.075 and a strip of
  // shirt 0.15 wide shows between them.
  for (float side : {-1.0f, 1.0f})
    Box(b.torso, {side * 0.16f, 0.26f, 0.01f}, {0.17f, 0.46f, 0.34f}, Rgb(0x6b4220));
  Box(b.torso, {0, 0.03f, 0.16f}, {0.14f, 0.08f, 0.03f}, kGold);  // buckle
  Cylinder(b.gripR, {0, 0.05f, 0.06f}, 0.11f, 0.1f, kSteel, {90, 0, 0});
  // The barrel's middle is at 0.18 and it is 0.2 long, so it ends at 0.28, exactly where the
  // socket is placed.
  Cylinder(b.gripR, {0, 0.07f, 0.18f}, 0.045f, 0.2f, kSteel, {90, 0, 0});
  Box(b.gripR, {0, -0.02f, -0.02f}, {0.05f, 0.1f, 0.06f}, kWood);
  GameObject* socket = Node(b.gripR, "Socket", {0, 0.07f, 0.28f});
  FinishHero(b, S::Shoot, {socket});
  return b.root;
}

// A forest archer: green hood and cloak, a quiver of arrows, a tall longbow.
GameObject* Ranger(GameObject* parent) {
  BodyShape shape;
  shape.torsoWidth = 0.46f;
  BodyColors c;
  c.top = c.sleeves = Rgb(0x2f6b34);
  c.bottom = Rgb(0x5a4128);
  c.shoes = Rgb(0x3d2a18);
  HeroBody b = BuildHeroBody(parent, shape, c, stances::kBow);
  const Vector4 hood = Rgb(0x23522a);
  // The hood encloses the whole head, including the face the body was built with. Its front is at
  // z = 0.19, so the face plate at 0.22 and the eyes at 0.245 are drawn again as layers in front
  // of it.
  Box(b.head, {0, b.HeadCentre() + 0.04f, -0.04f}, {0.5f, 0.5f, 0.46f}, hood);
  Box(b.head, {0, b.HeadTop() + 0.06f, -0.2f}, {0.2f, 0.16f, 0.2f}, hood, {-30, 0, 0});  // peak
  Box(b.head, {0, b.HeadCentre(), 0.22f}, {0.36f, 0.34f, 0.04f}, c.skin);  // face in the hood
  for (float side : {-1.0f, 1.0f})
    Box(b.head, {side * 0.08f, b.HeadCentre() + 0.04f, 0.245f}, {0.06f, 0.07f, 0.02f}, c.eyes);
  // The 8 degree tilt lets the cloak hang at an angle to the back instead of lying flat on it.
  Box(b.torso, {0, 0.05f, -0.2f}, {0.5f, 0.8f, 0.06f}, hood, {8, 0, 0});  // cloak
  Cylinder(b.torso, {0.1f, 0.34f, -0.24f}, 0.14f, 0.46f, kLeather, {0, 0, -20});
  // The arrows share the quiver's 20 degree lean, so they appear to stand in it.
  for (float x : {-0.03f, 0.03f})
    Box(b.torso, {0.18f + x, 0.62f, -0.24f}, {0.03f, 0.1f, 0.03f}, Rgb(0xe8e0c0), {0, 0, -20});
  // The bow stands upright in the left hand.
  Box(b.gripL, {0, 0, 0.02f}, {0.05f, 0.5f, 0.05f}, kWood);
  // The upper and lower limbs are mirror images: height and tilt change sign, and both bend back
  // toward the archer.
  Box(b.gripL, {0, 0.42f, -0.06f}, {0.04f, 0.4f, 0.04f}, kWood, {-22, 0, 0});
  Box(b.gripL, {0, -0.42f, -0.06f}, {0.04f, 0.4f, 0.04f}, kWood, {22, 0, 0});
  // With their 22 degree tilt the limb tips come to about y = 0.6 and -0.6 at z = -0.135, so a
  // string 1.18 long at z = -0.13 reaches both. New limb angles need a new string.
  Box(b.gripL, {0, 0, -0.13f}, {0.01f, 1.18f, 0.01f}, kWhite);
  // The socket goes on the left grip, because that hand holds the bow while the right one draws.
  GameObject* socket = Node(b.gripL, "Socket", {0, 0.02f, 0.12f});
  FinishHero(b, S::Bow, {socket});
  return b.root;
}

// A security guard: navy hoodie with the hood up, a hi-visibility vest, a pepper spray.
GameObject* Guard(GameObject* parent) {
  BodyShape shape;
  // A wide, deep torso leaves room for the vest, which is larger than it by 0.02 on both axes.
  shape.torsoWidth = 0.54f;
  shape.torsoDepth = 0.36f;
  BodyColors c;
  c.top = c.sleeves = Rgb(0x1f2d55);
  c.bottom = Rgb(0x1a1a24);
  c.shoes = kBlack;
  HeroBody b = BuildHeroBody(parent, shape, c, stances::kNozzle);
  const Vector4 navy = Rgb(0x1f2d55);
  // As with the archer, the hood hides the built face: its front is at 0.17, the new face plate is
  // centred at 0.21 and the eyes at 0.235.
  Box(b.head, {0, b.HeadCentre() + 0.05f, -0.05f}, {0.52f, 0.5f, 0.44f}, navy);
  Box(b.head, {0, b.HeadCentre(), 0.21f}, {0.38f, 0.36f, 0.04f}, c.skin);
  for (float side : {-1.0f, 1.0f})
    Box(b.head, {side * 0.09f, b.HeadCentre() + 0.05f, 0.235f}, {0.06f, 0.07f, 0.02f}, c.eyes);
  const Vector4 hiVis = Rgb(0xd8f020);
  Box(b.torso, {0, 0.26f, 0}, {0.56f, 0.42f, 0.38f}, hiVis);
  // The bands are 0.02 wider and deeper than the vest, so they stand out 0.01 on each side and do
  // not flicker against its surface.
  for (float y : {0.14f, 0.34f})
    Box(b.torso, {0, y, 0}, {0.58f, 0.05f, 0.4f}, Rgb(0xd8d8d8), {}, 0.4f);
  Box(b.torso, {-0.12f, 0.4f, 0.2f}, {0.08f, 0.08f, 0.02f}, kGold);  // badge
  Cylinder(b.gripR, {0, 0.1f, 0.02f}, 0.09f, 0.22f, Rgb(0xc01818));
  Cylinder(b.gripR, {0, 0.23f, 0.04f}, 0.05f, 0.04f, kBlack);
  // Placed near the nozzle's height and a little ahead of it, so the stream leaves the top of the
  // can.
  GameObject* socket = Node(b.gripR, "Socket", {0, 0.22f, 0.08f});
  FinishHero(b, S::Spray, {socket});
  return b.root;
}

// A court jester: three-pointed hat with bells, white mask, red and yellow motley, a ruff, pins.
GameObject* Jester(GameObject* parent) {
  BodyShape shape;
  shape.torsoWidth = 0.44f;
  shape.legWidth = 0.14f;
  BodyColors c;
  c.skin = kWhite;
  c.top = Rgb(0xd42a3a);
  c.sleeves = Rgb(0xf2c21a);
  c.bottom = Rgb(0x7a2ab0);
  c.shoes = Rgb(0xf2c21a);
  HeroBody b = BuildHeroBody(parent, shape, c, stances::kToss);
  // The torso is 0.44 wide. This box covers x from 0 to 0.23, one half of it, and stands out 0.01
  // at the side, which gives the two-coloured coat.
  Box(b.torso, {0.115f, 0.25f, 0}, {0.23f, 0.5f, 0.34f}, Rgb(0xf2c21a));  // motley half
  Cylinder(b.torso, {0, b.TorsoTop() + 0.01f, 0}, 0.56f, 0.06f, kWhite);  // ruff
  const Vector4 points[] = {Rgb(0xd42a3a), Rgb(0xf2c21a), Rgb(0x7a2ab0)};
  // Index for index with the colours above; the loop reads three entries from both.
  const float angles[] = {-48, 0, 48};
  for (int i = 0; i < 3; ++i) {
    // Each point is modelled upright in a node of its own and the node is tilted, so the capsule
    // and its bell lean together from the top of the head.
    GameObject* point = Node(b.head, "Point", {0, b.HeadTop() - 0.04f, 0}, {0, 0, angles[i]});
    Capsule(point, {0, 0.2f, 0}, 0.14f, 0.42f, points[i]);
    Ball(point, {0, 0.42f, 0}, Vector3(0.1f), kGold, {}, 0.5f);
  }
  Box(b.head, {0, b.HeadCentre() - 0.12f, 0.21f}, {0.16f, 0.04f, 0.02f}, Rgb(0xd42a3a));  // grin
  std::vector<GameObject*> sockets;
  // Both hands hold a pin and each has a socket, right first.
  for (GameObject* grip : {b.gripR, b.gripL}) {
    Capsule(grip, {0, 0.12f, 0.02f}, 0.08f, 0.3f, kWhite);
    Ball(grip, {0, 0.24f, 0.02f}, Vector3(0.1f), Rgb(0xd42a3a));
    sockets.push_back(Node(grip, "Socket", {0, 0.2f, 0.05f}));
  }
  FinishHero(b, S::Throw, sockets);
  return b.root;
}

// A knight in plate: visored helm with a red plume, blue tabard, kite shield and longsword.
GameObject* Knight(GameObject* parent) {
  BodyShape shape;
  // Slightly enlarged and thicker in every limb, for the weight of plate armour.
  shape.scale = 1.05f;
  shape.torsoWidth = 0.56f;
  shape.torsoDepth = 0.36f;
  shape.armWidth = 0.16f;
  shape.legWidth = 0.19f;
  BodyColors c;
  // Steel for skin and hands as well, so no bare part shows.
  c.skin = c.hands = kSteel;
  c.top = c.sleeves = c.bottom = kSteel;
  c.shoes = Rgb(0x6e767f);
  c.eyes = kBlack;
  HeroBody b = BuildHeroBody(parent, shape, c, stances::kBlade, /*withFace=*/false);
  Box(b.head, {0, b.HeadCentre(), 0}, {0.44f, 0.46f, 0.42f}, kSteel);
  // The helm's front face is at z = 0.21; centred at 0.215, the slit shows 0.015 in front of it.
  Box(b.head, {0, b.HeadCentre() + 0.04f, 0.215f}, {0.34f, 0.05f, 0.02f}, kBlack);  // visor slit
  Box(b.head, {0, b.HeadTop() + 0.02f, 0}, {0.08f, 0.08f, 0.38f}, Rgb(0x8a929b));   // crest
  Capsule(b.head, {0, b.HeadTop() + 0.14f, -0.16f}, 0.12f, 0.42f, Rgb(0xd42020), {-60, 0, 0});
  Box(b.torso, {0, 0.2f, 0.18f}, {0.34f, 0.56f, 0.02f}, Rgb(0x2a4ab8));  // tabard
  Box(b.torso, {0, 0.26f, 0.19f}, {0.06f, 0.24f, 0.02f}, kGold);
  for (float side : {-1.0f, 1.0f})
    Ball(b.torso, {side * 0.32f, b.TorsoTop() - 0.04f, 0}, {0.24f, 0.18f, 0.3f}, Rgb(0x8a929b));
  // A kite shield on the left forearm, facing out.
  GameObject* shield = Node(b.gripL, "Shield", {-0.08f, 0.05f, 0.1f}, {0, -70, 0});
  Box(shield, {0, 0, 0}, {0.46f, 0.62f, 0.05f}, Rgb(0x2a4ab8));
  // The plate is 0.05 thick, so its face is at z = 0.025; the gold bars at 0.03 stand out in
  // front.
  Box(shield, {0, 0, 0.03f}, {0.06f, 0.5f, 0.02f}, kGold);
  Box(shield, {0, 0.06f, 0.03f}, {0.36f, 0.06f, 0.02f}, kGold);
  // The blade runs from z = 0.13 to 0.99, beginning at the crossguard.
  Box(b.gripR, {0, 0.02f, 0.56f}, {0.07f, 0.025f, 0.86f}, Rgb(0xdfe6ee));  // blade
  Box(b.gripR, {0, 0.02f, 0.1f}, {0.26f, 0.05f, 0.05f}, kGold);            // crossguard
  Box(b.gripR, {0, 0.02f, -0.02f}, {0.05f, 0.05f, 0.16f}, kLeather);
  // Set partway along the blade and not at its tip, so the swing's effect starts within the sweep.
  GameObject* socket = Node(b.gripR, "Socket", {0, 0.02f, 0.6f});
  FinishHero(b, S::Swing, {socket});
  return b.root;
}

// A ninja in black: masked face with an eye slit, red headband and sash with trailing tails, a
// katana across the back, shuriken in hand.
GameObject* Ninja(GameObject* parent) {
  BodyShape shape;
  shape.torsoWidth = 0.42f;
  shape.legWidth = 0.15f;
  shape.armWidth = 0.12f;
  BodyColors c;
  // One dark colour for skin, clothes and hands makes the mask and suit a single piece.
  c.skin = c.top = c.sleeves = c.bottom = c.hands = Rgb(0x1c1c24);
  c.shoes = Rgb(0x101014);
  HeroBody b = BuildHeroBody(parent, shape, c, stances::kToss, /*withFace=*/false);
  Box(b.head, {0, b.HeadCentre(), 0}, {0.42f, 0.44f, 0.4f}, c.skin);
  // A strip in skin colour over the dark head forms the eye slit, and the black eyes lie in front
  // of it in turn.
  Box(b.head, {0, b.HeadCentre() + 0.05f, 0.2f}, {0.34f, 0.08f, 0.02f}, Rgb(0xe8b48c));
  for (float side : {-1.0f, 1.0f})
    Box(b.head, {side * 0.08f, b.HeadCentre() + 0.05f, 0.215f}, {0.06f, 0.05f, 0.01f}, kBlack);
  const Vector4 red = Rgb(0xd01c2a);
  Box(b.head, {0, b.HeadCentre() + 0.13f, 0}, {0.44f, 0.06f, 0.42f}, red);
  // The mirrored 12 degree yaw makes the two tails part behind the head.
  for (float side : {-1.0f, 1.0f})
    Box(b.head, {side * 0.05f, b.HeadCentre() + 0.1f, -0.32f}, {0.05f, 0.04f, 0.26f}, red,
        {20, side * 12, 0});
  Box(b.torso, {0, 0.05f, 0}, {0.46f, 0.08f, 0.36f}, red);
  Box(b.torso, {0.15f, -0.08f, -0.2f}, {0.06f, 0.22f, 0.04f}, red, {20, 0, 0});
  // The katana on the back, handle over the right shoulder.
  GameObject* sheath = Node(b.torso, "Katana", {0, 0.3f, -0.2f}, {0, 0, 40});
  // Sheath and handle are both centred on the node's Y axis, so its 40 degree tilt keeps them in
  // line.
  Box(sheath, {0, -0.05f, 0}, {0.06f, 0.72f, 0.04f}, Rgb(0x5a1010));
  Box(sheath, {0, 0.4f, 0}, {0.05f, 0.16f, 0.05f}, Rgb(0xe8e0c8));
  GameObject* star = Node(b.gripR, "Shuriken", {0, 0.06f, 0.08f});
  // Two thin bars crossed at 45 and -45 degrees make a star with four points.
  Box(star, {0, 0, 0}, {0.2f, 0.01f, 0.05f}, kSteel, {0, 45, 0});
  Box(star, {0, 0, 0}, {0.2f, 0.01f, 0.05f}, kSteel, {0, -45, 0});
  GameObject* socket = Node(b.gripR, "Socket", {0, 0.06f, 0.12f});
  FinishHero(b, S::Flick, {socket});
  return b.root;
}

// A boxy robot: steel-blue plates, a glowing cyan visor, an antenna with a red light, a flame
// jet arm whose nozzle ring spins with each pulse, and a fuel tank on the back.
GameObject* Robot(GameObject* parent) {
  BodyShape shape;
  shape.scale = 1.05f;
  // Wide, deep parts and a small head give the boxy outline.
  shape.torsoWidth = 0.6f;
  shape.torsoHeight = 0.52f;
  shape.torsoDepth = 0.42f;
  shape.legWidth = 0.21f;
  shape.hipSpacing = 0.14f;
  shape.armWidth = 0.17f;
  shape.headSize = 0.4f;
  const Vector4 plate = Rgb(0x5f7f9e);
  BodyColors c;
  c.top = c.sleeves = c.bottom = plate;
  c.shoes = Rgb(0x39495a);
  c.hands = Rgb(0x39495a);
  HeroBody b = BuildHeroBody(parent, shape, c, stances::kNozzle, /*withFace=*/false);
  Box(b.head, {0, b.HeadCentre(), 0}, {0.46f, 0.38f, 0.4f}, Rgb(0x8aa4bf));
  Box(b.head, {0, b.HeadCentre() + 0.03f, 0.2f}, {0.38f, 0.1f, 0.03f}, Rgb(0x3af0ff), {}, 1.6f);
  // The mast is 0.24 long around a middle 0.12 above the head, so it ends at 0.24, inside the
  // light centred at 0.26.
  Cylinder(b.head, {0.14f, b.HeadTop() + 0.12f, 0}, 0.03f, 0.24f, kGunmetal);
  Ball(b.head, {0.14f, b.HeadTop() + 0.26f, 0}, Vector3(0.08f), Rgb(0xff3030), {}, 1.5f);
  for (float side : {-1.0f, 1.0f})
    Box(b.torso, {side * 0.33f, b.TorsoTop() - 0.02f, 0}, {0.16f, 0.1f, 0.36f}, Rgb(0x39495a));
  Box(b.torso, {0, 0.3f, 0.215f}, {0.2f, 0.14f, 0.02f}, Rgb(0x3af0ff), {}, 0.9f);  // core light
  Cylinder(b.torso, {0, 0.3f, -0.3f}, 0.26f, 0.42f, Rgb(0xe2741c));                // fuel tank
  Cylinder(b.gripR, {0, 0.02f, 0.18f}, 0.13f, 0.36f, kGunmetal, {90, 0, 0});
  // The mount carries the offset from the grip and the ring below it rests at zero, as the
  // mechanical clips expect of the object they move.
  GameObject* ringMount = Node(b.gripR, "NozzleMount", {0, 0.02f, 0.38f});
  GameObject* ring = Node(ringMount, "NozzleRing");
  // Bars turned by 0, 45, 90 and 135 degrees about the forward axis; each passes through the
  // centre, so four bars give eight even spokes.
  for (int i = 0; i < 4; ++i)
    Box(ring, {0, 0, 0}, {0.22f, 0.04f, 0.06f}, Rgb(0xe2741c), {0, 0, float(i) * 45.0f});
  // The presenter's fire handler triggers the animators it finds below the visual, which is how
  // the ring turns with each pulse.
  AddMechanism(ring, MechanicalMotion::Spin);
  // Fixed to the grip and not to the ring, so the spin does not carry it round.
  GameObject* socket = Node(b.gripR, "Socket", {0, 0.02f, 0.44f});
  FinishHero(b, S::Spray, {socket});
  return b.root;
}

// An office worker: charcoal suit, white shirt and red tie, slick black hair, glasses, a
// briefcase and a stapler.
GameObject* Salaryman(GameObject* parent) {
  BodyShape shape;
  shape.torsoWidth = 0.46f;
  BodyColors c;
  c.top = c.sleeves = c.bottom = Rgb(0x3a3d44);
  c.shoes = Rgb(0x14110e);
  HeroBody b = BuildHeroBody(parent, shape, c, stances::kPistol);
  // Shirt and tie are layered by depth: the shirt reaches z = 0.175 and the tie 0.19, so the tie
  // stays on top.
  Box(b.torso, {0, 0.3f, 0.165f}, {0.14f, 0.38f, 0.02f}, kWhite);
  Box(b.torso, {0, 0.28f, 0.18f}, {0.06f, 0.32f, 0.02f}, Rgb(0xc81e28));
  // Two boxes make the hair: a flat cap over the skull and a fringe moved forward to z = 0.2.
  Box(b.head, {0, b.HeadTop() + 0.02f, -0.02f}, {0.46f, 0.08f, 0.46f}, Rgb(0x101010));
  Box(b.head, {0.04f, b.HeadTop() - 0.02f, 0.2f}, {0.38f, 0.06f, 0.08f}, Rgb(0x101010));
  Box(b.head, {0, b.HeadCentre() + 0.04f, 0.215f}, {0.36f, 0.02f, 0.02f}, kBlack);  // glasses
  for (float side : {-1.0f, 1.0f})
    Box(b.head, {side * 0.09f, b.HeadCentre() + 0.04f, 0.22f}, {0.13f, 0.1f, 0.01f}, Rgb(0xbfe6ff),
        {}, 0.5f);
  // The case hangs below the left grip, with its handle at the grip. Only the stapler in the right
  // hand has a socket.
  Box(b.gripL, {0, -0.14f, 0}, {0.1f, 0.28f, 0.38f}, Rgb(0x6b3f1c));  // briefcase
  Box(b.gripL, {0, 0.02f, 0}, {0.03f, 0.05f, 0.12f}, kBlack);
  Box(b.gripR, {0, 0.05f, 0.08f}, {0.08f, 0.09f, 0.26f}, Rgb(0x2a2a30));
  Box(b.gripR, {0, 0.11f, 0.06f}, {0.07f, 0.04f, 0.24f}, kSteel);
  // The stapler's body ends at z = 0.21, just short of the socket.
  GameObject* socket = Node(b.gripR, "Socket", {0, 0.05f, 0.22f});
  FinishHero(b, S::Shoot, {socket});
  return b.root;
}

// A samurai in dark red lacquered armour with gold trim, a horned helmet and a two-handed
// katana.
GameObject* Samurai(GameObject* parent) {
  BodyShape shape;
  shape.torsoWidth = 0.54f;
  shape.torsoDepth = 0.36f;
  // Shared by the body, shoulder plates and skirt, so the armour can be recoloured in one place.
  const Vector4 lacquer = Rgb(0x8c1a1a);
  BodyColors c;
  c.top = c.sleeves = lacquer;
  c.bottom = Rgb(0x2a1a1a);
  c.shoes = kBlack;
  HeroBody b = BuildHeroBody(parent, shape, c, stances::kTwoHanded);
  Ball(b.head, {0, b.HeadTop() - 0.02f, 0}, {0.52f, 0.3f, 0.5f}, Rgb(0x2a1414));
  Box(b.head, {0, b.HeadCentre() - 0.05f, -0.24f}, {0.58f, 0.24f, 0.08f}, Rgb(0x2a1414),
      {20, 0, 0});  // neck guard
  // The horns rise from above the brow and lean outward by 32 degrees; multiplying by side mirrors
  // both position and tilt.
  for (float side : {-1.0f, 1.0f})
    Box(b.head, {side * 0.13f, b.HeadTop() + 0.2f, 0.14f}, {0.05f, 0.34f, 0.03f}, kGold,
        {0, 0, side * -32});
  Ball(b.head, {0, b.HeadTop() + 0.04f, 0.2f}, Vector3(0.1f), kGold);
  for (float side : {-1.0f, 1.0f})
    Box(b.torso, {side * 0.36f, b.TorsoTop() - 0.1f, 0}, {0.2f, 0.26f, 0.38f}, lacquer,
        {0, 0, side * 14});  // shoulder plates
  Box(b.torso, {0, 0.2f, 0.185f}, {0.44f, 0.04f, 0.02f}, kGold);
  Box(b.torso, {0, 0.36f, 0.185f}, {0.44f, 0.04f, 0.02f}, kGold);
  // Hung on the hips like the chemist's coat, so the plates stay level while the legs swing.
  Box(b.hips, {0, -0.12f, 0}, {0.56f, 0.26f, 0.4f}, lacquer);  // skirt plates
  // The pitch of -8 degrees lifts the tip, which is why the socket at z = 0.7 is set at y = 0.08
  // and not at the blade's own 0.05.
  Box(b.gripR, {0, 0.05f, 0.58f}, {0.05f, 0.02f, 0.9f}, Rgb(0xeef2f6), {-8, 0, 0});
  Box(b.gripR, {0, 0.02f, 0.1f}, {0.12f, 0.12f, 0.03f}, kGold);
  Box(b.gripR, {0, 0.01f, -0.04f}, {0.05f, 0.05f, 0.24f}, kBlack);
  GameObject* socket = Node(b.gripR, "Socket", {0, 0.08f, 0.7f});
  FinishHero(b, S::Swing, {socket});
  return b.root;
}

// A marksman in a camouflage hood, balaclava, and the longest rifle of all, with a scope.
GameObject* Sniper(GameObject* parent) {
  BodyShape shape;
  shape.torsoWidth = 0.46f;
  const Vector4 camo = Rgb(0x46553a);
  BodyColors c;
  // Dark skin and hand colours stand for the balaclava and gloves, and the eyes take a skin tone
  // so that they show against it.
  c.skin = Rgb(0x2b2f2a);
  c.top = c.sleeves = camo;
  c.bottom = Rgb(0x5b5138);
  c.shoes = Rgb(0x2a241a);
  c.hands = Rgb(0x2b2f2a);
  c.eyes = Rgb(0xe8b48c);
  HeroBody b = BuildHeroBody(parent, shape, c, stances::kRifle);
  Box(b.head, {0, b.HeadCentre() + 0.06f, -0.06f}, {0.5f, 0.46f, 0.4f}, camo);
  // Loose patches in a second colour break up the outline. The torso ones use fixed points, while
  // those on the head below follow HeadTop().
  for (Vector3 p :
       {Vector3(-0.2f, 0.5f, 0.05f), Vector3(0.18f, 0.46f, -0.1f), Vector3(0.0f, 0.16f, -0.18f)})
    Box(b.torso, p, {0.16f, 0.12f, 0.06f}, Rgb(0x6b5a36));
  for (Vector3 p : {Vector3(-0.1f, b.HeadTop(), 0.0f), Vector3(0.14f, b.HeadTop() - 0.04f, -0.14f)})
    Box(b.head, p, {0.14f, 0.08f, 0.14f}, Rgb(0x6b5a36));
  // At 1.05 the barrel's middle lies at z = 0.819 and the socket at 0.945. The bipod at 0.82 is
  // matched to that barrel by hand, so a new length means moving it.
  GameObject* socket = Rifle(b.gripR, Rgb(0x2e3a26), 1.05f);
  Cylinder(b.gripR, {0, 0.13f, 0.28f}, 0.07f, 0.3f, kBlack, {90, 0, 0});        // scope
  Box(b.gripR, {0, -0.1f, 0.82f}, {0.16f, 0.12f, 0.02f}, kBlack, {-30, 0, 0});  // bipod
  FinishHero(b, S::Shoot, {socket});
  return b.root;
}

// A modern soldier in desert camouflage: rounded helmet, plate vest, assault rifle and a rocket
// pod on the back.
GameObject* Soldier(GameObject* parent) {
  BodyShape shape;
  shape.torsoWidth = 0.54f;
  shape.torsoDepth = 0.36f;
  const Vector4 desert = Rgb(0xb89b68);
  BodyColors c;
  c.top = c.sleeves = desert;
  c.bottom = Rgb(0x9a8058);
  c.shoes = Rgb(0x4a3a26);
  HeroBody b = BuildHeroBody(parent, shape, c, stances::kRifle);
  // Wider than the head on both axes, so the helmet overhangs it all round.
  Ball(b.head, {0, b.HeadTop() - 0.04f, 0}, {0.54f, 0.32f, 0.54f}, Rgb(0x8a7650));
  Box(b.head, {0, b.HeadCentre() + 0.1f, 0.23f}, {0.3f, 0.07f, 0.04f}, Rgb(0x3a3a3a));
  // The vest is a shell around the torso: 0.56 by 0.4 against 0.54 by 0.36.
  Box(b.torso, {0, 0.28f, 0.02f}, {0.56f, 0.4f, 0.4f}, Rgb(0x6e6046));  // vest
  // The rocket pod: four tubes pointing up and back.
  GameObject* pod = Node(b.torso, "RocketPod", {0, 0.36f, -0.3f}, {-20, 0, 0});
  Box(pod, {0, 0, 0}, {0.42f, 0.34f, 0.24f}, Rgb(0x4e5a3a));
  // Two by two tubes. The pod's top is at 0.17 and each tube spans 0.14 to 0.26, so the ends stick
  // out.
  for (float x : {-0.1f, 0.1f})
    for (float z : {-0.05f, 0.06f})
      Cylinder(pod, {x, 0.2f, z}, 0.1f, 0.12f, Rgb(0xc83020), {}, 0.3f);
  // Between the recruit's and the sniper's guns in length; the socket comes to z = 0.63.
  GameObject* socket = Rifle(b.gripR, Rgb(0x2a2a2a), 0.7f);
  FinishHero(b, S::Shoot, {socket});
  return b.root;
}

// An astronaut in a bulky white suit: a big round helmet with a gold visor, a life-support
// pack, orange patches and a gas canister.
GameObject* Astronaut(GameObject* parent) {
  BodyShape shape;
  // Thick limbs and a deep torso give the bulk of the suit, and wider hips keep the thick legs
  // apart.
  shape.scale = 1.06f;
  shape.torsoWidth = 0.58f;
  shape.torsoDepth = 0.42f;
  shape.legWidth = 0.21f;
  shape.hipSpacing = 0.14f;
  shape.armWidth = 0.18f;
  shape.headSize = 0.5f;
  shape.roundHead = true;
  BodyColors c;
  c.skin = kWhite;
  c.top = c.sleeves = c.bottom = kWhite;
  c.shoes = Rgb(0xa0a6ae);
  c.hands = Rgb(0xa0a6ae);
  HeroBody b = BuildHeroBody(parent, shape, c, stances::kToss, /*withFace=*/false);
  Ball(b.head, {0, b.HeadCentre(), 0}, Vector3(0.56f), kWhite);
  // The helmet's front is at z = 0.28 and the visor's at 0.3. The visor is a smaller ball inside
  // it, so only its front cap breaks through as a curved window.
  Ball(b.head, {0, b.HeadCentre() + 0.02f, 0.1f}, {0.42f, 0.32f, 0.4f}, Rgb(0xf2b21a), {}, 0.8f);
  Box(b.torso, {0, 0.28f, -0.3f}, {0.5f, 0.5f, 0.2f}, Rgb(0xd8dce2));  // life support
  Box(b.torso, {0, 0.34f, 0.215f}, {0.22f, 0.14f, 0.02f}, Rgb(0x2a6ad8), {}, 0.4f);
  Box(b.torso, {-0.16f, 0.14f, 0.215f}, {0.1f, 0.08f, 0.02f}, Rgb(0xf06a1a));
  // The bands belong to the legs and swing with them. At 0.23 against a leg width of 0.21 they
  // stand out 0.01 on each side.
  for (GameObject* leg : {b.legL, b.legR})
    Box(leg, {0, -0.22f, 0}, {0.23f, 0.06f, 0.23f}, Rgb(0xf06a1a));
  Cylinder(b.gripR, {0, 0.1f, 0.04f}, 0.14f, 0.26f, Rgb(0xb8c0c8));
  Box(b.gripR, {0, 0.1f, 0.04f}, {0.15f, 0.05f, 0.15f}, Rgb(0xf06a1a));
  // The socket sits near the upper part of the canister and slightly in front of it.
  GameObject* socket = Node(b.gripR, "Socket", {0, 0.16f, 0.08f});
  FinishHero(b, S::Throw, {socket});
  return b.root;
}

// A wasteland raider: red mohawk, goggles, spiked shoulder pads, a torn leather jacket and a
// double-barrelled scattergun.
GameObject* Raider(GameObject* parent) {
  BodyShape shape;
  shape.torsoWidth = 0.54f;
  BodyColors c;
  c.skin = Rgb(0xd0a07a);
  c.top = c.sleeves = Rgb(0x5a3a22);
  c.bottom = Rgb(0x3a3430);
  c.shoes = Rgb(0x2a2020);
  HeroBody b = BuildHeroBody(parent, shape, c, stances::kRifle);
  // Five tufts from z = 0.18 down to -0.18 in steps of 0.09, along the middle of the head.
  for (int i = 0; i < 5; ++i)
    Box(b.head, {0, b.HeadTop() + 0.06f, 0.18f - float(i) * 0.09f}, {0.07f, 0.16f, 0.07f},
        Rgb(0xe01818));
  Box(b.head, {0, b.HeadCentre() + 0.06f, 0.01f}, {0.46f, 0.05f, 0.44f}, kBlack);
  for (float side : {-1.0f, 1.0f}) {
    Cylinder(b.head, {side * 0.1f, b.HeadCentre() + 0.06f, 0.22f}, 0.13f, 0.06f, Rgb(0xf0a020),
             {90, 0, 0}, 0.7f);
    // A node per shoulder lets the pad and its two spikes be placed around their own centre; the
    // spikes lean outward by 20 degrees.
    GameObject* pad = Node(b.torso, "Pad", {side * 0.32f, b.TorsoTop(), 0});
    Ball(pad, {0, 0, 0}, {0.26f, 0.16f, 0.3f}, Rgb(0x2e2a28));
    for (float z : {-0.08f, 0.08f})
      Cylinder(pad, {side * 0.04f, 0.1f, z}, 0.04f, 0.12f, kSteel, {0, 0, -side * 20});
  }
  Box(b.torso, {0, 0.2f, 0.17f}, {0.22f, 0.2f, 0.02f}, Rgb(0x8a8a8a));  // scrap plate
  // Barrels 0.05 thick at x = -0.025 and 0.025 touch along the middle. They end at z = 0.61, and
  // the single socket between them at 0.62 serves both.
  for (float x : {-0.025f, 0.025f})
    Cylinder(b.gripR, {x, 0.05f, 0.36f}, 0.05f, 0.5f, kGunmetal, {90, 0, 0});
  Box(b.gripR, {0, 0.0f, 0.04f}, {0.08f, 0.1f, 0.24f}, kWood);
  GameObject* socket = Node(b.gripR, "Socket", {0, 0.05f, 0.62f});
  // The scattergun uses the Spray style, so the arms shake three times per attack instead of
  // giving one recoil.
  FinishHero(b, S::Spray, {socket});
  return b.root;
}

// An old campaigner: grey beard, a red beret, an eye patch, a long olive coat with medals and
// a hand cannon whose barrel slides back with every shot.
GameObject* Veteran(GameObject* parent) {
  BodyShape shape;
  shape.torsoWidth = 0.56f;
  shape.torsoDepth = 0.36f;
  const Vector4 coat = Rgb(0x555b3e);
  BodyColors c;
  c.skin = Rgb(0xd8a888);
  c.top = c.sleeves = coat;
  c.bottom = Rgb(0x3e422e);
  c.shoes = Rgb(0x201a14);
  HeroBody b = BuildHeroBody(parent, shape, c, stances::kPistol);
  Cylinder(b.head, {-0.04f, b.HeadTop() + 0.02f, -0.02f}, 0.5f, 0.08f, Rgb(0x8c1c24), {0, 0, 10});
  // Covers the lower face; the patch and its strap lie higher and further forward, so the beard
  // does not hide them.
  Box(b.head, {0, b.HeadCentre() - 0.12f, 0.2f}, {0.4f, 0.2f, 0.08f}, Rgb(0xbdbdbd));  // beard
  Box(b.head, {-0.09f, b.HeadCentre() + 0.06f, 0.215f}, {0.1f, 0.1f, 0.02f}, kBlack);  // patch
  Box(b.head, {0, b.HeadCentre() + 0.1f, 0.215f}, {0.42f, 0.02f, 0.02f}, kBlack);
  // Joined to the hips, so the tails move with the body and not with either leg.
  Box(b.hips, {0, -0.16f, 0}, {0.54f, 0.4f, 0.38f}, coat);  // coat tails
  for (float x : {-0.18f, -0.1f}) Box(b.torso, {x, 0.36f, 0.185f}, {0.06f, 0.08f, 0.02f}, kGold);
  Box(b.gripR, {0, 0.0f, 0.02f}, {0.08f, 0.14f, 0.1f}, kWood);
  // The recoil clip keys the barrel's own position from zero, so the offset from the grip has to
  // be on this parent. Put on the barrel, it would be overwritten and the barrel would jump to the
  // grip.
  GameObject* mount = Node(b.gripR, "BarrelMount", {0, 0.08f, 0.2f});
  GameObject* barrel = Node(mount, "Barrel");
  Cylinder(barrel, {0, 0, 0}, 0.13f, 0.42f, kGunmetal, {90, 0, 0});
  Cylinder(barrel, {0, 0, 0.2f}, 0.16f, 0.06f, kBlack, {90, 0, 0});
  AddMechanism(barrel, MechanicalMotion::Recoil);
  // The muzzle ring's front is at z = 0.43 and the socket just beyond it. Being on the grip, it
  // stays put while the barrel slides.
  GameObject* socket = Node(b.gripR, "Socket", {0, 0.08f, 0.44f});
  FinishHero(b, S::Shoot, {socket});
  return b.root;
}

}  // namespace

// ---------------------------------------------------------------------------- tanks

namespace {

// The tank builders fill this by position, so the order of the fields is fixed: hull, trim and
// turret colours, then barrel length, barrel width, number of barrels and turret width. A new
// field belongs at the end.
struct TankLook {
  Vector4 hull;
  Vector4 trim;
  Vector4 turret;
  float barrelLength = 1.1f;
  float barrelWidth = 0.16f;
  int barrels = 1;
  float turretWidth = 0.95f;
};

// Hull 1.8 by 2.4 metres (the loadouts' box collider), tracks along both sides, a turret on
// top whose barrel ends in the muzzle. Returns the turret for the tank's own details.
GameObject* TankBody(GameObject* parent, const TankLook& look, GameObject** rootOut,
                     GameObject** muzzleOut) {
  // Both out-pointers are written without a check and must not be null.
  GameObject* root = GameObject::Create("Rig", parent);
  GameObject* hull = Node(root, "Hull");
  Box(hull, {0, 0.52f, 0}, {1.5f, 0.5f, 2.3f}, look.hull);
  Box(hull, {0, 0.82f, -0.2f}, {1.2f, 0.16f, 1.5f}, look.trim);
  Box(hull, {0, 0.6f, 1.18f}, {1.3f, 0.3f, 0.12f}, look.trim, {20, 0, 0});
  for (float side : {-1.0f, 1.0f}) {
    // A track is 0.5 high around y = 0.3, so its underside is 0.05 above the rig's origin.
    Box(hull, {side * 0.8f, 0.3f, 0}, {0.3f, 0.5f, 2.44f}, Rgb(0x26282c));
    // Three wheels per side; the turn about Z makes the flat cylinders face outward.
    for (float z : {-0.8f, 0.0f, 0.8f})
      Cylinder(hull, {side * 0.96f, 0.3f, z}, 0.36f, 0.04f, kGunmetal, {0, 0, 90});
  }
  GameObject* turret = Node(root, "Turret", {0, 0.92f, 0});
  Box(turret, {0, 0.2f, -0.05f}, {look.turretWidth, 0.38f, 1.05f}, look.turret);
  Cylinder(turret, {0, 0.42f, -0.25f}, 0.34f, 0.1f, look.trim);  // hatch
  GameObject* muzzle = nullptr;
  for (int i = 0; i < look.barrels; ++i) {
    // Two barrels go to x = -0.13 and 0.13, a single one to the middle. The formula centres
    // exactly two; a third would land at 0.39.
    const float x = look.barrels == 1 ? 0.0f : (float(i) - 0.5f) * 0.26f;
    // A barrel starts at z = 0.45 whatever its length, because its middle is moved out by half of
    // it. At 1.1 it runs from 0.45 to 1.55, where the thicker end ring sits.
    Cylinder(turret, {x, 0.2f, 0.45f + look.barrelLength * 0.5f}, look.barrelWidth,
             look.barrelLength, kGunmetal, {90, 0, 0});
    Cylinder(turret, {x, 0.2f, 0.45f + look.barrelLength}, look.barrelWidth * 1.35f, 0.12f, kBlack,
             {90, 0, 0});
  }
  // One muzzle on the middle line serves one barrel or two. At a length of 1.1 it lies at z =
  // 1.62, just clear of the end ring, which reaches 1.61. As a child of the turret it turns with
  // the aim.
  muzzle = Node(turret, "Muzzle", {0, 0.2f, 0.52f + look.barrelLength});
  root->AddComponent<tanks::TankVisualRig>(turret, muzzle);
  *rootOut = root;
  *muzzleOut = muzzle;
  return turret;
}

// The heavy tank: dark green, broad turret, one thick long gun.
GameObject* TankHeavy(GameObject* parent) {
  GameObject *root, *muzzle;
  GameObject* turret = TankBody(
      parent, {Rgb(0x3d5a2e), Rgb(0x2e4422), Rgb(0x4a6a36), 1.3f, 0.24f, 1, 1.1f}, &root, &muzzle);
  // Added to the turret, so the bustle turns with the gun; at z = -0.7 it lengthens the turret to
  // the rear.
  Box(turret, {0, 0.2f, -0.7f}, {0.9f, 0.3f, 0.3f}, Rgb(0x2e4422));  // bustle
  return root;
}

// The artillery tank: sand coloured, a long thin gun and a rocket rack on the turret.
GameObject* TankArtillery(GameObject* parent) {
  GameObject *root, *muzzle;
  GameObject* turret = TankBody(
      parent, {Rgb(0xc2a46a), Rgb(0x9a7f4e), Rgb(0xd0b47a), 1.6f, 0.14f, 1, 0.9f}, &root, &muzzle);
  // The rack is tilted as a whole, so its front points up by 15 degrees and the tubes can be laid
  // out square to it.
  GameObject* rack = Node(turret, "RocketRack", {0.62f, 0.36f, -0.2f}, {-15, 0, 0});
  Box(rack, {0, 0, 0}, {0.32f, 0.3f, 0.7f}, Rgb(0x6a5a3a));
  // Four tubes in a two by two grid, laid along the rack's forward axis and showing at its front.
  for (float x : {-0.07f, 0.07f})
    for (float y : {-0.07f, 0.07f})
      Cylinder(rack, {x, y, 0.3f}, 0.1f, 0.14f, Rgb(0xd02a1a), {90, 0, 0}, 0.3f);
  return root;
}

// The striker: red and low, a small turret with twin quick guns.
GameObject* TankStriker(GameObject* parent) {
  GameObject *root, *muzzle;
  // The two barrels are 0.26 apart and their end rings about 0.15 wide, so the rings do not touch.
  GameObject* turret = TankBody(
      parent, {Rgb(0xb02a22), Rgb(0x7a1a16), Rgb(0xd0402e), 0.9f, 0.11f, 2, 0.8f}, &root, &muzzle);
  Box(turret, {0, 0.44f, -0.3f}, {0.7f, 0.05f, 0.3f}, kBlack, {10, 0, 0});  // spoiler
  return root;
}

// The guardian: blue, with a broad shield plate before the turret.
GameObject* TankGuardian(GameObject* parent) {
  GameObject *root, *muzzle;
  GameObject* turret = TankBody(
      parent, {Rgb(0x2a4a8a), Rgb(0x1c3466), Rgb(0x3a62b0), 1.0f, 0.16f, 1, 1.0f}, &root, &muzzle);
  // The plate stands across the barrel, which passes through it and ends well ahead, with the
  // muzzle at z = 1.52.
  Box(turret, {0, 0.22f, 0.62f}, {1.5f, 0.62f, 0.1f}, Rgb(0x8ab4ff), {-10, 0, 0}, 0.25f);
  return root;
}

// The bastion: grey and blocky, armour skirts and a short thick mortar.
GameObject* TankBastion(GameObject* parent) {
  GameObject *root, *muzzle;
  // The length of 0.7 with a width of 0.34 makes the stubby mortar and brings the muzzle back to z
  // = 1.22.
  GameObject* turret = TankBody(
      parent, {Rgb(0x6a6e74), Rgb(0x4a4e54), Rgb(0x80848a), 0.7f, 0.34f, 1, 1.2f}, &root, &muzzle);
  // TankBody hands back only root and turret, so the hull is looked up by the name it was given
  // there. The result is used at once, so renaming that node means changing this line as well.
  GameObject* hull = root->transform().Find("Hull")->gameObject();
  for (float side : {-1.0f, 1.0f})
    Box(hull, {side * 0.98f, 0.42f, 0}, {0.08f, 0.46f, 2.3f}, Rgb(0x4a4e54));
  for (float x : {-0.45f, 0.45f})
    Box(turret, {x, 0.48f, -0.3f}, {0.18f, 0.18f, 0.18f}, Rgb(0x4a4e54));
  return root;
}

}  // namespace

// Each entry holds an identifier, a template path and the attack style. The identifier and path
// can differ from the builder's name: "hoodie" is built by Guard and "spaceman" by Astronaut. The
// list is created on the first call and never destroyed, so references to it stay valid until the
// program ends.
const std::vector<HeroRigInfo>& HeroRigs() {
  static const auto* rigs = new std::vector<HeroRigInfo>{
      {"recruit", "Brasswold/Rigs/Recruit", S::Shoot},
      {"scout", "Brasswold/Rigs/Scout", S::DualShoot},
      {"alien", "Brasswold/Rigs/Alien", S::Shoot},
      {"fighter", "Brasswold/Rigs/Fighter", S::Punch},
      {"bear", "Brasswold/Rigs/Bear", S::Swing},
      {"chemist", "Brasswold/Rigs/Chemist", S::Throw},
      {"chicken", "Brasswold/Rigs/Chicken", S::Throw},
      {"cowboy", "Brasswold/Rigs/Cowboy", S::Shoot},
      {"ranger", "Brasswold/Rigs/Ranger", S::Bow},
      {"hoodie", "Brasswold/Rigs/Hoodie", S::Spray},
      {"jester", "Brasswold/Rigs/Jester", S::Throw},
      {"knight", "Brasswold/Rigs/Knight", S::Swing},
      {"ninja", "Brasswold/Rigs/Ninja", S::Flick},
      {"robot", "Brasswold/Rigs/Robot", S::Spray},
      {"salaryman", "Brasswold/Rigs/Salaryman", S::Shoot},
      {"samurai", "Brasswold/Rigs/Samurai", S::Swing},
      {"sniper", "Brasswold/Rigs/Sniper", S::Shoot},
      {"soldier", "Brasswold/Rigs/Soldier", S::Shoot},
      {"spaceman", "Brasswold/Rigs/Spaceman", S::Throw},
      {"raider", "Brasswold/Rigs/Raider", S::Spray},
      {"veteran", "Brasswold/Rigs/Veteran", S::Shoot},
  };
  return *rigs;
}

// Kept apart from the hero list because tanks have no attack style or identifier here. The same
// paths are written again in RegisterHeroRigs, and both places have to change together.
const std::vector<std::string>& TankRigPaths() {
  static const auto* paths = new std::vector<std::string>{
      "Brasswold/Rigs/TankHeavy", "Brasswold/Rigs/TankArtillery", "Brasswold/Rigs/TankStriker",
      "Brasswold/Rigs/TankGuardian", "Brasswold/Rigs/TankBastion"};
  return *paths;
}

// Has to run before the paths listed above are used as templates. It only stores the builders; no
// rig is made until a template is called for.
void RegisterHeroRigs() {
  // A new rig needs a line here as well as an entry in HeroRigs() or TankRigPaths(). Every builder
  // takes the parent object and returns the root it made, which lets heroes and tanks share one
  // table.
  const std::pair<const char*, Builder> builders[] = {
      {"Brasswold/Rigs/Recruit", Recruit},
      {"Brasswold/Rigs/Scout", Scout},
      {"Brasswold/Rigs/Alien", Alien},
      {"Brasswold/Rigs/Fighter", Fighter},
      {"Brasswold/Rigs/Bear", Bear},
      {"Brasswold/Rigs/Chemist", Chemist},
      {"Brasswold/Rigs/Chicken", Chicken},
      {"Brasswold/Rigs/Cowboy", Cowboy},
      {"Brasswold/Rigs/Ranger", Ranger},
      {"Brasswold/Rigs/Hoodie", Guard},
      {"Brasswold/Rigs/Jester", Jester},
      {"Brasswold/Rigs/Knight", Knight},
      {"Brasswold/Rigs/Ninja", Ninja},
      {"Brasswold/Rigs/Robot", Robot},
      {"Brasswold/Rigs/Salaryman", Salaryman},
      {"Brasswold/Rigs/Samurai", Samurai},
      {"Brasswold/Rigs/Sniper", Sniper},
      {"Brasswold/Rigs/Soldier", Soldier},
      {"Brasswold/Rigs/Spaceman", Astronaut},
      {"Brasswold/Rigs/Raider", Raider},
      {"Brasswold/Rigs/Veteran", Veteran},
      {"Brasswold/Rigs/TankHeavy", TankHeavy},
      {"Brasswold/Rigs/TankArtillery", TankArtillery},
      {"Brasswold/Rigs/TankStriker", TankStriker},
      {"Brasswold/Rigs/TankGuardian", TankGuardian},
      {"Brasswold/Rigs/TankBastion", TankBastion},
  };
  for (const auto& [path, builder] : builders) engine::core::Templates::Register(path, builder);
}

}  // namespace brasswold::hero_animation::rigs
