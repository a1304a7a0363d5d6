/*
 * Turns the object tree into a sorted list of screen polygons and hands them to a raster. Draw
 * empties the per-frame lists, Collect fills them by component type, and the Add methods project
 * each entry into points_ plus an Item that refers to its slice of them; the items are then sorted
 * and rasterised. The projector, screen size and light direction must be set between collecting
 * and adding, because the Add methods read them. Only the shape cache and the trail points carry
 * meaning from one frame to the next, both keyed by the renderer's address.
 */
#include "platform/desktop/scene_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace t2::desktop {

using engine::Color;
using engine::Object;
using engine::Vec2;
using engine::Vec3;

namespace {

SDL_Color ToSdl(Color c) {
  // Clamping comes first because converting an out-of-range float to Uint8 is undefined; adding
  // 0.5 rounds to nearest, so 0.5 gives 128 and 1.0 gives 255.
  auto u8 = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return {u8(c.r), u8(c.g), u8(c.b), u8(c.a)};
}

Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Stands in for a sprite whose name or path gave no surface, so the gap shows on screen.
constexpr Color kMagenta{1, 0, 1, 1};

// Points of a terrain layer by its name's words; unknown names cycle a palette.
Color LayerColor(std::string_view name, size_t index) {
  struct Word {
    const char* word;
    Color c;
  };
  // Table order decides, not the position in the name: "Sandstone" holds both "sand" and "stone"
  // and gets the sand colour.
  static constexpr Word words[] = {{"grass", {0.42f, 0.58f, 0.27f}}, {"sand", {0.78f, 0.70f, 0.50f}},
                                   {"dirt", {0.52f, 0.43f, 0.30f}},  {"mud", {0.40f, 0.32f, 0.22f}},
                                   {"rock", {0.50f, 0.49f, 0.47f}},  {"stone", {0.50f, 0.49f, 0.47f}},
                                   {"snow", {0.90f, 0.92f, 0.95f}},  {"water", {0.22f, 0.42f, 0.62f}},
                                   {"road", {0.45f, 0.44f, 0.42f}}};
  std::string lower(name);
  // The cast to unsigned char is needed because tolower is undefined for negative char values.
  for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  for (const Word& w : words)
    if (lower.find(w.word) != std::string::npos) return w.c;
  static constexpr Color palette[] = {{0.42f, 0.58f, 0.27f}, {0.52f, 0.43f, 0.30f}, {0.78f, 0.70f, 0.50f},
                                      {0.50f, 0.49f, 0.47f}};
  // The modulus must equal the palette size; index 5 wraps to entry 1.
  return palette[index % 4];
}

// A stable pseudo-random number in 0..1 for particle dot i of an object.
float Hash01(uint32_t a, uint32_t b) {
  uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  // The low 24 bits fit a float exactly, so both 0 and 1 can come out.
  return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

}  // namespace

// Flips y, since the projector counts it upward and SDL downward: on a screen 600 high, 100
// becomes 500. Callers clip or reject points before the near plane first.
SDL_FPoint ScenePainter::ToSdl(Vec3 view) const {
  const Vec2 s = proj_.ViewToScreen(view);
  return {s.x, screenHeight_ - s.y};
}

float ScenePainter::Shade(Vec3 n) const {
  // n in camera space: the light was turned into camera space for the frame.
  const float len = n.Magnitude();
  // n need not be of unit length, as the division takes its length out; a zero vector gets ambient
  // light only instead of dividing by zero.
  const float lit = len > 0 ? std::max(0.0f, Vec3::Dot(n, toLightView_) / len) : 0.0f;
  // A face square to the light gets 1.0, one turned 60 degrees from it 0.8, and one turned away
  // stays at 0.6 rather than going black.
  return 0.6f + 0.4f * lit;
}

void ScenePainter::Collect(const Object& o, bool underCanvas) {
  // Walked from the roots down, so an object's own flag is all that is left to check.
  if (!o.ActiveSelf()) return;
  // Only the outermost enabled canvas on a branch is recorded; the flag travels down the recursion
  // to suppress those inside it. A disabled canvas leaves the flag alone, so an enabled one
  // beneath it counts as the root.
  if (!underCanvas)
    if (const auto* canvas = o.Get<engine::Canvas>(); canvas && canvas->IsActiveAndEnabled()) {
      canvases_.push_back(canvas);
      underCanvas = true;
    }
  for (size_t i = 0; i < o.ComponentCount(); ++i) {
    const engine::Component* c = o.ComponentAt(i);
    if (!c || !c->IsActiveAndEnabled()) continue;
    // Each component lands in at most one list. A renderer of a kind not named here is dropped,
    // because the outer branch has already claimed it.
    if (auto* r = dynamic_cast<const engine::Renderer*>(c)) {
      if (auto* m = dynamic_cast<const engine::MeshRenderer*>(r)) meshes_.push_back(m);
      else if (auto* s = dynamic_cast<const engine::SpriteRenderer*>(r)) spriteRenderers_.push_back(s);
      else if (auto* l = dynamic_cast<const engine::LineRenderer*>(r)) lines_.push_back(l);
      else if (auto* t = dynamic_cast<const engine::TrailRenderer*>(r)) trailRenderers_.push_back(t);
    } else if (auto* p = dynamic_cast<const engine::ParticleSystem*>(c)) {
      particles_.push_back(p);
    } else if (auto* tr = dynamic_cast<const engine::Terrain*>(c)) {
      terrains_.push_back(tr);
    } else if (auto* cam = dynamic_cast<const engine::Camera*>(c)) {
      // The walk visits a parent before its children, so the first enabled camera on an object
      // with the main tag wins, and later ones are ignored.
      if (!camera_ && o.Tag() == engine::Camera::MAIN_TAG) camera_ = cam;
    } else if (auto* light = dynamic_cast<const engine::Light*>(c)) {
      if (!light_ && light->kind == engine::Light::Kind::Directional) light_ = light;
    }
  }
  for (const Object* child : o.Children()) Collect(*child, underCanvas);
}

bool ScenePainter::Draw(Raster& raster, const engine::World& world, Vec2 screen) {
  // The frame number stamps each trail in AddTrail, which is how unused trails are recognised
  // further down.
  ++frame_;
  meshes_.clear();
  spriteRenderers_.clear();
  lines_.clear();
  trailRenderers_.clear();
  particles_.clear();
  terrains_.clear();
  canvases_.clear();
  points_.clear();
  items_.clear();
  camera_ = nullptr;
  light_ = nullptr;
  for (const Object* root : world.RootObjects()) Collect(*root, false);
  // Returning here leaves items_ empty but canvases_ filled, so Canvases() still answers for a
  // scene without a camera. Trails are neither aged nor removed in such a frame.
  if (!camera_) return false;
  proj_ = Projector(*camera_, screen);
  screenHeight_ = screen.y;
  screenWidth_ = screen.x;
  // The light travels along its forward; faces turned against it are lit.
  const engine::Quat lightRotation = light_ ? light_->Owner().Rotation() : engine::Quat::Euler(50, -30, 0);
  toLight_ = -(lightRotation * Vec3::Forward()).Normalized();
  // Turning the light into camera space once lets Shade use camera-space normals directly, without
  // turning each one back.
  toLightView_ = proj_.ToViewDirection(toLight_);

  const double now = world.Time().time;
  for (const engine::Terrain* t : terrains_) AddTerrain(*t);
  for (const engine::MeshRenderer* m : meshes_) AddMesh(*m);
  for (const engine::SpriteRenderer* s : spriteRenderers_) AddSprite(*s);
  for (const engine::LineRenderer* l : lines_) AddLine(*l);
  for (const engine::TrailRenderer* t : trailRenderers_) AddTrail(*t, now);
  for (const engine::ParticleSystem* p : particles_) AddParticles(*p, now);
  // Trails of renderers no longer drawn are forgotten.
  for (auto it = trails_.begin(); it != trails_.end();)
    if (it->second.seen != frame_) it = trails_.erase(it);
    else ++it;
  // Entries of vanished renderers are not removed singly; the whole cache is dropped once it far
  // outgrows the scene, at more than 656 entries for 100 meshes. ShapeFor then refills it on
  // demand.
  if (shapeCache_.size() > 4 * meshes_.size() + 256) shapeCache_.clear();

  // Opaque near to far (the depth buffer sorts them; near first writes fewer pixels), then
  // translucent far to near over them.
  // The ground goes first, unsorted by the depth buffer: nothing lies beneath it.
  std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
    // Depth is camera-space z, so smaller is nearer. Opaque items at 5 and 9 with translucent ones
    // at 3 and 9 come out as opaque 5, opaque 9, translucent 9, translucent 3.
    if (a.ground != b.ground) return a.ground;
    if (a.translucent != b.translucent) return b.translucent;
    return a.ground || a.translucent ? a.depth > b.depth : a.depth < b.depth;
  });
  for (const Item& it : items_) {
    // Items hold an index, not a pointer, because points_ may reallocate while it grows; by now it
    // is complete and the address stays good.
    const RasterPoint* p = points_.data() + it.first;
    const int n = static_cast<int>(it.count);
    if (it.picture) raster.TexturePolygon(p, n, *it.picture, it.color);
    else if (it.ground) raster.PaintPolygon(p, n, it.color);
    else raster.FillPolygon(p, n, it.color);
  }
  return true;
}

