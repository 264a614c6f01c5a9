/*
 * Exercises the product register's add, edit, view and delete dialogs, and checks what ends up in
 * the Tuote table and in the invoice rows. Each test builds an AlkuOffice, a started window whose
 * company has one product with an empty code, named Tuote 1, priced 10,00. Extra products are
 * passed as the second argument, and startFailure must be empty before going on. Dialogs are
 * answered by ModalScript handlers that fill TformTuote rows 1-4 (code, name, unit, price) and
 * press its buttons. office.rows then reads the table back for comparison. A saved price is stored
 * with a comma and two decimals, padded on the left to eight characters.
 */
#include "fixture.h"

#include "app/tformmain.h"
#include "invoice/invoiceeditor.h"
#include "invoice/invoicepage.h"
#include "registers/tformtuote.h"
#include "support/modalscript.h"
#include "ui/tformselect.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <memory>

using namespace kvartix;
using namespace kvartix::test;

// The product register through the real dialogs, and products entering the invoice rows.

namespace {

const QString menu = QStringLiteral("Tuote");
const QString saveText = QStringLiteral("Talleta tietokantaan");
const QString pickCaption = QStringLiteral("Alku Oy - Tuotteet");
const QString info = QStringLiteral("Tiedoksi");
const QString ok = QStringLiteral("OK");
// The Tuote column behind each form row, in form row order; newProduct looks up columns.at(row -
// 1).
const QStringList columns = {QStringLiteral("Tuotekoodi"), QStringLiteral("Tuotenimi"),
                             QStringLiteral("Yksikkö"), QStringLiteral("Yksikköhinta")};

// Builds a row in the form office.rows returns it, so whole rows can be compared with QCOMPARE;
// YritysID is always 1.
QVariantHash product(int id, const QString &code, const QString &name, const QString &unit,
                     const QString &price)
{
    return {{QStringLiteral("TuoteID"), id},      {QStringLiteral("YritysID"), 1},
            {QStringLiteral("Tuotekoodi"), code}, {QStringLiteral("Tuotenimi"), name},
            {QStringLiteral("Yksikkö"), unit},    {QStringLiteral("Yksikköhinta"), price}};
}

// row counts from 1 like the form's rows, so row - 1 is the table index; the editable value sits
// in column 1.
void setRow(TformTuote &form, int row, const QString &value)
{
    form.tuoteVLE->item(row - 1, 1)->setText(value);
}

/** Row `row` (1-25) of the invoice grid, its ten cells. */
QStringList gridRow(const InvoicePage &page, int row)
{
    QStringList cells;
    for (int column = 0; column < InvoicePage::rowColumns; ++column)
        cells << page.sgLasku->item(row - 1, column)->text();
    return cells;
}

/** Closes a dialog as its title bar's close box does. */
int closeBox(QDialog &dialog)
{
    dialog.reject();
    return dialog.result();
}

} // namespace

class TestProducts : public QObject
{
    Q_OBJECT

private slots:
    void newProduct_data();
    void newProduct();
    void checksRunInOrder();
    void elevenCharacterPriceFailsLater_data();
    void elevenCharacterPriceFailsLater();
    void textIsStoredAsTyped();
    void editWritesAllColumnsOrNone();
    void viewModeWritesNothing();
    void deleteAsksFirst_data();
    void deleteAsksFirst();
    void notConnectedWritesNothing();
    void pickListShowsProducts();
    void choosingFillsNextRow_data();
    void choosingFillsNextRow();
    void cancelledPickLeavesSelectCaption();
    void firstProductDeclinedAtStart();
};

