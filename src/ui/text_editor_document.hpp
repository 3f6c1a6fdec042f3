#pragma once
// Internal: the document behind a TextEditorContent, shared with the widget that shows it.
// Qt types are held behind a pointer so this header stays free of Qt.
#include <memory>
#include <optional>
#include <string>

#include "ui/geometry.hpp"
#include "ui/renderer.hpp"

namespace ui::detail {

struct QtDocument;  // QTextDocument + QTextCursor, in text_editor_content.cpp

struct TextEditorDocument {
  TextEditorDocument();
  ~TextEditorDocument();
  std::unique_ptr<QtDocument> qt;

  // Set by the widget's layout: how the text is shown.
  Font font;
  float size = 16;
  float line_height = 1.3f;
  float width = -1;       // text width; -1 before the first layout
  float viewport_height = 0;
  float scroll_y = 0;
  int last_cursor = -1;   // cursor position the scroll was last adjusted for

  void configure(Font f, float px, float lh, float text_width);
  Size content_size();                // laid-out text size
  Rect caret_rect();                  // in text coordinates (unscrolled)
  void keep_caret_visible();
  float max_scroll();
};

// The selected text, when the selection is not empty.
std::optional<std::string> document_selection(const TextEditorDocument& doc);

}  // namespace ui::detail
