/*
 * Drives the customer register end to end through its real dialogs. Each test builds an AlkuOffice
 * over a company database and queues dialog handlers on a ModalScript in the order the application
 * raises them: password prompt, customer pick, the TformAsiakas form, then any message box. It
 * then opens a menu item with runMenu and reads the Asiakas rows back. The helpers below map a
 * block name and a 1-based row to a form cell, a shown value and a database column, so one data
 * row can name a field for all three.
 */
#include "fixture.h"

#include "app/tformmain.h"
#include "billing/einvoiceaddress.h"
#include "invoice/invoiceeditor.h"
#include "invoice/invoicepage.h"
#include "registers/tformasiakas.h"
#include "support/modalscript.h"
#include "ui/tformselect.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <algorithm>

using namespace kvartix;
using namespace kvartix::test;

// The customer register through the real dialogs: adding, the save checks, editing, deleting.

namespace {

// Every customer action is under this menu; the item text (new, edit, delete) chooses the form's
// mode.
const QString menu = QStringLiteral("Asiakas");
// New and edit modes save with this button text; delete mode has its own button text, "Poista
// asiakas".
const QString saveText = QStringLiteral("Talleta tietokantaan");
const QString cancelText = QStringLiteral("Peruuta");
// Edit and delete show this pick dialog before the form; expectPick matches it by this caption.
const QString pickCaption = QStringLiteral("Alku Oy - Asiakkaat");
// The first seven address columns are the billing block and those from the eighth on are the
// delivery block, in form row order, so form row r maps to index r-1 in either list.
const QStringList billingColumnNames = customerAddressColumns().mid(0, 7);
const QStringList deliveryColumnNames = customerAddressColumns().mid(7);

/** Sets one value: block "billing" or "delivery" row 1-7, or "ytunnus". */
void setField(TformAsiakas &form, const QString &block, int row, const QString &value)
{
    // For "ytunnus" the row is ignored and callers pass 0. Otherwise the row must be 1-7 and the
    // text goes into column 1 of table row row-1. Any block name other than "ytunnus" or "billing"
    // selects the delivery table.
    if (block == QLatin1String("ytunnus"))
        form.editYTunnus->setText(value);
    else
        (block == QLatin1String("billing") ? form.laskutusVLE : form.toimitusVLE)
            ->item(row - 1, 1)
            ->setText(value);
}

// Reads back through billing()/delivery() rather than the table cells, so a test sees the values
// the form itself reports, at index row-1.
QString field(const TformAsiakas &form, const QString &block, int row)
{
    if (block == QLatin1String("ytunnus"))
        return form.editYTunnus->text();
    return (block == QLatin1String("billing") ? form.billing() : form.delivery()).at(row - 1);
}

// Same block/row convention as setField, giving the Asiakas column that the value should be stored
// in.
QString column(const QString &block, int row)
{
    if (block == QLatin1String("ytunnus"))
        return QStringLiteral("YTunnus");
    return (block == QLatin1String("billing") ? billingColumnNames : deliveryColumnNames)
        .at(row - 1);
}

} // namespace

// QTest runs the private slots as tests, and each slot ending in _data supplies the rows for the
// slot of the same name without that suffix.
class TestCustomers : public QObject
{
    Q_OBJECT

private slots:
    void newCustomerStoresSampleData();
    void copyAndClearButtons();
    void saveCheck_data();
    void saveCheck();
    void checksRunInOrder();
    void cancelInsertsNothing_data();
    void cancelInsertsNothing();
    void textIsStoredAsTyped();
    void editWritesAllColumnsOrNone();
    void deleteClosesWhateverFieldsHold();
    void deleteStops_data();
    void deleteStops();
    void notConnectedWritesNothing_data();
    void notConnectedWritesNothing();
};

