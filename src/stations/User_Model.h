#pragma once
// User_Model: a character standing at a model hands it the details on his back, top first.
#include "production/Stack_Detail.h"
#include "production/User.h"
#include "stations/Model.h"

namespace game {

class User_Model : public Station_User<User_Model, Model, kUse_Model, &Model::ie_Model_In, Stack_Detail> {
 public:
  eng::Ref<Model> _Model;
  static constexpr auto kStation = &User_Model::_Model;
};

}  // namespace game
