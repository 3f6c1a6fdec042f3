#include "ui/element.hpp"

#include "ui/layout.hpp"

namespace ui {

namespace {
const std::shared_ptr<const Widget>& empty_widget() {
  static const std::shared_ptr<const Widget> w = std::make_shared<Space>(Length(0.f), Length(0.f));
  return w;
}
}  // namespace

Element::Element() : w_(empty_widget()) {}
Element::Element(std::shared_ptr<const Widget> w) : w_(w ? std::move(w) : empty_widget()) {}

Element none() { return Element(); }

Tree make_tree(const Element& e) {
  Tree t;
  t.tag = e->tag();
  t.key = std::string(e->key());
  t.state = e->make_state();
  auto kids = e->children();
  t.children.reserve(kids.size());
  for (const auto& c : kids) t.children.push_back(make_tree(c));
  return t;
}

void reconcile(Tree& tree, const Element& e) {
  if (tree.tag != e->tag() || tree.key != e->key()) {
    tree = make_tree(e);
    return;
  }
  e->diff(tree);
}

void diff_children(Tree& tree, std::span<const Element> children) {
  auto& old = tree.children;
  // Fast path: same count, same kinds and ids in order.
  bool same = old.size() == children.size();
  for (std::size_t i = 0; same && i < children.size(); ++i)
    same = old[i].tag == children[i]->tag() && old[i].key == children[i]->key();
  if (same) {
    for (std::size_t i = 0; i < children.size(); ++i) children[i]->diff(old[i]);
    return;
  }
  std::vector<Tree> prev = std::move(old);
  std::vector<bool> used(prev.size(), false);
  std::vector<Tree> next;
  next.reserve(children.size());
  for (std::size_t i = 0; i < children.size(); ++i) {
    const Element& c = children[i];
    std::string_view key = c->key();
    std::ptrdiff_t found = -1;
    if (!key.empty()) {
      for (std::size_t j = 0; j < prev.size(); ++j)
        if (!used[j] && prev[j].key == key && prev[j].tag == c->tag()) {
          found = std::ptrdiff_t(j);
          break;
        }
    } else if (i < prev.size() && !used[i] && prev[i].key.empty() && prev[i].tag == c->tag()) {
      found = std::ptrdiff_t(i);
    }
    if (found >= 0) {
      used[std::size_t(found)] = true;
      next.push_back(std::move(prev[std::size_t(found)]));
      c->diff(next.back());
    } else {
      next.push_back(make_tree(c));
    }
  }
  old = std::move(next);
}

Status Widget::on_event(Tree&, const Event&, Layout, const Cursor&, Shell&, const Rect&) const {
  return Status::Ignored;
}
Interaction Widget::mouse_interaction(const Tree&, Layout, const Cursor&, const Rect&) const {
  return Interaction::None;
}
void Widget::operate(Tree&, Layout, const Operation&) const {}
void Widget::overlays(Tree&, Layout, OverlayContext&, std::vector<OverlayEntry>&) const {}

}  // namespace ui