// Each row changes one form row of the prefilled new product. message is the refusal expected on
// Save, and stored is the text the column must hold after a save.
void TestProducts::newProduct_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message"); // empty: saved
    QTest::addColumn<QString>("stored");  // as stored, when saved

    const QString badPrice = QStringLiteral("Korjaa hintatieto!");
    const auto text = [](int length) { return QString(length, QLatin1Char('x')); };
    // A saved price is reformatted: "1,00" becomes "    1,00" and "12.5" becomes "   12,50".
    // Either decimal mark is accepted, and the result is padded to eight characters.
    QTest::newRow("sample price") << 4 << QStringLiteral("1,00") << QString()
                                  << QStringLiteral("    1,00");
    QTest::newRow("price 12.5") << 4 << QStringLiteral("12.5") << QString()
                                << QStringLiteral("   12,50");
    QTest::newRow("price 12,5") << 4 << QStringLiteral("12,5") << QString()
                                << QStringLiteral("   12,50");
    QTest::newRow("price -5") << 4 << QStringLiteral("-5") << QString()
                              << QStringLiteral("   -5,00");
    // Ten typed characters are accepted; with the added decimal the stored text is eleven
    // characters long, "12345678,90", longer than the eight-character padding.
    QTest::newRow("price of ten characters")
        << 4 << QStringLiteral("12345678,9") << QString() << QStringLiteral("12345678,90");
    QTest::newRow("price abc") << 4 << QStringLiteral("abc") << badPrice << QString();
    // Thousands separators, whether a blank or a point, are refused as a malformed price and not
    // read as grouping.
    QTest::newRow("price 1 000") << 4 << QStringLiteral("1 000") << badPrice << QString();
    QTest::newRow("price 1.000,50") << 4 << QStringLiteral("1.000,50") << badPrice << QString();
    QTest::newRow("price of blanks") << 4 << QStringLiteral("   ") << badPrice << QString();
    QTest::newRow("price empty") << 4 << QString()
                                 << QStringLiteral("Kenttä (Yksikköhinta) on pakollinen!")
                                 << QString();
    QTest::newRow("price of eleven characters")
        << 4 << QStringLiteral("12345678,90")
        << QStringLiteral("Kenttä (Yksikköhinta) on liian pitkä!") << QString();
    QTest::newRow("name 60") << 2 << text(60) << QString() << text(60);
    QTest::newRow("name 61") << 2 << text(61) << QStringLiteral("Kenttä (Nimi) on liian pitkä!")
                             << QString();
    QTest::newRow("name empty") << 2 << QString() << QStringLiteral("Kenttä (Nimi) on pakollinen!")
                                << QString();
    QTest::newRow("unit of ten") << 3 << QStringLiteral("kappaletta") << QString()
                                 << QStringLiteral("kappaletta");
    QTest::newRow("unit of eleven")
        << 3 << text(11) << QStringLiteral("Kenttä (Yksikkö) on liian pitkä!") << QString();
    QTest::newRow("unit empty") << 3 << QString()
                                << QStringLiteral("Kenttä (Yksikkö) on pakollinen!") << QString();
    // A single blank is kept as typed, although a price of blanks is refused.
    QTest::newRow("unit of one blank")
        << 3 << QStringLiteral(" ") << QString() << QStringLiteral(" ");
    // An empty code is allowed; newProduct also checks that it is stored as an empty string, not
    // NULL.
    QTest::newRow("code empty") << 1 << QString() << QString() << QString();
    QTest::newRow("code 21") << 1 << text(21) << QStringLiteral("Kenttä (Koodi) on liian pitkä!")
                             << QString();
}

