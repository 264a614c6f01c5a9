#include "fixture.h"

#include "app/tformmain.h"
#include "support/modalscript.h"
#include "ui/tformselect.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTableWidget>
#include <QtTest>

using namespace kvartix;
using namespace kvartix::test;

// The program without the mouse: menus by Alt and a letter, the register dialogs by Enter and
// Tab. The other keyboard paths are tested with their commands (the billing block's Enter
// with the customer pick, the pick list's keys with the pick list).

namespace {

/** A key as the user presses it: to the focused widget; a cell's Enter commits queued. */
void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
    QCoreApplication::processEvents();
}

/** Replaces the focused cell's text, as a user selecting it all and typing over it. */
void typeOver(const QString &text)
{
    press(Qt::Key_A, Qt::ControlModifier);
    // One key per letter, Finnish letters included (QTest types ASCII only).
    for (const QChar letter : text) {
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(letter));
        QApplication::sendEvent(QApplication::focusWidget(), &key);
    }
}

} // namespace

class TestKeyboard : public QObject
{
    Q_OBJECT

private slots:
    void menusOpenWithAltAndALetter();
    void registerValuesByEnterAndTab_data();
    void registerValuesByEnterAndTab();
};

void TestKeyboard::menusOpenWithAltAndALetter()
{
    AlkuOffice office;
    QVERIFY2(office.startFailure.isEmpty(), office.startFailure);
    TformMain &window = *office.window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    ModalScript script;
    script.expect(QStringLiteral("product pick list"), [&](QDialog &dialog) {
        auto *pick = qobject_cast<TformSelect *>(&dialog);
        if (!pick || pick->windowTitle() != QStringLiteral("Alku Oy - Tuotteet"))
            script.fail(describe(dialog));
        QTest::keyClick(pick ? static_cast<QWidget *>(pick->sgSelect) : &dialog, Qt::Key_Escape);
        return dialog.result();
    });
    // Alt+U opens "Tuote", N chooses its "Näytä/Valitse".
    QTest::keyClick(&window, Qt::Key_U, Qt::AltModifier);
    QMenu *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QCOMPARE(menu->title().remove(u'&'), QStringLiteral("Tuote"));
    QTest::keyClick(menu, Qt::Key_N);
    QTRY_COMPARE(script.shown(), 1);
    QVERIFY2(script.ok(), script.report());
}

void TestKeyboard::registerValuesByEnterAndTab_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("list"); // the value list's object name
    QTest::addColumn<int>("firstRow"); // the first value that takes input
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("columns"); // of the first two values

    QTest::newRow("new customer") << "Asiakas"
                                  << "Lisää uusi"
                                  << "Lisää uusi asiakas"
                                  << "laskutusVLE" << 0 << "Asiakas"
                                  << QStringList{"LaskuNimiA", "LaskuNimiB"};
    QTest::newRow("new product") << "Tuote"
                                 << "Lisää uusi"
                                 << "Lisää uusi tuote"
                                 << "tuoteVLE" << 0 << "Tuote"
                                 << QStringList{"Tuotekoodi", "Tuotenimi"};
    // The company's database name can't be edited: the keyboard starts on the name.
    QTest::newRow("company edited")
        << "Laskuttava yritys"
        << "Muokkaa"
        << "Laskuttava yritys"
        << "yritysVLE" << 1 << "Yritys" << QStringList{"NimiA", "NimiB"};
}

void TestKeyboard::registerValuesByEnterAndTab()
{
    QFETCH(QString, menu);
    QFETCH(QString, item);
    QFETCH(QString, caption);
    QFETCH(QString, list);
    QFETCH(int, firstRow);
    QFETCH(QString, table);
    QFETCH(QStringList, columns);

    AlkuOffice office;
    QVERIFY2(office.startFailure.isEmpty(), office.startFailure);
    const QStringList typed{QStringLiteral("Näppäin Oy"), QStringLiteral("Ykkönen")};
    QStringList visited;
    ModalScript script;
    script.expect(caption, [&](QDialog &dialog) {
        if (dialog.windowTitle() != caption)
            script.fail(describe(dialog));
        dialog.show();
        if (!QTest::qWaitForWindowActive(&dialog))
            script.fail(QStringLiteral("not active"));
        auto *values = dialog.findChild<QTableWidget *>(list);
        if (!values) {
            script.fail(QStringLiteral("no list ") + list);
            return int(QDialog::Rejected);
        }
        values->setFocus();
        // Shift+Tab from the first value leaves the list; Tab comes back to a value.
        values->setCurrentCell(firstRow, 1);
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        press(Qt::Key_Tab);
        visited << QStringLiteral("%1,%2").arg(values->currentRow()).arg(values->currentColumn());
        values->setCurrentCell(firstRow, 1);
        typeOver(typed.at(0));
        press(Qt::Key_Return);
        visited << QStringLiteral("%1,%2").arg(values->currentRow()).arg(values->currentColumn());
        typeOver(typed.at(1));
        press(Qt::Key_Tab);
        visited << QStringLiteral("%1,%2").arg(values->currentRow()).arg(values->currentColumn());
        if (!dialog.isVisible())
            script.fail(QStringLiteral("a key closed the dialog"));
        return pressButton(dialog, QStringLiteral("Talleta tietokantaan"));
    });
    runMenu(*office.window, menu, item);
    QVERIFY2(script.ok(), script.report());

    const QString firstValue = QStringLiteral("%1,1");
    QCOMPARE(visited, (QStringList{firstValue.arg(firstRow), firstValue.arg(firstRow + 1),
                                   firstValue.arg(firstRow + 2)}));
    for (int i = 0; i < 2; ++i) {
        // The main database is the program's own while it runs: read through its connection.
        const QString stored =
            table == QLatin1String("Yritys")
                ? storedCompany(*office.window, alkuOy().id, columns.at(i)).toString()
                : office.rows(table).last().value(columns.at(i)).toString();
        QCOMPARE(stored, typed.at(i));
    }
}

QTEST_MAIN(TestKeyboard)
#include "test_keyboard.moc"