void TestCustomers::newCustomerStoresSampleData()
{
    // A second customer, so that the current one (the first) is not the last.
    AlkuOffice office({fullCustomer(2, QStringLiteral("Toinen"))});
    // A non-empty startFailure means the office did not start, and that text becomes the failure
    // message.
    QVERIFY2(office.startFailure.isEmpty(), office.startFailure);
    QStringList shownBilling;
    QStringList shownDelivery;
    ModalScript script;
    // Captures the sample values the form shows before anything changes, checks the new-mode
    // buttons, then saves. The handler's return is what pressButton gives for the save.
    script.expect(QStringLiteral("new customer"), [&](QDialog &dialog) -> int {
        TformAsiakas *form =
            formOf<TformAsiakas>(script, dialog, QStringLiteral("Lisää uusi asiakas"));
        // Without the expected form the handler rejects the dialog, so nothing is saved.
        if (!form)
            return QDialog::Rejected;
        shownBilling = form->billing();
        shownDelivery = form->delivery();
        // New mode: empty Y-tunnus, the save caption, and copy, clear and save all enabled.
        if (!form->editYTunnus->text().isEmpty() || form->buttonSave->text() != saveText ||
            !form->buttonCopy->isEnabled() || !form->buttonRemoveData->isEnabled() ||
            !form->buttonSave->isEnabled())
            script.fail(QStringLiteral("new mode not set up"));
        return pressButton(dialog, saveText);
    });
    runMenu(*office.window, menu, QStringLiteral("Lisää uusi"));
    QVERIFY2(script.ok(), script.report());

    // The billing row 2 value only has to be non-empty (checked below), so the expected list takes
    // it from what was shown. The other five rows are fixed sample text.
    QCOMPARE(shownBilling.mid(0, 6),
             (QStringList{QStringLiteral("Omayritys Oy"), shownBilling.at(1),
                          QStringLiteral("Omakatu 1"), QStringLiteral("80100"),
                          QStringLiteral("Joensuu"), QStringLiteral("040xxxxxxx")}));
    // Delivery rows 3-6 (address, postal code, city, phone) repeat billing, and the name repeats
    // too, while row 2 and the e-mail must differ between the blocks.
    QCOMPARE(shownDelivery.mid(2, 4), shownBilling.mid(2, 4));
    QCOMPARE(shownDelivery.at(0), QStringLiteral("Omayritys Oy"));
    for (const QStringList &block : {shownBilling, shownDelivery}) {
        QVERIFY(!block.at(1).isEmpty());
        QVERIFY2(block.at(6).contains(QStringLiteral("@example.")), qPrintable(block.at(6)));
    }
    QVERIFY(shownBilling.at(1) != shownDelivery.at(1));
    QVERIFY(shownBilling.at(6) != shownDelivery.at(6));

    // The office starts with customer 1 plus the added customer 2, so the new customer is the
    // third row and takes key 3.
    const QList<QVariantHash> rows = office.rows(QStringLiteral("Asiakas"));
    QCOMPARE(rows.size(), 3);
    const QVariantHash &added = rows.at(2);
    QCOMPARE(added.value(QStringLiteral("AsiakasID")).toInt(), 3);
    // The new customer is tied to company 1.
    QCOMPARE(added.value(QStringLiteral("YritysID")).toInt(), 1);
    for (int row = 1; row <= 7; ++row) {
        QCOMPARE(added.value(column(QStringLiteral("billing"), row)).toString(),
                 shownBilling.at(row - 1));
        QCOMPARE(added.value(column(QStringLiteral("delivery"), row)).toString(),
                 shownDelivery.at(row - 1));
    }
    // No sample Y-tunnus: only what the user types.
    QCOMPARE(added.value(QStringLiteral("YTunnus")).toString(), QString());
    // Data is stored as an empty string, not NULL; the isNull check is needed because a null
    // QVariant's toString() is also empty.
    QVERIFY(!added.value(QStringLiteral("Data")).isNull());
    QCOMPARE(added.value(QStringLiteral("Data")).toString(), QString());

    Workspace &ws = office.window->workspace();
    // The customer query has reloaded and sees all three rows.
    QCOMPARE(ws.asiakasFDQuery.recordCount(), 3);
    // Adding a customer does not change whom a new invoice is for.
    QCOMPARE(ws.asiakasFDQuery.recNo(), 1);
    // The invoice page is still the page shown after the dialog closes.
    QVERIFY(office.window->isInvoicePageShown());
}

