/*
 * Moves agents over a navigation mesh with Detour's crowd and keeps their transforms in step with
 * it. rebuild collects the input, takes the mesh from the cache or builds it, loads it and joins
 * the registered agents to a new crowd. navigate then feeds outside moves, new targets and changed
 * parameters to the crowd, advances it, and lets follow write positions and headings back. An
 * agent is in the crowd only while its slot_ is 0 or more, and code that indexes the crowd depends
 * on that. Destinations are kept in the agents, so they outlast a crowd.
 */
#include "platform/nav/Navigation.h"

#include <DetourAlloc.h>
#include <DetourCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Prefetch.h"
#include "platform/core/World.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavBuild.h"
#include "platform/scene/Fields.h"

namespace eng {

namespace {

constexpr float kSearchExtents[3] = {2, 4, 2};  // half sizes of the box searched for a mesh point
constexpr float kQueryRangeRadii = 12;          // neighbours within this many radii are avoided
constexpr float kPathOptimizeRadii = 30;
constexpr float kSeparationWeight = 2;

std::string text(glm::vec3 p) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", p.x, p.y, p.z);
  return buf;
}

glm::vec3 vec(const float* v) { return {v[0], v[1], v[2]}; }

}  // namespace

Navigation::Navigation(World& world, std::string cache_dir, NavSettings settings)
    : world_(world), settings_(settings), cache_(std::move(cache_dir)) {
  // Each filter needs kFlagWalk on a polygon and rejects its own team's flag: team 2 excludes 2 <<
  // 2 = 8. Team -1 excludes nothing, so it may cross ground that is closed to some team.
  for (int t = -1; t < kMaxTeams; ++t) {
    dtQueryFilter& f = filters_[filter_index(t)];
    f.setIncludeFlags(kFlagWalk);
    f.setExcludeFlags(t < 0 ? 0 : static_cast<unsigned short>(kFlagTeam0 << t));
  }
}

// The App takes the world apart before its modules, so the world may be gone here: only the
// agents still registered are told.
Navigation::~Navigation() {
  for (NavAgent* a : agents_) {
    a->nav_ = nullptr;
    a->slot_ = -1;
  }
}

std::string Navigation::where() const {
  std::string s;
  for (auto& sc : world_.scenes())
    if (!sc->unloading) s += (s.empty() ? "" : ", ") + (sc->file.empty() ? sc->name : sc->file);
  return s.empty() ? "the level" : s;
}

// Returns true when a mesh for the current input is in place. With no surface, or when building or
// loading fails, the old mesh is dropped as well, so agents do not go on walking over ground that
// no longer matches the level.
bool Navigation::rebuild() {
  auto t0 = std::chrono::steady_clock::now();
  NavInput in = collect_nav_input(world_);
  if (in.empty()) {
    clear();
    if (!agents_.empty())
      world_.log.line("nav: " + where() + " has no NavSurface; " + std::to_string(agents_.size()) +
                      " agents stand still");
    return false;
  }
  std::uint64_t key = in.hash(settings_);
  // Same input, same mesh: the crowd stays as it is and agents keep their slots and paths.
  if (mesh_ && key == key_) return true;

  NavCache::Hit hit = NavCache::Hit::None;
  std::string note;
  NavCache::Data data = cache_.find(key, hit, note);
  if (!note.empty()) world_.log.line(note);
  // Provisional: with no cached mesh this reads Disk until the build below sets Built.
  Source source = hit == NavCache::Hit::Memory ? Source::Memory : Source::Disk;
  if (!data) {
    auto built = std::make_shared<std::vector<unsigned char>>();
    std::string error;
    if (!build_navmesh(in, settings_, *built, error)) {
      clear();
      world_.log.line("nav: building the navigation mesh of " + where() + " failed: " + error);
      return false;
    }
    data = built;
    note.clear();
    // A failed disk write is only logged; the mesh just built is used all the same.
    if (!cache_.put(key, data, note)) world_.log.line(note);
    source = Source::Built;
  }
  // Agents have to leave the old crowd before load replaces the mesh under it. They join again
  // further down, once the new crowd exists.
  clear();
  std::string error;
  if (!load(*data, error)) {
    clear();
    world_.log.line("nav: loading the navigation mesh of " + where() + " failed: " + error);
    return false;
  }
  key_ = key;
  source_ = source;
  for (NavAgent* a : agents_) join(*a);
  build_ms_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  return true;
}

