#pragma once
// Ui: the interface service. It keeps the live canvases, lays their elements out each frame,
// casts the pointer against them (the topmost element with raycast_target wins: later siblings
// and canvases of higher sort order are on top), drives buttons, resolves scripted taps by
// object path and adds each element's "rect" to the state dump.
//
// world.input.pointer_on_ui is true from the frame a press lands on an element through the
// frame it is released, so game code ignores that press and its drag. A press and release over
// the same interactable Button clicks it, on the release frame. Nothing here throws: a tap path
// that names no element makes tap_point return false, which the App reports.
#include <glm/glm.hpp>
#include <vector>

#include "platform/app/Module.h"
#include "platform/core/Ref.h"

namespace eng {

class World;
class Canvas;
class Graphic;
class Button;
class GameObject;

// The interface's component kinds (Canvas, RectTransform, Text, Image, Button) for scene files.
void register_ui_types(Registry& reg);

class Ui : public Module {
 public:
  // Becomes world.ui and world.tap_point; the World must outlive it or be torn down first.
  explicit Ui(World& world);
  const char* name() const override { return "ui"; }
  void pointer() override;
  void scene_loaded() override;
  void add_dump_extras(std::vector<DumpExtra>& out) override;

  void add(Canvas* c);
  void remove(Canvas* c);
  // Active canvases, in drawing order (sort order, then the order they came).
  std::vector<Canvas*> canvases() const;
  // Every active, enabled Graphic on a canvas, in drawing order (back to front).
  void draw_list(std::vector<Graphic*>& out) const;
  // The screen rects (bottom-left pixels: x, y, w, h) of the panels shown now, which text in
  // the world must stay off.
  // A text panel counts while it has text; `except` is left out.
  std::vector<glm::vec4> panel_rects(const Graphic* except = nullptr) const;
  // The topmost Graphic with raycast_target under a screen point (bottom-left pixels).
  Graphic* hit(glm::vec2 screen_px) const;
  // Writes every element's Transform from its layout (done each frame by pointer()).
  void layout() const;

 private:
  bool tap_point(const std::string& path, glm::vec2& at) const;
  Button* button_for(Graphic* g) const;

  World& world_;
  std::vector<Ref<Canvas>> canvases_;  // in the order they came
  Ref<Button> pressed_;
  bool press_on_ui_ = false;
};

}  // namespace eng