// Clearing empties all fourteen cells and the Y-tunnus. Copying puts the billing block into
// delivery and leaves billing as it was. Cancelling then leaves only the starting row.
void TestCustomers::copyAndClearButtons()
{
    AlkuOffice office;
    QVERIFY2(office.startFailure.isEmpty(), office.startFailure);
    ModalScript script;
    script.expect(QStringLiteral("new customer"), [&](QDialog &dialog) -> int {
        TformAsiakas *form =
            formOf<TformAsiakas>(script, dialog, QStringLiteral("Lisää uusi asiakas"));
        if (!form)
            return QDialog::Rejected;
        // Clearing first means the later copy is seen filling an empty delivery block.
        pressButton(dialog, QStringLiteral("Tyhjennä tiedot"));
        if (form->billing() != QStringList(7, QString()) ||
            form->delivery() != QStringList(7, QString()) || !form->editYTunnus->text().isEmpty())
            script.fail(QStringLiteral("not cleared"));
        const QStringList billing = {QStringLiteral("Kopio Oy"),
                                     QStringLiteral("Osasto"),
                                     QStringLiteral("Tie 2"),
                                     QStringLiteral("00100"),
                                     QStringLiteral("Helsinki"),
                                     QStringLiteral("09 123"),
                                     QStringLiteral("kopio@example.com")};
        form->setBilling(billing);
        pressButton(dialog, QStringLiteral("Kopioi laskutustiedot toimitustietoihin"));
        // The seven delivery values are joined with '|' so the failure text shows them on one
        // line.
        if (form->delivery() != billing || form->billing() != billing)
            script.fail(QStringLiteral("copied: ") + form->delivery().join(QLatin1Char('|')));
        return pressButton(dialog, cancelText);
    });
    runMenu(*office.window, menu, QStringLiteral("Lisää uusi"));
    QVERIFY2(script.ok(), script.report());
    // A single row: the cancelled dialog inserted nothing.
    QCOMPARE(office.rows(QStringLiteral("Asiakas")).size(), 1);
}

// Each row changes one field of an otherwise sample-filled new form. An empty message means the
// save must succeed and store exactly that value; otherwise that message must appear and nothing
// is inserted.
void TestCustomers::saveCheck_data()
{
    QTest::addColumn<QString>("block");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message"); // empty: saved

    // text(n) is n 'x' characters, so text(51) is one past the 50-character limit that the name
    // rows bound.
    const auto text = [](int length) { return QString(length, QLatin1Char('x')); };
    QTest::newRow("billing name 50") << "billing" << 1 << text(50) << QString();
    QTest::newRow("billing name 51")
        << "billing" << 1 << text(51) << QStringLiteral("Kenttä (Laskutus/Nimi) on liian pitkä!");
    // Fifty 'Ä' pass although they are 100 bytes in UTF-8, so the 50 limit counts characters.
    QTest::newRow("billing name of Finnish letters 50")
        << "billing" << 1 << QString(50, QChar(u'Ä')) << QString();
    // A single blank satisfies the required billing name, so that check does not trim.
    QTest::newRow("billing name one blank") << "billing" << 1 << QStringLiteral(" ") << QString();
    QTest::newRow("billing name empty")
        << "billing" << 1 << QString() << QStringLiteral("Kenttä (Laskutus/Nimi) on pakollinen!");
    // The phone limit is 30: 21 and 30 pass and 31 is refused.
    QTest::newRow("billing phone 21") << "billing" << 6 << text(21) << QString();
    QTest::newRow("billing phone 30") << "billing" << 6 << text(30) << QString();
    QTest::newRow("billing phone 31")
        << "billing" << 6 << text(31)
        << QStringLiteral("Kenttä (Laskutus/Puhelin) on liian pitkä!");
    QTest::newRow("billing e-mail 51")
        << "billing" << 7 << text(51)
        << QStringLiteral("Kenttä (Laskutus/Sähköposti) on liian pitkä!");
    // Unlike the billing name, the delivery name may be left empty.
    QTest::newRow("delivery name empty") << "delivery" << 1 << QString() << QString();
    QTest::newRow("delivery postal code 50") << "delivery" << 4 << text(50) << QString();
    QTest::newRow("delivery postal code 51")
        << "delivery" << 4 << text(51)
        << QStringLiteral("Kenttä (Toimitus/Postinumero) on liian pitkä!");
    QTest::newRow("delivery phone 31")
        << "delivery" << 6 << text(31)
        << QStringLiteral("Kenttä (Toimitus/Puhelin) on liian pitkä!");
    // The Y-tunnus rows pass row 0 because the helpers ignore it for that block. A 12-character
    // value gets the wrong-length message, while 13 gets the too-long one.
    QTest::newRow("Y-tunnus 12")
        << "ytunnus" << 0 << QStringLiteral("1234567-8901")
        << QStringLiteral("Kenttä (Y-Tunnus): pituus on väärä (7 numeroa, väliviiva ja tarkiste)!");
    QTest::newRow("Y-tunnus 13") << "ytunnus" << 0 << QStringLiteral("1234567-89012")
                                 << QStringLiteral("Kenttä (Y-Tunnus) on liian pitkä!");
    // An empty Y-tunnus is accepted.
    QTest::newRow("Y-tunnus empty: a private customer") << "ytunnus" << 0 << QString() << QString();
    QTest::newRow("Y-tunnus valid") << "ytunnus" << 0 << QStringLiteral("1234567-1") << QString();
    // "1234567-8" has the same shape as the accepted "1234567-1", but its check digit does not
    // match.
    QTest::newRow("Y-tunnus check digit")
        << "ytunnus" << 0 << QStringLiteral("1234567-8")
        << QStringLiteral("Kenttä (Y-Tunnus): tarkiste ei täsmää!");
}