void TestProducts::newProduct()
{
    QFETCH(int, row);
    QFETCH(QString, value);
    QFETCH(QString, message);
    QFETCH(QString, stored);

    // A second product, so that the current one (the first) is not the last.
    AlkuOffice office({}, {product(2, QStringLiteral("B-2"), QStringLiteral("Toinen"),
                                   QStringLiteral("kpl"), QStringLiteral("    2,00"))});
    QVERIFY2(office.startFailure.isEmpty(), office.startFailure);
    QString priceAfterSave;
    ModalScript script;
    script.expect(QStringLiteral("new product"), [&](QDialog &dialog) -> int {
        TformTuote *form = formOf<TformTuote>(script, dialog, QStringLiteral("Lisää uusi tuote"));
        if (!form)
            return QDialog::Rejected;
        // New mode starts with sample values in all four rows, the Save caption, and the clear
        // button enabled.
        if (form->values() != QStringList{QStringLiteral("C0001"), QStringLiteral("Ämpäri"),
                                          QStringLiteral("kpl"), QStringLiteral("1,00")} ||
            form->buttonSave->text() != saveText || !form->buttonRemoveData->isEnabled())
            script.fail(QStringLiteral("new mode not set up: ") +
                        form->values().join(QLatin1Char('|')));
        setRow(*form, row, value);
        const int result = pressButton(dialog, saveText);
        // Read after the save, so the form's price can be compared with what was written to the
        // table.
        priceAfterSave = form->value(TformTuote::priceRow);
        if (message.isEmpty())
            return result;
        // A refused save keeps the dialog open, so pressing Save must return Rejected; the close
        // box then ends the dialog.
        if (result != QDialog::Rejected)
            script.fail(QStringLiteral("the refused dialog closed"));
        // The typed value, and the sample code in the other rows, must survive the refusal.
        if (form->value(row) != value || (row != 1 && form->value(1) != QStringLiteral("C0001")))
            script.fail(QStringLiteral("input not kept"));
        return closeBox(dialog);
    });
    // The refusal is shown while the handler above is still pressing Save, so it is queued right
    // after that handler.
    if (!message.isEmpty())
        script.expectPlain(message);
    runMenu(*office.window, menu, QStringLiteral("Lisää uusi"));
    QVERIFY2(script.ok(), script.report());

    const QList<QVariantHash> rows = office.rows(QStringLiteral("Tuote"));
    if (!message.isEmpty()) {
        QCOMPARE(rows.size(), 2);
        return;
    }
    QCOMPARE(rows.size(), 3);
    const QVariantHash &added = rows.at(2);
    QCOMPARE(added.value(QStringLiteral("TuoteID")).toInt(), 3);
    QCOMPARE(added.value(QStringLiteral("YritysID")).toInt(), 1);
    // A null value here would mean the column was left unset; the empty-code row makes this
    // distinguish "" from NULL.
    QVERIFY(!added.value(columns.at(row - 1)).isNull());
    QCOMPARE(added.value(columns.at(row - 1)).toString(), stored);
    // The dialog shows the price as it was stored.
    QCOMPARE(priceAfterSave, added.value(QStringLiteral("Yksikköhinta")).toString());
    QCOMPARE(office.window->workspace().tuoteFDQuery.recordCount(), 3);
    // The product cursor stays on record 1 after the add.
    QCOMPARE(office.window->workspace().tuoteFDQuery.recNo(), 1);
    QVERIFY(office.window->isInvoicePageShown());
}

// A single invalid form is fixed one field at a time, and each Save reports exactly one problem.
// The first Save reports the long code; fixing it reveals the long unit, not the empty name.
// Emptying the unit then reports the empty name, and naming it reports the empty unit. Fixing the
// unit leaves only the bad price, and 2.5 finally saves as "    2,50". So all length checks run
// before the required-field checks, and the price format is checked last.
void TestProducts::checksRunInOrder()
{
    AlkuOffice office;
    QVERIFY2(office.startFailure.isEmpty(), office.startFailure);
    ModalScript script;
    script.expect(QStringLiteral("new product"), [&](QDialog &dialog) -> int {
        TformTuote *form = formOf<TformTuote>(script, dialog, QStringLiteral("Lisää uusi tuote"));
        if (!form)
            return QDialog::Rejected;
        // The clear button empties all four rows, so the name starts empty.
        pressButton(dialog, QStringLiteral("Tyhjennä tiedot"));
        if (form->values() != QStringList(4, QString()))
            script.fail(QStringLiteral("not cleared"));
        setRow(*form, 1, QString(21, QLatin1Char('k')));
        setRow(*form, 3, QString(11, QLatin1Char('y')));
        setRow(*form, 4, QStringLiteral("abc"));
        const auto fixAndSave = [&](int row, const QString &value) {
            setRow(*form, row, value);
            return pressButton(dialog, saveText);
        };
        pressButton(dialog, saveText);
        fixAndSave(1, QStringLiteral("K1"));
        fixAndSave(3, QString());
        fixAndSave(2, QStringLiteral("Kuppi"));
        fixAndSave(3, QStringLiteral("kpl"));
        return fixAndSave(4, QStringLiteral("2.5"));
    });
    script.expectPlain(QStringLiteral("Kenttä (Koodi) on liian pitkä!"));
    script.expectPlain(QStringLiteral("Kenttä (Yksikkö) on liian pitkä!"));
    script.expectPlain(QStringLiteral("Kenttä (Nimi) on pakollinen!"));
    script.expectPlain(QStringLiteral("Kenttä (Yksikkö) on pakollinen!"));
    script.expectPlain(QStringLiteral("Korjaa hintatieto!"));
    runMenu(*office.window, menu, QStringLiteral("Lisää uusi"));
    QVERIFY2(script.ok(), script.report());
    const QList<QVariantHash> rows = office.rows(QStringLiteral("Tuote"));
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(1), product(2, QStringLiteral("K1"), QStringLiteral("Kuppi"),
                                 QStringLiteral("kpl"), QStringLiteral("    2,50")));
}

