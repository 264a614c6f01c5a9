/*
 * Drives the main window's invoice page through its buttons and checks two things: what the
 * invoice editor shows and what the Lasku table holds. It covers numbering a period's first and
 * later invoices, the field checks on saving, every stored column of a new invoice, rewriting a
 * stored invoice, a rewrite the database refuses, and the grid's separators and gaps. Each test
 * builds a fresh desktop with start. Before each click that can open a modal message, it arms a
 * ModalScript with the dialogs it expects. It then checks script.ok, and cleanup destroys the
 * window before its desktop.
 */
#include "fixture.h"

#include "app/tformmain.h"
#include "invoice/invoiceeditor.h"
#include "invoice/invoicepage.h"
#include "storage/error.h"
#include "support/modalscript.h"
#include "ui/messages.h"

#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace kvartix;
using namespace kvartix::test;

namespace {

// Caption of error messages, used by the empty-reference row of saveChecks.
const QString errorCaption = QStringLiteral("Virhe");

// Reads the row straight from the database the window writes to, so checks see what was stored
// rather than what the editor shows. With no matching row, rows.value(0) gives an empty list.
QVariantList storedInvoice(TformMain &window, int laskuId)
{
    const QueryResult result = window.workspace().laskuFDConnection.query(
        QStringLiteral("SELECT * FROM Lasku WHERE LaskuID = :id"),
        {{QStringLiteral("id"), laskuId}});
    return result.rows.value(0);
}

} // namespace

class TestInvoiceRecord : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void firstInvoiceOfAPeriod_data();
    void firstInvoiceOfAPeriod();
    void newInvoiceTakesTheNextNumber();
    void saveChecks_data();
    void saveChecks();
    void insertStoresEveryColumn();
    void rewriteKeepsTheNumber();
    void failingRewriteLeavesTheInvoice();
    void separatorsInCellsAreRefused_data();
    void separatorsInCellsAreRefused();
    void rowsBelowAGapAreKept();

private:
    void start(int invoices);
    void newInvoice();
    void fillCustomer();
    static void expectNoBarcodeForZero(ModalScript &script);
    InvoicePage &page() { return m_window->invoicePage(); }
    InvoiceEditor &editor() { return m_window->editor(); }

    // The window is made from this desktop's folders, which is why cleanup resets the window
    // first.
    std::unique_ptr<Desktop> m_desktop;
    std::unique_ptr<TformMain> m_window;
};

void TestInvoiceRecord::init() {}

void TestInvoiceRecord::cleanup()
{
    m_window.reset();
    m_desktop.reset();
}

// Builds a desktop with one company, period 2024, two customers and one product, then opens the
// window on its folders. The fixture numbers invoices from 18001, so start(3) leaves 18003 as the
// last one.
void TestInvoiceRecord::start(int invoices)
{
    m_desktop = std::make_unique<Desktop>();
    Desktop::Company company;
    company.periods = {QStringLiteral("2024")};
    company.customers = 2;
    company.products = 1;
    m_desktop->addCompany(company);
    // With no invoices, the first new invoice asks the user for its number (see
    // firstInvoiceOfAPeriod).
    if (invoices > 0)
        m_desktop->addInvoices(company, QStringLiteral("2024"), invoices);
    m_window = std::make_unique<TformMain>(m_desktop->folders, QString());
    // Nothing is expected, so StartTimer's startup must pass without any dialog the script doesn't
    // know.
    ModalScript script;
    m_window->StartTimer();
    QVERIFY2(script.ok(), script.report());
}

// Only used where an invoice already exists, so the number is taken without asking; afterwards the
// editor is open and in new-invoice mode.
void TestInvoiceRecord::newInvoice()
{
    page().buttonUusiLasku->click();
    QVERIFY(!editor().bLocked);
    QVERIFY(editor().bUusiLasku);
}

// An invoice with no priced rows sums to 0,00. Saving it shows this notice and still saves, so
// every test that saves without rows expects it.
void TestInvoiceRecord::expectNoBarcodeForZero(ModalScript &script)
{
    script.expectMessage(QStringLiteral("Tiedoksi"),
                         QStringLiteral("Virtuaaliviivakoodia ei voi muodostaa: laskun summa on "
                                        "0,00.\rLasku tallennetaan ilman viivakoodia."),
                         QStringLiteral("OK"));
}

