#pragma once

#include <functional>

class QDialog;

namespace kvartix {

/**
 * Every modal window of the program is shown through showModal(). The program runs the
 * dialog's own event loop; a test installs a responder that inspects the dialog that would
 * be shown, fills it, presses one of its buttons and returns the dialog's result, without
 * any nested event loop.
 */
using ModalResponder = std::function<int(QDialog &)>;

int showModal(QDialog &dialog);

/** Installs (or, with an empty function, removes) the responder used instead of exec(). */
void setModalResponder(ModalResponder responder);

} // namespace kvartix