float ScenePainter::Key(float z, int layer) const {
  // Under perspective 1/z varies linearly across the screen, while z does not; an orthographic
  // view can use z itself, reversed so that nearer is larger. With far at 100, z of 10 gives 91
  // and z of 20 gives 81. The floor of 1e-4 avoids dividing by zero.
  const float key = proj_.Orthographic() ? proj_.FarClip() + 1 - z : 1 / std::max(z, 1e-4f);
  // The nudge is a factor rather than a sum, so it keeps the same proportion at any distance:
  // layer 2 raises a key by 0.004 percent.
  return key * (1 + 2e-5f * static_cast<float>(layer));
}

void ScenePainter::AddPolygon(const Vec3* view, const Vec2* uv, int count, SDL_Color color, int layer,
                              const SDL_Surface* picture) {
  // Clip at the near plane (one pass of polygon clipping); at most one point more comes out.
  Vec3 pts[8];
  // Four corners in give at most five out, so eight slots suffice; a caller passing larger
  // polygons would need these arrays and sp enlarged.
  Vec2 uvs[8];
  int n = 0;
  const float nearZ = proj_.NearClip();
  for (int i = 0; i < count; ++i) {
    const int j = (i + 1) % count;
    const Vec3 a = view[i], b = view[j];
    const Vec2 ua = uv ? uv[i] : Vec2{}, ub = uv ? uv[j] : Vec2{};
    // A point exactly on the near plane counts as inside.
    const bool ina = a.z >= nearZ, inb = b.z >= nearZ;
    // The kept corner is written before the crossing on its outgoing edge, which preserves the
    // order of points round the outline.
    if (ina) {
      pts[n] = a;
      uvs[n++] = ua;
    }
    if (ina != inb) {
      // Exactly one end is inside here, so the divisor is not zero. With the plane at 0.3 and ends
      // at 0.1 and 0.5, t is 0.5. The picture coordinates are cut by the same t, so the picture
      // does not slide.
      const float t = (nearZ - a.z) / (b.z - a.z);
      pts[n] = Vec3::LerpUnclamped(a, b, t);
      uvs[n++] = ua + (ub - ua) * t;
    }
  }
  if (n < 3) return;
  SDL_FPoint sp[8];
  float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f, depth = 0;
  for (int i = 0; i < n; ++i) {
    sp[i] = ToSdl(pts[i]);
    minX = std::min(minX, sp[i].x);
    maxX = std::max(maxX, sp[i].x);
    minY = std::min(minY, sp[i].y);
    maxY = std::max(maxY, sp[i].y);
    depth += pts[i].z;
  }
  // Drops a polygon whose bounding box misses the screen, before anything is added to points_, so
  // no points are left without an item.
  if (maxX < 0 || maxY < 0 || minY > screenHeight_ || minX > screenWidth_) return;
  // The sort depth is the mean z of the clipped points. Any picture counts as translucent, even
  // with an opaque colour. The start index must be read before the points are pushed below.
  Item item{depth / static_cast<float>(n), layer == static_cast<int>(DrawLayer::Ground),
            color.a < 255 || picture != nullptr, color, picture,
            static_cast<uint32_t>(points_.size()), static_cast<uint32_t>(n)};
  // Each point gets its own key, so a tilted polygon has varying depth across its area instead of
  // one value.
  for (int k = 0; k < n; ++k) points_.push_back({sp[k].x, sp[k].y, uvs[k].x, uvs[k].y, Key(pts[k].z, layer)});
  items_.push_back(item);
}

