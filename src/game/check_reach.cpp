/*
 * Plays a level headless for a few frames and reports stations whose reach ring can't be walked to
 * on the navigation mesh. check_reach first looks through the file's own objects for a LEVEL
 * component, then starts a second App on the same file and walks that App's rooms. For each ring
 * with a station, placed finds the spot given in the file, and reachable tries points inside the
 * ring against the played mesh. Two object trees are therefore in use: roots as read from the
 * file, and the played world, matched to each other by path.
 */
#include "game/check_reach.h"

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <glm/gtc/constants.hpp>

#include "flow/Help.h"
#include "flow/LEVEL.h"
#include "game/register_types.h"
#include "platform/app/App.h"
#include "platform/nav/Navigation.h"
#include "production/Reach.h"

namespace game {

using eng::GameObject;

namespace {

constexpr float kOn_Mesh = 0.05f;  // a point counts as on the mesh this near its nearest mesh point
constexpr int kAngles = 24;
constexpr int kWarm_Frames = 3;  // stations make their spheres and the level its rings

bool has_level(const GameObject& o) {
  for (auto& c : o.components())
    if (c->type() && c->type()->name == "LEVEL") return true;
  for (const GameObject* ch : o.children())
    if (has_level(*ch)) return true;
  return false;
}

bool is_level(const std::vector<GameObject*>& roots) {
  for (const GameObject* r : roots)
    if (has_level(*r)) return true;
  return false;
}

// Distance on the ground plane: height is dropped, so a mesh lying a little above or below a point
// doesn't count against it.
float flat(glm::vec3 a, glm::vec3 b) { return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z)); }

glm::vec3 room_entry(GameObject& room) {
  if (Help* h = room.find_in_children<Help>(true))
    if (GameObject* first = h->object().child(2)) return first->transform.position();
  return room.transform.position();
}

// Where the file places an object, by its path: a station that drives off to wait (the fuel
// vehicle) is used where it was placed.
const GameObject* placed(const std::vector<GameObject*>& roots, const std::string& path) {
  // A root whose name is not the first part of the path is passed over, and a root that matches
  // but lacks a later part lets the search go on to the next root.
  for (const GameObject* r : roots) {
    const std::string& name = r->name;
    if (path == name) return r;
    if (path.rfind(name + "/", 0) != 0) continue;
    const GameObject* at = r;
    // For a path "Room/Crane/Arm" under the root "Room", from starts at 5, just past the slash;
    // the parts cut out are then "Crane" and "Arm", and the object reached at the last part is
    // returned.
    std::size_t from = name.size() + 1;
    while (at && from <= path.size()) {
      std::size_t end = path.find('/', from);
      std::string part = path.substr(from, end == std::string::npos ? std::string::npos : end - from);
      const GameObject* next = nullptr;
      // There is no break, so among children of the same name the last one is taken.
      for (const GameObject* c : at->children())
        if (c->name == part) next = c;
      at = next;
      if (end == std::string::npos) return at;
      from = end + 1;
    }
  }
  return nullptr;
}

// Whether some point kInside within the ground ring of `ring`, centred on `c`, is on the mesh
// and walkable from `from`.
bool reachable(const eng::Navigation& nav, glm::vec3 from, const Reach& ring, glm::vec3 c) {
  // The ring is judged on the ground, so the height of its centre is dropped.
  c.y = 0;
  float r = ring.ground_radius() - kInside;
  std::vector<glm::vec3> points;
  // A ring no wider than kInside has no room for a circle of points, so its centre is the one
  // point tried.
  if (r <= 0) {
    points.push_back(c);
  } else {
    // Two circles of 24 points, 15 degrees apart: a ground radius of 1.5 gives r = 1.2, so points
    // at 1.2 and at 0.6 from the centre are tried. One good point is enough.
    for (float k : {1.0f, 0.5f})
      for (int i = 0; i < kAngles; ++i) {
        float a = glm::two_pi<float>() * static_cast<float>(i) / kAngles;
        points.push_back(c + glm::vec3(std::cos(a), 0, std::sin(a)) * r * k);
      }
  }
  glm::vec3 start;
  // The entry need not lie on the mesh itself; the walk starts from the mesh point nearest to it.
  if (!nav.nearest_point(from, start, 0)) return false;
  std::vector<glm::vec3> corners;
  for (glm::vec3 p : points) {
    glm::vec3 q;
    // A point whose nearest mesh point is over 5 cm away lies off the mesh, for instance in a hole
    // cut out for a machine.
    if (!nav.nearest_point(p, q, 0) || flat(p, q) > kOn_Mesh) continue;
    // The path's last corner is compared with the goal, so a path that ends short of it does not
    // count as reaching it.
    if (nav.find_path(start, q, corners, 0) && !corners.empty() && flat(corners.back(), q) <= kOn_Mesh) return true;
  }
  return false;
}

std::string metres(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f m", static_cast<double>(v));
  return buf;
}

}  // namespace

void check_reach(const eng::Options& opts, const std::string& file, const std::vector<GameObject*>& roots,
                 std::vector<std::string>& faults) {
  if (!is_level(roots)) return;
  namespace fs = std::filesystem;
  // The process id in the folder name keeps two checkers running at once out of each other's data.
  fs::path data = fs::temp_directory_path() / ("arcade-reach-" + std::to_string(::getpid()));
  {
    eng::Options o;
    o.headless = true;
    o.quiet = true;
    o.scene = file;
    o.assets = opts.assets;
    o.seed = opts.seed;
    o.data = data.string();
    eng::App app(o, &register_types);
    if (!app.setup()) {
      faults.push_back(file + ": the reach rule could not play the level");
      return;
    }
    for (int i = 0; i < kWarm_Frames; ++i) app.frame(o.dt);
    eng::World& w = app.world();
    GameObject* root = LEVEL::_ ? &LEVEL::_->object() : nullptr;
    // A level with no navigation mesh has nobody walking anywhere: the rule has nothing to ask.
    if (root && w.nav && w.nav->has_mesh()) {
      // Child 0 of the level object is not treated as a room; rooms are counted from child 1.
      for (std::size_t i = 1; i < root->child_count(); ++i) {
        GameObject& room = *root->child(i);
        glm::vec3 entry = room_entry(room);
        std::vector<Reach*> rings;
        room.find_all_in_children(rings, false);
        for (Reach* ring : rings) {
          // ring belongs to the played world and may have moved during the warm frames, so its
          // path is looked up in roots. An object with no match there is judged where it stands
          // now.
          const GameObject* at = placed(roots, ring->object().path());
          glm::vec3 c = at ? at->transform.position() : ring->object().transform.position();
          if (ring->_station && !reachable(*w.nav, entry, *ring, c))
            faults.push_back(file + ": " + ring->object().path() + ": " + ring->_station->type_name() + ": no point " +
                             metres(kInside) + " inside its reach of " + metres(ring->_radius) +
                             " is on the navigation mesh and walkable from the room's entry");
        }
      }
    }
  }
  // The App went out of scope with the block above, so it no longer uses the folder. The error
  // code overload keeps a failed removal from throwing.
  std::error_code ec;
  fs::remove_all(data, ec);
}

}  // namespace game