// The edit and view dialogs both check the stored price, and each names the button that triggers
// that check.
void TestProducts::elevenCharacterPriceFailsLater_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("press");
    QTest::newRow("edit") << "Muokkaa"
                          << "Muokkaa tuotteen tietoja" << saveText;
    QTest::newRow("view") << "Näytä/Valitse"
                          << "Tuotteen tiedot" << QStringLiteral("Sulje");
}

// A ten-character price is saved as eleven characters. Opening that product later in edit or view
// mode then fails the length check on Save or Close. The dialog stays open and nothing is written.
void TestProducts::elevenCharacterPriceFailsLater()
{
    QFETCH(QString, item);
    QFETCH(QString, caption);
    QFETCH(QString, press);
    AlkuOffice office;
    QVERIFY2(office.startFailure.isEmpty(), office.startFailure);

    ModalScript add;
    add.expect(QStringLiteral("new product"), [&](QDialog &dialog) -> int {
        if (TformTuote *form = formOf<TformTuote>(add, dialog, QStringLiteral("Lisää uusi tuote")))
            setRow(*form, 4, QStringLiteral("12345678,9"));
        return pressButton(dialog, saveText);
    });
    runMenu(*office.window, menu, QStringLiteral("Lisää uusi"));
    QVERIFY2(add.ok(), add.report());
    const QList<QVariantHash> before = office.rows(QStringLiteral("Tuote"));
    QCOMPARE(before.at(1).value(QStringLiteral("Yksikköhinta")).toString(),
             QStringLiteral("12345678,90"));

    // With the editor locked, picking a product opens its dialog rather than adding the product to
    // an invoice.
    QVERIFY(office.window->editor().bLocked);
    ModalScript script;
    expectPick(script, pickCaption, QStringLiteral("C0001"));
    script.expect(caption, [&](QDialog &dialog) -> int {
        TformTuote *form = formOf<TformTuote>(script, dialog, caption);
        if (!form)
            return QDialog::Rejected;
        // Edit and view modes both have the clear button disabled.
        if (form->buttonSave->text() != press || form->buttonRemoveData->isEnabled())
            script.fail(QStringLiteral("mode not set up"));
        if (pressButton(dialog, press) != QDialog::Rejected)
            script.fail(QStringLiteral("the refused dialog closed"));
        return closeBox(dialog);
    });
    script.expectPlain(QStringLiteral("Kenttä (Yksikköhinta) on liian pitkä!"));
    runMenu(*office.window, menu, item);
    QVERIFY2(script.ok(), script.report());
    QCOMPARE(office.rows(QStringLiteral("Tuote")), before);
}

