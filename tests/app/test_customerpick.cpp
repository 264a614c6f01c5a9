/*
 * Tests for choosing a customer from the customer pick list and the view dialog. Each test builds
 * an AlkuOffice holding the given customers and registers the dialogs it expects on a ModalScript
 * before the menu, double-click or Enter that shows them. Afterwards it checks script.ok() and
 * compares three things: the invoice page's billing and delivery blocks, the customer table rows,
 * and the current record of the customer query. Customer 1 comes with the office; the test
 * customers follow it as records 2 and 3.
 */
#include "fixture.h"

#include "app/tformmain.h"
#include "invoice/invoiceeditor.h"
#include "invoice/invoicepage.h"
#include "registers/tformasiakas.h"
#include "support/modalscript.h"
#include "ui/tformselect.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace kvartix;
using namespace kvartix::test;

// Choosing a customer: the pick list, the view dialog, and the customer entering the invoice.

namespace {

const QString menu = QStringLiteral("Asiakas");
const QString saveText = QStringLiteral("Talleta tietokantaan");
const QString cancelText = QStringLiteral("Peruuta");
const QString pickCaption = QStringLiteral("Alku Oy - Asiakkaat");
// The first seven address columns pair with the view dialog's billing() rows and the rest with its
// delivery() rows. The loop below reads seven of each, so at least seven delivery columns are
// needed.
const QStringList billingColumnNames = customerAddressColumns().mid(0, 7);
const QStringList deliveryColumnNames = customerAddressColumns().mid(7);

// Reads the value column, column 1, of a block row and expects an item to be there.
QString cell(QTableWidget *grid, int row)
{
    return grid->item(row, 1)->text();
}

/** The billing block rows 0-6 and the delivery-note rows 0-7 of the invoice page. */
QStringList invoiceBlocks(const InvoicePage &page)
{
    // Gives 15 strings: indices 0-6 are the billing block and 7-14 the delivery block, so delivery
    // row n sits at index 7 + n.
    QStringList values;
    for (int row = 0; row < 7; ++row)
        values << cell(page.vleLasku, row);
    for (int row = 0; row < 8; ++row)
        values << cell(page.vleLähete, row);
    return values;
}

// Each row gets its own text, so a later comparison can tell which rows a choice overwrote and
// which it left as typed.
void typeIntoBlocks(const InvoicePage &page)
{
    for (int row = 0; row < 7; ++row)
        page.vleLasku->item(row, 1)->setText(QStringLiteral("kirjoitettu %1").arg(row));
    for (int row = 0; row < 8; ++row)
        page.vleLähete->item(row, 1)->setText(QStringLiteral("lähete %1").arg(row));
}

} // namespace

class TestCustomerPick : public QObject
{
    Q_OBJECT

private slots:
    void viewModeWritesNothing();
    void pickListShowsCustomers();
    void choosingWhileEditingFillsBlocks_data();
    void choosingWhileEditingFillsBlocks();
    void sameNameResolvesToFirst();
};