void TestCustomers::saveCheck()
{
    QFETCH(QString, block);
    QFETCH(int, row);
    QFETCH(QString, value);
    QFETCH(QString, message);

    AlkuOffice office;
    QVERIFY2(office.startFailure.isEmpty(), office.startFailure);
    ModalScript script;
    script.expect(QStringLiteral("new customer"), [&](QDialog &dialog) -> int {
        TformAsiakas *form =
            formOf<TformAsiakas>(script, dialog, QStringLiteral("Lisää uusi asiakas"));
        if (!form)
            return QDialog::Rejected;
        // Only this field changes, and the rest keeps the sample data, so only the check under
        // test can refuse the save.
        setField(*form, block, row, value);
        const int result = pressButton(dialog, saveText);
        if (message.isEmpty())
            return result;
        // After a refusal pressButton must report Rejected, and both the typed value and an
        // untouched sample value (billing row 3) must still be in the form before Cancel closes
        // it.
        if (result != QDialog::Rejected)
            script.fail(QStringLiteral("the refused dialog closed"));
        if (field(*form, block, row) != value ||
            form->billing().at(2) != QStringLiteral("Omakatu 1"))
            script.fail(QStringLiteral("input not kept"));
        return pressButton(dialog, cancelText);
    });
    // The message box comes up during the form's save, so it is queued after the form step.
    if (!message.isEmpty())
        script.expectPlain(message);
    runMenu(*office.window, menu, QStringLiteral("Lisää uusi"));
    QVERIFY2(script.ok(), script.report());

    const QList<QVariantHash> rows = office.rows(QStringLiteral("Asiakas"));
    if (!message.isEmpty()) {
        QCOMPARE(rows.size(), 1);
        return;
    }
    QCOMPARE(rows.size(), 2);
    // The stored value must be non-null and equal to the typed one. For the empty delivery name
    // and empty Y-tunnus rows this means an empty string, not NULL.
    const QVariant stored = rows.at(1).value(column(block, row));
    QVERIFY(!stored.isNull());
    QCOMPARE(stored.toString(), value);
}

// Five faults are entered at once, and each save reports just one of them. The queued messages fix
// the order: billing city length, delivery name, delivery address, Y-tunnus length, and last the
// required billing name, even though that is billing row 1.
void TestCustomers::checksRunInOrder()
{
    AlkuOffice office;
    QVERIFY2(office.startFailure.isEmpty(), office.startFailure);
    const QString tooLong(51, QLatin1Char('x'));
    ModalScript script;
    script.expect(QStringLiteral("new customer"), [&](QDialog &dialog) -> int {
        TformAsiakas *form =
            formOf<TformAsiakas>(script, dialog, QStringLiteral("Lisää uusi asiakas"));
        if (!form)
            return QDialog::Rejected;
        // Every failure at once; each save shows the first of those still left.
        setField(*form, QStringLiteral("billing"), 1, QString());
        setField(*form, QStringLiteral("billing"), 5, tooLong);
        setField(*form, QStringLiteral("delivery"), 1, tooLong);
        setField(*form, QStringLiteral("delivery"), 3, tooLong);
        setField(*form, QStringLiteral("ytunnus"), 0, QStringLiteral("1234567-89012"));
        const auto fixAndSave = [&](const QString &block, int row, const QString &value) {
            setField(*form, block, row, value);
            return pressButton(dialog, saveText);
        };
        // The first save reports the billing city. Each fixAndSave then fixes the field just
        // reported and saves again, which brings up the next message.
        pressButton(dialog, saveText);
        fixAndSave(QStringLiteral("billing"), 5, QStringLiteral("Joensuu"));
        fixAndSave(QStringLiteral("delivery"), 1, QStringLiteral("Toimitus Oy"));
        fixAndSave(QStringLiteral("delivery"), 3, QStringLiteral("Katu 3"));
        fixAndSave(QStringLiteral("ytunnus"), 0, QStringLiteral("1234567-1"));
        // This fix clears the last fault, so this save succeeds and its result ends the dialog.
        return fixAndSave(QStringLiteral("billing"), 1, QStringLiteral("Järjestys Oy"));
    });
    script.expectPlain(QStringLiteral("Kenttä (Laskutus/Postitoimipaikka) on liian pitkä!"));
    script.expectPlain(QStringLiteral("Kenttä (Toimitus/Nimi) on liian pitkä!"));
    script.expectPlain(QStringLiteral("Kenttä (Toimitus/Osoite) on liian pitkä!"));
    script.expectPlain(QStringLiteral("Kenttä (Y-Tunnus) on liian pitkä!"));
    script.expectPlain(QStringLiteral("Kenttä (Laskutus/Nimi) on pakollinen!"));
    runMenu(*office.window, menu, QStringLiteral("Lisää uusi"));
    QVERIFY2(script.ok(), script.report());

    const QList<QVariantHash> rows = office.rows(QStringLiteral("Asiakas"));
    // One row was inserted, holding the corrected values.
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(1).value(QStringLiteral("LaskuNimiA")).toString(),
             QStringLiteral("Järjestys Oy"));
    QCOMPARE(rows.at(1).value(QStringLiteral("ToimitusOsoite")).toString(),
             QStringLiteral("Katu 3"));
}

