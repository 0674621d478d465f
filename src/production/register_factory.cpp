/*
 * Binds the members of the factory, its mines, pallets and character-side behaviours to the names
 * the registry knows them by, and attaches the checks their settings must meet. Kinds derived from
 * User go through add_user, which lists the shared base fields first; both factory kinds go
 * through add_fact. The strings are the link to the data, so renaming a member in C++ leaves its
 * registered name as it was.
 */
#include "production/register_factory.h"

#include "characters/Use.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Check.h"
#include "platform/scene/Fields.h"
#include "production/Fact.h"
#include "production/Fact_Pallet.h"
#include "production/Mine.h"
#include "production/Mine_X.h"
#include "production/Pallet.h"
#include "production/Stack_Trash.h"
#include "production/User_Detail.h"
#include "production/User_Fact.h"
#include "production/User_Mine.h"
#include "production/User_Mine_X.h"
#include "production/User_Pallet.h"
#include "production/User_Trash.h"
#include "production/register_bases.h"

namespace game {

namespace {

namespace check = eng::check;

// Gives both factory kinds the same fields in the same order. Checks placed here apply to both, so
// a demand that suits just one of them belongs at its own call below.
template <class T>
eng::TypeBuilder<T> add_fact(eng::Registry& reg, const std::string& name) {
  return reg.add<T>(name)
      .field("_pref_Detail_Ava", &T::_pref_Detail_Ava)
      .field("_cor_Trash_In", &T::_cor_Trash_In)
      .field("_Col", &T::_Col)
      .field("_stack_Detail_S", &T::_stack_Detail_S)
      .field("_Use", &T::_Use)
      .field("_corr_Trash_In", &T::_corr_Trash_In)
      .field("_kol_ready_box", &T::_kol_ready_box)
      .field("_stack_Work_S", &T::_stack_Work_S)
      .field("_pallet_S", &T::_pallet_S)
      .field("_xx", &T::_xx)
      .field("_zz", &T::_zz)
      .check(check::at_least("_xx", 1))
      .check(check::at_least("_zz", 1))
      .check(check::child("#0", "its body"));
}

}  // namespace

void register_factory(eng::Registry& reg) {
  reg.add<Mine>("Mine").field("_item_S", &Mine::_item_S).field("_col", &Mine::_col).check(check::entries("_item_S", 1));
  // The limits go together: _n_size is held between 0 and 2, _pref_Partic is checked against 3
  // entries, and child #2 is the third shape because children count from 0.
  reg.add<Mine_X>("Mine_X")
      .field("_n_size", &Mine_X::_n_size)
      .field("_pref_Partic", &Mine_X::_pref_Partic)
      .field("count", &Mine_X::count)
      .field("_pref_Stack_Tresh", &Mine_X::_pref_Stack_Tresh)
      .field("_cur_Fx", &Mine_X::_cur_Fx)
      .field("_col_Trig", &Mine_X::_col_Trig)
      .field("_corr_Work", &Mine_X::_corr_Work)
      .check(check::within("_n_size", 0, 2))
      .check(check::at_least("count", 1))
      .check(check::set("_pref_Stack_Tresh"))
      .check(check::entries("_pref_Partic", 3))
      .check(check::child("#2", "the third of its shapes"));
  add_user<User_Mine>(reg, "User_Mine").field("_Mine", &User_Mine::_Mine);
  // Added directly and not through add_user: this type derives from Behaviour and has no _time_use
  // to bind.
  reg.add<User_Mine_X>("User_Mine_X")
      .field("_col_L", &User_Mine_X::_col_L)
      .field("_Mine_X", &User_Mine_X::_Mine_X)
      .field("_Unit", &User_Mine_X::_Unit);
  add_user<User_Trash>(reg, "User_Trash")
      .field("_magnit_radius", &User_Trash::_magnit_radius)
      .field("_col_S", &User_Trash::_col_S);

  // The template and curve checks are asked of Fact alone; Fact_Pallet below is registered without
  // them.
  add_fact<Fact>(reg, "Fact").check(check::set("_pref_Detail_Ava")).check(check::keyed("_cor_Trash_In"));
  add_fact<Fact_Pallet>(reg, "Fact_Pallet");
  add_user<User_Fact>(reg, "User_Fact").field("_Fact", &User_Fact::_Fact);

  // The parent check names its kinds by string, so these must stay equal to the names registered
  // just above.
  reg.add<Pallet>("Pallet")
      .field("_Fact", &Pallet::_Fact)
      .field("_Col", &Pallet::_Col)
      .field("_trn_S", &Pallet::_trn_S)
      .field("_corr_Trash_In", &Pallet::_corr_Trash_In)
      .field("_xx", &Pallet::_xx)
      .field("_zz", &Pallet::_zz)
      .check(check::at_least("_xx", 1))
      .check(check::at_least("_zz", 1))
      .check(check::parent_kind({"Fact", "Fact_Pallet"}, "it stores trash and feeds nothing"));
  add_user<User_Pallet>(reg, "User_Pallet").field("_Pallet", &User_Pallet::_Pallet);
  // This _magnit_radius is an int, while the one in User_Trash is a float.
  add_user<User_Detail>(reg, "User_Detail")
      .field("_magnit_radius", &User_Detail::_magnit_radius)
      .field("_col_S", &User_Detail::_col_S);
}

}  // namespace game