// The billing values land in stored columns 4 to 10 and the delivery values in columns 22 to 27,
// in the order given (see insertStoresEveryColumn).
void TestInvoiceRecord::fillCustomer()
{
    editor().setBillingBlock({"Asiakas Oy", "Osasto 2", "Katu 1", "80100", "Joensuu",
                              "asiakas@example.fi", "1234567-8"});
    editor().setDeliveryBlock({"Asiakas Oy", "", "Varasto 3", "80100", "Joensuu", ""});
}

// An empty reference marks a row where the typed number is refused with the refusal text instead
// of being confirmed.
void TestInvoiceRecord::firstInvoiceOfAPeriod_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("reference"); // empty: refused with `refusal`
    QTest::addColumn<QString>("refusal");
    const QString notANumber = QStringLiteral(" ei ole numero!");
    // The reference is the number followed by a check digit. With weights 7, 3, 1 from the right,
    // 1·7+0·3+0·1+8·7+1·3 = 66, and up to 70 gives 4.
    QTest::newRow("18001") << "18001"
                           << "180014"
                           << "";
    // Blanks are trimmed before the number is parsed and before it is shown for confirmation.
    QTest::newRow("blanks around") << " 18001 "
                                   << "180014"
                                   << "";
    // A number beyond the 32-bit int range is still accepted. The 3 in the tenth place from the
    // right weighs 7, giving 21, so the check digit is 30 − 21 = 9.
    QTest::newRow("past 32 bits") << "3000000000"
                                  << "30000000009"
                                  << "";
    QTest::newRow("not a number") << "abc"
                                  << ""
                                  << "abc" + notANumber;
    // Only digits are accepted, so a leading sign makes the whole entry "not a number".
    QTest::newRow("negative") << "-5"
                              << ""
                              << "-5" + notANumber;
    QTest::newRow("plus sign") << "+5"
                               << ""
                               << "+5" + notANumber;
    // This is one past the largest qint64, 9223372036854775807, and it gets its own refusal.
    QTest::newRow("past 64 bits")
        << "9223372036854775808"
        << ""
        << "Numero 9223372036854775808 on liian suuri laskun numeroksi: viitenumeroon mahtuu "
           "enintään 9223372036854775807.";
}

void TestInvoiceRecord::firstInvoiceOfAPeriod()
{
    QFETCH(QString, typed);
    QFETCH(QString, reference);
    QFETCH(QString, refusal);
    start(0);
    ModalScript script;
    script.expectInput(QStringLiteral("Laskun numero (esim. 18001)"),
                       QStringLiteral("Anna ensimmäisen laskun numero:"), typed);
    // The number is checked whole before the user is asked to confirm it.
    if (reference.isEmpty())
        script.expectMessage(QStringLiteral("Tiedoksi"), refusal, QStringLiteral("OK"));
    else
        script.expectMessage(QStringLiteral("Vahvista"),
                             QStringLiteral("Onko numero %1 oikein?").arg(typed.trimmed()),
                             QStringLiteral("Kyllä"));
    page().buttonUusiLasku->click();
    QVERIFY2(script.ok(), script.report());
    // After a refusal no invoice is started: the editor stays locked and editing stays disabled.
    if (reference.isEmpty()) {
        QVERIFY(editor().bLocked);
        QVERIFY(!page().buttonMuokkaaLaskua->isEnabled());
        return;
    }
    // Cell (1,1) is the number and (1,2) the reference. The payment term of 14 days sets the due
    // date in (1,4) to today plus 14, both dates in the system's short format.
    QCOMPARE(editor().headerValue(1, 1), typed.trimmed());
    QCOMPARE(editor().headerValue(1, 2), reference);
    QCOMPARE(editor().headerValue(1, 3), QStringLiteral("14"));
    QCOMPARE(editor().headerValue(1, 0),
             QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat));
    QCOMPARE(editor().headerValue(1, 4),
             QLocale::system().toString(QDate::currentDate().addDays(14), QLocale::ShortFormat));
    QCOMPARE(editor().nextRivi, 1);
    QCOMPARE(editor().focusIndex, 8);
    QVERIFY(!editor().bLocked);
    QVERIFY(editor().bUusiLasku);
}

