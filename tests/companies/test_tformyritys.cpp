/*
 * Qt Test suite for the company dialog TformYritys, driven through ModalScript. Each test queues
 * steps on a script, then shows the dialog with showModal. The first step fills the sixteen value
 * rows, the interest field and the text box, then presses a button by its caption. Any message the
 * dialog raises is the next queued step, answered while the button press is still running. After
 * the run, script.ok() and script.report() tell whether every step happened as queued, and the
 * dialog's result and input are compared. Values come from sampleValues, changed row by row
 * through sampleWith.
 */
#include "companies/tformyritys.h"
#include "storage/filenames.h"
#include "support/modalscript.h"
#include "ui/modal.h"

#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace kvartix;
using namespace kvartix::test;

using Edits = QList<std::pair<int, QString>>; // row counted from 1, its new value

// QTest::addColumn and QFETCH need a registered metatype, so without this declaration access_data
// could not use the enum as a column type.
Q_DECLARE_METATYPE(TformYritys::Access)

namespace {

// pressButton finds buttons by their caption, so these strings must match the button texts.
// deleteText is also set as the save button's caption in delete mode.
const QString saveText = QStringLiteral("Talleta tietokantaan");
const QString deleteText = QStringLiteral("Poista yritys");

// What a new company is offered: every check passes.
QStringList sampleValues()
{
    // One value per grid row, in row order, and each one passes every check. The 14th row is left
    // empty, so it must be optional for a save to pass.
    return {QStringLiteral("Laskuttaja"),
            QStringLiteral("Laskuttaja Oy"),
            QStringLiteral("Maija Meikäläinen"),
            QStringLiteral("Laskutie 1"),
            QStringLiteral("80100"),
            QStringLiteral("Joensuu"),
            QStringLiteral("040xxxxxxx"),
            QStringLiteral("maija@example.fi"),
            QStringLiteral("14"),
            QStringLiteral("DANSKE BANK"),
            QStringLiteral("DABAFIHH"),
            QStringLiteral("FI21 1234 5600 0007 85"),
            QStringLiteral("1234567-1"),
            QString(),
            QStringLiteral("Joensuu"),
            QStringLiteral("www.example.fi")};
}

// Row numbers are counted from 1, so {13, ""} empties index 12, the Y-Tunnus row. Each row must
// lie in 1 to 16, because QStringList::operator[] does no range check.
QStringList sampleWith(const Edits &edits)
{
    // The copy is edited in place, so edits to the same row apply in order and the last one wins.
    QStringList values = sampleValues();
    for (const auto &[row, value] : edits)
        values[row - 1] = value;
    return values;
}

// Two lines of text, so tests can check that a multi-line box survives refusals and clearing
// unchanged.
const QString sampleText = QStringLiteral("Ensimmäinen rivi\ntoinen rivi");

// setValues fills the grid from a list. The interest field and the text box are separate widgets,
// so they are set one by one.
void fill(TformYritys &dialog, const QStringList &values, const QString &interest)
{
    dialog.setValues(values);
    dialog.editKorko->setText(interest);
    dialog.memoData->setPlainText(sampleText);
}

// The save's refusal arrives while the dialog's own step is still running.
void expectRefusal(ModalScript &script, const QString &message, bool information)
{
    // Number-format errors come as an information box titled "Tiedoksi" and are answered with
    // "OK". The other refusals are expected as plain messages.
    if (information)
        script.expectMessage(QStringLiteral("Tiedoksi"), message, QStringLiteral("OK"));
    else
        script.expectPlain(message);
}

// The dialog's step: the user fills it and presses "Talleta tietokantaan". Any message the
// save shows is the next step, answered while this one is still running.
void expectSave(ModalScript &script, TformYritys &dialog, const QStringList &values,
                const QString &interest)
{
    // values and interest are captured by copy because the step runs later, inside showModal, when
    // the caller's arguments, often temporaries, are gone. The dialog is captured by reference and
    // must outlive the run. The int from pressButton becomes the step's result.
    script.expect(QStringLiteral("company dialog"), [&dialog, values, interest](QDialog &) {
        fill(dialog, values, interest);
        return pressButton(dialog, saveText);
    });
}

// Column 1 holds the values and column 0 the keys, so row 13 maps to model index (12, 1).
QModelIndex valueCell(TformYritys &dialog, int row)
{
    return dialog.yritysVLE->model()->index(row - 1, 1);
}

// Opens the cell's editor and types into it without committing, as a user still in the cell.
QLineEdit *typeIntoCell(TformYritys &dialog, int row, const QString &typed)
{
    // Making the cell current and calling edit opens its delegate editor. The test relies on
    // indexWidget returning that editor as a QLineEdit.
    const QModelIndex index = valueCell(dialog, row);
    dialog.yritysVLE->setCurrentIndex(index);
    dialog.yritysVLE->edit(index);
    auto *editor = qobject_cast<QLineEdit *>(dialog.yritysVLE->indexWidget(index));
    // A null editor is returned as is, and callers treat it as a failure. clear() followed by
    // keyClicks replaces the old text instead of appending to it.
    if (editor) {
        editor->clear();
        QTest::keyClicks(editor, typed);
    }
    return editor;
}

} // namespace