// The two ways out of the form without saving: the Cancel button, or the window's close box.
void TestCustomers::cancelInsertsNothing_data()
{
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("Peruuta") << false;
    QTest::newRow("window's close box") << true;
}

void TestCustomers::cancelInsertsNothing()
{
    QFETCH(bool, closeBox);
    AlkuOffice office;
    QVERIFY2(office.startFailure.isEmpty(), office.startFailure);
    ModalScript script;
    script.expect(QStringLiteral("new customer"), [&](QDialog &dialog) -> int {
        TformAsiakas *form =
            formOf<TformAsiakas>(script, dialog, QStringLiteral("Lisää uusi asiakas"));
        if (form)
            setField(*form, QStringLiteral("billing"), 1, QStringLiteral("Peruttu Oy"));
        if (!closeBox)
            return pressButton(dialog, cancelText);
        // reject() closes the dialog as the close box does, leaving its result Rejected.
        dialog.reject();
        return dialog.result();
    });
    runMenu(*office.window, menu, QStringLiteral("Lisää uusi"));
    QVERIFY2(script.ok(), script.report());
    // Neither the table nor the customer query gained a row.
    QCOMPARE(office.rows(QStringLiteral("Asiakas")).size(), 1);
    QCOMPARE(office.window->workspace().asiakasFDQuery.recordCount(), 1);
}

