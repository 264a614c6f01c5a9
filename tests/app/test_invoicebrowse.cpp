/*
 * Drives the invoice page of a full main window over one generated company with a single 2024
 * period. It checks which stored invoice the editor shows after browsing, finding and deleting.
 * Each test calls start to build fresh data and a window, then acts through Lasku menu items,
 * navigator buttons or keys. A ModalScript answers each dialog the action opens, and script.ok()
 * is checked once the action returns. Generated invoices are numbered upward from 18001 in key
 * order, so with three invoices the last is 18003 and with 10,000 it is 28000.
 */
#include "fixture.h"

#include "app/tformmain.h"
#include "invoice/invoiceeditor.h"
#include "invoice/invoicepage.h"
#include "invoice/tformlaskulista.h"
#include "support/modalscript.h"
#include "ui/tformselect.h"

#include <QAction>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

using namespace kvartix;
using namespace kvartix::test;

class TestInvoiceBrowse : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void findLoadsTheFirstOfTwoAlike();
    void navigatorSteps();
    void nothingOfTheInvoiceBeforeStays();
    void emptyPeriod();
    void deletingTheOnlyInvoiceClearsTheEditor();
    void deletingShowsTheInvoiceNowCurrent();
    void cancelledListLeavesTheScrolledInvoiceCurrent();
    void deletingARow();
    void deletingARowNeedsTheEditState();
    void largePeriod();

private:
    void start(int invoices, int rowsEach = 1);
    InvoicePage &page() { return m_window->invoicePage(); }
    InvoiceEditor &editor() { return m_window->editor(); }
    // The invoice query of the open period. Its recNo counts from 1: invoice 18002 is recNo 2, and
    // the last of 10,000 is recNo 10000.
    DataSet &invoices() { return m_window->workspace().laskuFDQuery; }
    // Fires an item of the Lasku menu, found by its visible text.
    void trigger(const QString &item)
    {
        m_window->menuAction(QStringLiteral("Lasku"), item)->trigger();
    }

    std::unique_ptr<Desktop> m_desktop;
    std::unique_ptr<TformMain> m_window;
};

void TestInvoiceBrowse::cleanup()
{
    // The window is released before the desktop whose folders it was opened on.
    m_window.reset();
    m_desktop.reset();
}

// Builds one company with one period, one customer and one product. It adds count invoices of
// rowsEach rows only when count is positive, so start(0) leaves an empty period. The window is
// then opened on those folders, and the script check after StartTimer must pass with nothing
// scripted.
void TestInvoiceBrowse::start(int count, int rowsEach)
{
    m_desktop = std::make_unique<Desktop>();
    Desktop::Company company;
    company.periods = {QStringLiteral("2024")};
    company.customers = 1;
    company.products = 1;
    m_desktop->addCompany(company);
    if (count > 0)
        m_desktop->addInvoices(company, QStringLiteral("2024"), count, rowsEach);
    m_window = std::make_unique<TformMain>(m_desktop->folders, QString());
    ModalScript script;
    m_window->StartTimer();
    QVERIFY2(script.ok(), script.report());
}

void TestInvoiceBrowse::findLoadsTheFirstOfTwoAlike()
{
    start(3);
    // Invoice 3 gets the number and date of invoice 2.
    m_window->workspace().laskuFDConnection.execute(QStringLiteral(
        "update Lasku set Laskunumero = 18002, LaskuNimiA = 'Kolmas' where LaskuID = 3"));
    // Re-reads the query so that the grid and the pick list see the changed row.
    invoices().refresh();
    ModalScript script;
    script.expect(QStringLiteral("invoice pick list"), [&](QDialog &dialog) {
        auto *pick = qobject_cast<TformSelect *>(&dialog);
        // Title, column count and width are all checked, so any other dialog fails the script with
        // its description.
        if (!pick || pick->windowTitle() != QStringLiteral("Alku Oy - Laskut") ||
            pick->sgSelect->model()->columnCount() != 3 || pick->width() != 981)
            script.fail(describe(dialog));
        // The grid row of the third invoice.
        pick->setCurrentCell(2, 2);
        if (pick->cellText(2, 2) != QStringLiteral("Kolmas"))
            script.fail(QStringLiteral("row order"));
        return pressButton(dialog, QStringLiteral("Valitse"));
    });
    trigger(QStringLiteral("Etsi lasku"));
    QVERIFY2(script.ok(), script.report());
    // Picking the third row still loads invoice 2. With two rows under 18002, the find lands on
    // the first of them, record 2 with customer Asiakas 2, and shows it locked.
    QCOMPARE(invoices().recNo(), 2);
    QCOMPARE(editor().headerValue(0, 0), QStringLiteral("Asiakas 2"));
    QVERIFY(editor().bLocked);
}

