#include "ui/modal.h"

#include <QDialog>

namespace kvartix {

namespace {
ModalResponder &responder()
{
    static ModalResponder instance;
    return instance;
}
} // namespace

int showModal(QDialog &dialog)
{
    if (responder()) {
        // As exec() does: a dialog shown again starts without the result of its last showing.
        dialog.setResult(0);
        return responder()(dialog);
    }
    return dialog.exec();
}

void setModalResponder(ModalResponder r)
{
    responder() = std::move(r);
}

} // namespace kvartix