// Quotes, an SQL comment marker and a column name used as a code are stored exactly as typed, in
// both the add and the edit dialog. Only the price is reformatted.
void TestProducts::textIsStoredAsTyped()
{
    AlkuOffice office;
    QVERIFY2(office.startFailure.isEmpty(), office.startFailure);
    const QStringList typed = {QStringLiteral("'; --"), QStringLiteral("\"Iso\" 'kuppi'"),
                               QStringLiteral("Yksikkö"), QStringLiteral("3.5")};
    ModalScript script;
    script.expect(QStringLiteral("new product"), [&](QDialog &dialog) -> int {
        if (TformTuote *form =
                formOf<TformTuote>(script, dialog, QStringLiteral("Lisää uusi tuote")))
            form->setValues(typed);
        return pressButton(dialog, saveText);
    });
    runMenu(*office.window, menu, QStringLiteral("Lisää uusi"));
    QVERIFY2(script.ok(), script.report());
    QList<QVariantHash> rows = office.rows(QStringLiteral("Tuote"));
    QCOMPARE(rows.at(1),
             product(2, typed.at(0), typed.at(1), typed.at(2), QStringLiteral("    3,50")));

    const QStringList edited = {QStringLiteral("TuoteID"), QStringLiteral("O'Neil \"XL\""),
                                QStringLiteral("'kpl'"), QStringLiteral("0")};
    ModalScript edit;
    expectPick(edit, pickCaption, typed.at(0));
    edit.expect(QStringLiteral("edit"), [&](QDialog &dialog) -> int {
        TformTuote *form =
            formOf<TformTuote>(edit, dialog, QStringLiteral("Muokkaa tuotteen tietoja"));
        if (!form)
            return QDialog::Rejected;
        // The edit form is filled from the stored record, including the padded price.
        if (form->values() !=
            QStringList{typed.at(0), typed.at(1), typed.at(2), QStringLiteral("    3,50")})
            edit.fail(QStringLiteral("not filled from the record"));
        form->setValues(edited);
        return pressButton(dialog, saveText);
    });
    runMenu(*office.window, menu, QStringLiteral("Muokkaa"));
    QVERIFY2(edit.ok(), edit.report());
    rows = office.rows(QStringLiteral("Tuote"));
    QCOMPARE(rows.size(), 2);
    // The fixture product is untouched by the edit of the other product.
    QCOMPARE(rows.at(0), product(1, QString(), QStringLiteral("Tuote 1"), QStringLiteral("kpl"),
                                 QStringLiteral("10,00")));
    QCOMPARE(rows.at(1),
             product(2, edited.at(0), edited.at(1), edited.at(2), QStringLiteral("    0,00")));
}

// The trigger fails only when the price is updated, yet all four columns stay as they were. The
// edit writes its columns together or not at all.
void TestProducts::editWritesAllColumnsOrNone()
{
    AlkuOffice office;
    QVERIFY2(office.startFailure.isEmpty(), office.startFailure);
    Desktop::execute(office.companyDatabase(),
                     QStringLiteral("CREATE TRIGGER full_disk BEFORE UPDATE OF Yksikköhinta ON "
                                    "Tuote BEGIN SELECT RAISE(ABORT, 'levy täynnä'); END"));
    const QList<QVariantHash> before = office.rows(QStringLiteral("Tuote"));
    TformTuote *shown = nullptr;
    ModalScript script;
    // An empty code picks the fixture product, whose code is empty.
    expectPick(script, pickCaption, QString());
    script.expect(QStringLiteral("edit"), [&](QDialog &dialog) -> int {
        shown = formOf<TformTuote>(script, dialog, QStringLiteral("Muokkaa tuotteen tietoja"));
        if (!shown)
            return QDialog::Rejected;
        shown->setValues({QStringLiteral("UUSI"), QStringLiteral("Uusi nimi"), QStringLiteral("h"),
                          QStringLiteral("99")});
        return pressButton(dialog, saveText);
    });
    // The database error comes from the save inside the edit handler, so it is queued after it.
    script.expect(QStringLiteral("the database error"), [&](QDialog &dialog) -> int {
        if (!describe(dialog).contains(QStringLiteral("levy täynnä")))
            script.fail(describe(dialog));
        return pressButton(dialog, ok);
    });
    runMenu(*office.window, menu, QStringLiteral("Muokkaa"));
    QVERIFY2(script.ok(), script.report());
    QCOMPARE(office.rows(QStringLiteral("Tuote")), before);
    QVERIFY(shown && shown->buttonRemoveData->isEnabled());
}

// View mode fills the form from the record, but changing a field and closing writes nothing and
// adds nothing to the invoice grid.
void TestProducts::viewModeWritesNothing()
{
    AlkuOffice office;
    QVERIFY2(office.startFailure.isEmpty(), office.startFailure);
    const QList<QVariantHash> before = office.rows(QStringLiteral("Tuote"));
    ModalScript script;
    expectPick(script, pickCaption, QString());
    script.expect(QStringLiteral("view"), [&](QDialog &dialog) -> int {
        TformTuote *form = formOf<TformTuote>(script, dialog, QStringLiteral("Tuotteen tiedot"));
        if (!form)
            return QDialog::Rejected;
        if (form->values() != QStringList{QString(), QStringLiteral("Tuote 1"),
                                          QStringLiteral("kpl"), QStringLiteral("10,00")})
            script.fail(QStringLiteral("not filled: ") + form->values().join(QLatin1Char('|')));
        setRow(*form, 2, QStringLiteral("Muutettu"));
        return pressButton(dialog, QStringLiteral("Sulje"));
    });
    runMenu(*office.window, menu, QStringLiteral("Näytä/Valitse"));
    QVERIFY2(script.ok(), script.report());
    QCOMPARE(office.rows(QStringLiteral("Tuote")), before);
    QCOMPARE(gridRow(office.window->invoicePage(), 1),
             QStringList(InvoicePage::rowColumns, QString()));
}

