/*
 * Keeps widget state trees in step with freshly built elements. reconcile and diff_children match
 * old trees to new elements. A keyed tree that loses its place is parked in a thread-local orphan
 * map, and make_tree can reclaim it anywhere in the same rebuild if the key and tag match. The map
 * is emptied when the outermost reconcile returns.
 */
#include "ui/element.hpp"

#include <unordered_map>

#include "ui/layout.hpp"

namespace ui {

namespace {
const std::shared_ptr<const Widget>& empty_widget() {
  // One shared zero-size Space backs every default Element and every Element made from a null
  // pointer.
  static const std::shared_ptr<const Widget> w = std::make_shared<Space>(Length(0.f), Length(0.f));
  return w;
}
}  // namespace

Element::Element() : w_(empty_widget()) {}
Element::Element(std::shared_ptr<const Widget> w) : w_(w ? std::move(w) : empty_widget()) {}

Element none() { return Element(); }

namespace {
// Trees with an id that fell out of their old place during one reconcile: a widget with
// the same id and kind made anywhere else in the same rebuild takes its state back.
thread_local std::unordered_multimap<std::string, Tree> orphans;
// Counts nested reconcile calls; the orphan map is emptied only when this drops back to zero.
thread_local int reconcile_depth = 0;

// A keyed tree is parked whole, with its children. An unkeyed tree is searched instead, so that
// its keyed descendants survive.
void adopt_orphans(Tree& t) {
  if (!t.key.empty()) {
    orphans.emplace(t.key, std::move(t));
    return;
  }
  for (auto& c : t.children) adopt_orphans(c);
}

bool take_orphan(const Element& e, Tree& out) {
  std::string_view key = e->key();
  if (key.empty() || orphans.empty()) return false;
  auto [a, b] = orphans.equal_range(std::string(key));
  for (auto it = a; it != b; ++it)
    if (it->second.tag == e->tag()) {
      out = std::move(it->second);
      orphans.erase(it);
      return true;
    }
  return false;
}
}  // namespace

Tree make_tree(const Element& e) {
  Tree t;
  if (take_orphan(e, t)) {
    // A reclaimed tree keeps its state, but its children are diffed against the new element.
    e->diff(t);
    return t;
  }
  t.tag = e->tag();
  t.key = std::string(e->key());
  t.state = e->make_state();
  auto kids = e->children();
  t.children.reserve(kids.size());
  for (const auto& c : kids) t.children.push_back(make_tree(c));
  return t;
}

void reconcile(Tree& tree, const Element& e) {
  ++reconcile_depth;
  if (tree.tag != e->tag() || tree.key != e->key()) {
    Tree old = std::move(tree);
    // Old keyed parts are parked before make_tree runs, so the new subtree can reclaim them.
    adopt_orphans(old);
    tree = make_tree(e);
  } else {
    e->diff(tree);
  }
  if (--reconcile_depth == 0) orphans.clear();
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
  std::vector<std::ptrdiff_t> match(children.size(), -1);
  for (std::size_t i = 0; i < children.size(); ++i) {
    const Element& c = children[i];
    std::string_view key = c->key();
    std::ptrdiff_t found = -1;
    // A keyed child may claim any unused old sibling with its key and tag. An unkeyed child may
    // claim only an unkeyed old tree at its own index. With old [x (keyed), B] and new [B, x], x
    // keeps its state from index 0, while B gets a fresh tree because index 0 holds a keyed tree.
    if (!key.empty()) {
      for (std::size_t j = 0; j < prev.size(); ++j)
        if (!used[j] && prev[j].key == key && prev[j].tag == c->tag()) {
          found = std::ptrdiff_t(j);
          break;
        }
    } else if (i < prev.size() && !used[i] && prev[i].key.empty() && prev[i].tag == c->tag()) {
      found = std::ptrdiff_t(i);
    }
    if (found >= 0) used[std::size_t(found)] = true;
    match[i] = found;
  }
  // Unmatched old siblings are parked before the new trees are built, so make_tree below can still
  // reclaim their keyed parts.
  for (std::size_t j = 0; j < prev.size(); ++j)
    if (!used[j]) adopt_orphans(prev[j]);
  std::vector<Tree> next;
  next.reserve(children.size());
  for (std::size_t i = 0; i < children.size(); ++i) {
    if (match[i] >= 0) {
      next.push_back(std::move(prev[std::size_t(match[i])]));
      children[i]->diff(next.back());
    } else {
      next.push_back(make_tree(children[i]));
    }
  }
  old = std::move(next);
}

// These defaults make a widget inert: it ignores events, asks for no cursor shape, and does
// nothing for operations or overlays.
Status Widget::on_event(Tree&, const Event&, Layout, const Cursor&, Shell&, const Rect&) const {
  return Status::Ignored;
}
Interaction Widget::mouse_interaction(const Tree&, Layout, const Cursor&, const Rect&) const {
  return Interaction::None;
}
void Widget::operate(Tree&, Layout, const Operation&) const {}
void Widget::overlays(Tree&, Layout, OverlayContext&, std::vector<OverlayEntry>&) const {}

}  // namespace ui