// In the view state (bLocked) the view dialog opens with its saving buttons disabled. An edit made
// there and then cancelled must change neither the table nor the invoice blocks, yet the query
// still moves to the picked record.
void TestCustomerPick::viewModeWritesNothing()
{
    AlkuOffice office({fullCustomer(2, QStringLiteral("Katsottava"))});
    QVERIFY2(office.startFailure.isEmpty(), office.startFailure);
    QVERIFY(office.window->editor().bLocked);
    const QList<QVariantHash> before = office.rows(QStringLiteral("Asiakas"));
    const QStringList blocks = invoiceBlocks(office.window->invoicePage());

    TformAsiakas *shown = nullptr;
    ModalScript script;
    expectPick(script, pickCaption, QStringLiteral("Katsottava LaskuNimiA"));
    // shown is kept so that the buttons can be checked after the dialog has closed.
    script.expect(QStringLiteral("view"), [&](QDialog &dialog) -> int {
        shown = formOf<TformAsiakas>(script, dialog, QStringLiteral("Asiakkaan tiedot"));
        if (!shown)
            return QDialog::Rejected;
        const QVariantHash customer = fullCustomer(2, QStringLiteral("Katsottava"));
        for (int row = 1; row <= 7; ++row) {
            if (shown->billing().at(row - 1) !=
                    customer.value(billingColumnNames.at(row - 1)).toString() ||
                shown->delivery().at(row - 1) !=
                    customer.value(deliveryColumnNames.at(row - 1)).toString())
                script.fail(QStringLiteral("row %1 not filled").arg(row));
        }
        if (shown->editYTunnus->text() != QStringLiteral("1234567-1"))
            script.fail(QStringLiteral("Y-tunnus not filled"));
        if (shown->buttonSave->isEnabled() || shown->buttonCopy->isEnabled() ||
            shown->buttonRemoveData->isEnabled() || shown->buttonSave->text() != saveText)
            script.fail(QStringLiteral("view mode not set up"));
        // The cell is changed before Cancel, so an unchanged table afterwards shows that Cancel
        // discarded the edit.
        shown->laskutusVLE->item(0, 1)->setText(QStringLiteral("Muutettu"));
        return pressButton(dialog, cancelText);
    });
    runMenu(*office.window, menu, QStringLiteral("Näytä/Valitse"));
    QVERIFY2(script.ok(), script.report());

    QCOMPARE(office.rows(QStringLiteral("Asiakas")), before);
    QCOMPARE(invoiceBlocks(office.window->invoicePage()), blocks);
    // Record 2 is the picked customer, customer 1 being the first record.
    QCOMPARE(office.window->workspace().asiakasFDQuery.recNo(), 2);
    QVERIFY(shown);
    // The view-mode setup must be undone once the dialog is closed.
    QVERIFY(shown->buttonSave->isEnabled() && shown->buttonCopy->isEnabled() &&
            shown->buttonRemoveData->isEnabled());
}

void TestCustomerPick::pickListShowsCustomers()
{
    // The sub-names make the two sorts disagree. By Nimi the order is Asiakas 1, Bertta, Öljy, so
    // the second row is Bertta. By Alanimi the order is Asiakas 1 (empty), Aakkonen (Öljy),
    // Ö-osasto (Bertta), so the second row is Öljy.
    QVariantHash second = fullCustomer(2, QStringLiteral("Öljy"));
    second.insert(QStringLiteral("LaskuNimiB"), QStringLiteral("Aakkonen"));
    QVariantHash third = fullCustomer(3, QStringLiteral("Bertta"));
    third.insert(QStringLiteral("LaskuNimiB"), QStringLiteral("Ö-osasto"));
    AlkuOffice office({second, third});
    QVERIFY2(office.startFailure.isEmpty(), office.startFailure);
    ModalScript script;
    script.expect(QStringLiteral("customer pick list"), [&](QDialog &dialog) -> int {
        auto *pick = qobject_cast<TformSelect *>(&dialog);
        if (!pick) {
            script.fail(describe(dialog));
            return QDialog::Rejected;
        }
        QStringList headers;
        QList<int> widths;
        for (int c = 0; c < pick->sgSelect->model()->columnCount(); ++c) {
            headers << pick->headerText(c);
            widths << pick->sgSelect->columnWidth(c);
        }
        if (pick->windowTitle() != pickCaption)
            script.fail(QStringLiteral("caption ") + pick->windowTitle());
        if (headers != QStringList{QStringLiteral("Nimi   "), QStringLiteral("Alanimi"),
                                   QStringLiteral("Osoite"), QStringLiteral("Postinumero"),
                                   QStringLiteral("Postitoimipaikka")})
            script.fail(QStringLiteral("headers ") + headers.join(QLatin1Char('|')));
        // Fixed widths for the five columns and for the dialog itself.
        if (widths != QList<int>{320, 320, 320, 240, 240} || pick->width() != 1465)
            script.fail(QStringLiteral("widths or dialog width %1").arg(pick->width()));
        QStringList items;
        for (int i = 0; i < pick->cbSort->count(); ++i)
            items << pick->cbSort->itemText(i);
        if (items != QStringList{QStringLiteral("Nimi (A..Ö)"), QStringLiteral("Alanimi (A..Ö)")})
            script.fail(QStringLiteral("sort items ") + items.join(QLatin1Char('|')));
        if (pick->buttonSelect->text() != QStringLiteral("Valitse"))
            script.fail(QStringLiteral("select caption ") + pick->buttonSelect->text());
        // Before any sort item is chosen, row 1 holds Öljy, the second record. The list therefore
        // starts in table order, because sorting by name would put Bertta there.
        if (pick->rowCount() != 3 || pick->cellText(1, 3) != QStringLiteral("Öljy LaskuPostiNRO"))
            script.fail(QStringLiteral("rows not filled from the customers"));
        // "Asiakas 1" has no sub-name; Ö comes after B by name and after A by sub-name.
        const auto secondRow = [pick](int sortItem) {
            pick->cbSortSelect(sortItem);
            return pick->cellText(1, 0);
        };
        if (secondRow(0) != QStringLiteral("Bertta LaskuNimiA") ||
            secondRow(1) != QStringLiteral("Öljy LaskuNimiA"))
            script.fail(QStringLiteral("not sorted by Nimi and Alanimi"));
        // Rejected so that no customer is chosen and the menu returns with nothing picked.
        dialog.reject();
        return dialog.result();
    });
    runMenu(*office.window, menu, QStringLiteral("Näytä/Valitse"));
    QVERIFY2(script.ok(), script.report());
}