// Invoices 18001 to 18003 exist, so the new one takes 18004. Its check digit is 4·7+0+0+8·7+1·3 =
// 87, and up to 90 gives 3.
void TestInvoiceRecord::newInvoiceTakesTheNextNumber()
{
    start(3);
    ModalScript script;
    newInvoice();
    QVERIFY2(script.ok(), script.report());
    QCOMPARE(editor().headerValue(1, 1), QStringLiteral("18004"));
    QCOMPARE(editor().headerValue(1, 2), QStringLiteral("180043"));
    // The billing name is blank: a new invoice does not carry over the customer of the invoice
    // shown before.
    QCOMPARE(editor().headerValue(0, 0), QString());

    // F8 drops the new invoice and shows the current one again.
    page().buttonCancel->click();
    // Cancelling locks the editor again and shows the last stored invoice.
    QVERIFY(editor().bLocked);
    QCOMPARE(editor().headerValue(1, 1), QStringLiteral("18003"));
}

// Editor 0 is the billing block, 1 the invoice data and 2 the delivery block. Names and e-mail
// take 50 characters and Y-tunnus takes 12; one more is refused. An empty message means the save
// goes through.
void TestInvoiceRecord::saveChecks_data()
{
    QTest::addColumn<int>("editorIndex");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("message");
    const QString plain = applicationCaption();
    QTest::newRow("billing name 50") << 0 << 0 << QString(50, u'n') << ""
                                     << "";
    QTest::newRow("billing name 51")
        << 0 << 0 << QString(51, u'n') << plain << "Kenttä (Laskutus/Nimi) on liian pitkä!";
    QTest::newRow("billing e-mail 51")
        << 0 << 5 << QString(51, u'e') << plain << "Kenttä (Laskutus/Sähköposti) on liian pitkä!";
    QTest::newRow("Y-tunnus 12") << 0 << 6 << QString(12, u'1') << ""
                                 << "";
    QTest::newRow("Y-tunnus 13") << 0 << 6 << QString(13, u'1') << plain
                                 << "Kenttä (Y-Tunnus) on liian pitkä!";
    QTest::newRow("empty reference")
        << 1 << 2 << QString() << errorCaption
        << "Virhe! Laskun tiedot (esim. Päivämäärä) ovat puutteellisia!";
    QTest::newRow("delivery address 51")
        << 2 << 4 << QString(51, u'a') << plain << "Kenttä (Toimitus/Osoite) on liian pitkä!";
    // A single blank counts as a filled name and is saved.
    QTest::newRow("billing name of one blank") << 0 << 0 << " "
                                               << ""
                                               << "";
}

void TestInvoiceRecord::saveChecks()
{
    QFETCH(int, editorIndex);
    QFETCH(int, row);
    QFETCH(QString, value);
    QFETCH(QString, caption);
    QFETCH(QString, message);
    start(1);
    newInvoice();
    fillCustomer();
    // Set after fillCustomer, so it overrides exactly one filled field.
    editor().setHeaderValue(editorIndex, row, value);
    ModalScript script;
    // Accepted saves still show the zero-sum notice, because no row has a price.
    if (!message.isEmpty())
        script.expectMessage(caption, message, QStringLiteral("OK"));
    else
        expectNoBarcodeForZero(script);
    page().buttonTalletaLasku->click();
    QVERIFY2(script.ok(), script.report());
    // A refusal keeps the editor open with the typed value and stores nothing, leaving the
    // fixture's one invoice. An accepted save locks the editor and adds a second invoice.
    const bool refused = !message.isEmpty();
    QCOMPARE(editor().bLocked, !refused);
    QCOMPARE(m_window->workspace().laskuFDQuery.recordCount(), refused ? 1 : 2);
    if (refused)
        QCOMPARE(editor().headerValue(editorIndex, row), value);
}

