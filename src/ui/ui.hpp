#pragma once
// Everything a view needs: elements, layout, widgets, scrollables and the text editor.
//
// Views return a tree built fresh each time; builders chain setters:
//   ui::container(ui::column({ui::text("Library").size(30).weight(ui::Weight::Bold),
//                             ui::horizontal_rule(1).style(divider)})
//                     .spacing(4))
//       .padding({18, 32, 14, 32}).width(ui::Fill).style(container_style);
// Lengths: a float is Fixed; ui::Fill, ui::FillPortion(n), ui::Shrink. Padding takes
// one value, (vertical, horizontal) or (top, right, bottom, left). Messages are
// ui::Message (std::any) values copied into the widgets. State (scroll offsets, hover,
// focus, tooltip timers, editor cursors) is kept by the toolkit between views.
#include "ui/color.hpp"
#include "ui/element.hpp"
#include "ui/event.hpp"
#include "ui/geometry.hpp"
#include "ui/image.hpp"
#include "ui/layout.hpp"
#include "ui/length.hpp"
#include "ui/message.hpp"
#include "ui/operation.hpp"
#include "ui/renderer.hpp"
#include "ui/scrollable.hpp"
#include "ui/style.hpp"
#include "ui/text_editor.hpp"
#include "ui/text_editor_content.hpp"
#include "ui/viewport.hpp"
#include "ui/widgets.hpp"