// Looks for a shape by mesh name, then by the object's own name, then by each parent's up to the
// root, and falls back to the placeholder. The answer is kept until the renderer's mesh or its
// object's name changes.
const Shape& ScenePainter::ShapeFor(const engine::MeshRenderer& m) {
  CachedShape& c = shapeCache_[&m];
  const Object& o = m.Owner();
  if (c.shape && c.mesh == m.mesh && c.name == o.Name()) return *c.shape;
  c.mesh = m.mesh;
  c.name = o.Name();
  const Shape* s = shapes_.Find(m.mesh);
  for (const Object* p = &o; !s && p; p = p->Parent()) s = shapes_.Find(p->Name());
  if (!s) {
    // The placeholder is cached like a real find, so a missing name is reported when the lookup
    // runs, not on every frame.
    missing_.Report("shape", m.mesh.empty() ? o.Name() : m.mesh);
    s = &shapes_.Placeholder();
  }
  c.shape = s;
  return *s;
}

namespace {

// An affine transform: x, y, z are the images of the unit axes, t of the origin.
struct Affine {
  Vec3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1}, t;
  Vec3 Apply(Vec3 v) const { return t + x * v.x + y * v.y + z * v.z; }
  Vec3 Turn(Vec3 v) const { return x * v.x + y * v.y + z * v.z; }
};

