#pragma once
// The application's messages travel through the toolkit as opaque copyable values.
#include <any>

namespace ui {
using Message = std::any;
}  // namespace ui
