#pragma once

#include <optional>

namespace kvartix {

/** The ways a payment reminder leaves the program. */
enum class ReminderWay { Preview, Print, Pdf, Mail };

/**
 * Asks what to do with the payment reminder of the invoice chosen ("Esikatsele", "Tulosta",
 * "Tallenna PDF", "Lähetä sähköpostilla"); nothing when the user cancels.
 */
std::optional<ReminderWay> askReminderWay();

} // namespace kvartix