// Slots run in declared order, each on a fresh dialog unless it reuses one across showings on
// purpose.
class TestTformYritys : public QObject
{
    Q_OBJECT

private slots:
    void controlsAndTexts();
    void allRowsFitWithoutScrolling();

    void saveRefusesFirstFailure_data();
    void saveRefusesFirstFailure();
    void saveRefusesUnsafeDatabaseName_data();
    void saveRefusesUnsafeDatabaseName();
    void saveAccepts_data();
    void saveAccepts();
    void correctedInputSavesInSameShowing();
    void refusalAfterEarlierOkIsNotOk();

    void openCellEditorCountsOnSave_data();
    void openCellEditorCountsOnSave();
    void setValuesReplacesEveryRowAndOpenEditor();

    void deleteModeAcceptsWithoutChecks();
    void access_data();
    void access();
    void clearDataKeepsInterestAndText();
    void cancelRejectsAndKeepsInput();
};

// Checks the static layout. Each key gives its maximum length in brackets and marks required rows
// with "*". Keys must stay read-only and values editable.
void TestTformYritys::controlsAndTexts()
{
    TformYritys dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Laskuttava yritys"));

    QTableWidget *grid = dialog.yritysVLE;
    QCOMPARE(grid->accessibleName(), QStringLiteral("Yrityksen tiedot"));
    QCOMPARE(grid->columnCount(), 2);
    QCOMPARE(grid->horizontalHeaderItem(0)->text(), QStringLiteral("Tieto"));
    QCOMPARE(grid->horizontalHeaderItem(1)->text(), QStringLiteral("Arvo"));

    const QStringList keys = {
        QStringLiteral("Tietokantanimi [20] *"),
        QStringLiteral("Yrityksen nimi [50] *"),
        QStringLiteral("Alanimi [50]"),
        QStringLiteral("Osoite [50] *"),
        QStringLiteral("Postinumero [50] *"),
        QStringLiteral("Postitoimipaikka [50] *"),
        QStringLiteral("Puhelin [20] "),
        QStringLiteral("Sähköposti [50] "),
        QStringLiteral("Maksuehto *"),
        QStringLiteral("Pankki [20] *"),
        QStringLiteral("BIC [20] "),
        QStringLiteral("Tilinumero/IBAN [30] *"),
        QStringLiteral("Y-Tunnus [12] *"),
        QStringLiteral("Kaupparekisteri [12] "),
        QStringLiteral("Kotipaikka [30] "),
        QStringLiteral("Verkkosivut [30] "),
    };
    QCOMPARE(grid->rowCount(), keys.size());
    for (int row = 0; row < grid->rowCount(); ++row) {
        QCOMPARE(grid->item(row, 0)->text(), keys.at(row));
        QVERIFY2(!(grid->item(row, 0)->flags() & Qt::ItemIsEditable), qPrintable(keys.at(row)));
        QVERIFY2(grid->item(row, 1)->flags() & Qt::ItemIsEditable, qPrintable(keys.at(row)));
    }

    QCOMPARE(dialog.editKorko->accessibleName(), QStringLiteral("Viivästyskorko"));
    QCOMPARE(dialog.labelInterest->text(), QStringLiteral("Viivästyskorko"));
    QCOMPARE(dialog.labelPercent->text(), QStringLiteral("%"));
    QVERIFY(!dialog.memoData->accessibleName().isEmpty());
    QCOMPARE(dialog.memoData->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(dialog.memoData->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

    QVERIFY(dialog.panelUusiMain->isAncestorOf(dialog.buttonSave));
    QCOMPARE(dialog.labelRequired->text(), QStringLiteral("* = Pakollinen tieto"));
    QCOMPARE(dialog.labelMaxLength->text(), QStringLiteral("[x] = Merkkien määrä (maksimi)"));
    const std::pair<QPushButton *, QString> buttons[] = {
        {dialog.buttonSave, saveText},
        {dialog.buttonRemoveData, QStringLiteral("Tyhjennä tiedot")},
        {dialog.buttonCancel, QStringLiteral("Peruuta")},
    };
    for (const auto &[button, caption] : buttons) {
        QCOMPARE(button->text(), caption);
        QCOMPARE(button->accessibleName(), caption);
        // A default or autoDefault button in a QDialog is pressed by Enter, so this check makes
        // sure Enter in a cell presses no button.
        QVERIFY2(!button->autoDefault() && !button->isDefault(), qPrintable(caption));
    }

    // setSaveCaption changes the accessible name along with the text, so screen readers and
    // pressButton both see the new caption.
    dialog.setSaveCaption(deleteText);
    QCOMPARE(dialog.buttonSave->text(), deleteText);
    QCOMPARE(dialog.buttonSave->accessibleName(), deleteText);

    // Activating the layout computes the size constraints now. Equal minimum and maximum sizes
    // mean the dialog has a fixed size.
    dialog.layout()->activate();
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
}

void TestTformYritys::allRowsFitWithoutScrolling()
{
    TformYritys dialog;
    dialog.show();
    // Row positions and the viewport height are only real once the window is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTableWidget *grid = dialog.yritysVLE;
    const int last = grid->rowCount() - 1;
    // The bottom of the last row, its viewport position plus its height, must lie inside the
    // viewport, so all sixteen rows show without a scroll bar.
    QVERIFY2(grid->rowViewportPosition(last) + grid->rowHeight(last) <= grid->viewport()->height(),
             "the last company row is cut off");
    QVERIFY(grid->columnWidth(0) >= grid->horizontalHeader()->sectionSizeHint(0));
    dialog.hide();
}

// Each row gives the edits to the sample, the interest text, the one expected message and its
// kind. The rows pin down the order of checks: lengths in every row first, then empty required
// rows in row order, then the payment term and interest as numbers, then BIC, account and Y-tunnus
// forms, and last the database name.
void TestTformYritys::saveRefusesFirstFailure_data()
{
    QTest::addColumn<Edits>("edits");
    QTest::addColumn<QString>("interest");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("information");

    const QString ten = QStringLiteral("10");
    // One character outside the BMP, stored as two UTF-16 units. 51 of them are 102 units, and
    // saveAccepts accepts 50 (100 units) in a 50-character row, so lengths count characters, not
    // units.
    const QString smile = QString::fromUcs4(U"\U0001F600");
    QTest::newRow("51-character name")
        << Edits{{2, QString(51, QLatin1Char('N'))}} << ten
        << QStringLiteral("Kenttä (Yrityksen nimi) on liian pitkä!") << false;
    QTest::newRow("51 characters outside the BMP")
        << Edits{{2, smile.repeated(51)}} << ten
        << QStringLiteral("Kenttä (Yrityksen nimi) on liian pitkä!") << false;
    QTest::newRow("13-character Y-tunnus")
        << Edits{{13, QStringLiteral("1234567-89012")}} << ten
        << QStringLiteral("Kenttä (Y-Tunnus) on liian pitkä!") << false;
    QTest::newRow("21-character database name")
        << Edits{{1, QString(21, QLatin1Char('d'))}} << ten
        << QStringLiteral("Kenttä (Tietokantanimi) on liian pitkä!") << false;
    QTest::newRow("11-digit payment term")
        << Edits{{9, QStringLiteral("12345678901")}} << ten
        << QStringLiteral("Kenttä (Maksuehto) on liian pitkä!") << false;
    QTest::newRow("empty Y-tunnus") << Edits{{13, QString()}} << ten
                                    << QStringLiteral("Kenttä (Y-Tunnus) on pakollinen!") << false;
    QTest::newRow("empty BIC") << Edits{{11, QString()}} << ten
                               << QStringLiteral("Kenttä (BIC) on pakollinen!") << false;
    QTest::newRow("first empty required row wins")
        << Edits{{13, QString()}, {4, QString()}} << ten
        << QStringLiteral("Kenttä (Osoite) on pakollinen!") << false;
    // Row 2 is empty and row 16 holds 31 characters against a limit of 30. The length message
    // wins, so all lengths are checked before any required row.
    QTest::newRow("length of a late row before an early empty one")
        << Edits{{2, QString()}, {16, QString(31, QLatin1Char('w'))}} << ten
        << QStringLiteral("Kenttä (Verkkosivut) on liian pitkä!") << false;
    // "x" is not a number, but the empty payment term is reported first, so the required check
    // comes before the number checks.
    QTest::newRow("empty payment term is required, not a number error")
        << Edits{{9, QString()}} << QStringLiteral("x")
        << QStringLiteral("Kenttä (Maksuehto) on pakollinen!") << false;
    QTest::newRow("payment term with a unit")
        << Edits{{9, QStringLiteral("14 pv")}} << QStringLiteral("7,5")
        << QStringLiteral("Virhe: Maksuehto ei ole numero! Yritä uudestaan.") << true;
    QTest::newRow("interest 9.5") << Edits{} << QStringLiteral("9.5")
                                  << QStringLiteral(
                                         "Virhe: Viivästyskorko ei ole numero! Yritä uudestaan.")
                                  << true;
    // An account, BIC or Y-tunnus that fails its check, in the rows' order, after the numbers.
    QTest::newRow("BIC of 9 characters")
        << Edits{{11, QStringLiteral("DABAFIHHX")}} << ten
        << QStringLiteral("Kenttä (BIC): pituus on väärä (8 tai 11 merkkiä)!") << false;
    QTest::newRow("IBAN check digits")
        << Edits{{12, QStringLiteral("FI35 1234 5678 9012 34")}} << ten
        << QStringLiteral("Kenttä (Tilinumero): tarkiste ei täsmää!") << false;
    QTest::newRow("IBAN of another country")
        << Edits{{12, QStringLiteral("DE89 3704 0044 0532 0130 00")}} << ten
        << QStringLiteral("Kenttä (Tilinumero): maatunnus ei ole FI!") << false;
    QTest::newRow("Y-tunnus check digit")
        << Edits{{13, QStringLiteral("1234567-8")}} << ten
        << QStringLiteral("Kenttä (Y-Tunnus): tarkiste ei täsmää!") << false;
    QTest::newRow("Y-tunnus placeholder")
        << Edits{{13, QStringLiteral("xxxxxxx-x")}} << ten
        << QStringLiteral("Kenttä (Y-Tunnus): muodon pitää olla 1234567-8!") << false;
    // Both the account and the Y-tunnus fail their checks. The account is row 12, so its message
    // comes first.
    QTest::newRow("account before Y-tunnus")
        << Edits{{12, QStringLiteral("FI3512345678901234")}, {13, QStringLiteral("1234567-8")}}
        << ten << QStringLiteral("Kenttä (Tilinumero): tarkiste ei täsmää!") << false;
    QTest::newRow("empty interest")
        << Edits{} << QString()
        << QStringLiteral("Virhe: Viivästyskorko ei ole numero! Yritä uudestaan.") << true;
    // "a/b" is an unsafe database name, but the interest "10 %" fails first, so the name check
    // comes after the number checks.
    QTest::newRow("number checks before the database name")
        << Edits{{1, QStringLiteral("a/b")}} << QStringLiteral("10 %")
        << QStringLiteral("Virhe: Viivästyskorko ei ole numero! Yritä uudestaan.") << true;
}

// After any refusal the dialog closes as Rejected, with every row, the interest and the text
// exactly as typed.
void TestTformYritys::saveRefusesFirstFailure()
{
    QFETCH(Edits, edits);
    QFETCH(QString, interest);
    QFETCH(QString, message);
    QFETCH(bool, information);

    TformYritys dialog;
    ModalScript script;
    const QStringList values = sampleWith(edits);
    expectSave(script, dialog, values, interest);
    expectRefusal(script, message, information);
    const int result = showModal(dialog);

    QVERIFY2(script.ok(), script.report());
    QCOMPARE(result, int(QDialog::Rejected));
    QCOMPARE(dialog.values(), values);
    QCOMPARE(dialog.editKorko->text(), interest);
    QCOMPARE(dialog.memoData->toPlainText(), sampleText);
}

void TestTformYritys::saveRefusesUnsafeDatabaseName_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("slash") << QStringLiteral("a/b");
    QTest::newRow("backslash") << QStringLiteral("a\\b");
    QTest::newRow("parent folder") << QStringLiteral("..");
    QTest::newRow("two dots inside") << QStringLiteral("x..y");
    QTest::newRow("colon") << QStringLiteral("a:b");
    QTest::newRow("asterisk") << QStringLiteral("a*b");
    QTest::newRow("control character") << QStringLiteral("a\tb");
}

// unsafeFileNameReason supplies the reason text, and a non-empty reason marks the name as refused.
// The expected message is built from it, so the dialog's wording follows that helper.
void TestTformYritys::saveRefusesUnsafeDatabaseName()
{
    QFETCH(QString, name);
    const QString reason = unsafeFileNameReason(name);
    QVERIFY(!reason.isEmpty());

    TformYritys dialog;
    ModalScript script;
    const QStringList values = sampleWith({{1, name}});
    expectSave(script, dialog, values, QStringLiteral("10"));
    script.expectPlain(QStringLiteral("Kenttä (Tietokantanimi): ") + reason + QLatin1Char('!'));
    const int result = showModal(dialog);

    QVERIFY2(script.ok(), script.report());
    QCOMPARE(result, int(QDialog::Rejected));
    QCOMPARE(dialog.values(), values);
    QCOMPARE(dialog.editKorko->text(), QStringLiteral("10"));
    QCOMPARE(dialog.memoData->toPlainText(), sampleText);
}

// Each row holds a full value list and an interest value that must save without any message.
void TestTformYritys::saveAccepts_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("interest");

    QTest::newRow("sample company") << sampleValues() << QStringLiteral("10");
    QTest::newRow("name with a blank and digits")
        << sampleWith({{1, QStringLiteral("Yritys 2024")}}) << QStringLiteral("8");
    // A trailing blank in the database name is accepted.
    QTest::newRow("name with a trailing blank")
        << sampleWith({{1, QStringLiteral("Yritys ")}}) << QStringLiteral("8");
    // These six rows have no "*" in their keys, and an interest of "0" is accepted.
    QTest::newRow("optional rows empty")
        << sampleWith({{3, {}}, {7, {}}, {8, {}}, {14, {}}, {15, {}}, {16, {}}})
        << QStringLiteral("0");

    // Fills every row with 'x' up to its field's maxLength. This relies on companyFields listing
    // the fields in grid row order, as clearDataKeepsInterestAndText also checks.
    QStringList longest;
    for (const CompanyField &field : companyFields)
        longest << QString(field.maxLength, QLatin1Char('x'));
    // The payment term must be a number, so its 10-character maximum is written in digits.
    longest[8] = QStringLiteral("1234567890");
    // The account and IDs have forms of their own, checked after the lengths.
    longest[10] = QStringLiteral("DABAFIHHXXX");
    longest[11] = QStringLiteral("FI21 1234 5600 0007 85");
    longest[12] = QStringLiteral("1234567-1");
    QTest::newRow("every row at its maximum length") << longest << QStringLiteral("10");
    QTest::newRow("50 characters outside the BMP")
        << sampleWith({{2, QString::fromUcs4(U"\U0001F600").repeated(50)}}) << QStringLiteral("10");
    // Twenty Finnish letters fill the phone row's limit of 20, so letters there are counted as one
    // character each and not checked as digits.
    QTest::newRow("Finnish letters at the limit")
        << sampleWith({{7, QStringLiteral("ÄÖÅäöåÄÖÅäöåÄÖÅäöåÄÖ")}}) << QStringLiteral("10");
}

