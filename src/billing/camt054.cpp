#include "billing/camt054.h"

#include "billing/cents.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QXmlStreamReader>

#include <algorithm>

namespace kvartix {

namespace {

const QString isoPrefix = QStringLiteral("urn:iso:std:iso:20022:tech:xsd:");
const QString camt054 = QStringLiteral("camt.054.");

/** Thrown inside the reader; becomes the statement's refusal. */
struct Refusal
{
    QString message;
};

struct TransactionData
{
    QString amount;
    QString currency;
    QString indicator;
    QString archiveId;
    QString reference;
    QStringList unstructured;
    QString debtor;
};

struct EntryData
{
    QString amount;
    QString currency;
    QString indicator;
    QString status;
    bool reversal = false;
    QDate bookingDate;
    QDate valueDate;
    QString archiveId;
    QString information;
    QList<TransactionData> transactions;
};

bool isDigits(const QString &text)
{
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

class Reader
{
public:
    explicit Reader(QIODevice &device) : m_xml(&device) {}

    CamtStatement read()
    {
        CamtStatement statement;
        try {
            if (!m_xml.readNextStartElement())
                throw notXml();
            statement.version = documentVersion();
            readDocument();
            while (!m_xml.atEnd())
                m_xml.readNext();
            if (m_xml.hasError())
                throw notXml();
            statement.transactions = std::move(m_transactions);
        } catch (const Refusal &refusal) {
            return {refusal.message, 0, {}};
        }
        return statement;
    }

private:
    Refusal notXml() const
    {
        if (m_xml.error() == QXmlStreamReader::NoError ||
            (m_xml.error() == QXmlStreamReader::PrematureEndOfDocumentError &&
             m_xml.lineNumber() <= 1 && m_xml.columnNumber() == 0))
            return {QStringLiteral("Tiedosto on tyhjä: siinä ei ole maksuaineistoa.")};
        return {QStringLiteral("Tiedostoa ei voi lukea: se ei ole kelvollinen XML-tiedosto "
                               "(virhe rivillä %1, sarakkeessa %2).")
                    .arg(m_xml.lineNumber())
                    .arg(m_xml.columnNumber())};
    }

    int documentVersion() const
    {
        const QString ns = m_xml.namespaceUri().toString();
        const QString message = ns.startsWith(isoPrefix) ? ns.mid(isoPrefix.size()) : QString();
        if (m_xml.name() == u"Document" && message == camt054 + QStringLiteral("001.02"))
            return 2;
        if (m_xml.name() == u"Document" && message == camt054 + QStringLiteral("001.08"))
            return 8;
        if (message.startsWith(camt054))
            throw Refusal{QStringLiteral("Tiedosto on camt.054-maksuaineiston versio %1, jota "
                                         "ohjelma ei osaa lukea (luettavat versiot 001.02 ja "
                                         "001.08).")
                              .arg(message.mid(camt054.size()))};
        if (!message.isEmpty())
            throw Refusal{QStringLiteral("Tiedosto on ISO 20022 -sanoma %1 eikä "
                                         "camt.054-maksuaineisto.")
                              .arg(message)};
        throw Refusal{QStringLiteral("Tiedosto ei ole camt.054-maksuaineisto.")};
    }

    void readDocument()
    {
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() != u"BkToCstmrDbtCdtNtfctn") {
                m_xml.skipCurrentElement();
                continue;
            }
            while (m_xml.readNextStartElement()) {
                if (m_xml.name() != u"Ntfctn") {
                    m_xml.skipCurrentElement();
                    continue;
                }
                while (m_xml.readNextStartElement()) {
                    if (m_xml.name() == u"Ntry")
                        readEntry();
                    else
                        m_xml.skipCurrentElement();
                }
            }
        }
    }

    QString text()
    {
        return m_xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
    }

