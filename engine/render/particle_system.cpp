/*
 * Moves CPU particles through their lives and turns them, or billboards handed in directly, into
 * instance lists for drawing. Each Update passes scaled frame time to Simulate, which spends the
 * start delay, emits through EmitOne, then moves, ages and removes particles. When a frame is
 * drawn, PrepareGeometry reads the particles, applies scale and lifetime modules, and hands out a
 * pointer to a list the renderer owns, sorted far to near if asked. The sort keeps its order list
 * between calls, so each renderer needs its own. Two flags drive the life cycle: playing_ lets
 * time advance, emitting_ lets new particles appear.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/math/vector_math.h"
#include "engine/render/camera.h"

namespace engine::render {

namespace {
uint32_t nextSeed = 0x9e3779b9u;
constexpr float kGravity = 9.81f;

// Clamping comes first because converting an out-of-range float to uint8_t is undefined. Adding
// 0.5 makes the truncating cast round to nearest: 0.5 becomes 127.5 + 0.5 = 128.
glm::u8vec4 ToBytes(Vector4 c) {
  Vector4 v = glm::clamp(c, Vector4(0), Vector4(1)) * 255.0f + 0.5f;
  return glm::u8vec4(uint8_t(v.r), uint8_t(v.g), uint8_t(v.b), uint8_t(v.a));
}
}  // namespace

void ParticleSystem::AddRequired(engine::core::GameObject& g) {
  if (!g.GetComponent<ParticleSystemRenderer>()) g.AddComponent<ParticleSystemRenderer>();
}

ParticleSystem::ParticleSystem() : rng_(nextSeed) {
  // Steps the shared seed so the next system built starts from a different value; the unsigned
  // arithmetic wraps by design.
  nextSeed = nextSeed * 1664525u + 1013904223u;
  // Zero is a fixed point of xorshift: the generator would return 0 forever.
  if (rng_ == 0) rng_ = 1;
}

float ParticleSystem::Random01() {
  // xorshift32: quick, and each system has its own stream.
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  // Keeps the top 24 bits, which a float holds exactly, and divides by 2^24, so the result is at
  // least 0 and strictly below 1.
  return float(rng_ >> 8) * (1.0f / 16777216.0f);
}

template <class F>
void ParticleSystem::ForEach(bool withChildren, F&& f) {
  if (!withChildren) {
    f(*this);
    return;
  }
  core::detail::ScratchList<ParticleSystem*> list;
  std::vector<ParticleSystem*>& systems = *list;
  gameObject()->GetComponentsInChildren(systems, false);
  // The search leaves out inactive objects, so a system on an inactive object would miss itself;
  // it is put in front to make sure the call reaches it.
  if (std::find(systems.begin(), systems.end(), this) == systems.end())
    systems.insert(systems.begin(), this);
  for (ParticleSystem* s : systems) f(*s);
}

template <class F>
bool ParticleSystem::AnyOf(bool withChildren, F&& f) const {
  if (f(*this)) return true;
  if (!withChildren) return false;
  core::detail::ScratchList<ParticleSystem*> list;
  std::vector<ParticleSystem*>& systems = *list;
  gameObject()->GetComponentsInChildren(systems, false);
  for (ParticleSystem* s : systems)
    if (s != this && f(*s)) return true;
  return false;
}

void ParticleSystem::Play(bool withChildren) {
  ForEach(withChildren, [](ParticleSystem& s) {
    // A system that has stopped emitting but still holds particles passes this test and restarts
    // its cycle, keeping those particles.
    if (s.playing_ && s.emitting_) return;
    s.playing_ = true;
    s.emitting_ = true;
    s.time_ = 0;
    s.delayLeft_ = std::max(s.main.startDelay, 0.0f);
    s.emitAccumulator_ = 0;
  });
}

void ParticleSystem::Stop(bool withChildren, StopBehavior behavior) {
  ForEach(withChildren, [behavior](ParticleSystem& s) {
    s.emitting_ = false;
    if (behavior == StopBehavior::StopEmittingAndClear) s.particles_.clear();
    // With particles left, playing_ stays true so that Simulate can age them; it clears the flag
    // itself once the last one dies.
    if (s.particles_.empty()) s.playing_ = false;
  });
}

void ParticleSystem::Clear(bool withChildren) {
  ForEach(withChildren, [](ParticleSystem& s) {
    s.particles_.clear();
    if (!s.emitting_) s.playing_ = false;
  });
}

bool ParticleSystem::IsAlive(bool withChildren) const {
  return AnyOf(withChildren, [](const ParticleSystem& s) {
    return s.playing_ && (s.emitting_ || !s.particles_.empty());
  });
}

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count; ++i) EmitOne();
  // Simulate ignores a system that is not playing, so emitted particles would hang still without
  // this. emitting_ is left alone, so a stopped system only plays these particles out.
  if (!particles_.empty()) playing_ = true;
}

void ParticleSystem::SetParticles(std::span<const Particle> particles) {
  // A negative maxParticles counts as 0, since the cast to size_t would otherwise turn it into a
  // huge limit.
  size_t n = std::min(particles.size(), size_t(std::max(main.maxParticles, 0)));
  particles_.assign(particles.begin(), particles.begin() + std::ptrdiff_t(n));
}

float ParticleSystem::ScaleFactor() const {
  Vector3 s = main.scalingMode == ScalingMode::Hierarchy ? transform().lossyScale()
                                                         : transform().localScale();
  // Reduces a possibly uneven scale to one number, the mean of the absolute axes: (1, 2, -3) gives
  // 2. Mirroring therefore never makes a size negative.
  return (std::abs(s.x) + std::abs(s.y) + std::abs(s.z)) / 3.0f;
}

void ParticleSystem::EmitOne() {
  // At the cap the request is dropped, not queued.
  if (int(particles_.size()) >= main.maxParticles) return;
  Vector3 pos(0), dir(0, 0, 1);
  auto randomDirection = [&] {
    // A uniform z with a uniform angle around it spreads directions evenly over the sphere; two
    // uniform angles would crowd the poles.
    float z = Random01() * 2.0f - 1.0f;
    float a = Random01() * 2.0f * math::kPi;
    float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return Vector3(r * std::cos(a), r * std::sin(a), z);
  };
  if (shape.enabled) {
    switch (shape.shape) {
      case EmitterShape::Sphere:
      case EmitterShape::Hemisphere: {
        dir = randomDirection();
        if (shape.shape == EmitterShape::Hemisphere) dir.z = std::abs(dir.z);
        // The cube root fills the volume evenly. Half the radius encloses only an eighth of the
        // volume, so a plain random radius would bunch particles at the centre.
        pos = dir * shape.radius * std::cbrt(Random01());
        break;
      }
      case EmitterShape::Cone: {
        // The square root does the same for a disc, whose area grows with the square of the
        // radius.
        float r = std::sqrt(Random01());
        float a = Random01() * 2.0f * math::kPi;
        Vector2 d(std::cos(a) * r, std::sin(a) * r);
        pos = Vector3(d * shape.radius, 0);
        // The tilt grows from the axis to the rim: with angle 25, a particle at the rim leaves at
        // 25 degrees, one halfway out at about 13. The clamp stays below 90, where the tangent
        // blows up.
        float spread = std::tan(std::clamp(shape.angle, 0.0f, 89.0f) * math::kDeg2Rad);
        dir = math::Normalized(Vector3(d * spread, 1.0f));
        break;
      }
      case EmitterShape::Box:
        pos = (Vector3(Random01(), Random01(), Random01()) - 0.5f) * shape.boxSize;
        dir = Vector3(0, 0, 1);
        break;
      case EmitterShape::Circle: {
        float a = Random01() * 2.0f * math::kPi;
        dir = Vector3(std::cos(a), std::sin(a), 0);
        pos = dir * shape.radius * std::sqrt(Random01());
        break;
      }
      case EmitterShape::Point:
        dir = randomDirection();
        break;
    }
  }
  Particle p;
  float speed = Draw(main.startSpeed);
  if (main.simulationSpace == SimulationSpace::World) {
    // In world space the transform is applied once, at birth, so later movement of the object
    // leaves the particle behind. The direction is normalized after the matrix so that scale
    // enters the speed only through ScaleFactor.
    const Matrix4x4& m = transform().localToWorldMatrix();
    p.position = math::TransformPoint(m, pos);
    p.velocity = math::Normalized(math::TransformVector(m, dir)) * speed * ScaleFactor();
  } else {
    p.position = pos;
    p.velocity = dir * speed;
  }
  // CurrentSize and CurrentColor divide by startLifetime, so it must stay above zero.
  p.startLifetime = std::max(Draw(main.startLifetime), 1e-4f);
  p.remainingLifetime = p.startLifetime;
  p.startSize = Draw(main.startSize);
  p.rotation = Draw(main.startRotation);
  p.angularVelocity = Draw(main.angularVelocity);
  // Only the alpha of startColor2 switches this on; its default of -1 means a single colour. One
  // random number blends all channels, so the result lies on the line between the two colours.
  bool twoColors = main.startColor2.a >= 0;
  p.startColor =
      twoColors ? glm::mix(main.startColor, main.startColor2, Random01()) : main.startColor;
  particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
  // Written as a negated comparison so that a NaN dt is rejected along with zero and negative
  // ones.
  if (!playing_ || !(dt > 0)) return;
  float t = dt;
  if (delayLeft_ > 0) {
    // Only the part of the step beyond the delay is simulated: with 0.03 s left and a step of 0.1
    // s, 0.07 s goes on.
    float used = std::min(delayLeft_, t);
    delayLeft_ -= used;
    t -= used;
    if (t <= 0) return;
  }
  // Emission over [time_, time_ + t) of the cycle.
  if (emitting_) {
    float remaining = t;
    float duration = std::max(main.duration, 1e-3f);
    // Cuts the step at cycle ends. With a looping duration of 5, time_ at 4.9 and a step of 0.3,
    // it runs 0.1 to the end, then 0.2 from time 0.
    while (remaining > 0 && emitting_) {
      float span = main.loop ? std::min(remaining, duration - time_)
                             : std::min(remaining, std::max(duration - time_, 0.0f));
      if (emission.enabled) {
        for (const Burst& b : emission.bursts) {
          // The interval includes its start and excludes its end, so a burst on the border between
          // two slices fires once, in the later one.
          if (b.time >= time_ && b.time < time_ + span) Emit(b.count);
        }
        // The fraction carries over between steps: at 10 per second and 0.016 s steps, each adds
        // 0.16, so the seventh reaches 1.12, emits one and keeps 0.12. The count is reduced even
        // when EmitOne hits the cap, so no backlog builds up.
        emitAccumulator_ += emission.rateOverTime * span;
        while (emitAccumulator_ >= 1.0f) {
          EmitOne();
          emitAccumulator_ -= 1.0f;
        }
      }
      time_ += span;
      remaining -= span;
      // The small tolerance counts a time that rounding left just short of the end as finished.
      if (time_ >= duration - 1e-6f) {
        if (main.loop) {
          time_ = 0;
        } else {
          time_ = duration;
          emitting_ = false;
        }
      }
      if (span <= 0 && !main.loop) break;
    }
  }
  // Motion and ageing.
  Vector3 gravity(0, -kGravity * main.gravityModifier, 0);
  // Local particles store velocity in the object's axes, so world-down gravity has to be turned
  // into them, or a rotated emitter would make particles fall sideways.
  if (main.simulationSpace == SimulationSpace::Local && main.gravityModifier != 0)
    gravity = transform().InverseTransformDirection(gravity);
  // The floor of zero makes heavy drag or a long step stop a particle instead of reversing it:
  // drag 2 over 0.1 s keeps 0.8 of the velocity.
  float dragKeep = std::max(0.0f, 1.0f - main.drag * t);
  for (Particle& p : particles_) {
    p.remainingLifetime -= t;
    p.velocity += gravity * t;
    p.velocity *= dragKeep;
    p.position += p.velocity * t;
    p.rotation += p.angularVelocity * t;
  }
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                  [](const Particle& p) { return p.remainingLifetime <= 0; }),
                   particles_.end());
  if (!emitting_ && particles_.empty()) playing_ = false;
}

Vector3 ParticleSystem::WorldPosition(const Particle& p) const {
  if (main.simulationSpace == SimulationSpace::World) return p.position;
  const auto& t = transform();
  if (main.scalingMode == ScalingMode::Hierarchy) {
    return math::TransformPoint(t.localToWorldMatrix(), p.position);
  }
  // Local scaling applies only the object's own scale to the offset, leaving out the scale of its
  // parents.
  return t.position() + t.rotation() * (p.position * t.localScale());
}

float ParticleSystem::CurrentSize(const Particle& p, float scaleFactor) const {
  float size = p.startSize * scaleFactor;
  if (sizeOverLifetime.enabled) {
    // Age runs from 0 at birth to 1 at death: a lifetime of 5 with 2 remaining is 0.6, which
    // shrinks a 1 to 0 size curve to 0.4.
    float age = 1.0f - p.remainingLifetime / p.startLifetime;
    size *= sizeOverLifetime.start + (sizeOverLifetime.end - sizeOverLifetime.start) * age;
  }
  return size;
}

Vector4 ParticleSystem::CurrentColor(const Particle& p) const {
  Vector4 c = p.startColor;
  if (colorOverLifetime.enabled) {
    float age = std::clamp(1.0f - p.remainingLifetime / p.startLifetime, 0.0f, 1.0f);
    c *= glm::mix(colorOverLifetime.start, colorOverLifetime.end, age);
  }
  return c;
}

void ParticleSystem::OnEnable() {
  // Starts this system alone; child systems start through their own OnEnable, each by its own
  // playOnAwake.
  if (main.playOnAwake) Play(false);
}

void ParticleSystem::Update() {
  Simulate(engine::core::Time::deltaTime() * main.simulationSpeed);
}

// ---------------------------------------------------------------- sorting

namespace {
// Farther first, then the lower index: a total order, so every sort that respects it gives
// the same list. A NaN distance counts as the farthest (NaN compares false either way and
// would leave the order undefined).
bool DrawsBefore(const std::pair<float, uint32_t>& a, const std::pair<float, uint32_t>& b) {
  // Exact ties, including two infinite distances, fall through to the index, which is unique in
  // the list.
  return a.first != b.first ? a.first > b.first : a.second < b.second;
}

float SquaredDistance(Vector3 position, Vector3 eye) {
  Vector3 d = position - eye;
  float squared = glm::dot(d, d);
  return std::isnan(squared) ? std::numeric_limits<float>::infinity() : squared;
}

// Carries last call's order over to `count` instances: indices past the end go, new ones join
// at the back (the instances of a batch or a particle system mostly stay where they were).
void CarryOrder(std::vector<std::pair<float, uint32_t>>& order, size_t count) {
  if (order.size() > count) {
    // The list holds each index below its size once, so dropping those at or above count leaves
    // exactly count entries, still in their old relative order.
    std::erase_if(order, [count](const auto& e) { return e.second >= count; });
  }
  // The zero distance is a placeholder that SortBackToFront overwrites before sorting.
  for (size_t i = order.size(); i < count; ++i) order.emplace_back(0.0f, uint32_t(i));
}

// Insertion sort from the carried order: the camera and the instances move a little between
// frames, so only a few neighbours trade places. A list that moved a lot (a cut, a respawn)
// gets a full sort once the shifts pass a few per entry.
void Resort(std::vector<std::pair<float, uint32_t>>& order) {
  const size_t budget = 4 * order.size() + 64;
  size_t shifts = 0;
  for (size_t i = 1; i < order.size(); ++i) {
    if (!DrawsBefore(order[i], order[i - 1])) continue;
    const auto moving = order[i];
    size_t j = i;
    do {
      order[j] = order[j - 1];
      --j;
    } while (j > 0 && DrawsBefore(moving, order[j - 1]));
    // The entry is back in place before the budget check, so the full sort below starts from a
    // complete list with nothing lost or doubled.
    order[j] = moving;
    shifts += i - j;
    if (shifts > budget) {
      std::sort(order.begin(), order.end(), DrawsBefore);
      return;
    }
  }
}
}  // namespace

void SortBackToFront(std::span<const BillboardInstance> in, Vector3 eye, Vector3 forward,
                     std::vector<std::pair<float, uint32_t>>& scratch,
                     std::vector<BillboardInstance>& out) {
  (void)forward;
  CarryOrder(scratch, in.size());
  // Distances are refreshed in the carried order, not in input order. They are measured from the
  // eye and not along the view direction, so turning the camera on the spot changes nothing.
  for (auto& entry : scratch) entry.first = SquaredDistance(in[entry.second].position, eye);
  Resort(scratch);
  out.resize(in.size());
  // `in` must not view `out`, since this copy would overwrite instances it has yet to read.
  for (size_t i = 0; i < in.size(); ++i) out[i] = in[scratch[i].second];
}

// ---------------------------------------------------------------- particle renderer

ParticleSystemRenderer::ParticleSystemRenderer() {
  materials_.push_back(DefaultSoftParticleMaterial());
  SetShadowCastingMode(ShadowCastingMode::Off);
  SetReceiveShadows(false);
}

Bounds ParticleSystemRenderer::bounds() const {
  auto* ps = GetComponent<ParticleSystem>();
  Bounds b(transform().position(), Vector3(0));
  if (!ps) return b;
  float biggest = 0;
  const float scale = ps->ScaleFactor();
  for (const Particle& p : ps->particles()) {
    b.Encapsulate(ps->WorldPosition(p));
    biggest = std::max(biggest, ps->CurrentSize(p, scale));
  }
  // Positions alone leave out the extent of the quads, so the box grows by the largest current
  // size.
  b.Expand(biggest);
  return b;
}

bool ParticleSystemRenderer::PrepareGeometry(const Camera& camera, RenderGeometry& out) {
  auto* ps = GetComponent<ParticleSystem>();
  if (!ps || ps->particles().empty()) return false;
  // Kept between frames: a list made here each frame would allocate every frame.
  std::vector<BillboardInstance>& raw = sort_ ? unsorted_ : instances_;
  raw.clear();
  const float scale = ps->ScaleFactor();
  for (const Particle& p : ps->particles()) {
    BillboardInstance b;
    b.position = ps->WorldPosition(p);
    b.size = ps->CurrentSize(p, scale);
    b.color = ToBytes(ps->CurrentColor(p));
    b.rotation = p.rotation;
    raw.push_back(b);
  }
  if (sort_) {
    SortBackToFront(raw, camera.transform().position(), camera.transform().forward(), order_,
                    instances_);
  }
  // A pointer to a member, so its contents hold only until the next PrepareGeometry call on this
  // renderer.
  out.billboards = &instances_;
  out.maxScreenSize = maxParticleSize_;
  return true;
}

// ---------------------------------------------------------------- billboard batch

BillboardBatch::BillboardBatch() {
  materials_.push_back(DefaultSoftParticleMaterial());
  SetShadowCastingMode(ShadowCastingMode::Off);
  SetReceiveShadows(false);
}

void BillboardBatch::SetInstances(std::span<const BillboardInstance> instances) {
  // An empty list leaves the old instanceBounds_ behind, which is why bounds() tests for emptiness
  // before using it.
  instances_.assign(instances.begin(), instances.end());
  // Culling asks every frame; the instances change far less often.
  if (instances_.empty()) return;
  // Starts at the first instance, so the world origin is not pulled into the box.
  Bounds b(instances_[0].position, Vector3(0));
  float biggest = 0;
  for (const auto& i : instances_) {
    b.Encapsulate(i.position);
    biggest = std::max(biggest, i.size);
  }
  b.Expand(biggest);
  instanceBounds_ = b;
}

Bounds BillboardBatch::bounds() const {
  if (instances_.empty()) return Bounds(transform().position(), Vector3(0));
  return instanceBounds_;
}

bool BillboardBatch::PrepareGeometry(const Camera& camera, RenderGeometry& out) {
  if (instances_.empty()) return false;
  if (sort_) {
    // Sorts into a second list, so instances() keeps the caller's order and the indices carried in
    // order_ keep their meaning between frames.
    SortBackToFront(instances_, camera.transform().position(), camera.transform().forward(), order_,
                    sorted_);
    out.billboards = &sorted_;
  } else {
    out.billboards = &instances_;
  }
  out.maxScreenSize = maxScreenSize_;
  return true;
}

}  // namespace engine::render
