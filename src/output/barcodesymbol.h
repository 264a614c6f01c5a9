#pragma once

#include <QList>
#include <QRectF>
#include <QString>

namespace kvartix {

/**
 * A bar code as dark rectangles, in modules from its top-left corner: the bars of a Code 128
 * (each one module high) or the dark modules of a QR code. No human-readable text, no quiet
 * zones.
 */
struct BarcodeSymbol
{
    QList<QRectF> bars;
    int modules = 0; ///< width of the whole symbol
    int rows = 1;    ///< its height

    bool isEmpty() const { return bars.isEmpty(); }
};

/**
 * Encodes `data` as Code 128 with its check character (libzint picks the code sets, so digits
 * go in pairs). Empty data gives an empty symbol; data that Code 128 can't carry throws
 * kvartix::Error with libzint's reason.
 */
BarcodeSymbol encodeCode128(const QString &data);

/**
 * Encodes `data`, taken as bytes, as a QR code with error correction level M. Empty data gives
 * an empty symbol; data too long for a QR code throws kvartix::Error with libzint's reason.
 */
BarcodeSymbol encodeQrCode(const QByteArray &data);

} // namespace kvartix
