#include "platform/scene/Registry.h"

#include "platform/core/Transform.h"
#include "platform/scene/Fields.h"

namespace eng {

void FieldIO<glm::quat>::read(const json& j, glm::quat& q, LoadCtx& ctx) {
  glm::vec3 e;
  FieldIO<glm::vec3>::read(j, e, ctx);
  q = euler_to_quat(e);
}

json FieldIO<glm::quat>::write(const glm::quat& q) { return FieldIO<glm::vec3>::write(quat_to_euler(q)); }

}  // namespace eng
