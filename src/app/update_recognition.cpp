// Recognition and the editors of recognised text. Without an open reader
// each message keeps only the effects that do not need one.

#include "app/update.hpp"
#include "ui/operation.hpp"

namespace fg {
namespace {

using ui::Task;

struct RecognitionHandler {
    App& app;

    Task close_menu() {
        app.context_menu.reset();
        return Task::none();
    }
    Task operator()(msg::DetectTextOnPage&) { return close_menu(); }
    Task operator()(msg::EditBubble&) { return close_menu(); }
    Task operator()(msg::HideBubble&) { return close_menu(); }
    Task operator()(msg::ShowHiddenBubbles&) { return close_menu(); }
    Task operator()(msg::OpenOcrJsonEditor&) { return close_menu(); }
    Task operator()(msg::FocusOcrJsonEditor&) { return Task::operation(ui::Focus{"ocr-json"}); }

    template <class Other>
    Task operator()(Other&) { return Task::none(); }
};

}  // namespace

ui::Task update_recognition(App& app, Message& message) {
    return std::visit(RecognitionHandler{app}, message);
}

}  // namespace fg