void TestCustomerPick::choosingWhileEditingFillsBlocks_data()
{
    QTest::addColumn<QString>("how");     // "menu", "double-click" or "Enter" on the block
    QTest::addColumn<bool>("newInvoice"); // false: an invoice opened for editing
    QTest::addColumn<bool>("locked");     // the view state
    // Locked rows appear only for double-click and Enter, the two ways that start from the block
    // itself.
    QTest::newRow("menu, invoice edited") << "menu" << false << false;
    QTest::newRow("menu, new invoice") << "menu" << true << false;
    QTest::newRow("double-click, invoice edited") << "double-click" << false << false;
    QTest::newRow("double-click, new invoice") << "double-click" << true << false;
    QTest::newRow("double-click, view state") << "double-click" << false << true;
    QTest::newRow("Enter, invoice edited") << "Enter" << false << false;
    QTest::newRow("Enter, new invoice") << "Enter" << true << false;
    QTest::newRow("Enter, view state") << "Enter" << false << true;
}

void TestCustomerPick::choosingWhileEditingFillsBlocks()
{
    QFETCH(QString, how);
    QFETCH(bool, newInvoice);
    QFETCH(bool, locked);
    const QVariantHash customer = fullCustomer(2, QStringLiteral("Valittu"));
    AlkuOffice office({customer});
    QVERIFY2(office.startFailure.isEmpty(), office.startFailure);
    InvoiceEditor &editor = office.window->editor();
    // The lock and the new-invoice flag are set directly, so each row tests one combination of
    // editor state.
    editor.setLaskuLocked(locked);
    editor.bUusiLasku = newInvoice;
    const InvoicePage &page = office.window->invoicePage();
    typeIntoBlocks(page);
    const QStringList typed = invoiceBlocks(page);

    ModalScript script;
    // In the view state no dialog may appear; script.shown() is checked to be zero below.
    if (locked) {
        // Nothing to show.
    } else if (how == QLatin1String("Enter")) {
        // The keyboard all the way: the row is chosen in the pick list with Enter too.
        script.expect(QStringLiteral("pick by Enter"), [&](QDialog &dialog) {
            auto *pick = qobject_cast<TformSelect *>(&dialog);
            if (!pick || pick->windowTitle() != pickCaption) {
                script.fail(describe(dialog));
                return int(QDialog::Rejected);
            }
            // Down moves from row 0, customer 1, to row 1, the "Valittu" customer. Return picks it
            // and ends the dialog, so its result is returned as it stands.
            QTest::keyClick(pick->sgSelect, Qt::Key_Down);
            QTest::keyClick(pick->sgSelect, Qt::Key_Return);
            return dialog.result();
        });
    } else {
        expectPick(script, pickCaption, QStringLiteral("Valittu LaskuNimiA"));
    }
    if (how == QLatin1String("Enter")) {
        QTableWidget *billing = page.vleLasku;
        // Row 2 is the address row of the billing block; Return on its value cell opens the pick
        // list.
        billing->setCurrentCell(2, 1);
        QTest::keyClick(billing, Qt::Key_Return);
    } else if (how == QLatin1String("double-click")) {
        // A real double-click, through the window, on the value of the address row: a click
        // opens no cell editor there, so the double-click reaches the block.
        office.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(office.window.get()));
        QTableWidget *billing = page.vleLasku;
        const QPoint point = billing->viewport()->mapTo(
            office.window.get(), billing->visualItemRect(billing->item(2, 1)).center());
        QTest::mouseDClick(office.window->windowHandle(), Qt::LeftButton, {}, point);
    } else {
        runMenu(*office.window, menu, QStringLiteral("Näytä/Valitse"));
    }
    QVERIFY2(script.ok(), script.report());

    if (locked) {
        // Locked: nothing was shown, the typed text stays, and the query stays on record 1.
        QCOMPARE(script.shown(), 0);
        QCOMPARE(invoiceBlocks(page), typed);
        QCOMPARE(office.window->workspace().asiakasFDQuery.recNo(), 1);
        return;
    }
    const auto value = [&](const char *name) {
        return customer.value(QString::fromUtf8(name)).toString();
    };
    // Close any cell editor the double-click opened: its text must be the customer's.
    page.vleLasku->setCurrentCell(0, 0);
    // All seven billing rows come from the customer, Y-tunnus included. Delivery rows 0 and 1
    // (typed indices 7 and 8) keep the typed text, and delivery rows 2-7 take the Toimitus fields.
    QCOMPARE(
        invoiceBlocks(page),
        (QStringList{value("LaskuNimiA"), value("LaskuNimiB"), value("LaskuOsoite"),
                     value("LaskuPostiNRO"), value("LaskuPostiTMP"), value("LaskuSähköposti"),
                     value("YTunnus"), typed.at(7), typed.at(8), value("ToimitusNimiA"),
                     value("ToimitusNimiB"), value("ToimitusOsoite"), value("ToimitusPostiNRO"),
                     value("ToimitusPostiTMP"), value("ToimitusSähköposti")}));
    QCOMPARE(office.window->workspace().asiakasFDQuery.recNo(), 2);
    // Choosing a customer keeps the new-invoice flag and leaves the editor unlocked.
    QCOMPARE(editor.bUusiLasku, newInvoice);
    QVERIFY(!editor.bLocked);
}