void TestProducts::deleteAsksFirst_data()
{
    // answer is the reply to the confirmation; an empty answer means a wrong password stops the
    // flow before the pick. left is the number of rows expected afterwards.
    QTest::addColumn<QString>("answer"); // to the confirmation; empty: stopped before it
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("left");
    QTest::newRow("wrong password") << QString() << "arvaus" << 2;
    QTest::newRow("Peruuta") << "Peruuta"
                             << "salasana" << 2;
    QTest::newRow("Poista") << "Poista"
                            << "salasana" << 1;
}

// The password is asked before the product is picked; the confirmation names the product,
// apostrophe included. Only Poista removes the row, and the product query's record count follows
// the table.
void TestProducts::deleteAsksFirst()
{
    QFETCH(QString, answer);
    QFETCH(QString, password);
    QFETCH(int, left);
    AlkuOffice office({}, {product(2, QStringLiteral("P2"), QStringLiteral("O'Poistettava"),
                                   QStringLiteral("kpl"), QStringLiteral("    5,00"))});
    QVERIFY2(office.startFailure.isEmpty(), office.startFailure);
    ModalScript script;
    script.expectPassword(password);
    if (answer.isEmpty()) {
        script.expectPlain(QStringLiteral("VÄÄRIN!"));
    } else {
        expectPick(script, pickCaption, QStringLiteral("P2"));
        script.expectMessage(QStringLiteral("Vahvista"),
                             QStringLiteral("Poista tuote: O'Poistettava?"), answer);
    }
    runMenu(*office.window, menu, QStringLiteral("Poista"));
    QVERIFY2(script.ok(), script.report());
    const QList<QVariantHash> rows = office.rows(QStringLiteral("Tuote"));
    QCOMPARE(rows.size(), left);
    QCOMPARE(rows.at(0).value(QStringLiteral("Tuotenimi")).toString(), QStringLiteral("Tuote 1"));
    QCOMPARE(office.window->workspace().tuoteFDQuery.recordCount(), left);
}

// The company connection is closed inside the open dialog, so Save meets a closed database. The
// error text is shown and no row is added.
void TestProducts::notConnectedWritesNothing()
{
    AlkuOffice office;
    QVERIFY2(office.startFailure.isEmpty(), office.startFailure);
    ModalScript script;
    script.expect(QStringLiteral("new product"), [&](QDialog &dialog) -> int {
        formOf<TformTuote>(script, dialog, QStringLiteral("Lisää uusi tuote"));
        office.window->workspace().yritysFDConnection.close();
        return pressButton(dialog, saveText);
    });
    script.expectPlain(QStringLiteral("Not connected"));
    runMenu(*office.window, menu, QStringLiteral("Lisää uusi"));
    QVERIFY2(script.ok(), script.report());
    QCOMPARE(office.rows(QStringLiteral("Tuote")).size(), 1);
}

