#include "output/barcodesymbol.h"

#include "storage/error.h"

#include <zint.h>

#include <memory>

namespace kvartix {

namespace {
struct SymbolDeleter
{
    void operator()(zint_symbol *symbol) const { ZBarcode_Delete(symbol); }
};
using SymbolPtr = std::unique_ptr<zint_symbol, SymbolDeleter>;
} // namespace

BarcodeSymbol encodeCode128(const QString &data)
{
    if (data.isEmpty())
        return {};
    SymbolPtr symbol(ZBarcode_Create());
    if (!symbol)
        throw Error(QStringLiteral("Viivakoodia ei voi muodostaa: muisti ei riitä."));
    symbol->symbology = BARCODE_CODE128;
    symbol->show_hrt = 0;
    symbol->whitespace_width = 0;
    symbol->border_width = 0;
    symbol->height = 1;
    symbol->scale = 1;

    const QByteArray bytes = data.toLatin1();
    const int encoded =
        ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char *>(bytes.constData()),
                        int(bytes.size()));
    if (data != QString::fromLatin1(bytes) || encoded >= ZINT_ERROR) {
        throw Error(QStringLiteral("Viivakoodia \"%1\" ei voi muodostaa: %2")
                        .arg(data, QString::fromLatin1(symbol->errtxt)));
    }
    if (ZBarcode_Buffer_Vector(symbol.get(), 0) >= ZINT_ERROR || !symbol->vector) {
        throw Error(QStringLiteral("Viivakoodia \"%1\" ei voi piirtää: %2")
                        .arg(data, QString::fromLatin1(symbol->errtxt)));
    }

    // The vector's units depend on libzint's scaling; the symbol's width in modules does not.
    const zint_vector &vector = *symbol->vector;
    const double unit = vector.width / symbol->width;
    BarcodeSymbol result;
    result.modules = symbol->width;
    for (const zint_vector_rect *rect = vector.rectangles; rect; rect = rect->next)
        result.bars.append(QRectF(rect->x / unit, 0, rect->width / unit, 1));
    return result;
}

} // namespace kvartix