// The order matters: agents give up their slots while the crowd still exists, and the crowd and
// the query go before the mesh they point into. The agents stay registered with their
// destinations, so a later join can take up an unfinished walk.
void Navigation::clear() {
  for (NavAgent* a : agents_) leave(*a);
  crowd_.reset();
  query_.reset();
  mesh_.reset();
  key_ = 0;
  source_ = Source::None;
}

bool Navigation::load(const std::vector<unsigned char>& data, std::string& error) {
  mesh_.reset(dtAllocNavMesh());
  auto* copy = static_cast<unsigned char*>(dtAlloc(static_cast<int>(data.size()), DT_ALLOC_PERM));
  if (!mesh_ || !copy) {
    dtFree(copy);
    error = "out of memory";
    return false;
  }
  std::memcpy(copy, data.data(), data.size());
  // On success the mesh owns the copy and frees it with dtFree; on failure it is still ours to
  // free. The caller's data is only read, so a cached mesh can be loaded again.
  if (dtStatusFailed(mesh_->init(copy, static_cast<int>(data.size()), DT_TILE_FREE_DATA))) {
    dtFree(copy);
    error = "the mesh data is not a Detour tile";
    return false;
  }
  // The crowd is sized up front by doubling, which spares the joins that follow from growing it
  // step by step. From a size of 128, 300 agents would lead to 512 if the limit is above 256.
  query_.reset(dtAllocNavMeshQuery());
  while (crowd_size_ < static_cast<int>(agents_.size()) && crowd_size_ < kCrowdLimit) crowd_size_ *= 2;
  if (!query_ || dtStatusFailed(query_->init(mesh_.get(), kQueryNodes)) || !make_crowd()) {
    error = "cannot set up the path queries";
    return false;
  }
  return true;
}

// A crowd has filters of its own, which agents pick by index in their parameters, so each new
// crowd needs the team filters copied in.
bool Navigation::make_crowd() {
  crowd_.reset(dtAllocCrowd());
  if (!crowd_ || !crowd_->init(crowd_size_, kMaxAgentRadius, mesh_.get())) return false;
  for (int t = -1; t < kMaxTeams; ++t) *crowd_->getEditableFilter(filter_index(t)) = filters_[filter_index(t)];
  return true;
}

// Replaces the crowd by one of twice the size. False means only that the limit was reached and
// nothing changed. True means the agents were handled: joined to the larger crowd, or, if that
// could not be made, left without a slot and the failure logged.
bool Navigation::grow_crowd() {
  if (crowd_size_ >= kCrowdLimit) return false;
  // Slots are indexes into the old crowd, so all agents give them up before it is replaced.
  for (NavAgent* a : agents_) leave(*a);
  crowd_size_ *= 2;
  if (!make_crowd()) {
    world_.log.line("nav: cannot make a crowd of " + std::to_string(crowd_size_) + " agents; nobody moves");
    crowd_.reset();
    return true;
  }
  for (NavAgent* a : agents_) join(*a);
  return true;
}

void Navigation::add(NavAgent& a) {
  if (a.nav_ == this) return;
  a.nav_ = this;
  a.index_ = agents_.size();
  // The agent must be in the list before join, because a full crowd grows by joining the agents of
  // this list again.
  agents_.push_back(&a);
  join(a);
}

// Removal takes constant time by moving the last agent into the gap: removing index 1 of five puts
// agent 4 at index 1 and updates its index_. The order of agents_ is therefore not kept.
void Navigation::remove(NavAgent& a) {
  if (a.nav_ != this) return;
  leave(a);
  NavAgent* last = agents_.back();
  agents_[a.index_] = last;
  last->index_ = a.index_;
  agents_.pop_back();
  a.nav_ = nullptr;
}

