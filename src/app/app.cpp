/*
 * Picks the screen to show from the state: an open reader wins over a selected manga, which wins
 * over the library.
 */
#include "app/app.hpp"

namespace fg {

std::string App::title(const App&) { return "farrowglint"; }

Screen screen_of(const App& app) {
    if (app.reader) return Screen::Reader;
    if (app.selected_manga) return Screen::Details;
    return Screen::Library;
}

}  // namespace fg
