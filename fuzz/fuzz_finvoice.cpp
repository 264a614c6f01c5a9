// The Finvoice writer: an invoice of fuzzed texts (fields separated by 0x1F: invoice number,
// buyer's name, reference, invoice date, due date, rows as "code|name|quantity|unit|price|VAT"
// lines, seller's name, account, order reference, credited invoice number) is either refused
// with a Finnish sentence and no bytes, or written as XML that reads back without an error,
// in the encoding it declares, with the invoice number as the message says it.

#include "billing/finvoice.h"
#include "fuzzinput.h"

#include <QXmlStreamReader>

using namespace kvartix;
using namespace kvartix::fuzz;

namespace {

// Each newline-separated line becomes one row, numbered from 1 by the count of rows so far.
// Missing cells are padded with empty ones up to six, and cells past the sixth are dropped, so
// "K1|Mutteri" gives code K1, name Mutteri and an empty quantity, unit, price and VAT. Empty text
// still splits into one line, so it gives one numbered row of empty cells plus the default row
// appended last.
QList<LaskuRivi> rowsOf(const QString &text)
{
    QList<LaskuRivi> rows;
    for (const QString &line : text.split(u'\n')) {
        QStringList cells = line.split(u'|');
        while (cells.size() < 6)
            cells.append(QString());
        rows.append(LaskuRivi{QString::number(rows.size() + 1), cells.at(0), cells.at(1),
                              cells.at(2), cells.at(3), cells.at(4), cells.at(5)});
    }
    rows.append(LaskuRivi());
    return rows;
}

struct Read
{
    QString encoding;
    QStringList invoiceNumbers;
    QString error;
};

// Reads the whole message, taking the encoding from the XML declaration and the text of every
// InvoiceNumber element at any depth. On a parse error atEnd() turns true, so the loop stops and
// the error text is kept.
Read readBack(const QByteArray &bytes)
{
    Read read;
    QXmlStreamReader reader(bytes);
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartDocument)
            read.encoding = reader.documentEncoding().toString();
        else if (token == QXmlStreamReader::StartElement && reader.name() == u"InvoiceNumber")
            read.invoiceNumbers << reader.readElementText();
    }
    if (reader.hasError())
        read.error = reader.errorString();
    return read;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Ten fields: missing ones are empty, so even empty input reaches the writer.
    const QList<QByteArray> fields = fieldsOf(bytesOf(data, size), 10);
    const auto field = [&fields](int i) { return textOf(fields.at(i)); };

    Lasku lasku;
    lasku.Laskunumero = field(0);
    lasku.LaskuNimiA = field(1);
    lasku.LaskuOsoite = QStringLiteral("Öljytie 5");
    lasku.LaskuPostiNRO = QStringLiteral("44100");
    lasku.LaskuPostiTMP = QStringLiteral("Äänekoski");
    lasku.YTunnus = QStringLiteral("7654321-2");
    lasku.Viitenumero = field(2);
    lasku.LaskuPVM = field(3);
    lasku.Eräpäivä = field(4);
    lasku.Maksuehto = QStringLiteral("14");
    lasku.Tilausviite = field(8);
    lasku.Viivakoodi = field(0) + field(2);
    lasku.rivit = rowsOf(field(5));
    lasku.recalculate();

    FinvoiceSeller seller;
    seller.name = field(6);
    seller.address = QStringLiteral("Laskutie 1");
    seller.postCode = QStringLiteral("80100");
    seller.town = QStringLiteral("Joensuu");
    seller.yTunnus = QStringLiteral("1234567-1");
    seller.iban = field(7);
    seller.bic = QStringLiteral("OKOYFIHH");
    seller.interestPercent = QStringLiteral("10,5");

    FinvoiceOptions options;
    options.creditedInvoiceNumber = field(9);
    // A fixed timestamp makes each message depend on the input alone.
    options.timestamp = QDateTime(QDate(2026, 12, 17), QTime(12, 0));

    const FinvoiceMessage message = writeFinvoice(lasku, seller, options);
    if (!message.ok()) {
        require(message.bytes.isEmpty(), "a refusal writes nothing", message.refusal);
        return 0;
    }
    require(message.encoding == u"ISO-8859-15" || message.encoding == u"UTF-8",
            "one of two encodings", message.encoding);
    const Read read = readBack(message.bytes);
    require(read.error.isEmpty(), "the message reads back as XML",
            read.error + u'\n' + QString::fromLatin1(message.bytes));
    require(read.encoding == message.encoding, "it declares its encoding", read.encoding);
    // The list must hold exactly one number, equal to finvoiceText of the invoice number with 20
    // as its argument. A missing or repeated InvoiceNumber element fails here, so first() in the
    // next check is reached only with one entry.
    require(read.invoiceNumbers == QStringList{finvoiceText(lasku.Laskunumero, 20)},
            "the invoice number once, as written", read.invoiceNumbers.join(u'|'));
    require(!read.invoiceNumbers.first().isEmpty(), "an invoice number is never empty");
    return 0;
}