// Quotes, SQL text, a ":LaskuNimiB" parameter-like token, "%1", a backslash, '?' and column names
// must all survive an insert and then an edit unchanged.
void TestCustomers::textIsStoredAsTyped()
{
    AlkuOffice office;
    QVERIFY2(office.startFailure.isEmpty(), office.startFailure);
    // Quotes, statement text and column names as whole values.
    const QStringList awkward = {
        QStringLiteral("\"Lainaus\" Oy"), QStringLiteral("O'Brien & Co"),
        QStringLiteral("LaskuNimiA"),     QStringLiteral("'); DROP TABLE Asiakas; --"),
        QStringLiteral(":LaskuNimiB"),    QStringLiteral("%1 \\ ?"),
        QStringLiteral("AsiakasID"),
    };
    // Delivery gets the values in reverse, so each column holds a value different from its billing
    // counterpart and a swapped column would show.
    QStringList reversed = awkward;
    std::reverse(reversed.begin(), reversed.end());

    ModalScript script;
    script.expect(QStringLiteral("new customer"), [&](QDialog &dialog) -> int {
        TformAsiakas *form =
            formOf<TformAsiakas>(script, dialog, QStringLiteral("Lisää uusi asiakas"));
        if (!form)
            return QDialog::Rejected;
        form->setBilling(awkward);
        form->setDelivery(reversed);
        form->editYTunnus->setText(QStringLiteral("1234567-1"));
        return pressButton(dialog, saveText);
    });
    runMenu(*office.window, menu, QStringLiteral("Lisää uusi"));
    QVERIFY2(script.ok(), script.report());

    QList<QVariantHash> rows = office.rows(QStringLiteral("Asiakas"));
    QCOMPARE(rows.size(), 2);
    for (int row = 1; row <= 7; ++row) {
        QCOMPARE(rows.at(1).value(billingColumnNames.at(row - 1)).toString(), awkward.at(row - 1));
        QCOMPARE(rows.at(1).value(deliveryColumnNames.at(row - 1)).toString(),
                 reversed.at(row - 1));
    }
    QCOMPARE(rows.at(1).value(QStringLiteral("YTunnus")).toString(), QStringLiteral("1234567-1"));

    // The edit writes every column of that customer, exactly, and no other customer.
    ModalScript edit;
    // The new customer is picked by its billing name, awkward.at(0).
    expectPick(edit, pickCaption, awkward.at(0));
    edit.expect(QStringLiteral("edit"), [&](QDialog &dialog) -> int {
        TformAsiakas *form =
            formOf<TformAsiakas>(edit, dialog, QStringLiteral("Muokkaa asiakkaan tietoja"));
        if (!form)
            return QDialog::Rejected;
        // The edit form must be filled from the stored record.
        if (form->billing() != awkward || form->delivery() != reversed ||
            form->editYTunnus->text() != QStringLiteral("1234567-1"))
            edit.fail(QStringLiteral("not filled from the record"));
        // The blocks are swapped and the Y-tunnus is replaced, so every written column changes.
        form->setBilling(reversed);
        form->setDelivery(awkward);
        form->editYTunnus->setText(QStringLiteral("7654321-2"));
        return pressButton(dialog, saveText);
    });
    runMenu(*office.window, menu, QStringLiteral("Muokkaa"));
    QVERIFY2(edit.ok(), edit.report());

    rows = office.rows(QStringLiteral("Asiakas"));
    QCOMPARE(rows.size(), 2);
    // Customer 1 is untouched by the edit.
    QCOMPARE(rows.at(0).value(QStringLiteral("LaskuNimiA")).toString(),
             QStringLiteral("Asiakas 1"));
    for (int row = 1; row <= 7; ++row) {
        QCOMPARE(rows.at(1).value(billingColumnNames.at(row - 1)).toString(), reversed.at(row - 1));
        QCOMPARE(rows.at(1).value(deliveryColumnNames.at(row - 1)).toString(), awkward.at(row - 1));
    }
    QCOMPARE(rows.at(1).value(QStringLiteral("YTunnus")).toString(), QStringLiteral("7654321-2"));
    QCOMPARE(rows.at(1).value(QStringLiteral("Data")).toString(), QString());
    QCOMPARE(rows.at(1).value(QStringLiteral("YritysID")).toInt(), 1);
    // The customer query's current record shows the new name, so the query was refreshed after the
    // edit.
    QCOMPARE(office.window->workspace().asiakasFDQuery.text(QStringLiteral("LaskuNimiA")),
             reversed.at(0));
}

// A trigger aborts any update touching ToimitusSähköposti. The edit changes the billing name and
// the delivery e-mail, so a partial write would leave the new name behind. The table must instead
// equal the snapshot, and the trigger's text must reach an error dialog.
void TestCustomers::editWritesAllColumnsOrNone()
{
    AlkuOffice office({fullCustomer(2, QStringLiteral("Vanha"))});
    QVERIFY2(office.startFailure.isEmpty(), office.startFailure);
    // The last of the fifteen columns can't be written.
    Desktop::execute(office.companyDatabase(),
                     QStringLiteral("CREATE TRIGGER full_disk BEFORE UPDATE OF ToimitusSähköposti "
                                    "ON Asiakas BEGIN SELECT RAISE(ABORT, 'levy täynnä'); END"));
    // Snapshot of the whole table, compared after the failed edit.
    const QList<QVariantHash> before = office.rows(QStringLiteral("Asiakas"));

    TformAsiakas *shown = nullptr;
    ModalScript script;
    expectPick(script, pickCaption, QStringLiteral("Vanha LaskuNimiA"));
    script.expect(QStringLiteral("edit"), [&](QDialog &dialog) -> int {
        TformAsiakas *form = shown =
            formOf<TformAsiakas>(script, dialog, QStringLiteral("Muokkaa asiakkaan tietoja"));
        if (!form)
            return QDialog::Rejected;
        // Edit mode: copy and clear disabled, save enabled with the save caption.
        if (form->buttonCopy->isEnabled() || form->buttonRemoveData->isEnabled() ||
            !form->buttonSave->isEnabled() || form->buttonSave->text() != saveText)
            script.fail(QStringLiteral("edit mode not set up"));
        setField(*form, QStringLiteral("billing"), 1, QStringLiteral("Uusi nimi"));
        setField(*form, QStringLiteral("delivery"), 7, QStringLiteral("uusi@example.com"));
        return pressButton(dialog, saveText);
    });
    // The database error dialog comes up after the edit form's save, so it is queued second.
    script.expect(QStringLiteral("the database error"), [&](QDialog &dialog) -> int {
        if (!describe(dialog).contains(QStringLiteral("levy täynnä")))
            script.fail(describe(dialog));
        return pressButton(dialog, QStringLiteral("OK"));
    });
    runMenu(*office.window, menu, QStringLiteral("Muokkaa"));
    QVERIFY2(script.ok(), script.report());

    // Nothing changed, including the billing name.
    QCOMPARE(office.rows(QStringLiteral("Asiakas")), before);
    QVERIFY(shown);
    // After the failed edit, that form object has copy and clear enabled.
    QVERIFY(shown->buttonCopy->isEnabled() && shown->buttonRemoveData->isEnabled());
}