// Gives the agent a slot at its transform's position, does nothing if it has one, and takes up a
// destination it had not reached. When the crowd is full it grows, and the agent is joined from
// within grow_crowd.
void Navigation::join(NavAgent& a) {
  if (!crowd_ || a.slot_ >= 0) return;
  glm::vec3 p = a.transform().position();
  // A braking limit left from an earlier walk must not slow the new one.
  a.max_speed_ = a.speed_;
  dtCrowdAgentParams prm = params(a);
  int idx = crowd_->addAgent(&p.x, &prm);
  if (idx < 0 && grow_crowd()) return;  // this one joined the larger crowd too
  if (idx < 0) {
    world_.log.line("nav: the crowd is full (" + std::to_string(crowd_size_) + " agents): " + a.object().path() +
                    " does not move");
    return;
  }
  a.slot_ = idx;
  a.params_dirty_ = false;
  const dtCrowdAgent* ag = crowd_->getAgent(idx);
  // A scene's agents wake before the mesh is rebuilt for it: whether they stand on the mesh is
  // known only once the frame's loads are done.
  a.off_mesh_ = ag->state == DT_CROWDAGENT_STATE_INVALID;
  if (a.off_mesh_) return;
  // The crowd puts the agent on the nearest mesh point, which may differ from where the object
  // stood, so the transform follows.
  place(a, vec(ag->npos), nullptr);
  if (a.destination_ && (a.target_pending_ || !a.arrived_)) {
    // Remembered before the flag is cleared: a destination still pending from the scene gets a log
    // line if it cannot be reached by the search, a resumed one does not.
    bool from_scene = a.target_pending_;
    a.target_pending_ = false;
    request_target(a, from_scene);
  }
}

void Navigation::leave(NavAgent& a) {
  if (a.slot_ < 0) return;
  if (crowd_) crowd_->removeAgent(a.slot_);
  a.slot_ = -1;
}

dtCrowdAgentParams Navigation::params(const NavAgent& a) {
  dtCrowdAgentParams p{};
  p.radius = a.radius_;
  p.height = a.height_;
  p.maxAcceleration = a.acceleration_;
  // A stopped agent gets a top speed of zero and keeps its destination. Otherwise the lower of the
  // braking limit and the set speed counts, so a reduced speed_ takes effect without waiting for
  // follow.
  p.maxSpeed = a.stopped_ ? 0.0f : std::min(a.max_speed_, a.speed_);
  // Both ranges grow with the agent: a radius of 0.5 looks 6 m around for neighbours and 15 m
  // ahead for shortcuts.
  p.collisionQueryRange = a.radius_ * kQueryRangeRadii;
  p.pathOptimizationRange = a.radius_ * kPathOptimizeRadii;
  p.separationWeight = kSeparationWeight;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                  DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
  p.obstacleAvoidanceType = 0;
  p.queryFilterType = static_cast<unsigned char>(filter_index(a.team_));
  return p;
}

void Navigation::push_params(NavAgent& a) {
  dtCrowdAgentParams p = params(a);
  crowd_->updateAgentParameters(a.slot_, &p);
  a.params_dirty_ = false;
}

// Snaps the destination to the nearest polygon the agent's team may enter and asks the crowd for a
// path there. If none is near, it returns false before touching the walk in progress; from_scene
// adds a log line.
bool Navigation::request_target(NavAgent& a, bool from_scene) {
  if (a.slot_ < 0 || !a.destination_) return false;
  glm::vec3 d = *a.destination_;
  dtPolyRef ref = 0;
  float nearest[3];
  query_->findNearestPoly(&d.x, kSearchExtents, &filters_[filter_index(a.team_)], &ref, nearest);
  if (!ref) {
    if (from_scene)
      world_.log.line("nav: " + a.object().path() + ": destination " + text(d) + " is not near the navigation mesh");
    return false;
  }
  a.arrived_ = false;
  a.partial_ = false;
  a.max_speed_ = a.speed_;
  // The restored top speed reaches the crowd when navigate next pushes the parameters.
  a.params_dirty_ = true;
  return crowd_->requestMoveTarget(a.slot_, ref, nearest);
}

// Drops the crowd's target but not destination_. Without brake the present velocity is left to the
// crowd; with it the velocities are zeroed, so the agent halts at once. Needs a valid slot.
void Navigation::stop(NavAgent& a, bool brake) {
  crowd_->resetMoveTarget(a.slot_);
  if (!brake) return;
  dtCrowdAgent* ag = crowd_->getEditableAgent(a.slot_);
  dtVset(ag->vel, 0, 0, 0);
  dtVset(ag->nvel, 0, 0, 0);
  dtVset(ag->dvel, 0, 0, 0);
  ag->desiredSpeed = 0;
}