void TestInvoiceBrowse::navigatorSteps()
{
    start(3);
    page().navigatorFirst->click();
    QCOMPARE(editor().headerValue(1, 1), QStringLiteral("18001"));
    page().navigatorNext->click();
    QCOMPARE(editor().headerValue(1, 1), QStringLiteral("18002"));
    // Last then Prior, starting from 18003, lands on 18002.
    page().navigatorLast->click();
    page().navigatorPrior->click();
    QCOMPARE(editor().headerValue(1, 1), QStringLiteral("18002"));

    // A new invoice being written is dropped without a question.
    ModalScript script;
    page().buttonUusiLasku->click();
    QVERIFY(editor().bUusiLasku);
    // Nothing is scripted, so Last must ask no question. The unsaved new invoice is dropped, the
    // editor locks, and the last stored invoice 18003 is shown.
    page().navigatorLast->click();
    QVERIFY2(script.ok(), script.report());
    QVERIFY(editor().bLocked);
    QVERIFY(!editor().bUusiLasku);
    QCOMPARE(editor().headerValue(1, 1), QStringLiteral("18003"));
}

void TestInvoiceBrowse::nothingOfTheInvoiceBeforeStays()
{
    // Two invoices of five rows each, so the first has rows and header fields that the second must
    // not inherit.
    start(2, 5);
    // Invoice 2: one row, no orderer and no delivery address.
    m_window->workspace().laskuFDConnection.execute(
        QStringLiteral("update Lasku set Tilaaja = 'Tilaaja 1', ToimitusOsoite = 'Katu 1' where "
                       "LaskuID = 1"));
    // Replaces invoice 2's stored rows with a single row.
    m_window->workspace().laskuFDConnection.execute(
        QStringLiteral("update Lasku set Data = '1»K2»Toinen»1»kpl»5,00»24»1,20»5,00½»»»»»»»»½' "
                       "where LaskuID = 2"));
    invoices().refresh();
    // Invoice 1 fills the orderer field and its fifth row. Moving to invoice 2 must blank both
    // rather than keep them.
    page().navigatorFirst->click();
    QCOMPARE(editor().headerValue(1, 5), QStringLiteral("Tilaaja 1"));
    QCOMPARE(page().sgLasku->item(4, 2)->text(), QStringLiteral("Tuote"));
    page().navigatorNext->click();
    QCOMPARE(editor().headerValue(1, 5), QString());
    QCOMPARE(editor().headerValue(2, 4), QString());
    QCOMPARE(page().sgLasku->item(0, 2)->text(), QStringLiteral("Toinen"));
    // Every row after the first, in every row column, must be empty.
    for (int row = 1; row < InvoicePage::itemRows; ++row)
        for (int column = 0; column < InvoicePage::rowColumns; ++column)
            QVERIFY2(page().sgLasku->item(row, column)->text().isEmpty(),
                     qPrintable(QStringLiteral("row %1 column %2").arg(row).arg(column)));
}

void TestInvoiceBrowse::emptyPeriod()
{
    start(0);
    // Shown and active so that the key click below reaches vleLasku.
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    // Unlocks the editor and types a header value, giving unsaved input with no stored invoice
    // behind it.
    editor().setLaskuLocked(false);
    editor().setHeaderValue(0, 0, QStringLiteral("kirjoitettu"));
    // Browsing never drops typed input without asking; "Peruuta" goes on editing.
    const QString question =
        QStringLiteral("Laskua ei ole tallennettu.\rHylätäänkö tallentamaton lasku?");
    {
        ModalScript script;
        script.expectMessage(QStringLiteral("Vahvista"), question, QStringLiteral("Peruuta"));
        page().navigatorLast->click();
        QVERIFY2(script.ok(), script.report());
    }
    QCOMPARE(editor().headerValue(0, 0), QStringLiteral("kirjoitettu"));
    QVERIFY(!editor().bLocked);

    ModalScript script;
    script.expectMessage(QStringLiteral("Vahvista"), question, QStringLiteral("Hylkää"));
    // Shift+End is the keyboard way to the last invoice. Answering Hylkää drops the typed text and
    // leaves a cleared, locked editor.
    QTest::keyClick(page().vleLasku, Qt::Key_End, Qt::ShiftModifier);
    QVERIFY2(script.ok(), script.report());
    QCOMPARE(editor().headerValue(0, 0), QString());
    QCOMPARE(editor().headerValue(1, 3), QStringLiteral("14"));
    QVERIFY(editor().bLocked);
    // Nothing is stored: there is no invoice to edit.
    QVERIFY(!page().buttonMuokkaaLaskua->isEnabled());
}

