#include "ui/valuelistwidget.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace kvartix;

namespace {

/** A dialog as the register dialogs have it: a field, a value list and a button. */
struct ListDialog
{
    ListDialog()
    {
        before = new QLineEdit(&dialog);
        list = new ValueListWidget(5, &dialog);
        after = new QPushButton(QStringLiteral("Talleta"), &dialog);
        after->setAutoDefault(false);
        QObject::connect(after, &QPushButton::clicked, &dialog, &QDialog::accept);
        // Rows 0, 1 and 3 take input; row 2 is read-only, row 4 an empty row below the keys.
        for (int row = 0; row < 5; ++row) {
            auto *key = new QTableWidgetItem(QStringLiteral("Avain %1").arg(row));
            key->setFlags(Qt::ItemIsEnabled);
            list->setItem(row, ValueListWidget::keyColumn, key);
            auto *value = new QTableWidgetItem(QStringLiteral("arvo %1").arg(row));
            if (row == 2 || row == 4)
                value->setFlags(Qt::ItemIsEnabled);
            list->setItem(row, ValueListWidget::valueColumn, value);
        }
        list->setEditTriggers(QAbstractItemView::AllEditTriggers);
        auto *layout = new QVBoxLayout(&dialog);
        layout->addWidget(before);
        layout->addWidget(list);
        layout->addWidget(after);
    }

    QDialog dialog;
    QLineEdit *before;
    ValueListWidget *list;
    QPushButton *after;
};

/** A key as the user presses it: to the focused widget; Enter's commit runs queued. */
void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
    QCoreApplication::processEvents();
}

/** Where the keyboard is: "row,column" of the list's current cell, or the focused widget. */
QString position(const ListDialog &d)
{
    QWidget *focus = QApplication::focusWidget();
    if (focus == d.before)
        return QStringLiteral("before");
    if (focus == d.after)
        return QStringLiteral("after");
    if (focus && (focus == d.list || d.list->isAncestorOf(focus)))
        return QStringLiteral("%1,%2").arg(d.list->currentRow()).arg(d.list->currentColumn());
    return QStringLiteral("elsewhere");
}

} // namespace

/** The keyboard in a value list: over the values only, Enter a row down, Tab out at the ends. */
class TestValueListWidget : public QObject
{
    Q_OBJECT

private slots:
    void keys_data();
    void keys();
};

void TestValueListWidget::keys_data()
{
    QTest::addColumn<int>("row"); // the value cell the keys start in
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("typed"); // a text typed into the cell first
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("landed");

    const int tab = Qt::Key_Tab;
    const int backtab = Qt::Key_Backtab;
    const int enter = Qt::Key_Return;
    const int shift = Qt::ShiftModifier;
    QTest::newRow("Tab to the next value") << 0 << 1 << false << tab << 0 << "1,1";
    QTest::newRow("Tab after typing") << 0 << 1 << true << tab << 0 << "1,1";
    QTest::newRow("Tab over a read-only value") << 1 << 1 << true << tab << 0 << "3,1";
    QTest::newRow("Tab from a key cell to its value") << 1 << 0 << false << tab << 0 << "1,1";
    QTest::newRow("Tab past the last value leaves") << 3 << 1 << true << tab << 0 << "after";
    QTest::newRow("Shift+Tab back over a read-only value")
        << 3 << 1 << true << backtab << shift << "1,1";
    QTest::newRow("Shift+Tab past the first value leaves")
        << 0 << 1 << false << backtab << shift << "before";
    QTest::newRow("Enter a row down") << 0 << 1 << false << enter << 0 << "1,1";
    QTest::newRow("Enter after typing") << 1 << 1 << true << enter << 0 << "3,1";
    QTest::newRow("keypad Enter") << 0 << 1 << true << int(Qt::Key_Enter) << int(Qt::KeypadModifier)
                                  << "1,1";
    QTest::newRow("Enter on the last value stays") << 3 << 1 << true << enter << 0 << "3,1";
}

void TestValueListWidget::keys()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(bool, typed);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, landed);

    ListDialog d;
    d.dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&d.dialog));
    d.list->setFocus();
    d.list->setCurrentCell(row, column);
    if (typed) {
        press(Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("uusi"));
    }
    press(key, Qt::KeyboardModifiers(modifiers));

    QCOMPARE(position(d), landed);
    // What was typed is kept, and no key saved or closed the dialog.
    QCOMPARE(d.list->item(row, 1)->text(),
             typed ? QStringLiteral("uusi") : QStringLiteral("arvo %1").arg(row));
    QVERIFY(d.dialog.isVisible());
    QCOMPARE(d.dialog.result(), 0);
}

QTEST_MAIN(TestValueListWidget)
#include "test_valuelistwidget.moc"
