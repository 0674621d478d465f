// The room exit gate on the real program: the hero walks into the gate of room 1 of the
// production fixture (8 units behind him) and the room routine finishes the room.
#include <gtest/gtest.h>

#include "flow/Next.h"
#include "flow/PROTO.h"
#include "flow/User_Next.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderers.h"
#include "production/ItemsScene.h"

using namespace game;

namespace {

struct Gates : prod::Scene {
  Gates() {
    if (ok) frames(3);
  }
  eng::GameObject& gate() { return *find("Level/Room1/Gate"); }
  eng::SphereCollider* sphere() { return gate().find<eng::SphereCollider>(); }
  void walk_in() { place(hero(), gate().transform.position()); }
  void walk_out() { place(hero(), {0, 0, 0}); }
  // Frames until the room routine moved on to the next room, at most `limit`.
  bool next_room_within(int limit) {
    for (int i = 0; i < limit && GAME::_->i_Room == 1; ++i) frames(1);
    return GAME::_->i_Room == 2;
  }
};

}  // namespace

TEST(Gate, WalkingThroughFinishesTheRoomOnce) {
  Gates g;
  ASSERT_TRUE(g.ok) << g.log();
  ASSERT_NE(g.sphere(), nullptr);
  EXPECT_TRUE(g.sphere()->is_trigger());
  EXPECT_FLOAT_EQ(g.sphere()->radius(), Next::kRadius);
  EXPECT_FLOAT_EQ(g.hero().object().find<User_Next>()->_time_use, 0);

  g.frames(30);
  EXPECT_EQ(GAME::_->i_Room, 1) << "the room waits for its gate";
  g.walk_in();
  g.frames(2);
  EXPECT_EQ(g.gate().find<Next>(), nullptr) << "a spent gate loses its Next";
  EXPECT_FALSE(g.sphere()->enabled());
  EXPECT_FALSE(g.gate().child(3)->active_self());
  EXPECT_TRUE(g.gate().child(0)->active_self()) << "only a station's finish switches child 0 off";
  EXPECT_EQ(g.hero()._kol_corr_Use, 0);
  EXPECT_FLOAT_EQ(HERO::_->_input_speed, 0) << "the room routine took the finish and froze the hero";
  ASSERT_TRUE(g.next_room_within(400));

  g.walk_out();
  g.frames(5);
  g.walk_in();
  g.frames(120);
  EXPECT_EQ(GAME::_->i_Room, 2);
  EXPECT_FALSE(GAME::_->_b_Next()) << "touching the spent gate again does nothing";
  EXPECT_FLOAT_EQ(HERO::_->_input_speed, 1);
}

TEST(Gate, ABusyHeroFinishesTheRoomOnlyOnceHeIsFree) {
  Gates g;
  ASSERT_TRUE(g.ok) << g.log();
  g.hero()._kol_corr_Use = 1;  // another use still runs, as a pallet unload would
  g.walk_in();
  g.frames(20);
  EXPECT_NE(g.gate().find<Next>(), nullptr);
  EXPECT_TRUE(g.gate().child(3)->active_self());
  EXPECT_EQ(GAME::_->i_Room, 1);
  g.hero()._kol_corr_Use = 0;
  g.frames(2);
  EXPECT_EQ(g.gate().find<Next>(), nullptr);
  EXPECT_TRUE(g.next_room_within(400));
}

TEST(Gate, AGateSpentByAStationCannotFinishTheNextRoom) {
  Gates g;
  ASSERT_TRUE(g.ok) << g.log();
  // A station closes room 1 with its gate, as the model does when its last detail is in.
  GAME::_->start_routine(GAME::_->ie_Next(&g.gate()));
  EXPECT_FALSE(g.sphere()->enabled());
  EXPECT_NE(g.gate().find<Next>(), nullptr) << "the gate keeps its Next";
  EXPECT_FALSE(g.gate().child(0)->active_self());
  auto* frame = g.gate().child(1)->find<eng::MeshRenderer>();
  EXPECT_EQ(frame->material()->color, glm::vec4(0, 1, 0, 1));
  ASSERT_TRUE(g.next_room_within(400));

  g.walk_in();
  g.frames(300);
  EXPECT_EQ(GAME::_->i_Room, 2) << "room 2 is not finished by room 1's gate";
  EXPECT_TRUE(g.gate().child(3)->active_self());
  EXPECT_EQ(g.hero()._kol_corr_Use, 0);
}

TEST(Gate, ASecondActivationWhileOneRunsIsRefused) {
  Gates g;
  ASSERT_TRUE(g.ok) << g.log();
  Next& gate = *g.gate().find<Next>();
  gate._corr_Active = 1;
  gate.start_routine(gate.ie_Active());
  EXPECT_TRUE(g.gate().child(3)->active_self());
  EXPECT_TRUE(g.sphere()->enabled());
  EXPECT_EQ(gate._corr_Active, 1);
}
