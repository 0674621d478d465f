#pragma once
// User_Point: a character standing on a purchase point with room on its back holds the use for
// 1.5 s with the ring showing; the point then runs its own ie_A and the character is free at
// once, so staying on the point repeats the use.
#include "economy/Point.h"
#include "production/User.h"

namespace game {

class User_Point : public Station_User<User_Point, Point, kUse_Point, &Point::ie_A> {
 private:
  eng::Ref<Point> _Point;

 public:
  static constexpr auto kStation = &User_Point::_Point;
};

}  // namespace game
