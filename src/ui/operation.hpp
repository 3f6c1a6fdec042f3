#pragma once
// Commands addressed to widgets by id: focus a text editor, scroll a scrollable.
#include <optional>
#include <string>
#include <variant>

namespace ui {

struct Focus {
  std::string id;
};
// Absolute offsets in pixels; an absent axis keeps its current offset.
struct ScrollTo {
  std::string id;
  std::optional<float> x;
  std::optional<float> y;
};
// Relative offsets 0..1 of the scrollable range; an absent axis keeps its offset.
struct SnapTo {
  std::string id;
  std::optional<float> x;
  std::optional<float> y;
};
struct ScrollBy {
  std::string id;
  float x = 0, y = 0;
};
// Takes the keyboard focus away from every editor.
struct Unfocus {};

using Operation = std::variant<Focus, ScrollTo, SnapTo, ScrollBy, Unfocus>;

}  // namespace ui