// Delete removes the picked customer's row even though the form's fields are changed into values a
// save would refuse: an empty name, an 80-character address and a 20-character Y-tunnus. It also
// removes that key's e-invoice address and leaves customer 3 and its address exactly as they were.
void TestCustomers::deleteClosesWhateverFieldsHold()
{
    AlkuOffice office(
        {fullCustomer(2, QStringLiteral("Poistettava")), fullCustomer(3, QStringLiteral("Jäävä"))});
    QVERIFY2(office.startFailure.isEmpty(), office.startFailure);
    // A later customer may get the deleted one's key: its e-invoice address goes with it.
    EInvoiceAddressStore addresses(office.window->workspace().yritysFDConnection);
    addresses.save(2, {QStringLiteral("003712345671"), QStringLiteral("OKOYFIHH")});
    addresses.save(3, {QStringLiteral("0037765432120A"), QStringLiteral("E204503")});
    TformAsiakas *shown = nullptr;
    ModalScript script;
    // Delete asks for a password before the pick, and "salasana" is accepted by this office.
    script.expectPassword(QStringLiteral("salasana"));
    expectPick(script, pickCaption, QStringLiteral("Poistettava LaskuNimiA"));
    script.expect(QStringLiteral("delete"), [&](QDialog &dialog) -> int {
        TformAsiakas *form = shown =
            formOf<TformAsiakas>(script, dialog, QStringLiteral("Poista asiakas tietokannasta"));
        if (!form)
            return QDialog::Rejected;
        // Delete mode shows the picked customer, labels the button "Poista asiakas", disables
        // clear and leaves copy enabled.
        if (form->billing().at(0) != QStringLiteral("Poistettava LaskuNimiA") ||
            form->buttonSave->text() != QStringLiteral("Poista asiakas") ||
            form->buttonRemoveData->isEnabled() || !form->buttonCopy->isEnabled())
            script.fail(QStringLiteral("delete mode not set up"));
        // Copying only changes what the dialog shows.
        pressButton(dialog, QStringLiteral("Kopioi laskutustiedot toimitustietoihin"));
        setField(*form, QStringLiteral("billing"), 1, QString());
        setField(*form, QStringLiteral("delivery"), 3, QString(80, QLatin1Char('x')));
        setField(*form, QStringLiteral("ytunnus"), 0, QString(20, QLatin1Char('y')));
        return pressButton(dialog, QStringLiteral("Poista asiakas"));
    });
    runMenu(*office.window, menu, QStringLiteral("Poista"));
    QVERIFY2(script.ok(), script.report());

    const QList<QVariantHash> rows = office.rows(QStringLiteral("Asiakas"));
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0).value(QStringLiteral("AsiakasID")).toInt(), 1);
    // The remaining customer 3 row is exactly what fullCustomer built.
    QCOMPARE(rows.at(1), fullCustomer(3, QStringLiteral("Jäävä")));
    QCOMPARE(office.window->workspace().asiakasFDQuery.recordCount(), 2);
    // Key 2's e-invoice address is gone, while key 3's stays.
    QVERIFY(!addresses.load(2));
    QVERIFY(addresses.load(3));
    QVERIFY(shown);
    QVERIFY(shown->buttonRemoveData->isEnabled());
}