// Applies inner first, then outer. The axes are only turned, because they are directions; the
// origin is a point and takes the outer offset too.
Affine Then(const Affine& outer, const Affine& inner) {
  return {outer.Turn(inner.x), outer.Turn(inner.y), outer.Turn(inner.z), outer.Apply(inner.t)};
}

// The object's full transform, every parent's scale and turn composed exactly (a turned child
// of a stretched parent is sheared, as a renderer shows it).
Affine WorldOf(const Object& o) {
  const engine::Quat r = o.LocalRotation();
  const Vec3 s = o.LocalScale();
  // Each column is a unit axis scaled and then rotated, so a scale of (2, 1, 1) gives an x column
  // of length 2 whatever the rotation.
  const Affine local{r * Vec3{s.x, 0, 0}, r * Vec3{0, s.y, 0}, r * Vec3{0, 0, s.z}, o.LocalPosition()};
  return o.Parent() ? Then(WorldOf(*o.Parent()), local) : local;
}

}  // namespace

void ScenePainter::AddMesh(const engine::MeshRenderer& m) {
  const Shape& shape = ShapeFor(m);
  const Affine world = WorldOf(m.Owner());
  const Vec3 centre = proj_.ToView(world.t);
  // FinishShape measures the radius from the shape's origin, hence the sphere about the object's
  // origin. The longest axis scales it: 0.87 under scale (3, 1, 1) reaches 2.6. Only depth is
  // tested here; AddPolygon handles the sides of the screen.
  const float reach =
      shape.radius * std::max({world.x.Magnitude(), world.y.Magnitude(), world.z.Magnitude()});
  if (centre.z + reach < proj_.NearClip() || centre.z - reach > proj_.FarClip()) return;
  // Object space to camera space in one step.
  const Affine view{proj_.ToViewDirection(world.x), proj_.ToViewDirection(world.y), proj_.ToViewDirection(world.z),
                    centre};
  // White means no tint, so a renderer left white shows the shape's own colours.
  const bool tintSet = !(m.color == Color::White());
  const int layer = static_cast<int>(shape.layer);
  for (const ShapeFace& f : shape.faces) {
    Vec3 v[4];
    Vec3 mid;
    for (int i = 0; i < f.count; ++i) {
      v[i] = view.Apply(f.v[static_cast<size_t>(i)]);
      mid += v[i];
    }
    mid = mid / static_cast<float>(f.count);
    // The face's own normal in camera space, turned the way the shape's normal points.
    Vec3 n = Vec3::Cross(v[1] - v[0], v[2] - v[0]);
    // The stored normal supplies only the side. Its transformed direction would tilt under uneven
    // scale, and the cross product reverses under a mirroring scale, so each corrects the other.
    if (Vec3::Dot(n, view.Turn(f.normal)) < 0) n = -n;
    // The cross product shrinks with the face's area, so this drops faces flattened to nothing,
    // which have no usable normal.
    if (n.SqrMagnitude() < 1e-14f) continue;
    if (shape.closed) {
      // The camera sits at the origin of camera space, so mid is also the line of sight to the
      // face; an orthographic view looks along z everywhere. A face at z 5 with normal (0, 0, -1)
      // gives -5 and is kept.
      const float facing = proj_.Orthographic() ? n.z : Vec3::Dot(n, mid);
      if (facing >= 0) continue;
    }
    // A set tint replaces both colour and alpha of a tinted face. Other faces keep their colour
    // and multiply the alphas, so fading the renderer fades them as well.
    Color c = f.tinted && tintSet ? m.color : f.color;
    if (f.tinted && tintSet) c.a = m.color.a;
    else c.a = f.color.a * m.color.a;
    const float s = Shade(n);
    c = {c.r * s, c.g * s, c.b * s, c.a};
    // The desktop:: prefix is required: the member ToSdl, which projects points, hides the free
    // function that converts colours.
    AddPolygon(v, nullptr, f.count, desktop::ToSdl(c), layer, nullptr);
  }
}