void TestInvoiceRecord::insertStoresEveryColumn()
{
    start(1);
    newInvoice();
    fillCustomer();
    editor().setHeaderValue(1, 5, QStringLiteral("Tilaaja T"));
    editor().setHeaderValue(1, 8, QStringLiteral("Oma viite"));
    editor().setHeaderValue(2, 1, QStringLiteral("L-7"));
    // Only row 0 is filled: 2 × 10,00 makes 20,00, and 24 % of it is 4,80, for 24,80 in all. The
    // sum is not zero, so no notice is expected.
    QTableWidget *grid = page().sgLasku;
    grid->item(0, 1)->setText(QStringLiteral("K1"));
    grid->item(0, 2)->setText(QStringLiteral("Työ"));
    grid->item(0, 3)->setText(QStringLiteral("2"));
    grid->item(0, 4)->setText(QStringLiteral("h"));
    grid->item(0, 5)->setText(QStringLiteral("10,00"));
    grid->item(0, 6)->setText(QStringLiteral("24"));
    ModalScript script;
    page().buttonTalletaLasku->click();
    QVERIFY2(script.ok(), script.report());
    QVERIFY(editor().bLocked);

    const QString today = QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);
    const QString due =
        QLocale::system().toString(QDate::currentDate().addDays(14), QLocale::ShortFormat);
    // The due date as yyMMdd ends the expected barcode value.
    const QString yymmdd = QDate::currentDate().addDays(14).toString(QStringLiteral("yyMMdd"));
    // All 35 columns in table order: the new LaskuID 2, the billing block, today, number 18002
    // with reference 180027, term 14 and due date, the header texts, the delivery block, the
    // account, the tax, net and gross sums, the barcode, and the rows. In the rows, cells are
    // joined by » and each row ends with ½; the empty second row is stored as separators only.
    const QVariantList expected{2,
                                1,
                                "1",
                                "Asiakas Oy",
                                "Osasto 2",
                                "Katu 1",
                                "80100",
                                "Joensuu",
                                "asiakas@example.fi",
                                "1234567-8",
                                today,
                                18002,
                                "180027",
                                14,
                                due,
                                "Tilaaja T",
                                "",
                                "",
                                "Oma viite",
                                today,
                                "L-7",
                                "Asiakas Oy",
                                "",
                                "Varasto 3",
                                "80100",
                                "Joensuu",
                                "",
                                "Pankki",
                                "FI2112345600000785",
                                "4,80",
                                "20,00",
                                "24,80",
                                "421123456000007850000248000000000000000000180027" + yymmdd,
                                0,
                                "1»K1»Työ»2»h»10,00»24»4,80»20,00½»»»»»»»»½"};
    const QVariantList stored = storedInvoice(*m_window, 2);
    QCOMPARE(stored.size(), 35);
    // Compared as text so numbers and strings meet. The number column's 64-bit type is checked on
    // its own below.
    for (int column = 0; column < 35; ++column)
        QVERIFY2(
            stored.at(column).toString() == expected.at(column).toString(),
            qPrintable(QStringLiteral("column %1: %2 != %3")
                           .arg(column + 1)
                           .arg(stored.at(column).toString(), expected.at(column).toString())));
    QCOMPARE(stored.at(11).typeId(), QMetaType::LongLong);
    // After the insert, the query stands on the new record and it is the one loaded.
    QCOMPARE(m_window->workspace().laskuFDQuery.recNo(), 2);
    QCOMPARE(m_window->workspace().loadedLaskuID, 2);
    QCOMPARE(editor().nextRivi, 3);
    // The row's gross total is written back into column 9 of the grid.
    QCOMPARE(grid->item(0, 9)->text(), QStringLiteral("24,80"));
}

