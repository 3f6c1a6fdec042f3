#pragma once
// The toolkit's host logic without a window: keeps the state tree, rebuilds the view,
// lays it out, routes events, runs operations and draws. The window, the offscreen
// renderer and the tests all drive one of these.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "ui/element.hpp"

namespace ui {

class UserInterface {
 public:
  using ViewFn = std::function<Element()>;

  UserInterface(TextEngine& text, Size size);
  ~UserInterface();
  UserInterface(const UserInterface&) = delete;
  UserInterface& operator=(const UserInterface&) = delete;

  void set_view(ViewFn view);
  // Builds the view again and reconciles the kept state with it (next layout() lays it out).
  void rebuild();
  void resize(Size size);
  Size size() const { return size_; }

  // Lays out if the tree changed or the size changed; returns whether it did.
  bool layout();
  void invalidate_layout() { dirty_layout_ = true; }

  // Routes one event (tracks the cursor). Messages and redraw requests land in the shell.
  Status dispatch(const Event& event, Shell& shell);
  void operate(const Operation& op);
  void draw(Renderer& renderer, Clock::time_point now, const Inherited& base = {});
  Interaction mouse_interaction() const;

  std::optional<Point> cursor() const { return cursor_; }
  const Node& root_node() const { return node_; }
  const Tree& root_tree() const { return tree_; }

 private:
  void collect_overlays(Clock::time_point now);

  TextEngine& text_;
  Size size_;
  ViewFn view_;
  Element root_;
  Tree tree_;
  Node node_;
  bool built_ = false;
  bool dirty_layout_ = true;
  std::optional<Point> cursor_;
  std::vector<OverlayEntry> overlays_;
};

}  // namespace ui
