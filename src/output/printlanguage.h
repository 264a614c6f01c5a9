#pragma once

#include "storage/printlanguage.h"

#include <QString>

namespace kvartix {

/** The two documents printed from one invoice. */
enum class DocumentKind {
    Lasku,  ///< the invoice
    Lahete, ///< the delivery note
};

/** The suffix of the fixed text files of the language: "fi" or "en". */
inline QString languageSuffix(PrintLanguage language)
{
    return language == PrintLanguage::English ? QStringLiteral("en") : QStringLiteral("fi");
}

} // namespace kvartix
