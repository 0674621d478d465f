#pragma once
// Registration of the production kinds. The helpers register the fields a kind inherits from
// Stack or User first, so every item and use kind lists its base fields in the same order.
#include <string>

#include "characters/Unit.h"
#include "platform/scene/Fields.h"
#include "platform/scene/Registry.h"
#include "production/Stack.h"
#include "production/User.h"

namespace game {

void register_production(eng::Registry& reg);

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
