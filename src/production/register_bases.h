#pragma once
// The fields an item kind inherits from Stack and a use kind from User, registered first, so
// every item and use kind lists its base fields in the same order.
#include <string>

#include "characters/Unit.h"
#include "platform/scene/Fields.h"
#include "platform/scene/Registry.h"
#include "production/Stack.h"
#include "production/User.h"

namespace game {

template <class T>
eng::TypeBuilder<T> add_stack(eng::Registry& reg, const std::string& name) {
  auto b = reg.add<T>(name);
  b.field("_pref_Item_S", &T::_pref_Item_S)
      .field("_Outline", &T::_Outline)
      .field("_Rig", &T::_Rig)
      .field("_col_L", &T::_col_L)
      .method("fn_Destroy", &T::fn_Destroy);
  return b;
}

template <class T>
eng::TypeBuilder<T> add_user(eng::Registry& reg, const std::string& name) {
  auto b = reg.add<T>(name);
  b.field("_time_use", &T::_time_use).field("_Unit", &T::_Unit);
  return b;
}

}  // namespace game
