#include "economy/Dress.h"

#include "characters/Unit.h"
#include "economy/Ataka.h"
#include "economy/Body.h"
#include "economy/Mask.h"

namespace game {

std::string Dress::dress_name() const { return object().name; }
void Dress::fn_Dress(Unit*) {}
Unit* Dress::fn_Wearer() { return nullptr; }
void Dress::fn_Settle() {}

Ataka* Ataka::fn_() { return this; }
void Ataka::fn_Info() {}
void Ataka::fn_Swap(Unit&) {}
Body* Body::fn_() { return this; }
void Body::fn_Info() {}
void Body::fn_Swap(Unit&) {}
Mask* Mask::fn_() { return this; }
void Mask::fn_Info() {}
void Mask::fn_Swap(Unit&) {}

}  // namespace game
