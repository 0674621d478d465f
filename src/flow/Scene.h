#pragma once
// Small lookups every level behaviour needs: the main camera, the outline effect, the shop
// screen, and number texts as the game writes them.
#include <string>

#include "platform/core/World.h"

namespace eng {
class Camera;
}

namespace game {

class PROTO;

eng::Camera* main_camera(eng::World& w);
// Where the hero stands, or the origin while there is none (between levels, after his death).
glm::vec3 hero_position();
void set_outline(eng::World& w, bool on);
// The shortest decimal that reads back as the same single-precision value, in plain digits
// below 10^9: 100 -> "100", 12.5 -> "12.5", 1234567 -> "1234567".
std::string number_text(float v);

}  // namespace game