// The edit button opens the shown invoice, which is the last one: LaskuID 2, number 18002.
void TestInvoiceRecord::rewriteKeepsTheNumber()
{
    start(2);
    page().buttonMuokkaaLaskua->click();
    QVERIFY(!editor().bLocked);
    // A number typed over a stored invoice's number is ignored on rewrite: the row keeps 18002 and
    // the editor shows 18002 again.
    editor().setHeaderValue(1, 1, QStringLiteral("99999"));
    editor().setHeaderValue(0, 0, QStringLiteral("Uusi nimi"));
    ModalScript script;
    page().buttonTalletaLasku->click();
    QVERIFY2(script.ok(), script.report());
    const QVariantList stored = storedInvoice(*m_window, 2);
    QCOMPARE(stored.at(3).toString(), QStringLiteral("Uusi nimi"));
    QCOMPARE(stored.at(11).toInt(), 18002);
    QCOMPARE(editor().headerValue(1, 1), QStringLiteral("18002"));
    // The other invoice is untouched, and no row is added.
    QCOMPARE(storedInvoice(*m_window, 1).at(3).toString(), QStringLiteral("Asiakas 1"));
    QCOMPARE(m_window->workspace().laskuFDQuery.recordCount(), 2);
}

// The trigger aborts any update of the Data column with the given text, which the script expects
// as a plain message.
void TestInvoiceRecord::failingRewriteLeavesTheInvoice()
{
    start(1);
    const QVariantList before = storedInvoice(*m_window, 1);
    // The engine refuses the last of the thirty statements.
    m_window->workspace().laskuFDConnection.execute(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE UPDATE OF Data ON Lasku BEGIN SELECT RAISE(ABORT, "
        "'levy täynnä'); END"));
    page().buttonMuokkaaLaskua->click();
    editor().setHeaderValue(0, 0, QStringLiteral("Muutettu Oy"));
    ModalScript script;
    script.expectPlain(QStringLiteral("levy täynnä"));
    page().buttonTalletaLasku->click();
    QVERIFY2(script.ok(), script.report());
    // The whole row equals its earlier state, so the save's earlier updates are undone together
    // with the refused one. The editor stays open with the typed change, so the user can retry.
    QCOMPARE(storedInvoice(*m_window, 1), before);
    QVERIFY(!editor().bLocked);
    QCOMPARE(editor().headerValue(0, 0), QStringLiteral("Muutettu Oy"));
}

// » and ½ separate cells and rows in the stored row data (see insertStoresEveryColumn), so a cell
// containing either is refused.
void TestInvoiceRecord::separatorsInCellsAreRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("half") << "½ l maitoa";
    QTest::newRow("guillemet") << "Tuote »A«";
}

void TestInvoiceRecord::separatorsInCellsAreRefused()
{
    QFETCH(QString, name);
    start(1);
    newInvoice();
    fillCustomer();
    // Grid row index 1 is the user's row 2, which the refusal must name.
    page().sgLasku->item(1, 2)->setText(name);
    ModalScript script;
    script.expect(QStringLiteral("refused"), [&](QDialog &dialog) {
        if (!describe(dialog).contains(QStringLiteral("Rivin 2")))
            script.fail(describe(dialog));
        return pressButton(dialog, QStringLiteral("OK"));
    });
    page().buttonTalletaLasku->click();
    QVERIFY2(script.ok(), script.report());
    QVERIFY(!editor().bLocked);
    QCOMPARE(page().sgLasku->item(1, 2)->text(), name);
    // Nothing was stored, and the refused text stays in its cell.
    QCOMPARE(m_window->workspace().laskuFDQuery.recordCount(), 1);
}

// Rows 1 and 3 are filled and row 2 is left empty. The third row is kept where it was and numbered
// 3, not moved up or dropped.
void TestInvoiceRecord::rowsBelowAGapAreKept()
{
    start(1);
    newInvoice();
    fillCustomer();
    page().sgLasku->item(0, 2)->setText(QStringLiteral("Eka"));
    page().sgLasku->item(2, 2)->setText(QStringLiteral("Kolmas"));
    ModalScript script;
    expectNoBarcodeForZero(script);
    page().buttonTalletaLasku->click();
    QVERIFY2(script.ok(), script.report());
    QVERIFY(editor().bLocked);
    QCOMPARE(page().sgLasku->item(2, 2)->text(), QStringLiteral("Kolmas"));
    QCOMPARE(page().sgLasku->item(2, 0)->text(), QStringLiteral("3"));
    QCOMPARE(editor().nextRivi, 5);
}

QTEST_MAIN(TestInvoiceRecord)
#include "test_invoicerecord.moc"
