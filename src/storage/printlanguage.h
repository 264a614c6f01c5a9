#pragma once

namespace kvartix {

/** The language of the printed documents and the invoice e-mail: Finnish at every start. */
enum class PrintLanguage {
    Finnish,
    English,
};

} // namespace kvartix
