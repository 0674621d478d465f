// Saved progress as a player meets it: what was bought in a shop that was still open when the
// game ended is there at the next launch with the same data folder.
#include <gtest/gtest.h>

#include "characters/HERO.h"
#include "characters/Unit.h"
#include "economy/Dress.h"
#include "economy/SHOP.h"
#include "flow/PROTO.h"
#include "platform/store/Prefs.h"
#include "platform/ui/Widgets.h"
#include "support/Harness.h"

using namespace game;

TEST(Progress, APurchaseInAShopStillOpenAtQuitIsKept) {
  std::string data = test::temp_dir("progress") + "/data";
  std::string bought;
  {
    test::Harness h("", &game::register_types, {}, data);
    ASSERT_TRUE(h.ok) << h.log();
    h.frames(8);
    ASSERT_TRUE(PROTO::_ && HERO::_) << h.log();
    PROTO::_->_many = 300;
    PROTO::_->fn_ui_Shop(true, 0);
    h.frames(3);
    ASSERT_TRUE(SHOP::_) << h.log();
    ASSERT_FALSE(SHOP::_->_type_S.empty());
    ASSERT_FALSE(SHOP::_->_type_S[0]._but_S.empty());
    // What the buy button does for the first weapon card.
    Dress* d = SHOP::_->_type_S[0]._but_S[0]->object().find_in_children<Dress>(true);
    ASSERT_NE(d, nullptr);
    bought = d->dress_name();
    d->fn_Dress(HERO::_->_Unit.get());
    h.frames(2);
    EXPECT_EQ(h.w().time.scale, 0) << "the shop is still open";
    h.app->quit();  // the window closes, or --frames is reached, with the shop open
  }
  eng::Log log;
  {
    eng::Prefs p(log);
    ASSERT_TRUE(p.open(data));
    EXPECT_EQ(p.get_string("_str_dress_S1"), bought);
  }
  test::Harness again("", &game::register_types, {}, data);
  again.frames(8);
  ASSERT_TRUE(PROTO::_ && HERO::_) << again.log();
  const auto& owned = HERO::_->_Unit->_str_dress_S;
  EXPECT_NE(std::find(owned.begin(), owned.end(), bought), owned.end()) << "owned again after the relaunch";
  EXPECT_GT(PROTO::_->_many, 0.0f);
  EXPECT_LT(PROTO::_->_many, 300.0f) << "the account is the one after the purchase";
  std::filesystem::remove_all(std::filesystem::path(data).parent_path());
}
