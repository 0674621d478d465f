/*
 * Places child elements in centred rows, at the start and again every frame, so added or removed
 * children are taken up without a call. Children without a RectTransform use no cell.
 */
#include "economy/Grid.h"

#include <algorithm>

#include "characters/Support.h"
#include "platform/ui/RectTransform.h"

namespace game {

void Grid::start() { lay_out(); }

void Grid::late_update() { lay_out(); }

void Grid::lay_out() {
  int columns = _columns;
  if (columns < 1) {
    if (!told_) complain(*this, "Grid", "_columns " + std::to_string(_columns) + " is below 1; one column is used");
    told_ = true;
    columns = 1;
  }
  std::vector<eng::RectTransform*> cells;
  for (eng::GameObject* c : object().children())
    if (auto* rt = c->find<eng::RectTransform>()) cells.push_back(rt);
  const int n = static_cast<int>(cells.size());
  const glm::vec2 step = _cell + _gap;
  for (int k = 0; k < n; ++k) {
    int row = k / columns, col = k % columns;
    // A short last row is centred by its own count. Seven cells in three columns leave one, placed
    // at x 0 for a centred pivot.
    int in_row = std::min(columns, n - row * columns);
    eng::RectTransform& rt = *cells[static_cast<std::size_t>(k)];
    rt.anchor_min = rt.anchor_max = {0.5f, 1};
    float x = (static_cast<float>(col) - 0.5f * static_cast<float>(in_row - 1)) * step.x;
    float top = -static_cast<float>(row) * step.y;
    rt.set_anchored_position({x + (rt.pivot.x - 0.5f) * _cell.x, top - (1 - rt.pivot.y) * _cell.y});
  }
}

}  // namespace game