void ScenePainter::AddSprite(const engine::SpriteRenderer& sr) {
  const Object& o = sr.Owner();
  const bool named = !sr.sprite.name.empty() || !sr.sprite.path.empty();
  const SDL_Surface* tex = named ? sprites_.Surface(sr.sprite.name, sr.sprite.path) : nullptr;
  // Three cases: a found picture takes the renderer's colour, a sprite with neither name nor path
  // becomes a plain quad in that colour, and a failed lookup turns magenta.
  const Color c = tex || !named ? sr.color : kMagenta;
  // Unflipped, the lower corners take v of 1, the bottom row of the picture; flipping only swaps
  // the two ends.
  const float u0 = sr.flipX ? 1.0f : 0.0f, u1 = 1 - u0, v0 = sr.flipY ? 0.0f : 1.0f, v1 = 1 - v0;
  const Vec3 corners[4] = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
  const Vec2 uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
  Vec3 view[4];
  for (int i = 0; i < 4; ++i) view[i] = proj_.ToView(o.TransformPoint(corners[i]));
  AddPolygon(view, uv, 4, desktop::ToSdl(c), static_cast<int>(DrawLayer::Solid), tex);
}

void ScenePainter::AddStrip(Vec3 a, Vec3 b, float widthA, float widthB, SDL_Color color, int layer) {
  const float nearZ = proj_.NearClip();
  // With both ends behind ruled out, at most one of the next two lines moves an end, and its
  // divisor cannot be zero.
  if (a.z < nearZ && b.z < nearZ) return;
  if (a.z < nearZ) a = Vec3::LerpUnclamped(a, b, (nearZ - a.z) / (b.z - a.z));
  if (b.z < nearZ) b = Vec3::LerpUnclamped(b, a, (nearZ - b.z) / (a.z - b.z));
  const SDL_FPoint sa = ToSdl(a), sb = ToSdl(b);
  float dx = sb.x - sa.x, dy = sb.y - sa.y;
  const float len = std::hypot(dx, dy);
  // A segment seen end-on has no screen direction to widen across, and would divide by zero below.
  if (len < 1e-3f) return;
  dx /= len;
  dy /= len;
  // Half widths in pixels, floored so a distant strip stays at least 1.5 pixels wide: width 0.1 at
  // 10 pixels per unit gives 0.5, raised to 0.75.
  const float ha = std::max(0.75f, widthA * proj_.PixelsPerUnit(a.z) / 2);
  const float hb = std::max(0.75f, widthB * proj_.PixelsPerUnit(b.z) / 2);
  // The corners go round the outline, both of end a and then both of end b, so the quad does not
  // cross itself; the key choice by k < 2 below relies on this order.
  const SDL_FPoint p[4] = {{sa.x - dy * ha, sa.y + dx * ha}, {sa.x + dy * ha, sa.y - dx * ha},
                           {sb.x + dy * hb, sb.y - dx * hb}, {sb.x - dy * hb, sb.y + dx * hb}};
  Item item{(a.z + b.z) / 2, false, color.a < 255, color, nullptr, static_cast<uint32_t>(points_.size()), 4};
  for (int k = 0; k < 4; ++k) points_.push_back({p[k].x, p[k].y, 0, 0, Key(k < 2 ? a.z : b.z, layer)});
  items_.push_back(item);
}

