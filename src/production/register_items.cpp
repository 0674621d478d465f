/*
 * Binds the carried item kinds to their registered names, each by way of add_stack, so that the
 * fields shared through Stack come first and a kind's own fields follow. The reach ring is added
 * at the end without those shared fields.
 */
#include "production/register_items.h"

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Outline.h"
#include "platform/scene/Fields.h"
#include "production/Fact.h"
#include "production/Reach.h"
#include "production/Stack_Barr.h"
#include "production/Stack_Detail.h"
#include "production/Stack_Furnit.h"
#include "production/Stack_Jewl.h"
#include "production/Stack_Stvor.h"
#include "production/Stack_Trash.h"
#include "production/register_bases.h"

namespace game {

void register_items(eng::Registry& reg) {
  add_stack<Stack>(reg, "Stack");
  add_stack<Stack_Barr>(reg, "Stack_Barr");
  // _q_Start is bound as a property: reading and writing pass through the getter and setter pair,
  // so any conversion belongs in those two and not here.
  add_stack<Stack_Detail>(reg, "Stack_Detail")
      .field("_Fact", &Stack_Detail::_Fact)
      .field("_v_Start", &Stack_Detail::_v_Start)
      .property("_q_Start", &Stack_Detail::q_Start_euler, &Stack_Detail::set_q_Start_euler)
      .field("_b_crush", &Stack_Detail::_b_crush);
  add_stack<Stack_Furnit>(reg, "Stack_Furnit");
  add_stack<Stack_Jewl>(reg, "Stack_Jewl").field("_id", &Stack_Jewl::_id);
  add_stack<Stack_Stvor>(reg, "Stack_Stvor");
  add_stack<Stack_Trash>(reg, "Stack_Trash").field("_corr_Magnit", &Stack_Trash::_corr_Magnit);

  reg.add<Reach>("Reach")
      .field("_station", &Reach::_station)
      .field("_radius", &Reach::_radius)
      .field("_b_grey", &Reach::_b_grey);
}

}  // namespace game