void TestTformYritys::saveAccepts()
{
    QFETCH(QStringList, values);
    QFETCH(QString, interest);

    TformYritys dialog;
    ModalScript script;
    expectSave(script, dialog, values, interest);
    const int result = showModal(dialog);

    QVERIFY2(script.ok(), script.report());
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(dialog.values(), values);
    QCOMPARE(dialog.editKorko->text(), interest);
}

// A refused save leaves the dialog open. The first press returns Rejected while its message is
// answered as the next step. Then row 9 (grid row 8, counted from 0) is corrected and the second
// press accepts in the same showing.
void TestTformYritys::correctedInputSavesInSameShowing()
{
    TformYritys dialog;
    ModalScript script;
    int firstPress = -1;
    script.expect(QStringLiteral("company dialog"), [&](QDialog &) {
        fill(dialog, sampleWith({{9, QStringLiteral("14 pv")}}), QStringLiteral("10"));
        firstPress = pressButton(dialog, saveText);
        dialog.yritysVLE->item(8, 1)->setText(QStringLiteral("21"));
        return pressButton(dialog, saveText);
    });
    expectRefusal(script, QStringLiteral("Virhe: Maksuehto ei ole numero! Yritä uudestaan."), true);
    const int result = showModal(dialog);

    QVERIFY2(script.ok(), script.report());
    QCOMPARE(firstPress, int(QDialog::Rejected));
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(dialog.value(9), QStringLiteral("21"));
}