void TestInvoiceBrowse::deletingTheOnlyInvoiceClearsTheEditor()
{
    start(1);
    ModalScript script;
    // Deleting asks for the password, then shows the invoice list, then asks for confirmation
    // naming the invoice number, in that order.
    script.expectPassword(QStringLiteral("salasana"));
    script.expect(QStringLiteral("invoice list"), [&](QDialog &dialog) {
        auto *list = qobject_cast<TformLaskuLista *>(&dialog);
        // The list must be the invoice list with its 35 columns; any other dialog is described in
        // the failure.
        if (!list || list->windowTitle() != QStringLiteral("Valitse lasku") ||
            list->LaskuListaDBGrid->model()->columnCount() != 35)
            script.fail(describe(dialog));
        return pressButton(dialog, QStringLiteral("Valitse"));
    });
    script.expectMessage(QStringLiteral("Vahvista"), QStringLiteral("Poista lasku numero: 18001"),
                         QStringLiteral("Poista"));
    trigger(QStringLiteral("Poista lasku"));
    QVERIFY2(script.ok(), script.report());
    // With no invoice left, the editor falls back to empty header fields, today's date in the
    // system short format and a blank total.
    QCOMPARE(invoices().recordCount(), 0);
    QCOMPARE(editor().headerValue(0, 0), QString());
    QCOMPARE(editor().headerValue(1, 3), QStringLiteral("14"));
    QCOMPARE(editor().headerValue(1, 0),
             QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat));
    QCOMPARE(page().sgSumma->item(0, 3)->text(), QString());
}

void TestInvoiceBrowse::deletingShowsTheInvoiceNowCurrent()
{
    start(3);
    // The window opens on the last invoice.
    QCOMPARE(editor().headerValue(1, 1), QStringLiteral("18003"));
    ModalScript script;
    script.expectPassword(QStringLiteral("salasana"));
    // Valitse without moving in the list takes the current invoice, 18003.
    script.expect(QStringLiteral("invoice list"),
                  [&](QDialog &dialog) { return pressButton(dialog, QStringLiteral("Valitse")); });
    script.expectMessage(QStringLiteral("Vahvista"), QStringLiteral("Poista lasku numero: 18003"),
                         QStringLiteral("Poista"));
    trigger(QStringLiteral("Poista lasku"));
    QVERIFY2(script.ok(), script.report());
    QCOMPARE(invoices().recordCount(), 2);
    // After the last of three is deleted, record 2 (invoice 18002, key 2) is both current and
    // loaded.
    QCOMPARE(invoices().recNo(), 2);
    QCOMPARE(editor().headerValue(1, 1), QStringLiteral("18002"));
    QCOMPARE(m_window->workspace().loadedLaskuID, 2);
}

void TestInvoiceBrowse::cancelledListLeavesTheScrolledInvoiceCurrent()
{
    start(3);
    ModalScript script;
    script.expectPassword(QStringLiteral("salasana"));
    script.expect(QStringLiteral("scroll and cancel"), [&](QDialog &dialog) {
        auto *list = qobject_cast<TformLaskuLista *>(&dialog);
        // Moves the list's cursor to the first invoice, then cancels.
        list->LaskuListaDBGrid->setCurrentIndex(list->LaskuListaDBGrid->model()->index(0, 3));
        return pressButton(dialog, QStringLiteral("Peruuta"));
    });
    trigger(QStringLiteral("Poista lasku"));
    QVERIFY2(script.ok(), script.report());
    // Nothing is deleted, yet the query stays on the invoice scrolled to. Editing therefore opens
    // 18001, not the 18003 shown before.
    QCOMPARE(invoices().recordCount(), 3);
    page().buttonMuokkaaLaskua->click();
    QCOMPARE(editor().headerValue(1, 1), QStringLiteral("18001"));
}