bool Navigation::warp(NavAgent& a, glm::vec3 p) {
  dtPolyRef ref = 0;
  float nearest[3];
  query_->findNearestPoly(&p.x, kSearchExtents, &filters_[filter_index(a.team_)], &ref, nearest);
  if (!ref) return false;
  // The search comes first, so a point away from the mesh leaves the agent where it is. Leaving
  // and joining discards the old path; the new position must be set in between because join reads
  // it from the transform.
  leave(a);
  a.transform().set_position(vec(nearest));
  join(a);
  return a.slot_ >= 0;
}

// A small push (a physics contact, a script's step) moves the agent along the mesh and keeps
// its path and speed, as the crowd moves it itself.
void Navigation::nudge(NavAgent& a, glm::vec3 p) {
  dtCrowdAgent* ag = crowd_->getEditableAgent(a.slot_);
  if (ag->state != DT_CROWDAGENT_STATE_WALKING) return;
  // The corridor slides along the mesh and stops at its edges, so the agent can end up short of p.
  // The place reached is written back to the transform.
  ag->corridor.movePosition(&p.x, query_.get(), &filters_[filter_index(a.team_)]);
  dtVcopy(ag->npos, ag->corridor.getPos());
  place(a, vec(ag->npos), nullptr);
}

// The agent must have a slot; neither this nor on_mesh checks it.
glm::vec3 Navigation::velocity(const NavAgent& a) const { return vec(crowd_->getAgent(a.slot_)->vel); }

bool Navigation::on_mesh(const NavAgent& a) const {
  return crowd_->getAgent(a.slot_)->state != DT_CROWDAGENT_STATE_INVALID;
}

float Navigation::remaining(const NavAgent& a) const {
  if (!a.destination_ || a.arrived_) return 0;
  const dtCrowdAgent* ag = crowd_->getAgent(a.slot_);
  glm::vec3 at = vec(ag->npos);
  // Until the crowd has a valid path, the straight line to the destination stands in for its
  // length.
  if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) return glm::distance(at, *a.destination_);
  float d = 0;
  for (int i = 0; i < ag->ncorners; ++i) {
    glm::vec3 c = vec(&ag->cornerVerts[i * 3]);
    d += glm::distance(at, c);
    at = c;
  }
  // The crowd knows only the next few corners. If the last one is not the end, a straight line
  // covers the rest, so the sum can be shorter than the real way: corners after 3 m and 4 m with
  // the target 5 m beyond give 12 m.
  if (ag->ncorners == 0 || !(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END))
    d += glm::distance(at, vec(ag->corridor.getTarget()));
  return d;
}

void Navigation::place(NavAgent& a, glm::vec3 p, const glm::quat* rot) {
  Transform& t = a.transform();
  // An agent at rest is not written: a write would mark the whole figure moved for physics and
  // for every cached world matrix below it.
  if (rot && *rot != t.rotation())
    t.set_position_and_rotation(p, *rot);
  else if (p != t.position())
    t.set_position(p);
  // navigate compares against these two to tell a move made elsewhere from the crowd's own, so
  // they are recorded even when nothing was written.
  a.written_ = p;
  a.written_version_ = t.version();
}

