/*
 * Reveals a podium model's texture by painting. At start it checks that the scene can support a
 * full painting and keeps the material and brush it found. While painting, the material shows a
 * transparent copy that strike_at fills from the original, and strikes queued in _hit_uv_S are
 * drained each frame until the bar is nearly full. Then the original texture returns, the podium
 * turns back upright and the room ends through its gate.
 */
#include "stations/Draw.h"

#include <cmath>

#include "characters/Bot.h"
#include "characters/HERO.h"
#include "characters/Support.h"
#include "flow/GAME.h"
#include "flow/LEVEL.h"
#include "flow/PROTO.h"
#include "flow/Scene.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/Renderers.h"
#include "platform/render/Texture.h"
#include "production/User.h"

namespace game {

using eng::GameObject;

namespace {

// Reads a texture the way the painting addresses it: x from the left, y from the bottom row,
// wrapped or clamped by the texture's own edge mode.
int wrap(int c, int size, bool repeat) {
  if (repeat) return ((c % size) + size) % size;
  return c < 0 ? 0 : (c >= size ? size - 1 : c);
}

}  // namespace

// The instance that wakes last is the one `_` refers to.
void Draw::awake() {
  _ = this;
  if (GameObject* room = object().parent()) _Next = room->child(0);
  auto* sphere = object().add<eng::SphereCollider>();
  sphere->set_trigger(true);
  sphere->set_radius(kRadius);
  _Col = sphere;
}

// Relies on awake having set the gate and the sphere.
void Draw::start() {
  ready_ = can_finish();
  // A painting that could never finish must not take the hero: the room closes by its gate.
  if (!ready_ && _Col) _Col->set_enabled(false);
}

// Without a LEVEL the area is sought as child 0 of the room's parent; null means neither way led
// to one.
GameObject* Draw::construction_area() const {
  if (LEVEL::_) return LEVEL::_->object().child(0);
  GameObject* room = object().parent();
  return room && room->parent() ? room->parent()->child(0) : nullptr;
}

// A missing gate is only reported. Each later failure returns false, and success leaves podium_,
// mat_ and brush_ set for ie_Draw and strike_at.
bool Draw::can_finish() {
  if (!_Next) complain(*this, "Draw", "its room has no child 0 for the exit gate");
  GameObject* area = construction_area();
  GameObject* holder = area ? area->child(0) : nullptr;
  podium_ = holder ? holder->child(0) : nullptr;
  if (!podium_) {
    complain(*this, "Draw", "no podium at construction area → child 0 → child 0: nothing to paint");
    return false;
  }
  GameObject* look = podium_->child(0) ? podium_->child(0)->child(0) : nullptr;
  auto* r = look ? look->find<eng::MeshRenderer>() : nullptr;
  if (!r || r->materials.size() < 2 || !r->materials[1]) {
    complain(*this, "Draw",
             "the podium " + podium_->path() + " has no renderer at child 0 → child 0 with a material in slot 1");
    return false;
  }
  mat_ = r->materials[1];
  eng::Renderer* render = world().render;
  // Loaded by name only when the material holds no texture yet.
  if (!mat_->main_texture && !mat_->texture.empty() && render)
    mat_->main_texture = render->texture(mat_->texture, look->path() + "/MeshRenderer");
  const auto& a = mat_->main_texture;
  if (!a) {
    complain(*this, "Draw", look->path() + ": material slot 1 has no readable texture to reveal");
    return false;
  }
  // The whole texture must offer enough pixels to count: 158 by 158 gives 24964 and fails, 159 by
  // 159 gives 25281 and passes.
  if (a->width() * a->height() < kFull) {
    complain(*this, "Draw",
             look->path() + ": texture \"" + mat_->texture + "\" has " + std::to_string(a->width() * a->height()) +
                 " pixels; the bar needs more than " + std::to_string(kFull * 99 / 100) + " painted ones");
    return false;
  }
  brush_ = render && !_tx_64.empty() ? render->texture(_tx_64, object().path() + "/Draw") : nullptr;
  if (!brush_) {
    complain(*this, "Draw", "_tx_64: no brush texture \"" + _tx_64 + "\"");
    return false;
  }
  return true;
}

// When the progress element exists, its x scale is the value that decides the finish, so anything
// else that scales it affects when painting ends. Otherwise the count decides: 24750 of 25000 is
// not yet above 0.99, 24751 is.
float Draw::bar() const {
  if (PROTO::_ && PROTO::_->_ui_Progress) return PROTO::_->_ui_Progress->transform.local_scale().x;
  return static_cast<float>(_progress) / kFull;
}

void Draw::set_bar(float x) {
  if (PROTO::_ && PROTO::_->_ui_Progress) PROTO::_->_ui_Progress->transform.set_local_scale({x, 1, 1});
}

// Copies colour from a_ into b_ and adds the brush's alpha. One index serves both textures, hence
// the equal-size test; outside a painting b_ is empty and the strike is dropped.
void Draw::strike_at(glm::vec2 _uv) {
  eng::Texture* b = b_.get();
  const eng::Texture* a = a_.get();
  const eng::Texture* brush = brush_.get();
  if (!b || !a || !brush || a->width() != b->width() || a->height() != b->height()) return;
  const int w = b->width(), h = b->height();
  const int bw = brush->width(), bh = brush->height();
  const std::uint8_t* src = a->pixels().data();
  const std::uint8_t* tip = brush->pixels().data();
  std::uint8_t* dst = b->mutable_pixels();
  const int before = _progress;
  int lo_x = w, lo_row = h, hi_x = -1, hi_row = -1;
  for (int dy = -kHalf; dy < kHalf; ++dy) {
    float y = _uv.y * static_cast<float>(h) + static_cast<float>(dy);
    if (!(0 < y && y < static_cast<float>(h))) continue;
    // v counts from the bottom but rows are stored from the top: with h = 256, v = 0.25 and dy =
    // 0, y is 64 and the row 191.
    const int row = h - 1 - static_cast<int>(y);
    // With a repeating 64-pixel brush, dy from -32 to 31 becomes -64 to -1 and wraps to 0 to 63.
    const int brush_row = bh - 1 - wrap(dy - kHalf, bh, brush->repeat);
    for (int dx = -kHalf; dx < kHalf; ++dx) {
      float x = _uv.x * static_cast<float>(w) + static_cast<float>(dx);
      if (!(0 < x && x < static_cast<float>(w))) continue;
      const int col = static_cast<int>(x);
      const std::size_t at =
          (static_cast<std::size_t>(row) * static_cast<std::size_t>(w) + static_cast<std::size_t>(col)) * 4;
      const std::size_t bt = (static_cast<std::size_t>(brush_row) * static_cast<std::size_t>(bw) +
                              static_cast<std::size_t>(wrap(dx - kHalf, bw, brush->repeat))) *
                             4;
      // Alpha only grows and stops at 255, which is what keeps the count honest: 100 plus 40 gives
      // 140 and counts, the next 40 gives 180 and does not.
      const int a0 = dst[at + 3];
      const int a1 = std::min(255, a0 + tip[bt + 3]);
      dst[at] = src[at];
      dst[at + 1] = src[at + 1];
      dst[at + 2] = src[at + 2];
      dst[at + 3] = static_cast<std::uint8_t>(a1);
      // Only a pixel crossing half opacity counts, and each one once (127/255 < 0.5 < 128/255).
      if (a0 < 128 && a1 >= 128) ++_progress;
      lo_x = std::min(lo_x, col), hi_x = std::max(hi_x, col);
      lo_row = std::min(lo_row, row), hi_row = std::max(hi_row, row);
    }
  }
  // Reports just the changed rectangle. If the square missed the texture, hi_x is still -1 and
  // nothing is reported.
  if (hi_x >= lo_x && hi_row >= lo_row) b->touch(lo_x, lo_row, hi_x - lo_x + 1, hi_row - lo_row + 1);
  if (_progress != before) set_bar(static_cast<float>(_progress) / kFull);
}

// The ready_ test must come before any use of mat_, which is set only by a can_finish that got
// that far.
eng::Routine Draw::ie_Draw() {
  if (_corr_Draw > 0) co_return;
  Corr_Guard<Draw> guard(this, &Draw::_corr_Draw);
  if (!ready_) co_return;
  // May start before the tank exists, since it looks for the tank anew on every pass.
  start_routine(ie_Par());

  // Hides the children between the first, which holds the podium, and the last: of five, numbers 1
  // to 3. Writing i + 1 avoids an unsigned wrap when there are none.
  if (GameObject* area = construction_area())
    for (std::size_t i = 1; i + 1 < area->child_count(); ++i) area->child(i)->set_active(false);
  if (PROTO::_) PROTO::_->fn_Vibro(0, nullptr);

  GameObject* spine = Bot::_ && Bot::_->_Ani ? Bot::_->_Ani->bone(eng::Bone::Spine) : nullptr;
  if (!_pref_Balon) {
    complain(*this, "Draw", "_pref_Balon: no paint tank template: no paint will flow");
  } else if (!spine) {
    complain(*this, "Draw", "no Bot with a Spine bone to carry the paint tank: no paint will flow");
  } else {
    GameObject* tank = world().clone(*_pref_Balon, spine);
    tank->transform.set_local_position({-0.004f, 0.005f, 0});
    tank->transform.set_local_euler({0, 90, 0});
    tank->transform.set_local_scale(glm::vec3(0.01f));
    _trn_Balon = tank;
  }

  if (podium_) podium_->set_active(true);
  mat_->render_queue = kQueue;
  // Kept both as the colour source for strikes and to be put back at the end.
  a_ = mat_->main_texture;
  if (!a_) co_return;
  b_ = std::make_shared<eng::Texture>(a_->width(), a_->height(), "paint");
  b_->linear = a_->linear;
  b_->repeat = a_->repeat;
  b_->fill(eng::Rgba8(0, 0, 0, 0));
  mat_->main_texture = b_;

  for (;;) {
    if (GameObject* p = podium_.get()) p->transform.rotate({0, kTurn * world().time.dt, 0});
    // Newest first, which does no harm: alpha just adds up and the colour comes from a_, so the
    // order cannot change the result.
    while (!_hit_uv_S.empty()) {
      strike_at(_hit_uv_S.back());
      _hit_uv_S.pop_back();
    }
    if (bar() > kDone || world().input.key("N")) break;
    co_await eng::next_frame();
  }

  mat_->main_texture = a_;
  // From here on strike_at returns at once.
  b_.reset();
  if (HERO* hero = HERO::_.get()) {
    hero->stop_all_routines();
    hero->start_routine(hero->ie_Stop());
  }
  if (GameObject* tank = _trn_Balon.get()) world().destroy(tank);

  if (GameObject* p = podium_.get()) {
    glm::quat q = p->transform.rotation();
    glm::quat none(1, 0, 0, 0);
    // q and -q are the same rotation; taking the sign nearer to the target makes the blend go the
    // shorter way round.
    if (glm::dot(q, none) < 0) q = -q;
    float t = 0;
    do {
      // Half a unit per second, so the turn back takes about two seconds.
      t += 0.5f * world().time.dt;
      float k = PROTO::eased(&PROTO::_cur_Soft, t);
      if (GameObject* pp = podium_.get()) pp->transform.set_rotation(eng::nlerp(q, none, k));
      co_await eng::next_frame();
    } while (t < 1);
  }

  if (HERO* hero = HERO::_.get()) {
    hero->stop_all_routines();
    hero->start_routine(hero->ie_Run());
  }
  // Off before the wait, so the trigger is gone while the room is closing.
  if (_Col) _Col->set_enabled(false);
  if (GAME::_) co_await GAME::_->start_routine(GAME::_->ie_Next(_Next));
}

// Has no end of its own: it idles while there is no tank or the hero is out of range.
eng::Routine Draw::ie_Par() {
  for (;;) {
    GameObject* tank = _trn_Balon.get();
    GameObject* area = construction_area();
    if (tank && area && _pref_Draw_Par && glm::distance(hero_position(), area->transform.position()) < kStream_Reach) {
      glm::quat rot = tank->transform.rotation();
      // The offset is turned with the tank, so balls leave from the same spot on it whichever way
      // the figure leans.
      GameObject* ball = world().clone(*_pref_Draw_Par, tank->transform.position() + rot * glm::vec3(0, 0.6f, 0.1f),
                                       rot, GAME::_ ? &GAME::_->object() : nullptr);
      world().destroy(ball, 2);
    }
    // At least one frame between balls, however long a frame takes.
    float t = 30 * world().time.dt;
    // Counts to 1 at 30 per second with one frame already credited: at 0.01 s frames t goes 0.3,
    // 0.6, 0.9, 1.2, three waits per ball.
    do {
      t += 30 * world().time.dt;
      co_await eng::next_frame();
    } while (t < 1);
  }
}

}  // namespace game