void TestCustomerPick::sameNameResolvesToFirst()
{
    // Both customers share LaskuNimiA and LaskuNimiB and differ only in their other fields, such
    // as the address.
    QVariantHash first = fullCustomer(2, QStringLiteral("Eka"));
    QVariantHash second = fullCustomer(3, QStringLiteral("Toka"));
    for (QVariantHash *customer : {&first, &second}) {
        customer->insert(QStringLiteral("LaskuNimiA"), QStringLiteral("Sama Oy"));
        customer->insert(QStringLiteral("LaskuNimiB"), QStringLiteral("Myynti"));
    }
    AlkuOffice office({first, second});
    QVERIFY2(office.startFailure.isEmpty(), office.startFailure);
    // Unlocked so that choosing a customer fills the blocks.
    office.window->editor().setLaskuLocked(false);

    ModalScript script;
    script.expect(QStringLiteral("pick the second of the two"), [&](QDialog &dialog) -> int {
        auto *pick = qobject_cast<TformSelect *>(&dialog);
        if (!pick) {
            script.fail(describe(dialog));
            return QDialog::Rejected;
        }
        for (int row = 0; row < pick->rowCount(); ++row) {
            // The second customer is found by its address in column 2, the one column where the
            // two rows differ.
            if (pick->cellText(row, 2) == QStringLiteral("Toka LaskuOsoite")) {
                pick->setCurrentCell(row, 2);
                return pressButton(dialog, QStringLiteral("Valitse"));
            }
        }
        script.fail(QStringLiteral("no row of the second customer"));
        dialog.reject();
        return dialog.result();
    });
    runMenu(*office.window, menu, QStringLiteral("Näytä/Valitse"));
    QVERIFY2(script.ok(), script.report());

    // Although Toka's row was chosen, the query lands on record 2 and the blocks show Eka's
    // addresses. The choice is resolved by the shared name, and the first match wins.
    QCOMPARE(office.window->workspace().asiakasFDQuery.recNo(), 2);
    QCOMPARE(cell(office.window->invoicePage().vleLasku, 2), QStringLiteral("Eka LaskuOsoite"));
    // Delivery row 4 is the delivery address, the same field as index 11 in invoiceBlocks.
    QCOMPARE(cell(office.window->invoicePage().vleLähete, 4), QStringLiteral("Eka ToimitusOsoite"));
}

QTEST_MAIN(TestCustomerPick)
#include "test_customerpick.moc"
