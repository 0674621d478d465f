/*
 * Enters the interface's component types in the Registry, each under a string name with its
 * members listed by name. Plain data goes in as a member pointer through field, while a member
 * that needs a check or a conversion goes in as a getter and setter pair through property. The
 * alignment and fill method enums take the second way, so they read and write as names instead of
 * numbers.
 */
#include "platform/scene/Fields.h"
#include "platform/scene/Registry.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Ui.h"
#include "platform/ui/Widgets.h"

namespace eng {

void register_ui_types(Registry& reg) {
  reg.add<Canvas>("Canvas")
      .property("reference_resolution", &Canvas::reference_resolution, &Canvas::set_reference_resolution)
      .property("match", &Canvas::match, &Canvas::set_match)
      .field("sort_order", &Canvas::sort_order);
  reg.add<RectTransform>("RectTransform")
      .field("anchor_min", &RectTransform::anchor_min)
      .field("anchor_max", &RectTransform::anchor_max)
      .field("pivot", &RectTransform::pivot)
      .field("size_delta", &RectTransform::size_delta)
      .property("anchored_position", &RectTransform::anchored_position, &RectTransform::set_anchored_position);
  reg.add<Text>("Text")
      .field("text", &Text::text)
      .field("color", &Text::color)
      .field("font_size", &Text::font_size)
      .property("alignment", &Text::alignment_name, &Text::set_alignment_name)
      .field("bold", &Text::bold)
      .field("raycast_target", &Text::raycast_target)
      .field("panel", &Text::panel);
  // fill_amount goes through set_fill, so a value of 1.5 throws a FieldError, while fill_origin is
  // a bare member with no setter in between.
  reg.add<Image>("Image")
      .field("color", &Image::color)
      .field("texture", &Image::texture)
      .property("fill_amount", &Image::fill, &Image::set_fill)
      .property("fill_method", &Image::fill_method_name, &Image::set_fill_method_name)
      .field("fill_origin", &Image::fill_origin)
      .field("raycast_target", &Image::raycast_target)
      .field("panel", &Image::panel);
  reg.add<Button>("Button")
      .field("interactable", &Button::interactable)
      .field("pressed_color", &Button::pressed_color)
      .field("disabled_color", &Button::disabled_color)
      .field("press_scale", &Button::press_scale)
      .field("click_target", &Button::click_target)
      .field("click_method", &Button::click_method);
}

}  // namespace eng
