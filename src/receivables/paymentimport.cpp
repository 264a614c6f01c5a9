/*
 * Plans, describes and books the payments in a camt.054 bank notification against the invoices of
 * every billing period. planImport reads the file, gathers each period's non-credited invoices
 * with their open amounts and the archive ids already booked anywhere, and hands these to
 * matchPayments. importSummary turns the resulting ImportPlan into the text the user reviews.
 * applyImport then writes the matched payments period by period. The plan passes unchanged from
 * planning to summary to booking, so nothing is written before applyImport runs.
 */
#include "receivables/paymentimport.h"

#include "billing/cents.h"
#include "billing/duedate.h"
#include "billing/laskustore.h"
#include "billing/payments.h"
#include "receivables/companyperiods.h"
#include "storage/connection.h"
#include "storage/error.h"
#include "storage/transaction.h"

#include <QFileInfo>
#include <QMap>

namespace kvartix {

namespace {

QString dateText(const QDate &date)
{
    return date.isValid() ? formatShortDate(date) : QStringLiteral("ei päivämäärää");
}

// A negative cents value marks an amount the bank entry did not give. An empty currency is shown
// as euro, like EUR.
QString amountText(const CamtTransaction &t)
{
    if (t.cents < 0)
        return QStringLiteral("summa puuttuu");
    return formatCents(t.cents) + QLatin1Char(' ') +
           (t.currency == u"EUR" || t.currency.isEmpty() ? QStringLiteral("€") : t.currency);
}

/** A bank entry as listed: amount, date, and what identifies it to the user. */
QString entryLine(const CamtTransaction &t, const QString &what)
{
    // Indents each entry two spaces under its section heading. The identifying text is appended
    // only when it is non-empty, so an entry with nothing to identify it shows only amount and
    // date.
    QString line = QStringLiteral("  %1  %2").arg(amountText(t), dateText(t.date()));
    if (!what.isEmpty())
        line += QStringLiteral("  ") + what;
    return line;
}

// Joins the debtor and the quoted free-text message with ": ". If either is missing only the other
// is shown, and if both are missing the result is empty.
QString payer(const CamtTransaction &t)
{
    QStringList parts;
    if (!t.debtor.isEmpty())
        parts << t.debtor;
    if (!t.unstructured.isEmpty())
        parts << QLatin1Char('"') + t.unstructured + QLatin1Char('"');
    return parts.join(QStringLiteral(": "));
}

QString holdText(HoldReason reason)
{
    switch (reason) {
    case HoldReason::SeveralInvoices:
        return QStringLiteral("viite on usealla avoimella laskulla");
    case HoldReason::OtherCurrency:
        return QStringLiteral("muu valuutta kuin euro");
    case HoldReason::NoAmount:
        return QStringLiteral("summaa ei voi lukea");
    case HoldReason::NoArchiveId:
        return QStringLiteral("arkistointitunnus puuttuu");
    }
    // Returns an empty string for a value outside the listed cases.
    return {};
}

// An empty section is left out entirely. Otherwise it adds a blank separator line, a heading with
// the count (three lines give "title (3):") and then the lines.
void section(QStringList &out, const QString &title, const QStringList &lines)
{
    if (lines.isEmpty())
        return;
    out << QString() << QStringLiteral("%1 (%2):").arg(title).arg(lines.size());
    out << lines;
}

} // namespace

ImportPlan planImport(const CompanyPeriods &periods, const QString &path)
{
    ImportPlan plan;
    const CamtStatement statement = readCamt054File(path);
    // A file that cannot be read ends the plan before any period is opened.
    if (!statement.ok()) {
        plan.refusal = statement.refusal;
        return plan;
    }
    QList<OpenInvoice> open;
    QSet<QString> booked;
    // Every period's name is recorded, including periods without invoices, so the summary can name
    // any period a match refers to.
    for (const PeriodRef &period : periods.periods()) {
        plan.periodNames.insert(period.kausiID, period.name);
        try {
            periods.read(period, [&](Connection &connection) {
                if (!hasPaymentsTable(connection)) {
                    // Nothing paid yet in a file of schema 1: every invoice is as it was made.
                    for (const Lasku &lasku : LaskuStore(connection).loadListHeaders()) {
                        // An invoice whose total does not parse as cents is left out of matching
                        // instead of stopping the plan.
                        const std::optional<qint64> total = parseCents(lasku.Verollinen);
                        if (total && lasku.Status != qint64(LaskuStatus::Credited))
                            open.append({period.kausiID, lasku.LaskuID, lasku.Laskunumero,
                                         lasku.Viitenumero, *total});
                    }
                    return;
                }
                PaymentStore payments(connection);
                // Archive ids from all periods are merged, so a bank entry booked in any period
                // counts as already recorded.
                booked.unite(payments.archiveIds());
                // Credited invoices are excluded here as in the branch above, so no payment is
                // ever matched to them.
                for (const InvoiceBalance &balance : payments.balances())
                    if (balance.lasku.Status != qint64(LaskuStatus::Credited))
                        open.append({period.kausiID, balance.lasku.LaskuID,
                                     balance.lasku.Laskunumero, balance.lasku.Viitenumero,
                                     balance.open()});
            });
        } catch (const Error &error) {
            // Any read failure abandons the whole plan, with the period's name added to the
            // message.
            throw Error(QStringLiteral("Tiliotetta ei voi kirjata: kautta %1 ei voitu lukea.\r%2")
                            .arg(period.name, error.message()));
        }
    }
    plan.matches = matchPayments(statement.transactions, open, booked);
    // A payment needs its day; one the bank gave none for is left to be booked by hand.
    for (qsizetype i = plan.matches.matched.size() - 1; i >= 0; --i) {
        if (!plan.matches.matched.at(i).payment.date().isValid())
            plan.undated.prepend(plan.matches.matched.takeAt(i).payment);
    }
    return plan;
}

QString importSummary(const ImportPlan &plan)
{
    const PaymentMatches &m = plan.matches;
    QStringList out;
    QStringList lines;
    for (const PaymentMatch &match : m.matched) {
        QString line =
            entryLine(match.payment, QStringLiteral("lasku %1 (kausi %2)")
                                         .arg(match.invoice.laskunumero,
                                              plan.periodNames.value(match.invoice.kausiID)));
        // For a partial payment, openAfter is what remains open. For an overpayment openAfter is
        // negative, so it is negated for display; openAfter -500 shows as 5,00.
        if (match.kind == PaymentMatch::Kind::Partial)
            line += QStringLiteral(" – osasuoritus, avoimeksi jää %1 €")
                        .arg(formatCents(match.openAfter));
        else if (match.kind == PaymentMatch::Kind::Over)
            line += QStringLiteral(" – ylisuoritus %1 €").arg(formatCents(-match.openAfter));
        lines << line;
    }
    // With no matches, a single line says there is nothing to book, but the other sections still
    // follow so the user sees why.
    if (lines.isEmpty())
        out << QStringLiteral("Tiliotteella ei ole kirjattavia suorituksia.");
    else
        out << QStringLiteral("Kirjataan %1 suoritusta laskuille:").arg(lines.size()) << lines;

    lines.clear();
    for (const CamtTransaction &t : m.alreadyRecorded)
        lines << entryLine(t, QStringLiteral("arkistointitunnus ") + t.archiveId);
    section(out, QStringLiteral("Jo kirjattu aiemmin, ei kirjata uudelleen"), lines);

    lines.clear();
    for (const CamtTransaction &t : m.noInvoice)
        lines << entryLine(t, QStringLiteral("viite ") + t.reference);
    section(out, QStringLiteral("Viitteet, joille ei löydy avointa laskua"), lines);

    lines.clear();
    for (const HeldPayment &held : m.held)
        lines << entryLine(
            held.payment,
            QStringLiteral("viite %1: %2").arg(held.payment.reference, holdText(held.reason)));
    // Matched entries without a date are listed with the held ones, since both must be booked by
    // hand.
    for (const CamtTransaction &t : plan.undated)
        lines << entryLine(t, QStringLiteral("viite %1: päivämäärä puuttuu").arg(t.reference));
    section(out, QStringLiteral("Kirjattava käsin"), lines);

    lines.clear();
    for (const CamtTransaction &t : m.noReference)
        lines << entryLine(t, payer(t));
    section(out, QStringLiteral("Suoritukset ilman viitettä"), lines);

    lines.clear();
    for (const CamtTransaction &t : m.ignored)
        lines << entryLine(t, t.kind == CamtTransaction::Kind::Debit
                                  ? QStringLiteral("veloitus")
                                  : QStringLiteral("oikaisu tai kirjaamaton tapahtuma"));
    section(out, QStringLiteral("Ohitetaan (veloitukset ja muut kuin hyvitykset)"), lines);
    return out.join(u'\n');
}

// Groups matches by kausiID in a QMap, so periods are written in ascending id order. The pointers
// refer into the const plan, which does not change while they are in use.
int applyImport(const CompanyPeriods &periods, const ImportPlan &plan)
{
    QMap<qint64, QList<const PaymentMatch *>> byPeriod;
    for (const PaymentMatch &match : plan.matches.matched)
        byPeriod[match.invoice.kausiID].append(&match);
    int booked = 0;
    QStringList done;
    for (auto it = byPeriod.cbegin(); it != byPeriod.cend(); ++it) {
        const PeriodRef *period = periods.find(it.key());
        // A vanished period stops the run before anything is written to it. Periods committed
        // earlier stay booked.
        if (!period)
            throw Error(QStringLiteral("Laskutuskautta (tunniste %1) ei enää ole.").arg(it.key()));
        int inPeriod = 0;
        try {
            periods.write(*period, [&](Connection &connection) {
                // The commit runs only after every record in the period. If a record throws,
                // commit is never reached.
                Transaction transaction(connection);
                PaymentStore payments(connection);
                // Only records whose Booking reports booked are counted, so a payment that record
                // declines does not raise the total.
                for (const PaymentMatch *match : it.value())
                    if (payments
                            .record(match->invoice.laskuID, match->payment.date(),
                                    match->payment.cents, match->payment.archiveId)
                            .booked)
                        ++inPeriod;
                transaction.commit();
            });
        } catch (const Error &error) {
            // The message names the failed period and any periods already committed. It tells the
            // user that reading the file again skips those, because their archive ids are now
            // booked.
            QString text = QStringLiteral("Kauden %1 suorituksia ei kirjattu.").arg(period->name);
            if (!done.isEmpty())
                text += QStringLiteral("\rKausien %1 suoritukset kirjattiin; kun tiliote luetaan "
                                       "uudelleen, ne ohitetaan.")
                            .arg(done.join(QStringLiteral(", ")));
            throw Error(text + u'\r' + error.message());
        }
        // A period's count is added only after its write returned, so the total covers committed
        // periods only.
        booked += inPeriod;
        done << period->name;
    }
    return booked;
}

} // namespace kvartix
