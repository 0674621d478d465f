#include "economy/Ataka.h"

namespace game {

eng::Routine Ataka::ie_Start() { co_return; }
eng::Routine Ataka::ie_Fire() { co_return; }
eng::Routine Ataka::ie_Tura() { co_return; }
void Ataka::late_update() {}

}  // namespace game