    QDate readDate()
    {
        QDate date;
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() != u"Dt" && m_xml.name() != u"DtTm") {
                m_xml.skipCurrentElement();
                continue;
            }
            const QString value = text();
            date = QDate::fromString(value.left(10), Qt::ISODate);
            if (!date.isValid())
                throw entryRefusal(QStringLiteral("virheellinen päivämäärä \"%1\"").arg(value));
        }
        return date;
    }

    Refusal entryRefusal(const QString &what) const
    {
        return {
            QStringLiteral("Maksuaineiston kirjauksessa %1 on %2.").arg(m_entryNumber).arg(what)};
    }

    void readEntry()
    {
        ++m_entryNumber;
        EntryData entry;
        while (m_xml.readNextStartElement()) {
            const auto name = m_xml.name();
            if (name == u"Amt") {
                entry.currency = m_xml.attributes().value(QLatin1String("Ccy")).toString();
                entry.amount = text();
            } else if (name == u"CdtDbtInd") {
                entry.indicator = text();
            } else if (name == u"RvslInd") {
                const QString value = text();
                entry.reversal = value == u"true" || value == u"1";
            } else if (name == u"Sts") {
                entry.status = text(); // a code in .02, Sts/Cd in .08
            } else if (name == u"BookgDt") {
                entry.bookingDate = readDate();
            } else if (name == u"ValDt") {
                entry.valueDate = readDate();
            } else if (name == u"AcctSvcrRef") {
                entry.archiveId = text();
            } else if (name == u"AddtlNtryInf") {
                entry.information = text();
            } else if (name == u"NtryDtls") {
                while (m_xml.readNextStartElement()) {
                    if (m_xml.name() == u"TxDtls")
                        entry.transactions.append(readTransaction());
                    else
                        m_xml.skipCurrentElement();
                }
            } else {
                m_xml.skipCurrentElement();
            }
        }
        if (m_xml.hasError())
            throw notXml();
        addEntry(entry);
    }

    TransactionData readTransaction()
    {
        TransactionData tx;
        while (m_xml.readNextStartElement()) {
            const auto name = m_xml.name();
            if (name == u"Amt") { // .08
                tx.currency = m_xml.attributes().value(QLatin1String("Ccy")).toString();
                tx.amount = text();
            } else if (name == u"AmtDtls") {
                readTransactionAmount(tx);
            } else if (name == u"CdtDbtInd") {
                tx.indicator = text();
            } else if (name == u"Refs") {
                while (m_xml.readNextStartElement()) {
                    if (m_xml.name() == u"AcctSvcrRef")
                        tx.archiveId = text();
                    else
                        m_xml.skipCurrentElement();
                }
            } else if (name == u"RltdPties") {
                while (m_xml.readNextStartElement()) {
                    if (m_xml.name() == u"Dbtr")
                        tx.debtor = readName();
                    else
                        m_xml.skipCurrentElement();
                }
            } else if (name == u"RmtInf") {
                readRemittance(tx);
            } else {
                m_xml.skipCurrentElement();
            }
        }
        return tx;
    }

    void readTransactionAmount(TransactionData &tx)
    {
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() != u"TxAmt") {
                m_xml.skipCurrentElement();
                continue;
            }
            while (m_xml.readNextStartElement()) {
                if (m_xml.name() == u"Amt" && tx.amount.isEmpty()) {
                    tx.currency = m_xml.attributes().value(QLatin1String("Ccy")).toString();
                    tx.amount = text();
                } else {
                    m_xml.skipCurrentElement();
                }
            }
        }
    }

    /** Nm of a party: directly below it (.02) or below its Pty (.08). */
    QString readName()
    {
        QString name;
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == u"Nm" && name.isEmpty())
                name = text();
            else if (m_xml.name() == u"Pty")
                name = readName();
            else
                m_xml.skipCurrentElement();
        }
        return name;
    }

    void readRemittance(TransactionData &tx)
    {
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == u"Ustrd") {
                tx.unstructured.append(text());
                continue;
            }
            if (m_xml.name() != u"Strd") {
                m_xml.skipCurrentElement();
                continue;
            }
            while (m_xml.readNextStartElement()) {
                if (m_xml.name() != u"CdtrRefInf") {
                    m_xml.skipCurrentElement();
                    continue;
                }
                while (m_xml.readNextStartElement()) {
                    // The first reference counts; a payment pays one invoice.
                    if (m_xml.name() == u"Ref" && tx.reference.isEmpty())
                        tx.reference = normalizedReference(text());
                    else
                        m_xml.skipCurrentElement();
                }
            }
        }
    }

    qint64 cents(const QString &amount)
    {
        const std::optional<qint64> value = parseCents(amount, u'.');
        if (!value || *value < 0)
            throw entryRefusal(QStringLiteral("virheellinen summa \"%1\"").arg(amount));
        return *value;
    }

    static bool isDebit(const QString &indicator) { return indicator == u"DBIT"; }

    void addEntry(EntryData &entry)
    {
        if (entry.indicator != u"CRDT" && entry.indicator != u"DBIT")
            throw entryRefusal(
                QStringLiteral("tuntematon pano- tai ottotieto \"%1\"").arg(entry.indicator));
        const qint64 entryCents = cents(entry.amount);
        if (entry.transactions.isEmpty()) {
            TransactionData only;
            if (!entry.information.isEmpty())
                only.unstructured.append(entry.information);
            entry.transactions.append(only);
        }
        const qsizetype count = entry.transactions.size();
        for (qsizetype i = 0; i < count; ++i) {
            const TransactionData &tx = entry.transactions.at(i);
            CamtTransaction out;
            out.entry = m_entryNumber;
            out.transaction = int(i) + 1;
            if (isDebit(entry.indicator) || isDebit(tx.indicator))
                out.kind = CamtTransaction::Kind::Debit;
            else if (entry.reversal)
                out.kind = CamtTransaction::Kind::Reversal;
            else if (!entry.status.isEmpty() && entry.status != u"BOOK")
                out.kind = CamtTransaction::Kind::NotBooked;
            if (!tx.amount.isEmpty()) {
                out.cents = cents(tx.amount);
                out.currency = tx.currency;
            } else {
                // One transaction alone is the whole entry; of several, none can claim it.
                out.cents = count == 1 ? entryCents : -1;
                out.currency = entry.currency;
            }
            out.bookingDate = entry.bookingDate;
            out.valueDate = entry.valueDate;
            out.archiveId = tx.archiveId;
            if (out.archiveId.isEmpty() && !entry.archiveId.isEmpty())
                out.archiveId = count == 1
                                    ? entry.archiveId
                                    : QStringLiteral("%1/%2").arg(entry.archiveId).arg(i + 1);
            out.reference = tx.reference;
            out.unstructured = tx.unstructured.join(u' ');
            out.debtor = tx.debtor;
            m_transactions.append(out);
        }
    }

    QXmlStreamReader m_xml;
    int m_entryNumber = 0;
    QList<CamtTransaction> m_transactions;
};

} // namespace

QString normalizedReference(const QString &reference)
{
    QString compact;
    for (const QChar c : reference)
        if (!c.isSpace())
            compact.append(c);
    if (compact.startsWith(QStringLiteral("RF"), Qt::CaseInsensitive))
        return compact.toUpper();
    if (isDigits(compact)) {
        qsizetype zeros = 0;
        while (zeros + 1 < compact.size() && compact.at(zeros) == u'0')
            ++zeros;
        return compact.mid(zeros);
    }
    return compact;
}

CamtStatement readCamt054(QIODevice &device)
{
    return Reader(device).read();
}

CamtStatement readCamt054(const QByteArray &xml)
{
    QByteArray copy = xml;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return readCamt054(buffer);
}

CamtStatement readCamt054File(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("Tiedostoa \"%1\" ei voi avata luettavaksi.")
                    .arg(QDir::toNativeSeparators(path)),
                0,
                {}};
    return readCamt054(file);
}

} // namespace kvartix