// The same dialog is shown twice. After the first showing is accepted, the second refusal must
// report Rejected both from showModal and from result().
void TestTformYritys::refusalAfterEarlierOkIsNotOk()
{
    // The dialog lives for the whole run; its earlier OK must not leak into a refused save.
    TformYritys dialog;
    {
        ModalScript script;
        expectSave(script, dialog, sampleValues(), QStringLiteral("10"));
        QCOMPARE(showModal(dialog), int(QDialog::Accepted));
        QVERIFY2(script.ok(), script.report());
    }
    ModalScript script;
    expectSave(script, dialog, sampleWith({{13, {}}}), QStringLiteral("10"));
    script.expectPlain(QStringLiteral("Kenttä (Y-Tunnus) on pakollinen!"));
    const int result = showModal(dialog);
    QVERIFY2(script.ok(), script.report());
    QCOMPARE(result, int(QDialog::Rejected));
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

// An empty message column means the save must be accepted with no message.
void TestTformYritys::openCellEditorCountsOnSave_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message"); // empty: accepted

    QTest::newRow("typed value fills a required row") << QStringLiteral("1234567-1") << QString();
    QTest::newRow("typed value too long")
        << QStringLiteral("1234567-89012") << QStringLiteral("Kenttä (Y-Tunnus) on liian pitkä!");
}

