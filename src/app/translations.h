#pragma once

class QCoreApplication;

namespace kvartix {

/** Qt's own Finnish texts, so the standard buttons of Qt's dialogs read "Peruuta", not "Cancel". */
bool installFinnishQtTranslations(QCoreApplication &application);

} // namespace kvartix
