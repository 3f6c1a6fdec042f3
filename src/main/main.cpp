#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "app/run.hpp"

int main() {
    // Before any thread starts: archive readers need UTF-8 names.
    std::setlocale(LC_CTYPE, "C.UTF-8");

    auto icon = fg::window_icon();
    if (!icon) {
        std::fprintf(stderr, "%s\n", icon.error().c_str());
        return EXIT_FAILURE;
    }
    // Returns only when the window cannot be created; otherwise the loop ends
    // the process itself when the window closes.
    const std::string error = ui::run(fg::make_application(fg::window_settings(std::move(*icon))));
    std::fprintf(stderr, "%s\n", error.c_str());
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}
