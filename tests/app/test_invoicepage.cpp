#include "fixture.h"

#include "app/tformmain.h"
#include "invoice/invoiceeditor.h"
#include "invoice/invoicepage.h"
#include "support/modalscript.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace kvartix;
using namespace kvartix::test;

class TestInvoicePage : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void stateTable();
    void tabCycles_data();
    void tabCycles();
    void priceIsFormattedWhenLeavingIt();
    void calendarWritesOnlyInTheEditState();
    void editAndCancelReloadTheInvoice();

private:
    std::unique_ptr<Desktop> m_desktop;
    std::unique_ptr<TformMain> m_window;
    InvoicePage *page() { return &m_window->invoicePage(); }
    InvoiceEditor *editor() { return &m_window->editor(); }
};

void TestInvoicePage::init()
{
    m_desktop = std::make_unique<Desktop>();
    Desktop::Company company;
    company.periods = {QStringLiteral("2024")};
    company.customers = 1;
    company.products = 1;
    m_desktop->addCompany(company);
    m_desktop->addInvoices(company, QStringLiteral("2024"), 2);
    m_window = std::make_unique<TformMain>(m_desktop->folders, QString());
    ModalScript script;
    m_window->StartTimer();
    QVERIFY2(script.ok(), script.report());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TestInvoicePage::cleanup()
{
    m_window.reset();
    m_desktop.reset();
}

void TestInvoicePage::stateTable()
{
    const QList<QPushButton *> viewButtons{page()->buttonUusiLasku, page()->buttonMuokkaaLaskua,
                                           page()->buttonTulostaLasku,
                                           page()->buttonTulostaLahete};
    const QList<QPushButton *> editButtons{page()->buttonTalletaLasku, page()->buttonAddItem,
                                           page()->buttonCancel};
    for (bool locked : {true, false}) {
        editor()->bUusiLasku = true;
        editor()->setLaskuLocked(locked);
        QCOMPARE(editor()->bLocked, locked);
        QCOMPARE(editor()->bUusiLasku, !locked);
        QCOMPARE(editor()->focusIndex, 0);
        for (QPushButton *button : viewButtons)
            QCOMPARE(button->isEnabled(), locked);
        for (QPushButton *button : editButtons)
            QCOMPARE(button->isEnabled(), !locked);
        for (QTableWidget *grid :
             {page()->vleLasku, page()->vleTiedot, page()->vleLähete, page()->sgLasku})
            QCOMPARE(grid->editTriggers() == QAbstractItemView::NoEditTriggers, locked);
    }
}

void TestInvoicePage::tabCycles_data()
{
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QStringList>("cycle");
    QTest::newRow("view") << true
                          << QStringList{"Uusi lasku (F2)", "Muokkaa laskua (F4)",
                                         "Tulosta lasku (F6)", "Tulosta lähete (F7)",
                                         "Uusi lasku (F2)"};
    QTest::newRow("edit") << false
                          << QStringList{"Peruuta (F8)", "Talleta lasku (F3)",
                                         "Lisää tuote laskuriville (F5)", "Laskutus",
                                         "Laskun tiedot", "Lähete", "Laskurivit", "Peruuta (F8)"};
}

void TestInvoicePage::tabCycles()
{
    QFETCH(bool, locked);
    QFETCH(QStringList, cycle);
    editor()->setLaskuLocked(locked);
    QStringList visited;
    for (qsizetype i = 0; i < cycle.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget()
                                                    : static_cast<QWidget *>(m_window.get()),
                        Qt::Key_Tab);
        QWidget *focus = QApplication::focusWidget();
        visited << (focus ? focus->accessibleName() : QStringLiteral("(none)"));
    }
    QCOMPARE(visited, cycle);
    if (!locked)
        QCOMPARE(page()->sgLasku->currentColumn(), 0);
}

void TestInvoicePage::priceIsFormattedWhenLeavingIt()
{
    editor()->setLaskuLocked(false);
    QTableWidget *grid = page()->sgLasku;
    grid->setCurrentCell(0, 5);
    grid->item(0, 5)->setText(QStringLiteral("12,5"));
    grid->item(1, 5)->setText(QStringLiteral("abc"));
    grid->setCurrentCell(0, 5);
    QCOMPARE(grid->item(0, 5)->text(), QStringLiteral("12,5"));
    grid->setCurrentCell(0, 6);
    QCOMPARE(grid->item(0, 5)->text(), QStringLiteral("12,50"));
    grid->setCurrentCell(1, 6);
    QCOMPARE(grid->item(1, 5)->text(), QStringLiteral("abc"));
    grid->item(2, 5)->setText(QStringLiteral("12.5"));
    grid->setCurrentCell(2, 3);
    QCOMPARE(grid->item(2, 5)->text(), QStringLiteral("12.5"));
}

void TestInvoicePage::calendarWritesOnlyInTheEditState()
{
    QDateEdit *calendar = page()->laskuDateTime;
    const QDate picked(2026, 3, 9);
    const QString lasku = page()->vleTiedot->item(0, 1)->text();

    editor()->setLaskuLocked(true);
    emit page()->vleTiedot->cellDoubleClicked(0, 1);
    calendar->calendarWidget()->setSelectedDate(picked);
    emit calendar->calendarWidget()->clicked(picked);
    QCOMPARE(page()->vleTiedot->item(0, 1)->text(), lasku);
    QCOMPARE(calendar->date(), QDate::currentDate());

    editor()->setLaskuLocked(false);
    emit page()->vleLähete->cellDoubleClicked(0, 1);
    calendar->calendarWidget()->setSelectedDate(picked);
    emit calendar->calendarWidget()->clicked(picked);
    QCOMPARE(page()->vleLähete->item(0, 1)->text(), QStringLiteral("9.3.2026"));
    QCOMPARE(page()->vleTiedot->item(0, 1)->text(), lasku);
    QCOMPARE(calendar->date(), QDate::currentDate());

    // A double-click on another row leaves the target as it was.
    emit page()->vleTiedot->cellDoubleClicked(3, 1);
    calendar->setDate(picked.addDays(1));
    QCOMPARE(page()->vleLähete->item(0, 1)->text(), QStringLiteral("10.3.2026"));
}

void TestInvoicePage::editAndCancelReloadTheInvoice()
{
    QTableWidget *billing = page()->vleLasku;
    QCOMPARE(billing->item(0, 1)->text(), QStringLiteral("Asiakas 2"));
    page()->buttonMuokkaaLaskua->click();
    QVERIFY(!editor()->bLocked);
    QVERIFY(!editor()->bUusiLasku);
    billing->item(0, 1)->setText(QStringLiteral("kirjoitettu"));
    page()->buttonCancel->click();
    QVERIFY(editor()->bLocked);
    QCOMPARE(billing->item(0, 1)->text(), QStringLiteral("Asiakas 2"));
}

QTEST_MAIN(TestInvoicePage)
#include "test_invoicepage.moc"