void Navigation::follow(NavAgent& a, float dt) {
  const dtCrowdAgent* ag = crowd_->getAgent(a.slot_);
  if (ag->state != DT_CROWDAGENT_STATE_WALKING) return;
  glm::vec3 vel = vec(ag->vel);
  glm::quat rot;
  bool turn = false;
  // Below the minimum speed the direction of the velocity is too unsteady to turn by.
  if (a.update_rotation && vel.x * vel.x + vel.z * vel.z > kTurnMinSpeed * kTurnMinSpeed) {
    glm::vec3 f = a.transform().forward();
    float cur = glm::degrees(std::atan2(f.x, f.z));
    // Wraps the difference to the shorter way round: from 170 to -170 degrees the raw -340 becomes
    // 20. At 120 degrees per second and a step of 0.05 s the agent turns 6 of them, to 176.
    float delta = std::remainder(glm::degrees(std::atan2(vel.x, vel.z)) - cur, 360.0f);
    float step = a.angular_speed_ * dt;
    rot = glm::angleAxis(glm::radians(cur + std::clamp(delta, -step, step)), glm::vec3(0, 1, 0));
    turn = true;
  }
  place(a, vec(ag->npos), turn ? &rot : nullptr);

  if (!a.destination_ || a.arrived_ || ag->targetState != DT_CROWDAGENT_TARGET_VALID) return;
  // The crowd's own flag is not kept up to date; a corridor that ends short of the target's
  // polygon is what a partial path is. Kept after arrival, when the crowd forgets the target.
  a.partial_ = ag->corridor.getPathCount() > 0 && ag->corridor.getLastPoly() != ag->targetRef;
  // Measured along the corridor, so the end of a partial path counts as arrival too; partial_
  // tells the two apart.
  float rem = remaining(a);
  if (rem <= std::max(a.stopping_distance_, kArriveDistance)) {
    a.arrived_ = true;
    stop(a, a.auto_braking);
    return;
  }
  // With an acceleration of 8, 1.25 m left and a stopping distance of 0.25 m, the limit is sqrt(2
  // * 8 * 1) = 4 m/s. The floor of kArriveDistance leaves some speed for the last stretch, and
  // changes under 0.001 are not sent to the crowd.
  if (a.auto_braking) {
    // The speed from which the acceleration brings the agent to rest at the stopping distance.
    float top =
        std::min(a.speed_, std::sqrt(2 * a.acceleration_ * std::max(rem - a.stopping_distance_, kArriveDistance)));
    if (std::abs(top - a.max_speed_) > 1e-3f) {
      a.max_speed_ = top;
      a.params_dirty_ = true;
    }
  }
}

void Navigation::navigate(float dt) {
  if (!crowd_ || dt <= 0) return;
  // Both walks ask for the agents, and their objects, a few steps ahead (see Prefetch.h).
  const std::size_t n = agents_.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (i + 16 < n) prefetch(agents_[i + 16], sizeof(NavAgent));
    if (i + 8 < n) prefetch(&agents_[i + 8]->transform(), sizeof(Transform));
    NavAgent& a = *agents_[i];
    if (a.slot_ < 0) continue;
    // Reported here and once per join, with the state asked again.
    if (a.off_mesh_) {
      a.off_mesh_ = false;
      if (crowd_->getAgent(a.slot_)->state == DT_CROWDAGENT_STATE_INVALID)
        world_.log.line("nav: " + a.object().path() + " at " + text(a.transform().position()) +
                        " is not on the navigation mesh; it stands still");
    }
    Transform& t = a.transform();
    // Something other than place wrote the transform. A long move is a warp, a short one a nudge,
    // and the smallest are ignored. If warp finds no mesh near, a walking agent keeps its slot and
    // follow puts it back.
    if (t.version() != a.written_version_) {
      glm::vec3 p = t.position();
      float moved = glm::distance(p, a.written_);
      if (moved > kNudgeDistance) {
        warp(a, p);
        if (a.slot_ < 0) continue;
      } else if (moved > kMovedDistance) {
        nudge(a, p);
      }
      a.written_version_ = t.version();
    }
    // Handled after the move check, so the path starts from where the agent now stands, and before
    // the parameters are pushed, because a new target marks them dirty.
    if (a.target_pending_) {
      a.target_pending_ = false;
      request_target(a, true);
    }
    if (a.params_dirty_) push_params(a);
  }
  crowd_->update(dt, nullptr);
  // A second walk is needed because the crowd advances all agents together; limits that follow
  // changes here go out with the next navigate.
  for (std::size_t i = 0; i < n; ++i) {
    if (i + 8 < n && agents_[i + 8]->slot_ >= 0) prefetch(crowd_->getAgent(agents_[i + 8]->slot_));
    if (agents_[i]->slot_ >= 0) follow(*agents_[i], dt);
  }
}

// Writes out only on success. Team -1 searches without excluding any team's ground.
bool Navigation::nearest_point(glm::vec3 p, glm::vec3& out, int team) const {
  if (!query_ || team < -1 || team >= kMaxTeams) return false;
  dtPolyRef ref = 0;
  float nearest[3];
  query_->findNearestPoly(&p.x, kSearchExtents, &filters_[filter_index(team)], &ref, nearest);
  if (!ref) return false;
  out = vec(nearest);
  return true;
}