// Row 13 is emptied and then typed into without committing. The save must use the editor's text,
// and value(13) afterwards equals the typed text whether the save was accepted or refused.
void TestTformYritys::openCellEditorCountsOnSave()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);

    TformYritys dialog;
    ModalScript script;
    script.expect(QStringLiteral("company dialog"), [&](QDialog &) {
        fill(dialog, sampleWith({{13, {}}}), QStringLiteral("10"));
        if (!typeIntoCell(dialog, 13, typed))
            script.fail(QStringLiteral("no editor opened on row 13"));
        return pressButton(dialog, saveText);
    });
    if (!message.isEmpty())
        script.expectPlain(message);
    const int result = showModal(dialog);

    QVERIFY2(script.ok(), script.report());
    QCOMPARE(result, int(message.isEmpty() ? QDialog::Accepted : QDialog::Rejected));
    QCOMPARE(dialog.value(13), typed);
}

// setValues with only three values must empty rows 4 to 16 and drop the editor still open on row
// 2. Otherwise "Vanha nimi" would overwrite "Toinen Oy" when saving.
void TestTformYritys::setValuesReplacesEveryRowAndOpenEditor()
{
    TformYritys dialog;
    dialog.setValues(sampleValues());
    QVERIFY(typeIntoCell(dialog, 2, QStringLiteral("Vanha nimi")));

    // The next showing is filled with three values only: the rest must not keep old ones,
    // and the editor still open on row 2 must not write its old text back on saving.
    dialog.setValues({QStringLiteral("Toinen"), QStringLiteral("Toinen Oy"), QStringLiteral("B")});
    QStringList expected(TformYritys::rowCount, QString());
    expected[0] = QStringLiteral("Toinen");
    expected[1] = QStringLiteral("Toinen Oy");
    expected[2] = QStringLiteral("B");
    QCOMPARE(dialog.values(), expected);

    ModalScript script;
    script.expect(QStringLiteral("company dialog"),
                  [&](QDialog &) { return pressButton(dialog, saveText); });
    // Rows 1 to 3 are filled and row 4 is the first empty required row, so the refusal names
    // Osoite.
    script.expectPlain(QStringLiteral("Kenttä (Osoite) on pakollinen!"));
    QCOMPARE(showModal(dialog), int(QDialog::Rejected));
    QVERIFY2(script.ok(), script.report());
    QCOMPARE(dialog.value(2), QStringLiteral("Toinen Oy"));
}

