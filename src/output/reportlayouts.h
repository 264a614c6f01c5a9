#pragma once

#include "output/printlanguage.h"
#include "output/reportlayout.h"

#include <optional>

namespace kvartix {

/** The header line over the rows block, 96 characters in Courier New 9 pt bold. */
QString rowsHeaderLine(PrintLanguage language);

/**
 * The four layouts: `frxLaskuReport`, `frxLaskuReport_UK`, `frxLaheteReport` and
 * `frxLaheteReport_UK`. Built once and kept for the run.
 */
const ReportLayout &reportLayout(DocumentKind kind, PrintLanguage language);

/**
 * A change that turns a layout into its twin in the other language: the text object whose
 * source and content match gets a new text and, where given, a new place or width.
 */
struct LayoutChange
{
    Source source;
    QString match;
    std::optional<QString> content = std::nullopt;
    std::optional<double> left = std::nullopt;
    std::optional<double> top = std::nullopt;
    std::optional<double> width = std::nullopt;
};

/** `base` with `changes` made; throws when a change matches no text object or several. */
ReportLayout withChanges(ReportLayout base, const QString &name,
                         const QList<LayoutChange> &changes);

} // namespace kvartix
