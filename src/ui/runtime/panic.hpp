#pragma once
// How a job that throws is answered: the runtime's failure text.

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace ui {

// The text as a double-quoted literal with \" \\ \n \r \t \0 and \u{hex}
// escapes for other control characters; invalid UTF-8 becomes U+FFFD.
std::string quoted_text(std::string_view text);

// One process-wide counter, from 1; each blocking job takes the next number.
std::uint64_t next_task_number();

// "task N panicked with message \"...\"" when the thrown value is text
// (std::exception, std::string, const char*), else "task N panicked".
std::string panic_text(std::uint64_t number, std::exception_ptr thrown);

}  // namespace ui