// The values break a length, a required row, a number and the database name, yet in delete mode
// the press is accepted with no message and the values stay untouched.
void TestTformYritys::deleteModeAcceptsWithoutChecks()
{
    TformYritys dialog;
    const QStringList broken = sampleWith({{1, QStringLiteral("a/b")},
                                           {2, QString(51, QLatin1Char('N'))},
                                           {13, {}},
                                           {9, QStringLiteral("14 pv")}});
    dialog.setValues(broken);
    dialog.editKorko->setText(QStringLiteral("7,5"));
    dialog.setSaveCaption(deleteText);
    dialog.setAccess(TformYritys::Access::Delete);
    {
        ModalScript script;
        script.expect(QStringLiteral("company dialog"),
                      [&](QDialog &) { return pressButton(dialog, deleteText); });
        QCOMPARE(showModal(dialog), int(QDialog::Accepted));
        QVERIFY2(script.ok(), script.report());
        QCOMPARE(dialog.values(), broken);
    }

    // Back to saving, the same dialog checks again.
    dialog.setSaveCaption(saveText);
    dialog.setAccess(TformYritys::Access::All);
    ModalScript script;
    script.expect(QStringLiteral("company dialog"),
                  [&](QDialog &) { return pressButton(dialog, saveText); });
    script.expectPlain(QStringLiteral("Kenttä (Yrityksen nimi) on liian pitkä!"));
    QCOMPARE(showModal(dialog), int(QDialog::Rejected));
    QVERIFY2(script.ok(), script.report());
}

