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

SymbolPtr newSymbol(int symbology)
{
    SymbolPtr symbol(ZBarcode_Create());
    if (!symbol)
        throw Error(QStringLiteral("Viivakoodia ei voi muodostaa: muisti ei riitä."));
    symbol->symbology = symbology;
    symbol->show_hrt = 0;
    symbol->whitespace_width = 0;
    symbol->border_width = 0;
    symbol->scale = 1;
    return symbol;
}

/** The symbol's dark rectangles in modules, from libzint's vector output. */
BarcodeSymbol vectorSymbol(zint_symbol &symbol, const QString &what)
{
    if (ZBarcode_Buffer_Vector(&symbol, 0) >= ZINT_ERROR || !symbol.vector) {
        throw Error(QStringLiteral("Viivakoodia \"%1\" ei voi piirtää: %2")
                        .arg(what, QString::fromLatin1(symbol.errtxt)));
    }
    // The vector's units depend on libzint's scaling; the symbol's width in modules does not.
    const zint_vector &vector = *symbol.vector;
    const double unit = vector.width / symbol.width;
    BarcodeSymbol result;
    result.modules = symbol.width;
    result.rows = symbol.symbology == BARCODE_CODE128 ? 1 : symbol.rows;
    for (const zint_vector_rect *rect = vector.rectangles; rect; rect = rect->next) {
        if (symbol.symbology == BARCODE_CODE128)
            result.bars.append(QRectF(rect->x / unit, 0, rect->width / unit, 1));
        else
            result.bars.append(
                QRectF(rect->x / unit, rect->y / unit, rect->width / unit, rect->height / unit));
    }
    return result;
}
} // namespace

BarcodeSymbol encodeCode128(const QString &data)
{
    if (data.isEmpty())
        return {};
    SymbolPtr symbol = newSymbol(BARCODE_CODE128);
    symbol->height = 1;

    const QByteArray bytes = data.toLatin1();
    const int encoded =
        ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char *>(bytes.constData()),
                        int(bytes.size()));
    if (data != QString::fromLatin1(bytes) || encoded >= ZINT_ERROR) {
        throw Error(QStringLiteral("Viivakoodia \"%1\" ei voi muodostaa: %2")
                        .arg(data, QString::fromLatin1(symbol->errtxt)));
    }
    return vectorSymbol(*symbol, data);
}

BarcodeSymbol encodeQrCode(const QByteArray &data)
{
    if (data.isEmpty())
        return {};
    SymbolPtr symbol = newSymbol(BARCODE_QRCODE);
    symbol->option_1 = 2;           // error correction level M
    symbol->input_mode = DATA_MODE; // the bytes as they are: no character set conversion
    const int encoded = ZBarcode_Encode(
        symbol.get(), reinterpret_cast<const unsigned char *>(data.constData()), int(data.size()));
    if (encoded >= ZINT_ERROR) {
        throw Error(QStringLiteral("QR-koodia ei voi muodostaa: %1")
                        .arg(QString::fromLatin1(symbol->errtxt)));
    }
    return vectorSymbol(*symbol, QStringLiteral("QR"));
}

} // namespace kvartix
