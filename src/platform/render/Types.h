#pragma once
// The renderer's component kinds for scene files, with their field names.
namespace eng {

class Registry;
void register_render_types(Registry& reg);

}  // namespace eng