// The expected state of the controls for each Access value: whether the inputs, the save button
// and the clear button are enabled.
void TestTformYritys::access_data()
{
    QTest::addColumn<TformYritys::Access>("access");
    QTest::addColumn<bool>("inputs");
    QTest::addColumn<bool>("save");
    QTest::addColumn<bool>("clear");

    QTest::newRow("all") << TformYritys::Access::All << true << true << true;
    QTest::newRow("edit") << TformYritys::Access::Edit << true << true << false;
    QTest::newRow("show") << TformYritys::Access::Show << false << false << false;
    QTest::newRow("delete") << TformYritys::Access::Delete << false << true << false;
}

void TestTformYritys::access()
{
    QFETCH(TformYritys::Access, access);
    QFETCH(bool, inputs);
    QFETCH(bool, save);
    QFETCH(bool, clear);

    TformYritys dialog;
    // The cancel button and the required-fields label stay enabled in every mode.
    const auto check = [&](bool in, bool sv, bool cl) {
        QCOMPARE(dialog.yritysVLE->isEnabled(), in);
        QCOMPARE(dialog.editKorko->isEnabled(), in);
        QCOMPARE(dialog.memoData->isEnabled(), in);
        QCOMPARE(dialog.buttonSave->isEnabled(), sv);
        QCOMPARE(dialog.buttonRemoveData->isEnabled(), cl);
        QVERIFY(dialog.buttonCancel->isEnabled());
        QVERIFY(dialog.labelRequired->isEnabled());
    };
    dialog.setAccess(access);
    check(inputs, save, clear);

    // "Peruuta" always closes the dialog.
    ModalScript script;
    script.expect(QStringLiteral("company dialog"),
                  [&](QDialog &) { return pressButton(dialog, QStringLiteral("Peruuta")); });
    QCOMPARE(showModal(dialog), int(QDialog::Rejected));
    QVERIFY2(script.ok(), script.report());

    // setAccess must enable controls as well as disable them, so the controls are checked again
    // after switching back to All.
    dialog.setAccess(TformYritys::Access::All);
    check(true, true, true);
}

