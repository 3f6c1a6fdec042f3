/*
 * Supplies the program's one theme as a function-local static, so its name and six-colour palette
 * are built on the first call to `app_theme` and every later call returns a reference to that same
 * object.
 */
#include "app/theme.hpp"

namespace fg {

const Theme& app_theme() {
    static const Theme theme{
        "farrowglint",
        Palette{
            ui::Color::from_hex("#0A0A0A"),
            ui::Color::from_hex("#EDEDED"),
            ui::Color::from_hex("#E09EBB"),
            ui::Color::from_hex("#4ADE80"),
            ui::Color::from_hex("#F5C14E"),
            ui::Color::from_hex("#F87171"),
        },
    };
    return theme;
}

}  // namespace fg
