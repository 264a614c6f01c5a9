/*
 * Turns an invoice, the billing company and a few options into a Finvoice 3.0 XML message, or into
 * a Finnish sentence that says why none was made. A Writer first runs check(), which also prepares
 * the dates, IBAN and reference that later sections write. It then emits the sections in order
 * into a string through QXmlStreamWriter, and the first refusal recorded by any step is the one
 * reported. Text values pass through finvoiceText, which drops characters XML can't carry and cuts
 * them to their lengths. The finished text is encoded as ISO-8859-15 when every character fits and
 * as UTF-8 otherwise, with a declaration to match.
 */
#include "billing/finvoice.h"

#include "billing/numbers.h"
#include "billing/rowarithmetic.h"

#include <QDate>
#include <QRegularExpression>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>
#include <optional>

namespace kvartix {

namespace {

const QString euro = QStringLiteral("EUR");

/** A character that XML 1.0 can carry (a surrogate only as half of a pair, checked apart). */
bool isXmlChar(char16_t c)
{
    // Tab, line feed and carriage return are the only control characters kept. Everything from
    // U+0020 up passes except U+FFFE and U+FFFF, so surrogates pass here and are judged in
    // finvoiceText, where their pairing is known.
    return c == u'\t' || c == u'\n' || c == u'\r' || (c >= 0x20 && c != 0xFFFE && c != 0xFFFF);
}

/** The characters ISO-8859-15 has where ISO-8859-1 has others, and the ones it lost. */
constexpr std::pair<char16_t, char> latin9Replacements[] = {
    {u'€', char(0xA4)}, {u'Š', char(0xA6)}, {u'š', char(0xA8)}, {u'Ž', char(0xB4)},
    {u'ž', char(0xB8)}, {u'Œ', char(0xBC)}, {u'œ', char(0xBD)}, {u'Ÿ', char(0xBE)},
};

std::optional<char> latin9Byte(char16_t c)
{
    // Each table entry is tried in turn. A character with a replacement gets that entry's byte,
    // and a character whose own code equals one of those bytes gets none, because ISO-8859-15 uses
    // the byte for something else. Any other character below U+0100 is its own byte, and anything
    // above has no byte.
    for (const auto &[unicode, byte] : latin9Replacements) {
        if (c == unicode)
            return byte;
        if (c == char16_t(uchar(byte)))
            return std::nullopt; // replaced in ISO-8859-15
    }
    if (c < 0x100)
        return char(c);
    return std::nullopt;
}

/** The text in ISO-8859-15; none when a character doesn't fit. */
std::optional<QByteArray> toLatin9(const QString &text)
{
    // One byte per UTF-16 unit: a surrogate is above U+00FF, so any character outside the Basic
    // Multilingual Plane makes the whole conversion fail.
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text) {
        const std::optional<char> byte = latin9Byte(c.unicode());
        if (!byte)
            return std::nullopt;
        bytes.append(*byte);
    }
    return bytes;
}

/** A number with a decimal comma, between `minDecimals` and five decimals. */
QString decimalText(double value, int minDecimals)
{
    if (std::fabs(value) < 0.000005)
        value = 0; // never "-0,00"
    // Prints five decimals, then chops trailing zeros down to minDecimals. For example, 12.5 with
    // minDecimals 2 goes from "12.50000" to "12,50", and 3 with minDecimals 0 goes through "3." to
    // "3".
    QString text = QString::number(value, 'f', 5);
    const qsizetype point = text.indexOf(u'.');
    while (text.size() > point + 1 + minDecimals && text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text.replace(u'.', u',');
}

/** Characters as the schema counts them: a surrogate pair is one. */
qsizetype characters(const QString &text)
{
    // In text that went through finvoiceText, every low surrogate closes a pair, so subtracting
    // them counts each pair once: "ab" plus one emoji is 4 units and 3 characters.
    return text.size() -
           std::count_if(text.begin(), text.end(), [](QChar c) { return c.isLowSurrogate(); });
}

bool matches(const QString &pattern, const QString &text)
{
    // The pattern is anchored at both ends, so the whole text must match, not a part of it. The
    // expression is compiled anew on every call.
    return QRegularExpression(QStringLiteral("\\A(?:%1)\\z").arg(pattern)).match(text).hasMatch();
}

// Up to 15 integer digits with an optional 2 to 5 decimals after a comma, which covers what
// decimalText produces for prices with minDecimals 2.
const QString amountPattern = QStringLiteral("-?[0-9]{1,15}(,[0-9]{2,5})?");
// Up to three integer digits (a leading 0 only when there are at most two), then up to three
// decimals: "24", "25,5" and "100" pass, while "1000" and "024" don't. Empty text fails, which is
// how an absent interest rate leaves its block out.
const QString percentPattern = QStringLiteral("[1-9]?[0-9]{1,2}(,[0-9]{1,3})?");

/** "d.M.yyyy" as CCYYMMDD; empty when the text is no date. */
QString ccyymmdd(const QString &date)
{
    // An unparsable or impossible date gives an invalid QDate and so an empty string, which
    // check() turns into a refusal.
    const QDate d = QDate::fromString(date.trimmed(), QStringLiteral("d.M.yyyy"));
    return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QString();
}

QString withoutBlanks(const QString &text)
{
    QString result = text;
    // Every whitespace character is removed, not only spaces.
    result.remove(QRegularExpression(QStringLiteral("\\s")));
    return result;
}

/** The cells of a row that say something; the row number alone says nothing. */
bool isInUse(const LaskuRivi &rivi)
{
    for (const QString *cell :
         {&rivi.Koodi, &rivi.Tuote, &rivi.Määrä, &rivi.Yksikkö, &rivi.Hinta, &rivi.ALV})
        if (!cell->trimmed().isEmpty())
            return true;
    return false;
}

/** The writer of one message; the first refusal stops it. */
class Writer
{
public:
    // The totals are computed once from the invoice and then shared by check(), invoiceDetails(),
    // row() and epiDetails(). m_body is declared before m_xml, so the string exists when the
    // writer is pointed at it. The three references must outlive the Writer, as they do for the
    // temporary in writeFinvoice.
    Writer(const Lasku &lasku, const FinvoiceSeller &seller, const FinvoiceOptions &options)
        : m_lasku(lasku), m_seller(seller), m_options(options), m_amounts(lasku.amounts()),
          m_xml(&m_body)
    {
        m_xml.setAutoFormatting(true);
        m_xml.setAutoFormattingIndent(2);
    }

    FinvoiceMessage write();

private:
    bool check();
    void routing();
    void seller();
    void buyer();
    void invoiceDetails();
    void paymentTerms();
    bool row(qsizetype index);
    void epiDetails();

    // Later reasons are dropped, so the message names the first problem met even where check()
    // goes on testing after it.
    void refuse(const QString &why)
    {
        if (m_refusal.isEmpty())
            m_refusal = why;
    }
    /** Writes the element when the text, made fit, isn't empty. */
    void text(const QString &name, const QString &value, int maxLength)
    {
        const QString fit = finvoiceText(value, maxLength);
        if (!fit.isEmpty())
            m_xml.writeTextElement(name, fit);
    }
    void element(const QString &name, const QString &value, const QString &attribute,
                 const QString &attributeValue)
    {
        m_xml.writeStartElement(name);
        m_xml.writeAttribute(attribute, attributeValue);
        m_xml.writeCharacters(value);
        m_xml.writeEndElement();
    }
    void amount(const QString &name, const QString &value)
    {
        element(name, value, QStringLiteral("AmountCurrencyIdentifier"), euro);
    }
    void date(const QString &name, const QString &value)
    {
        element(name, value, QStringLiteral("Format"), QStringLiteral("CCYYMMDD"));
    }
    /** A name line of 2 to 70 characters, when the text makes one. */
    void nameLine(const QString &name, const QString &value)
    {
        const QString fit = finvoiceText(value, 70);
        if (characters(fit) >= 2)
            m_xml.writeTextElement(name, fit);
    }
    void postalAddress(const QString &prefix, const QString &street, const QString &town,
                       const QString &postCode);

    const Lasku &m_lasku;
    const FinvoiceSeller &m_seller;
    const FinvoiceOptions &m_options;
    const InvoiceAmounts m_amounts;
    QString m_body;
    QXmlStreamWriter m_xml;
    QString m_refusal;

    // These are filled by check() and read by the sections that follow. The dates are yyyyMMdd
    // text, the IBAN is upper-case without blanks, and the reference has no blanks. m_routed
    // decides whether routing() runs.
    QString m_invoiceDate;
    QString m_dueDate;
    QString m_iban;
    QString m_reference;
    bool m_routed = false;
};

bool Writer::check()
{
    // The numbers are fitted with a large limit first, so the 20-character limit below is tested
    // against the real length rather than against a copy already cut to 20.
    const QString number = finvoiceText(m_lasku.Laskunumero, 1000);
    const QString credited = finvoiceText(m_options.creditedInvoiceNumber, 1000);
    // The first failing test of this chain ends the check at once. The tests after the early
    // return all run, and only the first of their reasons survives.
    if (std::none_of(m_lasku.rivit.begin(), m_lasku.rivit.end(), isInUse))
        refuse(QStringLiteral("Laskulla ei ole yhtään riviä."));
    else if (m_amounts.totals.gross == QStringLiteral("0,00"))
        refuse(QStringLiteral("Laskun summa on 0,00 €."));
    else if (number.isEmpty() || characters(number) > 20)
        refuse(QStringLiteral("Laskunumeron on oltava 1–20 merkkiä."));
    else if (characters(credited) > 20)
        refuse(QStringLiteral("Hyvitettävän laskun numero on yli 20 merkkiä."));
    else if (characters(finvoiceText(m_seller.name, 70)) < 2)
        refuse(QStringLiteral("Laskuttavan yrityksen nimessä on oltava vähintään 2 merkkiä."));
    else if (characters(finvoiceText(m_lasku.LaskuNimiA, 70)) < 2)
        refuse(QStringLiteral("Asiakkaan nimessä on oltava vähintään 2 merkkiä."));
    if (!m_refusal.isEmpty())
        return false;

    // Both dates are kept because routing(), invoiceDetails(), paymentTerms() and epiDetails()
    // write them; when both are bad, only the invoice date is reported.
    m_invoiceDate = ccyymmdd(m_lasku.LaskuPVM);
    m_dueDate = ccyymmdd(m_lasku.Eräpäivä);
    if (m_invoiceDate.isEmpty())
        refuse(QStringLiteral("Laskun päiväys \"%1\" ei ole päivämäärä.").arg(m_lasku.LaskuPVM));
    else if (m_dueDate.isEmpty())
        refuse(QStringLiteral("Eräpäivä \"%1\" ei ole päivämäärä.").arg(m_lasku.Eräpäivä));

    // Only the shape is tested here, not the check digits: two letters, two digits and 1 to 30
    // letters or digits after upper-casing and removing blanks.
    m_iban = withoutBlanks(m_seller.iban).toUpper();
    if (!matches(QStringLiteral("[A-Z]{2}[0-9]{2}[A-Z0-9]{1,30}"), m_iban))
        refuse(QStringLiteral("Tilinumero \"%1\" ei ole IBAN-muotoinen.").arg(m_seller.iban));

    // An empty reference is allowed and leaves the remittance element out. Otherwise it must be 2
    // to 20 digits, or RF, two digits and 1 to 21 letters or digits.
    m_reference = withoutBlanks(m_lasku.Viitenumero);
    if (!m_reference.isEmpty() &&
        !matches(QStringLiteral("[0-9]{2,20}|RF[0-9]{2}[0-9A-Za-z]{1,21}"), m_reference))
        refuse(QStringLiteral("Viitenumero \"%1\" ei kelpaa.").arg(m_lasku.Viitenumero));

    // Addresses given in full must be right: a message sent to a wrong one goes astray.
    m_routed = m_seller.eInvoice.isComplete() && m_options.buyer.isComplete();
    // Routing goes in only when both addresses are complete. All four values are then checked, and
    // a bad one refuses the whole message rather than letting it be written without routing.
    if (m_routed) {
        for (const QString &problem :
             {checkEInvoiceAddress(m_seller.eInvoice.address,
                                   QStringLiteral("Yrityksen verkkolaskuosoite")),
              checkOperatorCode(m_seller.eInvoice.operatorCode,
                                QStringLiteral("Yrityksen välittäjätunnus")),
              checkEInvoiceAddress(m_options.buyer.address,
                                   QStringLiteral("Asiakkaan verkkolaskuosoite")),
              checkOperatorCode(m_options.buyer.operatorCode,
                                QStringLiteral("Asiakkaan välittäjätunnus"))})
            if (!problem.isEmpty())
                refuse(problem);
    }
    return m_refusal.isEmpty();
}

void Writer::routing()
{
    const EInvoiceAddress &from = m_seller.eInvoice;
    const EInvoiceAddress &to = m_options.buyer;
    // Without a given timestamp, midnight of the invoice date is used; m_invoiceDate is valid here
    // because check() passed.
    QDateTime timestamp = m_options.timestamp;
    if (!timestamp.isValid())
        timestamp =
            QDateTime(QDate::fromString(m_invoiceDate, QStringLiteral("yyyyMMdd")), QTime(0, 0));
    m_xml.writeStartElement(QStringLiteral("MessageTransmissionDetails"));
    m_xml.writeStartElement(QStringLiteral("MessageSenderDetails"));
    m_xml.writeTextElement(QStringLiteral("FromIdentifier"), from.address);
    m_xml.writeTextElement(QStringLiteral("FromIntermediator"), from.operatorCode);
    m_xml.writeEndElement();
    m_xml.writeStartElement(QStringLiteral("MessageReceiverDetails"));
    m_xml.writeTextElement(QStringLiteral("ToIdentifier"), to.address);
    m_xml.writeTextElement(QStringLiteral("ToIntermediator"), to.operatorCode);
    m_xml.writeEndElement();
    m_xml.writeStartElement(QStringLiteral("MessageDetails"));
    // Unique per sender: the number and the moment it was written.
    m_xml.writeTextElement(QStringLiteral("MessageIdentifier"),
                           finvoiceText(m_lasku.Laskunumero, 20) + u'-' +
                               timestamp.toString(QStringLiteral("yyyyMMddHHmmss")));
    m_xml.writeTextElement(QStringLiteral("MessageTimeStamp"),
                           timestamp.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
    m_xml.writeEndElement();
    m_xml.writeEndElement();
}

void Writer::postalAddress(const QString &prefix, const QString &street, const QString &town,
                           const QString &postCode)
{
    // All three or none: each must have 2 to 35 characters.
    const QString values[] = {finvoiceText(street, 35), finvoiceText(town, 35),
                              finvoiceText(postCode, 35)};
    // One value under two characters drops the whole block without a refusal.
    for (const QString &value : values)
        if (characters(value) < 2)
            return;
    m_xml.writeStartElement(prefix + QStringLiteral("PostalAddressDetails"));
    m_xml.writeTextElement(prefix + QStringLiteral("StreetName"), values[0]);
    m_xml.writeTextElement(prefix + QStringLiteral("TownName"), values[1]);
    m_xml.writeTextElement(prefix + QStringLiteral("PostCodeIdentifier"), values[2]);
    m_xml.writeEndElement();
}

void Writer::seller()
{
    m_xml.writeStartElement(QStringLiteral("SellerPartyDetails"));
    text(QStringLiteral("SellerPartyIdentifier"), m_seller.yTunnus, 35);
    // Two name lines, each written only if it keeps at least two characters after fitting. check()
    // already required this of name, so only nameB can be left out.
    nameLine(QStringLiteral("SellerOrganisationName"), m_seller.name);
    nameLine(QStringLiteral("SellerOrganisationName"), m_seller.nameB);
    text(QStringLiteral("SellerOrganisationTaxCode"), vatNumberOf(m_seller.yTunnus), 35);
    postalAddress(QStringLiteral("Seller"), m_seller.address, m_seller.town, m_seller.postCode);
    m_xml.writeEndElement();
}

void Writer::buyer()
{
    m_xml.writeStartElement(QStringLiteral("BuyerPartyDetails"));
    text(QStringLiteral("BuyerPartyIdentifier"), m_lasku.YTunnus, 35);
    nameLine(QStringLiteral("BuyerOrganisationName"), m_lasku.LaskuNimiA);
    nameLine(QStringLiteral("BuyerOrganisationName"), m_lasku.LaskuNimiB);
    text(QStringLiteral("BuyerOrganisationTaxCode"), vatNumberOf(m_lasku.YTunnus), 35);
    postalAddress(QStringLiteral("Buyer"), m_lasku.LaskuOsoite, m_lasku.LaskuPostiTMP,
                  m_lasku.LaskuPostiNRO);
    m_xml.writeEndElement();
    // The e-mail goes in its own element after BuyerPartyDetails has been closed.
    const QString email = finvoiceText(m_lasku.LaskuSähköposti, 70);
    if (!email.isEmpty()) {
        m_xml.writeStartElement(QStringLiteral("BuyerCommunicationDetails"));
        m_xml.writeTextElement(QStringLiteral("BuyerEmailaddressIdentifier"), email);
        m_xml.writeEndElement();
    }
}

void Writer::invoiceDetails()
{
    // A credit note is recognised by a non-empty credited number. check() already refused one
    // longer than 20 characters, so the cut at 20 loses nothing.
    const bool credit = !finvoiceText(m_options.creditedInvoiceNumber, 20).isEmpty();
    const InvoiceTotals &totals = m_amounts.totals;
    m_xml.writeStartElement(QStringLiteral("InvoiceDetails"));
    m_xml.writeTextElement(QStringLiteral("InvoiceTypeCode"),
                           credit ? QStringLiteral("INV02") : QStringLiteral("INV01"));
    m_xml.writeTextElement(QStringLiteral("InvoiceTypeText"),
                           credit ? QStringLiteral("HYVITYSLASKU") : QStringLiteral("LASKU"));
    m_xml.writeTextElement(QStringLiteral("OriginCode"), QStringLiteral("Original"));
    m_xml.writeTextElement(QStringLiteral("InvoiceNumber"), finvoiceText(m_lasku.Laskunumero, 20));
    date(QStringLiteral("InvoiceDate"), m_invoiceDate);
    if (credit)
        text(QStringLiteral("OriginalInvoiceNumber"), m_options.creditedInvoiceNumber, 20);
    text(QStringLiteral("SellerReferenceIdentifier"), m_lasku.Omaviite, 70);
    text(QStringLiteral("OrderIdentifier"), m_lasku.Tilausnumero, 70);
    text(QStringLiteral("OrdererName"), m_lasku.Tilaaja, 35);
    text(QStringLiteral("BuyerReferenceIdentifier"), m_lasku.Tilausviite, 70);
    // The totals arrive as finished text with a decimal comma and are written unchanged.
    amount(QStringLiteral("InvoiceTotalVatExcludedAmount"), totals.net);
    amount(QStringLiteral("InvoiceTotalVatAmount"), totals.vat);
    amount(QStringLiteral("InvoiceTotalVatIncludedAmount"), totals.gross);
    for (const VatRateLine &line : m_amounts.vatRates) {
        m_xml.writeStartElement(QStringLiteral("VatSpecificationDetails"));
        amount(QStringLiteral("VatBaseAmount"), line.net);
        m_xml.writeTextElement(QStringLiteral("VatRatePercent"), line.rate);
        amount(QStringLiteral("VatRateAmount"), line.vat);
        m_xml.writeEndElement(); // its rows' rate is checked with each row
    }
    // The payment terms are nested inside InvoiceDetails, before its end element.
    paymentTerms();
    m_xml.writeEndElement();
}

void Writer::paymentTerms()
{
    m_xml.writeStartElement(QStringLiteral("PaymentTermsDetails"));
    // A bare number of days such as "14" becomes "14 päivää netto"; any other text is written as
    // given, cut to 70 characters.
    const QString term = m_lasku.Maksuehto.trimmed();
    text(QStringLiteral("PaymentTermsFreeText"),
         isNumber(term) ? QStringLiteral("%1 päivää netto").arg(term.toInt()) : term, 70);
    date(QStringLiteral("InvoiceDueDate"), m_dueDate);
    bool ok = false;
    // An interest that doesn't parse, or is negative, gives an empty percent. percentPattern
    // rejects that, so the fine block is left out rather than the message refused.
    const double interest = toFloat(m_seller.interestPercent, &ok);
    const QString percent = ok && interest >= 0 ? vatRateText(interest) : QString();
    if (matches(percentPattern, percent)) {
        m_xml.writeStartElement(QStringLiteral("PaymentOverDueFineDetails"));
        m_xml.writeTextElement(QStringLiteral("PaymentOverDueFineFreeText"),
                               QStringLiteral("Viivästyskorko %1 %").arg(percent));
        m_xml.writeTextElement(QStringLiteral("PaymentOverDueFinePercent"), percent);
        m_xml.writeEndElement();
    }
    m_xml.writeEndElement();
}

bool Writer::row(qsizetype index)
{
    const LaskuRivi &rivi = m_lasku.rivit.at(index);
    const RowAmounts &computed = m_amounts.rows.at(index);
    m_xml.writeStartElement(QStringLiteral("InvoiceRow"));
    text(QStringLiteral("ArticleIdentifier"), rivi.Koodi, 70);
    text(QStringLiteral("ArticleName"), rivi.Tuote, 100);
    // A row whose amounts don't compute is a line of text on the invoice, and so it is here.
    if (!computed.gross.isEmpty()) {
        const double quantity = toFloat(rivi.Määrä);
        const double price = toFloat(rivi.Hinta);
        const double vatPercent = toFloat(rivi.ALV);
        // A negative rate marks a price that includes VAT, and its magnitude is the rate. With
        // price 124 and ALV "-24", netPrice is 124 * 100 / 124 = 100, and both 100,00 and 124,00
        // are written. With ALV "24" the price is already net, and a rate of 0 gives netPrice
        // equal to price.
        const double rate = std::fabs(vatPercent);
        // A price that includes the VAT is given without it, as the unit price always is.
        const double netPrice = vatPercent > 0 ? price : price * 100 / (100 + rate);
        const QString quantityText = decimalText(quantity, 0);
        const QString priceText = decimalText(netPrice, 2);
        const QString grossPriceText = decimalText(price, 2);
        const QString rateText = vatRateText(rate);
        // Refusals name the row by its own number, or by its 1-based position when it has none.
        const QString line =
            rivi.Rivi.trimmed().isEmpty() ? QString::number(index + 1) : rivi.Rivi.trimmed();
        // The limit applies to the written quantity text, with the comma and any minus included.
        if (quantityText.size() > 14)
            refuse(QStringLiteral("Rivin %1 määrä %2 on liian suuri.").arg(line, rivi.Määrä));
        else if (!matches(amountPattern, priceText) || !matches(amountPattern, grossPriceText))
            refuse(QStringLiteral("Rivin %1 hinta %2 on liian suuri.").arg(line, rivi.Hinta));
        else if (!matches(percentPattern, rateText))
            refuse(QStringLiteral("Rivin %1 ALV-prosentti %2 ei kelpaa.").arg(line, rivi.ALV));
        // Returning false leaves this InvoiceRow open, but write() stops the row loop and returns
        // only the refusal, so the partial text is never used.
        if (!m_refusal.isEmpty())
            return false;

        m_xml.writeStartElement(QStringLiteral("InvoicedQuantity"));
        const QString unit = finvoiceText(rivi.Yksikkö, 14);
        if (!unit.isEmpty())
            m_xml.writeAttribute(QStringLiteral("QuantityUnitCode"), unit);
        m_xml.writeCharacters(quantityText);
        m_xml.writeEndElement();
        amount(QStringLiteral("UnitPriceAmount"), priceText);
        // The VAT-included unit price is written only for rows priced with VAT included.
        if (vatPercent < 0)
            amount(QStringLiteral("UnitPriceVatIncludedAmount"), grossPriceText);
        m_xml.writeTextElement(QStringLiteral("RowVatRatePercent"), rateText);
        amount(QStringLiteral("RowVatAmount"), computed.vat);
        amount(QStringLiteral("RowVatExcludedAmount"), computed.net);
        amount(QStringLiteral("RowAmount"), computed.gross);
    }
    m_xml.writeEndElement();
    return true;
}

void Writer::epiDetails()
{
    m_xml.writeStartElement(QStringLiteral("EpiDetails"));
    m_xml.writeStartElement(QStringLiteral("EpiIdentificationDetails"));
    date(QStringLiteral("EpiDate"), m_invoiceDate);
    // EpiReference is always written, as an empty element.
    m_xml.writeTextElement(QStringLiteral("EpiReference"), QString());
    m_xml.writeEndElement();

    m_xml.writeStartElement(QStringLiteral("EpiPartyDetails"));
    m_xml.writeStartElement(QStringLiteral("EpiBfiPartyDetails"));
    const QString bic = withoutBlanks(m_seller.bic).toUpper();
    // A BIC that isn't 8 or 11 letters and digits is left out rather than refused.
    if (matches(QStringLiteral("[A-Z0-9]{8}|[A-Z0-9]{11}"), bic))
        element(QStringLiteral("EpiBfiIdentifier"), bic, QStringLiteral("IdentificationSchemeName"),
                QStringLiteral("BIC"));
    m_xml.writeEndElement();
    m_xml.writeStartElement(QStringLiteral("EpiBeneficiaryPartyDetails"));
    m_xml.writeTextElement(QStringLiteral("EpiNameAddressDetails"),
                           finvoiceText(m_seller.name, 35));
    // m_iban has already passed the IBAN shape test in check().
    element(QStringLiteral("EpiAccountID"), m_iban, QStringLiteral("IdentificationSchemeName"),
            QStringLiteral("IBAN"));
    m_xml.writeEndElement();
    m_xml.writeEndElement();

    m_xml.writeStartElement(QStringLiteral("EpiPaymentInstructionDetails"));
    // RF references are declared with the scheme "ISO", and Finnish ones with "SPY".
    if (!m_reference.isEmpty())
        element(QStringLiteral("EpiRemittanceInfoIdentifier"), m_reference,
                QStringLiteral("IdentificationSchemeName"),
                m_reference.startsWith(QStringLiteral("RF")) ? QStringLiteral("ISO")
                                                             : QStringLiteral("SPY"));
    // The total is "%.2f" text already: exactly two decimals, as this element wants.
    amount(QStringLiteral("EpiInstructedAmount"), m_amounts.totals.gross);
    element(QStringLiteral("EpiCharge"), QStringLiteral("SHA"), QStringLiteral("ChargeOption"),
            QStringLiteral("SHA"));
    date(QStringLiteral("EpiDateOptionDate"), m_dueDate);
    m_xml.writeEndElement();
    m_xml.writeEndElement();
}

FinvoiceMessage Writer::write()
{
    FinvoiceMessage message;
    // check() must run before any section, because it fills the dates, IBAN, reference and
    // m_routed that the sections read.
    if (!check()) {
        message.refusal = m_refusal;
        return message;
    }
    // writeStartDocument() is never called, so the writer emits no XML declaration; one naming the
    // chosen encoding is prepended below.
    m_xml.writeStartElement(QStringLiteral("Finvoice"));
    m_xml.writeAttribute(QStringLiteral("Version"), QStringLiteral("3.0"));
    if (m_routed)
        routing();
    seller();
    buyer();
    invoiceDetails();
    text(QStringLiteral("VirtualBankBarcode"), m_lasku.Viivakoodi, 512);
    // Rows not in use are skipped. The first row that refuses ends the loop, but the closing
    // sections still run, and the refusal is checked after them.
    for (qsizetype i = 0; i < m_lasku.rivit.size(); ++i)
        if (isInUse(m_lasku.rivit.at(i)) && !row(i))
            break;
    epiDetails();
    m_xml.writeEndElement();
    if (!m_refusal.isEmpty()) {
        message.refusal = m_refusal;
        return message;
    }

    // The declaration names the encoding the bytes are in: ISO-8859-15 when it holds every
    // character, UTF-8 otherwise.
    const auto declaration = [](const QString &encoding) {
        return QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>\n").arg(encoding);
    };
    // Trimmed so that the body starts right after the declaration and ends with exactly one
    // newline.
    const QString body = m_body.trimmed() + u'\n';
    message.encoding = QStringLiteral("ISO-8859-15");
    // The declaration is converted along with the body, so the bytes always match the encoding
    // they name. A single character outside ISO-8859-15, such as "ł", makes the whole message
    // UTF-8.
    if (const std::optional<QByteArray> latin9 = toLatin9(declaration(message.encoding) + body)) {
        message.bytes = *latin9;
    } else {
        message.encoding = QStringLiteral("UTF-8");
        message.bytes = (declaration(message.encoding) + body).toUtf8();
    }
    message.routed = m_routed;
    return message;
}

} // namespace

QString finvoiceText(const QString &text, int maxLength)
{
    // First pass: a high surrogate followed by a low one is copied as a pair, while lone
    // surrogates and characters rejected by isXmlChar are dropped.
    QString kept;
    kept.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            kept.append(c);
            kept.append(text.at(++i));
        } else if (!c.isSurrogate() && isXmlChar(c.unicode())) {
            kept.append(c);
        }
    }
    // simplified() turns every run of whitespace, tabs and line breaks included, into one blank
    // and trims both ends.
    kept = kept.simplified();
    int characters = 0;
    // Second pass: characters are counted with a pair as one, and the text is cut before the
    // character that would go past maxLength. With maxLength 3, "ab" plus an emoji plus "c" keeps
    // "ab" and the emoji; a maxLength of 0 keeps nothing.
    for (qsizetype i = 0; i < kept.size(); ++i) {
        if (characters == maxLength) {
            kept.truncate(i);
            break;
        }
        if (kept.at(i).isHighSurrogate())
            ++i;
        ++characters;
    }
    // Trimmed again because the cut may fall just after a blank.
    return kept.trimmed();
}

FinvoiceMessage writeFinvoice(const Lasku &lasku, const FinvoiceSeller &seller,
                              const FinvoiceOptions &options)
{
    // A fresh Writer per message, so its refusal and body start empty.
    return Writer(lasku, seller, options).write();
}

} // namespace kvartix