// The product pick list shows four headed columns with fixed widths, two sort choices, and one row
// per product. Prices appear as stored, padded to eight characters.
void TestProducts::pickListShowsProducts()
{
    AlkuOffice office({}, {product(2, QStringLiteral("A-2"), QStringLiteral("Öljy"),
                                   QStringLiteral("l"), QStringLiteral("    4,00"))});
    QVERIFY2(office.startFailure.isEmpty(), office.startFailure);
    ModalScript script;
    script.expect(QStringLiteral("product pick list"), [&](QDialog &dialog) -> int {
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
        if (headers != QStringList{QStringLiteral("Tuotekoodi"), QStringLiteral("Tuotenimi"),
                                   QStringLiteral("Yksikkö"), QStringLiteral("Hinta")})
            script.fail(QStringLiteral("headers ") + headers.join(QLatin1Char('|')));
        if (widths != QList<int>{160, 400, 80, 80} || pick->width() != 744)
            script.fail(QStringLiteral("widths or dialog width %1").arg(pick->width()));
        QStringList items;
        for (int i = 0; i < pick->cbSort->count(); ++i)
            items << pick->cbSort->itemText(i);
        if (items !=
            QStringList{QStringLiteral("Tuotekoodi (A..Ö)"), QStringLiteral("Tuotenimi (A..Ö)")})
            script.fail(QStringLiteral("sort items ") + items.join(QLatin1Char('|')));
        if (pick->rowCount() != 2 || pick->cellText(1, 3) != QStringLiteral("    4,00"))
            script.fail(QStringLiteral("rows not filled from the products"));
        return closeBox(dialog);
    });
    runMenu(*office.window, menu, QStringLiteral("Näytä/Valitse"));
    QVERIFY2(script.ok(), script.report());
}

// The product pick opens from the menu, the invoice page's button, or F5. Only the menu version
// captions its select button "Lisää laskuun".
void TestProducts::choosingFillsNextRow_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("selectCaption");
    QTest::newRow("menu") << "menu"
                          << "Lisää laskuun";
    QTest::newRow("button") << "button"
                            << "Valitse";
    QTest::newRow("F5") << "F5"
                        << "Valitse";
}

// With the invoice unlocked, each chosen product fills the next empty invoice row. The price is
// shown trimmed, the cursor moves to the quantity cell, and nothing is written to the Tuote table.
void TestProducts::choosingFillsNextRow()
{
    QFETCH(QString, how);
    QFETCH(QString, selectCaption);
    AlkuOffice office({}, {product(2, QStringLiteral("K-10"), QStringLiteral("Kahvikuppi"),
                                   QStringLiteral("kappaletta"), QStringLiteral("   12,50"))});
    QVERIFY2(office.startFailure.isEmpty(), office.startFailure);
    TformMain &window = *office.window;
    // Unlocking the invoice is what makes the pick add to the invoice instead of only showing the
    // product.
    window.editor().setLaskuLocked(false);
    const auto choose = [&](const QString &code) {
        ModalScript script;
        script.expect(QStringLiteral("pick ") + code, [&](QDialog &dialog) -> int {
            auto *pick = qobject_cast<TformSelect *>(&dialog);
            // A wrong caption is recorded but the row is still chosen, so the remaining checks
            // still run.
            if (!pick || pick->buttonSelect->text() != selectCaption)
                script.fail(QStringLiteral("select caption: ") + describe(dialog));
            // The null check in the loop condition lets a dialog that is not a pick list fall
            // through to the failure below.
            for (int row = 0; pick && row < pick->rowCount(); ++row) {
                if (pick->cellText(row, 0) == code) {
                    pick->setCurrentCell(row, 1);
                    return pressButton(dialog, selectCaption);
                }
            }
            script.fail(QStringLiteral("no row ") + code);
            return closeBox(dialog);
        });
        if (how == QLatin1String("menu"))
            runMenu(window, menu, QStringLiteral("Näytä/Valitse"));
        else if (how == QLatin1String("button"))
            office.window->invoicePage().buttonAddItem->click();
        else
            window.functionKeyAction(Qt::Key_F5)->trigger();
        // The report is returned instead of checked here, because QVERIFY2 returns from the
        // enclosing function and cannot stop the test from inside this lambda.
        return script.ok() ? QByteArray() : script.report();
    };

    QByteArray failure = choose(QStringLiteral("K-10"));
    QVERIFY2(failure.isEmpty(), failure);
    // The quantity is typed next: the cursor leaves the price, which then shows as an amount.
    QCOMPARE(gridRow(office.window->invoicePage(), 1),
             (QStringList{QStringLiteral("1"), QStringLiteral("K-10"), QStringLiteral("Kahvikuppi"),
                          QString(), QStringLiteral("kappaletta"), QStringLiteral("12,50"),
                          QString(), QString(), QString(), QString()}));
    // The product cursor follows the chosen product: record 2 here, record 1 after the second
    // pick.
    QCOMPARE(window.workspace().tuoteFDQuery.recNo(), 2);
    const QTableWidget *rowsGrid = office.window->invoicePage().sgLasku;
    QCOMPARE(rowsGrid->currentRow(), 0);
    QCOMPARE(rowsGrid->currentColumn(), 3);

    failure = choose(QString());
    QVERIFY2(failure.isEmpty(), failure);
    // Only the first six cells are compared; the first row is checked separately to show the
    // second pick did not overwrite it.
    QCOMPARE(gridRow(office.window->invoicePage(), 2).mid(0, 6),
             (QStringList{QStringLiteral("2"), QString(), QStringLiteral("Tuote 1"), QString(),
                          QStringLiteral("kpl"), QStringLiteral("10,00")}));
    QCOMPARE(gridRow(office.window->invoicePage(), 1).at(2), QStringLiteral("Kahvikuppi"));
    QCOMPARE(window.workspace().tuoteFDQuery.recNo(), 1);
    // After the second row is filled, the editor's nextRivi is 2.
    QCOMPARE(window.editor().nextRivi, 2);
    QCOMPARE(office.rows(QStringLiteral("Tuote")).size(), 2);
}