bool Navigation::find_path(glm::vec3 from, glm::vec3 to, std::vector<glm::vec3>& corners, int team) const {
  corners.clear();
  if (!query_ || team < -1 || team >= kMaxTeams) return false;
  const dtQueryFilter* f = &filters_[filter_index(team)];
  dtPolyRef a = 0, b = 0;
  float pa[3], pb[3];
  query_->findNearestPoly(&from.x, kSearchExtents, f, &a, pa);
  query_->findNearestPoly(&to.x, kSearchExtents, f, &b, pb);
  if (!a || !b) return false;
  dtPolyRef polys[kMaxPathPolys];
  int n = 0;
  if (dtStatusFailed(query_->findPath(a, b, pa, pb, f, polys, &n, kMaxPathPolys)) || n == 0) return false;
  float end[3];
  dtVcopy(end, pb);
  // The path can stop short when the goal is cut off or the polygon limit is reached. The end then
  // becomes the point of the last polygon nearest the goal, and the call still returns true, so
  // callers who need to arrive must look at the last corner.
  if (polys[n - 1] != b) query_->closestPointOnPoly(polys[n - 1], pb, end, nullptr);
  float pts[kMaxPathPolys * 3];
  int np = 0;
  query_->findStraightPath(pa, end, polys, n, pts, nullptr, nullptr, &np, kMaxPathPolys);
  for (int i = 0; i < np; ++i) corners.push_back(vec(&pts[i * 3]));
  return !corners.empty();
}

void Navigation::add_dump_extras(std::vector<DumpExtra>& out) {
  // The callback captures nothing and reads the agent through its component; objects without a
  // NavAgent get no nav entry.
  out.push_back([](const GameObject& o, nlohmann::json& j) {
    const NavAgent* a = o.find<NavAgent>();
    if (!a) return;
    glm::vec3 v = a->velocity();
    j["nav"] = {{"velocity", {v.x, v.y, v.z}},
                {"remaining", a->remaining_distance()},
                {"arrived", a->has_arrived()},
                {"on_mesh", a->on_mesh()}};
  });
}

// Lets an optional point appear in scene data, with null standing for no value. A specialization
// must be declared before its first use, so it precedes the registration.
template <>
struct FieldIO<std::optional<glm::vec3>> {
  static void read(const json& j, std::optional<glm::vec3>& v, LoadCtx& ctx) {
    if (j.is_null()) {
      v.reset();
      return;
    }
    glm::vec3 p;
    FieldIO<glm::vec3>::read(j, p, ctx);
    // Assigned only after the read, so a read that throws leaves the old value.
    v = p;
  }
  static json write(const std::optional<glm::vec3>& v) { return v ? FieldIO<glm::vec3>::write(*v) : json(nullptr); }
  static void copy(const std::optional<glm::vec3>& from, std::optional<glm::vec3>& to, const CloneMap&) { to = from; }
};

// Properties go through their setters, so a bad size or team is refused while the scene is read;
// plain fields are set unchecked.
void register_nav_types(Registry& reg) {
  reg.add<NavSurface>("NavSurface")
      .field("center", &NavSurface::center)
      .property("size", &NavSurface::size, &NavSurface::set_size);
  reg.add<NavObstacle>("NavObstacle")
      .field("center", &NavObstacle::center)
      .property("size", &NavObstacle::size, &NavObstacle::set_size)
      .property("team", &NavObstacle::team, &NavObstacle::set_team);
  reg.add<NavAgent>("NavAgent")
      .property("destination", &NavAgent::destination, &NavAgent::set_destination_field)
      .property("speed", &NavAgent::speed, &NavAgent::set_speed)
      .property("angular_speed", &NavAgent::angular_speed, &NavAgent::set_angular_speed)
      .property("acceleration", &NavAgent::acceleration, &NavAgent::set_acceleration)
      .property("stopping_distance", &NavAgent::stopping_distance, &NavAgent::set_stopping_distance)
      .property("radius", &NavAgent::radius, &NavAgent::set_radius)
      .property("height", &NavAgent::height, &NavAgent::set_height)
      .property("team", &NavAgent::team, &NavAgent::set_team)
      .property("is_stopped", &NavAgent::is_stopped, &NavAgent::set_is_stopped)
      .field("auto_braking", &NavAgent::auto_braking)
      .field("update_rotation", &NavAgent::update_rotation);
}

}  // namespace eng
