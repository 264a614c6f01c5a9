// The camt.054 reader: any bytes give either a refusal and no transactions or a statement of
// version 2 or 8 whose amounts are whole non-negative cents (or -1 where the file gives no
// amount of the transaction's own) and whose references are in their normalised form. Input
// that doesn't start with "<" fills the fields of one entry (separated by 0x1F: amount,
// indicator, reference, booking date, status) in a notification that is otherwise right, so
// that the fuzzer works on the values rather than on the XML around them.

#include "billing/camt054.h"
#include "billing/cents.h"
#include "fuzzinput.h"

#include <QXmlStreamWriter>

using namespace kvartix;
using namespace kvartix::fuzz;

namespace {

/** The field without the characters that XML can't carry, so that the file holds it as it is. */
QString field(const QList<QByteArray> &fields, int index)
{
    const QString text = textOf(fields.at(index));
    QString kept;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            kept += c;
            kept += text.at(++i);
        } else if (!c.isSurrogate() && c.unicode() != 0xFFFE && c.unicode() != 0xFFFF &&
                   (c.unicode() >= 0x20 || c == u'\t' || c == u'\n')) {
            kept += c;
        }
    }
    return kept;
}

QByteArray notification(const QList<QByteArray> &fields)
{
    QByteArray xml;
    QXmlStreamWriter out(&xml);
    out.writeStartDocument();
    out.writeDefaultNamespace(QStringLiteral("urn:iso:std:iso:20022:tech:xsd:camt.054.001.02"));
    out.writeStartElement(QStringLiteral("Document"));
    out.writeStartElement(QStringLiteral("BkToCstmrDbtCdtNtfctn"));
    out.writeStartElement(QStringLiteral("Ntfctn"));
    out.writeStartElement(QStringLiteral("Ntry"));
    out.writeStartElement(QStringLiteral("Amt"));
    out.writeAttribute(QStringLiteral("Ccy"), QStringLiteral("EUR"));
    out.writeCharacters(field(fields, 0));
    out.writeEndElement();
    out.writeTextElement(QStringLiteral("CdtDbtInd"), field(fields, 1));
    out.writeTextElement(QStringLiteral("Sts"), field(fields, 4));
    out.writeStartElement(QStringLiteral("BookgDt"));
    out.writeTextElement(QStringLiteral("Dt"), field(fields, 3));
    out.writeEndElement();
    out.writeTextElement(QStringLiteral("AcctSvcrRef"), QStringLiteral("ARK1"));
    out.writeStartElement(QStringLiteral("NtryDtls"));
    out.writeStartElement(QStringLiteral("TxDtls"));
    out.writeStartElement(QStringLiteral("RmtInf"));
    out.writeStartElement(QStringLiteral("Strd"));
    out.writeStartElement(QStringLiteral("CdtrRefInf"));
    out.writeTextElement(QStringLiteral("Ref"), field(fields, 2));
    out.writeEndDocument();
    return xml;
}

bool hasSpace(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
}

void checkStatement(const CamtStatement &statement)
{
    if (!statement.ok()) {
        require(statement.transactions.isEmpty() && statement.version == 0,
                "a refusal gives nothing else", statement.refusal);
        return;
    }
    require(statement.version == 2 || statement.version == 8, "version 2 or 8");
    int entry = 0;
    int transaction = 0;
    for (const CamtTransaction &tx : statement.transactions) {
        require(tx.cents >= -1, "amounts are whole cents, never negative",
                QString::number(tx.cents));
        if (tx.entry != entry) {
            require(tx.entry > entry && tx.transaction == 1, "entries in order, from 1");
            entry = tx.entry;
        } else {
            require(tx.transaction == transaction + 1, "transactions in order");
        }
        transaction = tx.transaction;
        require(normalizedReference(tx.reference) == tx.reference && !hasSpace(tx.reference),
                "references in their normalised form", tx.reference);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = bytesOf(data, size);
    const QString text = textOf(bytes);
    const QString reference = normalizedReference(text);
    require(normalizedReference(reference) == reference, "normalising twice changes nothing",
            reference);

    if (bytes.startsWith('<')) {
        const CamtStatement statement = readCamt054(bytes);
        checkStatement(statement);
        require(readCamt054(bytes).transactions == statement.transactions, "read the same twice");
        return 0;
    }

    const QList<QByteArray> fields = fieldsOf(bytes, 5);
    const CamtStatement statement = readCamt054(notification(fields));
    checkStatement(statement);
    if (!statement.ok())
        return 0;
    // One entry with one transaction: the entry's amount and the reference as written.
    require(statement.transactions.size() == 1, "one transaction",
            QString::number(statement.transactions.size()));
    const CamtTransaction &tx = statement.transactions.first();
    const std::optional<qint64> cents = parseCents(field(fields, 0).trimmed(), u'.');
    require(cents && *cents == tx.cents, "the amount as written", field(fields, 0));
    const QString indicator = field(fields, 1).trimmed();
    require(indicator == u"CRDT" || indicator == u"DBIT", "only CRDT and DBIT are read", indicator);
    require((tx.kind == CamtTransaction::Kind::Debit) == (indicator == u"DBIT"),
            "a DBIT entry is a debit", indicator);
    require(tx.archiveId == u"ARK1", "the entry's archive id", tx.archiveId);
    return 0;
}