// A product pick opened from the menu and then cancelled shows "Lisää laskuun" while open. It must
// not leave that caption behind for the customer pick that follows, and it adds no invoice row.
void TestProducts::cancelledPickLeavesSelectCaption()
{
    AlkuOffice office;
    QVERIFY2(office.startFailure.isEmpty(), office.startFailure);
    TformMain &window = *office.window;
    window.editor().setLaskuLocked(false);
    QString duringPick;
    ModalScript script;
    script.expect(QStringLiteral("product pick, cancelled"), [&](QDialog &dialog) -> int {
        if (auto *pick = qobject_cast<TformSelect *>(&dialog))
            duringPick = pick->buttonSelect->text();
        return closeBox(dialog);
    });
    // The next pick of any kind reads "Valitse" again.
    script.expect(QStringLiteral("customer pick"), [&](QDialog &dialog) -> int {
        auto *pick = qobject_cast<TformSelect *>(&dialog);
        if (!pick || pick->buttonSelect->text() != QStringLiteral("Valitse"))
            script.fail(QStringLiteral("select caption: ") + describe(dialog));
        return closeBox(dialog);
    });
    runMenu(window, menu, QStringLiteral("Näytä/Valitse"));
    // Both menu runs happen before the single script check, so the two expectations are consumed
    // in this order.
    runMenu(window, QStringLiteral("Asiakas"), QStringLiteral("Näytä/Valitse"));
    QVERIFY2(script.ok(), script.report());
    QCOMPARE(duringPick, QStringLiteral("Lisää laskuun"));
    QCOMPARE(gridRow(office.window->invoicePage(), 1),
             QStringList(InvoicePage::rowColumns, QString()));
}

// A company without products is asked for a first product at start. Closing that dialog leads to
// the error listing what to add. The invoice page still appears, locked, and the Tuote table stays
// empty.
void TestProducts::firstProductDeclinedAtStart()
{
    Desktop desktop;
    Desktop::Company company = alkuOy();
    company.products = 0;
    desktop.addCompany(company);
    TformMain window(desktop.folders, QString());
    ModalScript script;
    script.expectMessage(info, QStringLiteral("Lisätään ensimmäinen tuote tietokantaan"), ok);
    script.expect(QStringLiteral("new product, closed"), [&](QDialog &dialog) -> int {
        formOf<TformTuote>(script, dialog, QStringLiteral("Lisää uusi tuote"));
        return closeBox(dialog);
    });
    script.expectMessage(QStringLiteral("Virhe"),
                         QStringLiteral("Tietokannassa ei ole tuotteita.\rLisää seuraavaksi "
                                        "(ylämenu): \r1. Uusi tuote"),
                         ok);
    window.StartTimer();
    QVERIFY2(script.ok(), script.report());
    QVERIFY(window.isInvoicePageShown());
    QVERIFY(window.editor().bLocked);
    // The table is read straight from the company file, independent of the window's own
    // connection.
    QCOMPARE(tableRows(desktop.companyFile(1, QStringLiteral("alku.db")), QStringLiteral("Tuote"))
                 .size(),
             0);
}

QTEST_MAIN(TestProducts)
#include "test_products.moc"