// Each way a delete can stop before writing: at the password, at the pick, or at the form.
void TestCustomers::deleteStops_data()
{
    QTest::addColumn<QString>("stop");
    QTest::newRow("password cancelled") << "password cancelled";
    QTest::newRow("empty password") << "empty password";
    QTest::newRow("wrong password") << "wrong password";
    QTest::newRow("pick cancelled") << "pick cancelled";
    QTest::newRow("dialog cancelled") << "dialog cancelled";
}

void TestCustomers::deleteStops()
{
    QFETCH(QString, stop);
    AlkuOffice office({fullCustomer(2, QStringLiteral("Säästyvä"))});
    QVERIFY2(office.startFailure.isEmpty(), office.startFailure);
    ModalScript script;
    if (stop == QLatin1String("password cancelled")) {
        // std::nullopt cancels the password prompt instead of typing one.
        script.expectPassword(std::nullopt);
    } else if (stop == QLatin1String("empty password")) {
        script.expectPassword(QString());
    } else if (stop == QLatin1String("wrong password")) {
        script.expectPassword(QStringLiteral("arvaus"));
        // A wrong password brings up this message, and the delete goes no further.
        script.expectPlain(QStringLiteral("VÄÄRIN!"));
    } else {
        script.expectPassword(QStringLiteral("salasana"));
        if (stop == QLatin1String("pick cancelled")) {
            expectPickCancelled(script, pickCaption);
        } else {
            expectPick(script, pickCaption, QStringLiteral("Säästyvä LaskuNimiA"));
            script.expect(QStringLiteral("delete, cancelled"), [&](QDialog &dialog) -> int {
                formOf<TformAsiakas>(script, dialog,
                                     QStringLiteral("Poista asiakas tietokannasta"));
                return pressButton(dialog, cancelText);
            });
        }
    }
    runMenu(*office.window, menu, QStringLiteral("Poista"));
    QVERIFY2(script.ok(), script.report());
    // Both customers remain in every stop case.
    QCOMPARE(office.rows(QStringLiteral("Asiakas")).size(), 2);
}

// For each mode, the menu item, the form caption and the button that writes.
void TestCustomers::notConnectedWritesNothing_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("press");
    QTest::newRow("new") << "Lisää uusi"
                         << "Lisää uusi asiakas" << saveText;
    QTest::newRow("edit") << "Muokkaa"
                          << "Muokkaa asiakkaan tietoja" << saveText;
    QTest::newRow("delete") << "Poista"
                            << "Poista asiakas tietokannasta" << QStringLiteral("Poista asiakas");
}

// The company connection is closed while the form is open. Pressing the writing button must then
// bring up "Not connected" and leave the table as the snapshot.
void TestCustomers::notConnectedWritesNothing()
{
    QFETCH(QString, item);
    QFETCH(QString, caption);
    QFETCH(QString, press);
    AlkuOffice office({fullCustomer(2, QStringLiteral("Yhteys"))});
    QVERIFY2(office.startFailure.isEmpty(), office.startFailure);
    const QList<QVariantHash> before = office.rows(QStringLiteral("Asiakas"));

    ModalScript script;
    // Only delete asks for a password, and only new skips the customer pick.
    if (item == QStringLiteral("Poista"))
        script.expectPassword(QStringLiteral("salasana"));
    if (item != QStringLiteral("Lisää uusi"))
        expectPick(script, pickCaption, QStringLiteral("Yhteys LaskuNimiA"));
    script.expect(caption, [&](QDialog &dialog) -> int {
        if (TformAsiakas *form = formOf<TformAsiakas>(script, dialog, caption))
            setField(*form, QStringLiteral("billing"), 1, QStringLiteral("Kadonnut"));
        // The company database goes away while the dialog is open.
        office.window->workspace().yritysFDConnection.close();
        return pressButton(dialog, press);
    });
    script.expectPlain(QStringLiteral("Not connected"));
    runMenu(*office.window, menu, item);
    QVERIFY2(script.ok(), script.report());
    // Nothing was written in any mode.
    QCOMPARE(office.rows(QStringLiteral("Asiakas")), before);
}

// QTEST_MAIN supplies main() to run the slots, and the moc include is needed because the Q_OBJECT
// class is defined in this .cpp.
QTEST_MAIN(TestCustomers)
#include "test_customers.moc"