void TestInvoiceBrowse::deletingARow()
{
    start(1);
    // Unlocked editing over one stored invoice.
    editor().setLaskuLocked(false);
    editor().nextRivi = 1;
    QTableWidget *grid = page().sgLasku;
    // Three rows, each with quantity 1, prices 1,00, 2,00 and 3,00, and 24 in column 6. Column 9
    // of the third row reads 3,72, which is 3,00 raised by 24 percent.
    for (int row = 0; row < 3; ++row) {
        grid->item(row, 2)->setText(QStringLiteral("Tuote %1").arg(row + 1));
        grid->item(row, 3)->setText(QStringLiteral("1"));
        grid->item(row, 5)->setText(QStringLiteral("%1,00").arg(row + 1));
        grid->item(row, 6)->setText(QStringLiteral("24"));
    }
    QCOMPARE(grid->item(2, 9)->text(), QStringLiteral("3,72"));
    // The current row is the second, so the question names row 2.
    grid->setCurrentCell(1, 2);
    ModalScript script;
    script.expectMessage(QStringLiteral("Vahvista"), QStringLiteral("Poista laskurivi: 2 (?)"),
                         QStringLiteral("Poista"));
    trigger(QStringLiteral("Poista laskurivi"));
    QVERIFY2(script.ok(), script.report());
    // The third row moves up into the gap and is renumbered 2, keeping its 3,72 total. The old
    // third row is left empty.
    QCOMPARE(grid->item(1, 2)->text(), QStringLiteral("Tuote 3"));
    QCOMPARE(grid->item(1, 0)->text(), QStringLiteral("2"));
    QCOMPARE(grid->item(1, 9)->text(), QStringLiteral("3,72"));
    QCOMPARE(grid->item(2, 2)->text(), QString());
    QCOMPARE(grid->item(2, 0)->text(), QString());
}

void TestInvoiceBrowse::deletingARowNeedsTheEditState()
{
    start(1);
    ModalScript script;
    script.expectMessage(QStringLiteral("Tiedoksi"),
                         QStringLiteral("Rivin poistaminen on mahdollista vain muokkaus tilassa!"),
                         QStringLiteral("OK"));
    // Over a locked editor the command only shows an informational message.
    trigger(QStringLiteral("Poista laskurivi"));
    QVERIFY2(script.ok(), script.report());
}