void ScenePainter::AddLine(const engine::LineRenderer& l) {
  const size_t n = l.positions.size();
  if (n < 2) return;
  const Object& o = l.Owner();
  // Three points make two segments when open and three when looped, the last one wrapping back to
  // point 0 through j.
  const size_t segments = l.loop ? n : n - 1;
  for (size_t i = 0; i < segments; ++i) {
    const size_t j = (i + 1) % n;
    const Vec3 wa = l.useWorldSpace ? l.positions[i] : o.TransformPoint(l.positions[i]);
    const Vec3 wb = l.useWorldSpace ? l.positions[j] : o.TransformPoint(l.positions[j]);
    // Progress counts segments, not length, so short and long segments take equal shares of the
    // gradient and the taper.
    const float ta = static_cast<float>(i) / static_cast<float>(segments);
    const float tb = static_cast<float>(i + 1) / static_cast<float>(segments);
    const Color ca = Mul(Color::Lerp(l.startColor, l.endColor, ta), l.color);
    const Color cb = Mul(Color::Lerp(l.startColor, l.endColor, tb), l.color);
    // Width tapers within a strip, but each strip has a single colour, the mean of its two ends,
    // so the gradient advances in steps.
    AddStrip(proj_.ToView(wa), proj_.ToView(wb), engine::Lerp(l.startWidth, l.endWidth, ta),
             engine::Lerp(l.startWidth, l.endWidth, tb), desktop::ToSdl(Color::Lerp(ca, cb, 0.5f)),
             static_cast<int>(DrawLayer::Solid));
  }
}

void ScenePainter::AddTrail(const engine::TrailRenderer& t, double now) {
  Trail& trail = trails_[&t];
  trail.seen = frame_;
  // The renderer exposes a count of its clears; a difference from the remembered one means the old
  // points must go.
  if (trail.clears != t.Clears()) {
    trail.clears = t.Clears();
    trail.points.clear();
  }
  const Vec3 at = t.Owner().Position();
  // Points are added by distance moved, not per frame, so an object at rest adds none and its
  // trail expires.
  if (t.emitting && (trail.points.empty() || Vec3::Distance(trail.points.back().at, at) > 0.02f))
    trail.points.push_back({at, now});
  // Removing points older than t.time also keeps the ages below within 0..1, so the fade cannot
  // turn negative.
  std::erase_if(trail.points, [&](const TrailPoint& p) { return now - p.time > t.time; });
  const size_t n = trail.points.size();
  // Written as i + 1 < n because n - 1 would wrap round for an empty trail.
  for (size_t i = 0; i + 1 < n; ++i) {
    // Age 0 at the object (start width, full colour), 1 at the oldest point (end width, faded).
    const float ageA = t.time > 0 ? static_cast<float>((now - trail.points[i].time) / t.time) : 0;
    const float ageB = t.time > 0 ? static_cast<float>((now - trail.points[i + 1].time) / t.time) : 0;
    Color ca = t.color, cb = t.color;
    ca.a *= 1 - ageA;
    cb.a *= 1 - ageB;
    AddStrip(proj_.ToView(trail.points[i].at), proj_.ToView(trail.points[i + 1].at),
             engine::Lerp(t.startWidth, t.endWidth, ageA), engine::Lerp(t.startWidth, t.endWidth, ageB),
             desktop::ToSdl(Color::Lerp(ca, cb, 0.5f)), static_cast<int>(DrawLayer::Solid));
  }
}

void ScenePainter::AddDot(Vec3 view, float pixels, SDL_Color color) {
  // A dot is kept or dropped whole by its centre, with no clipping against the near plane.
  if (view.z < proj_.NearClip()) return;
  const SDL_FPoint c = ToSdl(view);
  const float h = pixels / 2;
  const SDL_FPoint p[4] = {{c.x - h, c.y - h}, {c.x + h, c.y - h}, {c.x + h, c.y + h}, {c.x - h, c.y + h}};
  Item item{view.z, false, color.a < 255, color, nullptr, static_cast<uint32_t>(points_.size()), 4};
  const float key = Key(view.z, static_cast<int>(DrawLayer::Solid));
  for (int k = 0; k < 4; ++k) points_.push_back({p[k].x, p[k].y, 0, 0, key});
  items_.push_back(item);
}