// The clear button empties every value cell, including row 4 with its editor still open, and keeps
// the keys, the interest and the text box.
void TestTformYritys::clearDataKeepsInterestAndText()
{
    TformYritys dialog;
    ModalScript script;
    script.expect(QStringLiteral("company dialog"), [&](QDialog &) {
        fill(dialog, sampleValues(), QStringLiteral("8"));
        typeIntoCell(dialog, 4, QStringLiteral("Kesken"));
        pressButton(dialog, QStringLiteral("Tyhjennä tiedot"));
        return pressButton(dialog, QStringLiteral("Peruuta"));
    });
    QCOMPARE(showModal(dialog), int(QDialog::Rejected));
    QVERIFY2(script.ok(), script.report());

    QCOMPARE(dialog.values(), QStringList(TformYritys::rowCount, QString()));
    for (int row = 0; row < TformYritys::rowCount; ++row)
        QCOMPARE(dialog.yritysVLE->item(row, 0)->text(), companyFields[row].key.toString());
    QCOMPARE(dialog.editKorko->text(), QStringLiteral("8"));
    QCOMPARE(dialog.memoData->toPlainText(), sampleText);
}

// Cancelling runs no checks: the empty Y-tunnus raises no message, and the input is kept as typed.
void TestTformYritys::cancelRejectsAndKeepsInput()
{
    TformYritys dialog;
    ModalScript script;
    const QStringList values = sampleWith({{13, {}}});
    script.expect(QStringLiteral("company dialog"), [&](QDialog &) {
        fill(dialog, values, QStringLiteral("7,5"));
        return pressButton(dialog, QStringLiteral("Peruuta"));
    });
    QCOMPARE(showModal(dialog), int(QDialog::Rejected));
    QVERIFY2(script.ok(), script.report());
    QCOMPARE(dialog.values(), values);
    QCOMPARE(dialog.editKorko->text(), QStringLiteral("7,5"));
}

// QTEST_MAIN creates the application and runs every private slot. The .moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestTformYritys)
#include "test_tformyritys.moc"