void TestInvoiceBrowse::largePeriod()
{
    // A period of 10,000 invoices: browsing, finding, saving and deleting land on the same
    // invoices as in a small one, and the invoice list reads its rows as it scrolls.
    start(10000);
    // Opening lands on the last invoice: 18000 + 10000 = 28000.
    QCOMPARE(editor().headerValue(1, 1), QStringLiteral("28000"));
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    // Shift+Home goes to the first invoice, Shift+End to the last and Shift+PageUp one back,
    // reaching 27999 at record 9999.
    QTest::keyClick(page().vleLasku, Qt::Key_Home, Qt::ShiftModifier);
    QCOMPARE(editor().headerValue(1, 1), QStringLiteral("18001"));
    page().navigatorNext->click();
    QCOMPARE(editor().headerValue(1, 1), QStringLiteral("18002"));
    QTest::keyClick(page().vleLasku, Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClick(page().vleLasku, Qt::Key_PageUp, Qt::ShiftModifier);
    QCOMPARE(editor().headerValue(1, 1), QStringLiteral("27999"));
    QCOMPARE(invoices().recNo(), 9999);

    {
        ModalScript script;
        script.expect(QStringLiteral("invoice pick list"), [&](QDialog &dialog) {
            auto *pick = qobject_cast<TformSelect *>(&dialog);
            // All 10,000 invoices are offered. Row 4999, counting from 0, is the 5000th invoice,
            // with customer Asiakas 5000.
            if (!pick || pick->rowCount() != 10000)
                script.fail(describe(dialog));
            pick->setCurrentCell(4999, 0);
            if (pick->cellText(4999, 2) != QStringLiteral("Asiakas 5000"))
                script.fail(QStringLiteral("row order"));
            return pressButton(dialog, QStringLiteral("Valitse"));
        });
        trigger(QStringLiteral("Etsi lasku"));
        QVERIFY2(script.ok(), script.report());
    }
    // The pick loads record 5000, number 18000 + 5000 = 23000.
    QCOMPARE(invoices().recNo(), 5000);
    QCOMPARE(editor().headerValue(1, 1), QStringLiteral("23000"));

    // An edited invoice is saved and read back, not served from what was read before.
    page().buttonMuokkaaLaskua->click();
    editor().setHeaderValue(0, 2, QStringLiteral("Uusikatu 1"));
    page().buttonTalletaLasku->click();
    QVERIFY(editor().bLocked);
    // After saving, the query stays on record 5000, and its stored LaskuOsoite matches the editor.
    QCOMPARE(invoices().recNo(), 5000);
    QCOMPARE(invoices().text(QStringLiteral("LaskuOsoite")), QStringLiteral("Uusikatu 1"));
    QCOMPARE(editor().headerValue(0, 2), QStringLiteral("Uusikatu 1"));

    {
        ModalScript script;
        script.expectPassword(QStringLiteral("salasana"));
        script.expect(QStringLiteral("invoice list"), [&](QDialog &dialog) {
            auto *list = qobject_cast<TformLaskuLista *>(&dialog);
            QAbstractItemModel *model = list->LaskuListaDBGrid->model();
            // Up to the current invoice, not the whole period.
            if (list->LaskuListaDBGrid->currentIndex().row() != 4999 || model->rowCount() >= 10000)
                script.fail(QStringLiteral("rows %1").arg(model->rowCount()));
            // Column 5 of the current row shows the address just saved, not the value read before
            // the save.
            if (model->index(4999, 5).data().toString() != QStringLiteral("Uusikatu 1"))
                script.fail(QStringLiteral("stale row"));
            // Fetches the remaining rows until the model holds all 10,000, the last numbered
            // 10000.
            while (model->canFetchMore({}))
                model->fetchMore({});
            if (model->rowCount() != 10000 ||
                model->index(9999, 0).data() != QStringLiteral("10000"))
                script.fail(QStringLiteral("scrolled to %1").arg(model->rowCount()));
            // Choosing the last row deletes invoice 28000.
            list->LaskuListaDBGrid->setCurrentIndex(model->index(9999, 0));
            return pressButton(dialog, QStringLiteral("Valitse"));
        });
        script.expectMessage(QStringLiteral("Vahvista"),
                             QStringLiteral("Poista lasku numero: 28000"),
                             QStringLiteral("Poista"));
        trigger(QStringLiteral("Poista lasku"));
        QVERIFY2(script.ok(), script.report());
    }
    // The query then sits on the new last record, 9999, which is invoice 27999.
    QCOMPARE(invoices().recordCount(), 9999);
    QCOMPARE(invoices().recNo(), 9999);
    QCOMPARE(editor().headerValue(1, 1), QStringLiteral("27999"));

    // A new invoice takes the freed key and the next number, and becomes the last.
    page().buttonUusiLasku->click();
    QCOMPARE(editor().headerValue(1, 1), QStringLiteral("28000"));
    editor().setHeaderValue(0, 0, QStringLiteral("Uusi Asiakas"));
    page().sgLasku->item(0, 2)->setText(QStringLiteral("Tuote"));
    page().sgLasku->item(0, 3)->setText(QStringLiteral("1"));
    page().sgLasku->item(0, 5)->setText(QStringLiteral("10,00"));
    page().sgLasku->item(0, 6)->setText(QStringLiteral("24"));
    ModalScript script;
    // Nothing is scripted, so saving must ask no question.
    page().buttonTalletaLasku->click();
    QVERIFY2(script.ok(), script.report());
    QVERIFY(editor().bLocked);
    // The new invoice reuses key 10000 and becomes record 10000, the last of the period.
    QCOMPARE(invoices().recordCount(), 10000);
    QCOMPARE(invoices().recNo(), 10000);
    QCOMPARE(m_window->workspace().loadedLaskuID, 10000);
    QCOMPARE(invoices().valueAt(10000, QStringLiteral("LaskuNimiA")).toString(),
             QStringLiteral("Uusi Asiakas"));
}

QTEST_MAIN(TestInvoiceBrowse)
#include "test_invoicebrowse.moc"
