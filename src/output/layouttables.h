#pragma once

#include "output/reportlayout.h"

namespace kvartix {

// The tables behind reportLayout(); use that, which builds each layout once.
ReportLayout finnishInvoiceLayout();
ReportLayout englishInvoiceLayout();
ReportLayout finnishNoteLayout();
ReportLayout englishNoteLayout();

} // namespace kvartix
