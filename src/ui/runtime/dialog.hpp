#pragma once
// File dialogs shown on the main thread without a nested event loop.

#include <functional>

#include "ui/runtime/task.hpp"

namespace ui {

using DialogAnswerFn = std::function<void(DialogAnswer)>;
using DialogSeam = std::function<void(const DialogRequest&, DialogAnswerFn)>;

// Lets a test answer every dialog (now or later) without a display; an empty
// seam restores the Qt dialog. Main thread only.
void set_dialog_seam(DialogSeam seam);

// The Qt file dialog, window-modal to `parent` (the window's canvas, may be
// null); `answer` is called once when it closes.
void open_file_dialog(void* parent, const DialogRequest& request, DialogAnswerFn answer);

// The seam when set, else the Qt dialog.
void show_dialog(void* parent, const DialogRequest& request, DialogAnswerFn answer);

}  // namespace ui