// Keeps no state per particle: each dot's place follows from the clock, its index and the object's
// instance id, so the same moment gives the same picture.
void ScenePainter::AddParticles(const engine::ParticleSystem& p, double now) {
  if (p.IsStopped()) return;
  constexpr int DOTS = 6;
  const Object& o = p.Owner();
  const Vec3 origin = o.Position();
  const float life = static_cast<float>(std::max(p.startLifetime, 0.05));
  const uint32_t seed = static_cast<uint32_t>(o.InstanceId());
  for (int i = 0; i < DOTS; ++i) {
    const uint32_t k = static_cast<uint32_t>(i);
    // Spreads the dots evenly over one lifetime. At time 3 with life 2, dot 1 has 1.5 + 0.167, and
    // dropping the whole part leaves 0.667.
    float phase = static_cast<float>(now) / life + static_cast<float>(i) / DOTS;
    if (p.IsPaused()) phase = static_cast<float>(i) / DOTS;
    phase -= std::floor(phase);
    // Sideways drift lies within half a unit either way and upward drift in 0.5..1.5. The offsets
    // 7 and 13 keep the three hash inputs apart for k up to 5; raising DOTS above 6 makes them
    // overlap.
    const Vec3 drift{Hash01(seed, k) - 0.5f, 0.5f + Hash01(seed, k + 7), Hash01(seed, k + 13) - 0.5f};
    const Vec3 at = origin + drift * (0.6f * phase);
    Color c = p.startColor;
    // Alpha reaches zero as the phase nears 1, which hides the jump back to the origin.
    c.a *= (1 - phase) * (p.IsPlaying() ? 1.0f : 0.6f);
    const Vec3 view = proj_.ToView(at);
    AddDot(view, std::max(2.0f, 0.12f * proj_.PixelsPerUnit(view.z)), desktop::ToSdl(c));
  }
}

void ScenePainter::AddTerrain(const engine::Terrain& t) {
  const int w = t.AlphamapWidth(), h = t.AlphamapHeight(), layers = t.Layers();
  const Vec3 origin = t.Owner().Position();
  // At most 64 cells a side: a coarser grid than the blend map is enough to show its colours.
  const int cells = std::max(1, std::min(64, std::max(w, h)));
  layerColors_.clear();
  for (int l = 0; l < layers; ++l) {
    const auto index = static_cast<size_t>(l);
    // A layer beyond the end of layerNames gets no name, so its index picks a palette colour.
    layerColors_.push_back(LayerColor(index < t.layerNames.size() ? std::string_view(t.layerNames[index]) : std::string_view(), index));
  }
  const float cx = t.size.x / static_cast<float>(cells), cz = t.size.z / static_cast<float>(cells);
  for (int j = 0; j < cells; ++j)
    for (int i = 0; i < cells; ++i) {
      Color c{0, 0, 0, 1};
      if (w > 0 && h > 0 && layers > 0) {
        // Takes the nearest lower sample of the blend map: with 128 samples over 64 cells, cell 10
        // reads sample 20.
        const int tx = std::min(w - 1, i * w / cells), ty = std::min(h - 1, j * h / cells);
        for (int l = 0; l < layers; ++l) {
          const float wt = t.Weight(tx, ty, l);
          const Color lc = layerColors_[static_cast<size_t>(l)];
          // Weighted sum starting from black: 0.75 of grass and 0.25 of sand give a red of 0.51.
          c.r += lc.r * wt;
          c.g += lc.g * wt;
          c.b += lc.b * wt;
        }
      } else {
        c = LayerColor({}, 0);
      }
      const float x0 = origin.x + cx * static_cast<float>(i), z0 = origin.z + cz * static_cast<float>(j);
      // The tiles lie flat at the owner's height; its rotation and scale play no part, and no
      // shading is applied.
      const Vec3 view[4] = {proj_.ToView({x0, origin.y, z0}), proj_.ToView({x0, origin.y, z0 + cz}),
                            proj_.ToView({x0 + cx, origin.y, z0 + cz}), proj_.ToView({x0 + cx, origin.y, z0})};
      AddPolygon(view, nullptr, 4, desktop::ToSdl(c), static_cast<int>(DrawLayer::Ground), nullptr);
    }
}

}  // namespace t2::desktop
