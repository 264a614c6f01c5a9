#pragma once

#include <QList>
#include <QRectF>
#include <QString>

namespace kvartix {

/**
 * A Code 128 symbol as bars, in modules: x and width count modules from the left edge of the
 * start character, every bar is one module high. No human-readable text, no quiet zones.
 */
struct BarcodeSymbol
{
    QList<QRectF> bars;
    int modules = 0; ///< width of the whole symbol, start and stop characters included

    bool isEmpty() const { return bars.isEmpty(); }
};

/**
 * Encodes `data` as Code 128 with its check character (libzint picks the code sets, so digits
 * go in pairs). Empty data gives an empty symbol; data that Code 128 can't carry throws
 * kvartix::Error with libzint's reason.
 */
BarcodeSymbol encodeCode128(const QString &data);

} // namespace kvartix
