/*
 * Checks the main window's frame: the menu captions and Alt keys, its size and fonts, and the
 * invoice page's grids. It also checks the column and editor widths for a given width, both
 * directly and after a resize. Placement is tested by saving it to setup.ini on close and
 * restoring it, shrinking and moving it onto the screen where needed. Further tests cover the
 * function and Shift keys by the editor's lock state, Qt's own dialog texts in Finnish, and the
 * program style against Fusion, compared pixel by pixel. The last test checks that drawing the
 * window does not wait on Qt's global thread pool.
 */
#include "fixture.h"

#include "app/application.h"
#include "app/programstyle.h"
#include "app/tformmain.h"
#include "app/translations.h"
#include "invoice/invoiceeditor.h"
#include "invoice/invoicepage.h"
#include "invoice/pagelayout.h"
#include "support/modalscript.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSemaphore>
#include <QSignalSpy>
#include <QStatusBar>
#include <QStyleFactory>
#include <QTableWidget>
#include <QThreadPool>
#include <QtTest>

using namespace kvartix;
using namespace kvartix::test;

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void menuStructure();
    void everyMenuItemHasItsOwnAltKey();
    void frame();
    void columnWidths_data();
    void columnWidths();
    void resizeUsesTheNewWidth();
    void placementIsKeptForNextTime_data();
    void placementIsKeptForNextTime();
    void functionKeysActOnlyInTheirState();
    void shiftKeysBrowseInvoices();
    void qtDialogsSpeakFinnish();
    void menuBarOverflowShowsFusionsPicture();
    void groupBoxFrameIsFusions_data();
    void groupBoxFrameIsFusions();
    void headersAndScrollBarsAreFusions();
    void drawingTheWindowLeavesTheThreadPoolAlone();
};

void TestMainWindow::menuStructure()
{
    Desktop desktop;
    TformMain window(desktop.folders, QString());
    // One line per menu: its caption, then its items joined by " | ", with "-" for a separator and
    // a prefix on items that are hidden or disabled.
    const QStringList expected{
        "Tiedosto: Avaa lasku-/lähetekansio | - | Varmuuskopioi… | Palauta varmuuskopio… | - | "
        "Sulje ohjelma",
        "Laskuttava yritys: Valitse | - | Näytä tiedot | Muokkaa | - | Lisää uusi | Poista",
        "Laskutuskausi: Näytä/Valitse | - |  Lisää uusi | Poista kausi",
        "Asiakas: Näytä/Valitse | - | Lisää uusi | Muokkaa | Poista | Verkkolaskuosoite",
        "Tuote: Näytä/Valitse | - | Lisää uusi | Muokkaa | Poista",
        // No stored invoice is shown yet: nothing to print or mail.
        "Lasku: (hidden, disabled) Esikatsele | (hidden, disabled) Tulosta | (hidden, disabled) "
        "Tulosta (pdf) | (hidden, disabled) Tulosta Finvoice (xml) | (hidden, disabled) "
        "Lähetä sähköpostilla | - | (hidden, disabled) Maksumuistutus | (hidden, disabled) "
        "Hyvityslasku | - | Etsi lasku | - | Avoimet laskut | (hidden, disabled) "
        "Merkitse maksetuksi… | (hidden, disabled) Peru suoritus… | Lue tiliote (camt.054)… | - "
        "| Poista lasku | Poista laskurivi",
        "Lähete: (hidden, disabled) Esikatsele | (hidden, disabled) Tulosta | (hidden, disabled) "
        "Tulosta (pdf) | (hidden, disabled) Lähetä sähköpostilla",
        "(hidden, disabled) Tietokanta: ",
        "Asetukset: Kirjoitin | Sähköpostin asetukset | Tulostuksen kieli | Oma "
        "verkkolaskuosoite | - | Lisää logo | Määritä lisätekstit",
        "Ohjelma: Ohje | Versio | Versiohistoria | - | Eula"};
    // The captions as the user reads them: the '&' before the Alt key's letter isn't shown.
    const auto caption = [](const QAction *action) { return action->text().remove(u'&'); };
    QStringList actual;
    // The same line is built from the live menu bar, so any change to an item's caption, order,
    // visibility or enabled state breaks the comparison.
    for (QAction *top : window.mainMenu()->actions()) {
        QStringList items;
        for (QAction *item : top->menu()->actions())
            items << (item->isSeparator() ? QStringLiteral("-")
                      : item->isVisible() && item->isEnabled()
                          ? caption(item)
                          : "(hidden, disabled) " + caption(item));
        // A menu counts as hidden or disabled if either holds. The database menu has this prefix
        // and no items.
        QString prefix;
        if (!top->isVisible() || !top->isEnabled())
            prefix = QStringLiteral("(hidden, disabled) ");
        actual << prefix + caption(top) + QStringLiteral(": ") + items.join(QStringLiteral(" | "));
    }
    QCOMPARE(actual, expected);
    // The menu bar's font is 10 points, smaller than the window's 12.
    QCOMPARE(window.mainMenu()->font().pointSize(), 10);
    QVERIFY(window.menuAction(QStringLiteral("Lasku"), QStringLiteral("Tulosta (pdf)")));
    // The lookup takes the caption as stored, including the leading blank of " Lisää uusi".
    QVERIFY(window.menuAction(QStringLiteral("Laskutuskausi"), QStringLiteral(" Lisää uusi")));
}

void TestMainWindow::everyMenuItemHasItsOwnAltKey()
{
    Desktop desktop;
    TformMain window(desktop.folders, QString());
    // The menu bar and each menu: every item has a letter of its own within its menu.
    QList<std::pair<QString, QList<QAction *>>> menus{
        {QStringLiteral("menu bar"), window.mainMenu()->actions()}};
    // Letters are compared within each menu and within the bar only, so the same letter may recur
    // in different menus.
    for (QAction *top : window.mainMenu()->actions())
        menus.append({top->text(), top->menu()->actions()});
    for (const auto &[name, actions] : std::as_const(menus)) {
        QHash<QKeySequence, QString> taken;
        for (const QAction *action : actions) {
            if (action->isSeparator())
                continue;
            // QKeySequence::mnemonic gives Alt plus the letter after '&', or an empty sequence
            // when there is no marker.
            const QKeySequence key = QKeySequence::mnemonic(action->text());
            QVERIFY2(!key.isEmpty(),
                     qPrintable(name + QStringLiteral(": no Alt key: ") + action->text()));
            // Exactly one '&', so no caption carries a second marker.
            QVERIFY2(action->text().count(u'&') == 1, qPrintable(action->text()));
            QVERIFY2(!taken.contains(key), qPrintable(name + QStringLiteral(": ") + action->text() +
                                                      QStringLiteral(" and ") + taken.value(key)));
            taken.insert(key, action->text());
        }
    }
}

void TestMainWindow::frame()
{
    Desktop desktop;
    TformMain window(desktop.folders, QString());
    // The title starts with three blanks.
    QCOMPARE(window.windowTitle(), QStringLiteral("   Laskutus"));
    // 1171 × 750 is the design size that columnWidths and the placement tests treat as the design
    // width.
    QCOMPARE(window.size(), QSize(1171, 750));
    QCOMPARE(window.font().family(), QStringLiteral("Tahoma"));
    QCOMPARE(window.font().pointSize(), 12);
    QVERIFY(!window.isInvoicePageShown());
    const auto labels = window.statusBar()->findChildren<QLabel *>();
    QVERIFY(std::any_of(labels.begin(), labels.end(), [](QLabel *label) {
        return label->text() == QStringLiteral("Varnholt Works - Laskutusohjelma Kvartix") &&
               label->alignment().testFlag(Qt::AlignHCenter);
    }));
    const InvoicePage &page = window.invoicePage();
    QCOMPARE(page.sgLasku->rowCount(), 25);
    QCOMPARE(page.sgLasku->columnCount(), 10);
    // Trailing blanks in these header texts are part of the text compared.
    QCOMPARE(page.sgLasku->horizontalHeaderItem(9)->text(), QStringLiteral("Verollinen (€)"));
    QCOMPARE(page.sgSumma->horizontalHeaderItem(3)->text(), QStringLiteral("Laskun summa (€) "));
    QCOMPARE(page.vleTiedot->item(2, 0)->text(), QStringLiteral("Viitenumero "));
    QCOMPARE(page.sgLasku->accessibleName(), QStringLiteral("Laskurivit"));
    QCOMPARE(page.vleLasku->accessibleName(), QStringLiteral("Laskutus"));
}

void TestMainWindow::columnWidths_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QList<int>>("totals");
    QTest::addColumn<QList<int>>("editors");
    // At any width the editors take 4/11, 3/11 and 4/11 of the width less 20. For 800 that is
    // 780·4/11 = 283 and 780·3/11 = 212 after integer division. The last two totals columns stay
    // 135 at both widths.
    QTest::newRow("design width") << 1171
                                  << QList<int>{58, 117, 244, 58, 117, 117, 58, 117, 117, 117}
                                  << QList<int>{773, 117, 117, 117, 135, 135}
                                  << QList<int>{418, 313, 418};
    QTest::newRow("narrow") << 800 << QList<int>{40, 80, 150, 40, 80, 80, 40, 80, 80, 80}
                            << QList<int>{513, 80, 80, 80, 135, 135} << QList<int>{283, 212, 283};
}

void TestMainWindow::columnWidths()
{
    QFETCH(int, width);
    QFETCH(QList<int>, rows);
    QFETCH(QList<int>, totals);
    QFETCH(QList<int>, editors);
    QCOMPARE(rowGridColumnWidths(width), rows);
    QCOMPARE(totalsGridColumnWidths(width), totals);
    QCOMPARE(headerEditorWidths(width), editors);
}

void TestMainWindow::resizeUsesTheNewWidth()
{
    Desktop desktop;
    TformMain window(desktop.folders, QString());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    InvoicePage &page = window.invoicePage();
    QCOMPARE(page.sgLasku->columnWidth(2), 244);
    // Resizing must lay out the page again for the new width.
    window.resize(1400, 750);
    // The header editors take 4/11, 3/11 and 4/11 of the new width less 20.
    QCOMPARE(page.vleLasku->width(), (1400 - 20) * 4 / 11);
    QCOMPARE(page.vleTiedot->width(), (1400 - 20) * 3 / 11);
    QCOMPARE(page.vleLähete->width(), (1400 - 20) * 4 / 11);
    // The first grid column is 5 % of the width less 12: 1388·5/100 = 69.
    QCOMPARE(page.sgLasku->columnWidth(0), (1400 - 12) * 5 / 100);
    // 1391 − 1391·30/100 − 47 = 1391 − 417 − 47 = 927.
    QCOMPARE(page.sgSumma->columnWidth(0), (1400 - 9) - (1400 - 9) * 30 / 100 - 47);
    window.resize(1000, 750);
    QCOMPARE(page.vleLasku->width(), (1000 - 20) * 4 / 11);
    // The last grid column is 10 %: 988·10/100 = 98.
    QCOMPARE(page.sgLasku->columnWidth(9), (1000 - 12) * 10 / 100);
}

void TestMainWindow::placementIsKeptForNextTime_data()
{
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<bool>("maximized");
    // An empty value means the first window writes the section itself on close; otherwise the text
    // is written to the file by hand.
    QTest::addColumn<QString>("saved"); // the [WINDOW] section as the file holds it, if any
    QTest::addColumn<QRect>("restored");
    QTest::addColumn<bool>("restoredMaximized");

    // The expected rectangles assume a 1920 × 1080 available screen.
    const QRect moved(40, 60, 1300, 800);
    QTest::newRow("moved and resized") << moved << false << QString() << moved << false;
    QTest::newRow("maximised keeps its normal size") << moved << true << QString() << moved << true;
    // Saved on a screen that is no longer there, larger than this one: centred and shrunk.
    QTest::newRow("off every screen")
        << QRect() << false << "LEFT=5000\nTOP=4000\nWIDTH=2500\nHEIGHT=900\nMAXIMIZED=0\n"
        << QRect((1920 - 1920) / 2, (1080 - 900) / 2, 1920, 900) << false;
    // The right edge 1500 + 800 = 2300 passes 1920, so x becomes 1120; the top of −50 becomes 0.
    QTest::newRow("partly off the screen")
        << QRect() << false << "LEFT=1500\nTOP=-50\nWIDTH=800\nHEIGHT=600\nMAXIMIZED=0\n"
        << QRect(1920 - 800, 0, 800, 600) << false;
    // A negative width, a height that is no number and no MAXIMIZED key fall back to 1171 × 750,
    // centred at (374, 165).
    QTest::newRow("damaged: the design size, centred")
        << QRect() << false << "LEFT=10\nTOP=10\nWIDTH=-3\nHEIGHT=leveä\n"
        << QRect((1920 - 1171) / 2, (1080 - 750) / 2, 1171, 750) << false;
}

void TestMainWindow::placementIsKeptForNextTime()
{
    QFETCH(QRect, geometry);
    QFETCH(bool, maximized);
    QFETCH(QString, saved);
    QFETCH(QRect, restored);
    QFETCH(bool, restoredMaximized);
    Desktop desktop;
    QDir().mkpath(desktop.dataFolder());
    const QString settings = desktop.dataFolder() + QStringLiteral("setup.ini");
    if (saved.isEmpty()) {
        // Another setting in the file stays as it is.
        QFile file(settings);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[PRINTER]\nNAME=Kirjoitin\n");
        file.close();
        TformMain window(desktop.folders, QString());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.setGeometry(geometry);
        if (maximized)
            window.showMaximized();
        QTRY_COMPARE(window.isMaximized(), maximized);
        // Closing the window writes its placement.
        QVERIFY(window.close());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        // The section already in the file stays first and the [WINDOW] section is added after it.
        QVERIFY2(text.startsWith("[PRINTER]\nNAME=Kirjoitin\n") && text.contains("[WINDOW]"),
                 text.constData());
    } else {
        QFile file(settings);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file closes when this block ends, before the next window reads it.
        file.write("[WINDOW]\n" + saved.toUtf8());
    }

    TformMain next(desktop.folders, QString());
    // Placement is applied in the constructor, so the normal geometry is right before show.
    QCOMPARE(next.normalGeometry(), restored);
    next.show();
    QVERIFY(QTest::qWaitForWindowExposed(&next));
    // Maximising happens when the window is shown and may arrive later, hence QTRY.
    QTRY_COMPARE(next.isMaximized(), restoredMaximized);
    // The invoice page is laid out for the width the window opened with (the design width
    // keeps the page as designed).
    const int width = next.width();
    if (width != 1171)
        QCOMPARE(next.invoicePage().vleLasku->width(), (width - 20) * 4 / 11);
}

void TestMainWindow::functionKeysActOnlyInTheirState()
{
    Desktop desktop;
    TformMain window(desktop.folders, QString());
    window.showInvoicePage();
    InvoicePage &page = window.invoicePage();
    QSignalSpy save(page.buttonTalletaLasku, &QPushButton::clicked);
    QSignalSpy fresh(page.buttonUusiLasku, &QPushButton::clicked);
    QSignalSpy cancel(page.buttonCancel, &QPushButton::clicked);

    // Locked means a stored invoice is shown: save (F3) and cancel (F8) do nothing, and only new
    // (F2) acts.
    window.editor().setLaskuLocked(true);
    window.functionKeyAction(Qt::Key_F3)->trigger();
    window.functionKeyAction(Qt::Key_F8)->trigger();
    QCOMPARE(save.count(), 0);
    QCOMPARE(cancel.count(), 0);
    ModalScript script;
    // With no company the new invoice stops at the readiness check.
    script.expectMessage(QStringLiteral("Virhe"),
                         QStringLiteral("jokin seraavista puuttuu:\r- Laskuttava yritys\r- "
                                        "Laskutuskausi\r- Asiakas\r- Tuote"),
                         QStringLiteral("OK"));
    window.functionKeyAction(Qt::Key_F2)->trigger();
    // The button's click counts even though the readiness check then stops the new invoice.
    QCOMPARE(fresh.count(), 1);
    QVERIFY2(script.ok(), script.report());

    // Unlocked means an invoice is being edited, so F2 is ignored and F3 saves.
    window.editor().setLaskuLocked(false);
    window.functionKeyAction(Qt::Key_F2)->trigger();
    QCOMPARE(fresh.count(), 1);
    window.functionKeyAction(Qt::Key_F3)->trigger();
    QCOMPARE(save.count(), 1);
    QCOMPARE(window.functionKeyAction(Qt::Key_F5)->shortcut(), QKeySequence(Qt::Key_F5));
}

void TestMainWindow::shiftKeysBrowseInvoices()
{
    Desktop desktop;
    Desktop::Company company;
    company.periods = {QStringLiteral("2024")};
    company.customers = 1;
    company.products = 1;
    desktop.addCompany(company);
    // Three invoices, 18001 to 18003; the last is shown after the start.
    desktop.addInvoices(company, QStringLiteral("2024"), 3);
    TformMain window(desktop.folders, QString());
    ModalScript script;
    window.StartTimer();
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTableWidget *invoiceData = window.invoicePage().vleTiedot;
    QCOMPARE(invoiceData->item(1, 1)->text(), QStringLiteral("18003"));

    // The keys go to a focused button to show that they act from any control: Shift+Home goes to
    // the first invoice, Shift+PageDown to the next, Shift+End to the last and Shift+PageUp to the
    // previous.
    QTest::keyClick(window.invoicePage().buttonUusiLasku, Qt::Key_Home, Qt::ShiftModifier);
    QCOMPARE(invoiceData->item(1, 1)->text(), QStringLiteral("18001"));
    QTest::keyClick(window.invoicePage().buttonUusiLasku, Qt::Key_PageDown, Qt::ShiftModifier);
    QCOMPARE(invoiceData->item(1, 1)->text(), QStringLiteral("18002"));
    QTest::keyClick(window.invoicePage().buttonUusiLasku, Qt::Key_End, Qt::ShiftModifier);
    QCOMPARE(invoiceData->item(1, 1)->text(), QStringLiteral("18003"));
    QTest::keyClick(window.invoicePage().buttonUusiLasku, Qt::Key_PageUp, Qt::ShiftModifier);
    QCOMPARE(invoiceData->item(1, 1)->text(), QStringLiteral("18002"));
    // Home without Shift reaches the focused control: the invoice stays.
    QTest::keyClick(window.invoicePage().buttonUusiLasku, Qt::Key_Home);
    QCOMPARE(invoiceData->item(1, 1)->text(), QStringLiteral("18002"));
    // Browsing only shows stored invoices and never opens one for editing.
    QVERIFY(window.editor().bLocked);
    QVERIFY2(script.ok(), script.report());
}

void TestMainWindow::qtDialogsSpeakFinnish()
{
    // The Cancel button text must come out translated, not in English.
    QVERIFY(installFinnishQtTranslations(*QCoreApplication::instance()));
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    const QString cancel = buttons.button(QDialogButtonBox::Cancel)->text();
    QVERIFY2(!cancel.isEmpty() && !cancel.contains(QStringLiteral("Cancel")), qPrintable(cancel));
}

void TestMainWindow::menuBarOverflowShowsFusionsPicture()
{
    // The program's style reads this picture itself, sparing the start the image plugins.
    const std::unique_ptr<QStyle> program(createProgramStyle());
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    QVERIFY(program && fusion);
    const QIcon ours = program->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
    const QIcon fusions = fusion->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
    QVERIFY(!fusions.availableSizes().isEmpty());
    QCOMPARE(ours.availableSizes(), fusions.availableSizes());
    // Each available size must give the same pixels, not just the same list of sizes.
    for (const QSize &size : fusions.availableSizes())
        QCOMPARE(ours.pixmap(size).toImage(), fusions.pixmap(size).toImage());
}

void TestMainWindow::groupBoxFrameIsFusions_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("checkable");
    QTest::addColumn<QSize>("size");
    const QString title = QStringLiteral("Selaa laskuja");
    QTest::newRow("titled") << title << false << QSize(258, 65);
    QTest::newRow("untitled") << QString() << false << QSize(258, 65);
    QTest::newRow("checkable, untitled") << QString() << true << QSize(258, 65);
    // Smaller and larger than Fusion's picture of the frame (98 x 38) both ways.
    QTest::newRow("small") << QString() << false << QSize(40, 20);
    QTest::newRow("large") << title << false << QSize(600, 300);
}

void TestMainWindow::groupBoxFrameIsFusions()
{
    // The program's style draws this frame from a picture it makes itself.
    QFETCH(QString, title);
    QFETCH(bool, checkable);
    QFETCH(QSize, size);
    const std::unique_ptr<QStyle> program(createProgramStyle());
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    QVERIFY(program && fusion);
    // The same group box is drawn with each style and grabbed, so any difference in the frame
    // shows up in the image.
    const auto drawn = [&](QStyle *style) {
        QGroupBox box(title);
        box.setCheckable(checkable);
        box.setStyle(style);
        box.resize(size);
        return box.grab().toImage();
    };
    QCOMPARE(drawn(program.get()), drawn(fusion.get()));
}

void TestMainWindow::headersAndScrollBarsAreFusions()
{
    // The program's style draws long header sections and scroll bars in pieces.
    const std::unique_ptr<QStyle> program(createProgramStyle());
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    QVERIFY(program && fusion);
    // 120 rows and column widths adding up to 766 in a 600-wide table make both scroll bars
    // appear. Both are scrolled away from their ends.
    const auto drawn = [](QStyle *style) {
        QTableWidget table(120, 4);
        table.setHorizontalHeaderLabels({QStringLiteral("Tuote [30]"), QStringLiteral("ALV%"),
                                         QStringLiteral("Hinta"), QStringLiteral("Yhteensä")});
        // Sections longer and shorter than a piece, one ending exactly on a piece.
        for (const auto &[column, width] : {std::pair{0, 401}, {1, 17}, {2, 48}, {3, 300}})
            table.setColumnWidth(column, width);
        table.setStyle(style);
        for (QWidget *part : table.findChildren<QWidget *>())
            part->setStyle(style);
        table.resize(600, 473);
        table.verticalScrollBar()->setValue(37);
        table.horizontalScrollBar()->setValue(101);
        // The second value is the area from the horizontal bar's top left to the table's bottom
        // right, the only place where pixels may differ.
        return std::pair{
            table.grab().toImage(),
            QRect(table.horizontalScrollBar()->geometry().topLeft(), table.rect().bottomRight())};
    };
    const auto [ours, bars] = drawn(program.get());
    const auto [fusions, sameBars] = drawn(fusion.get());
    QCOMPARE(ours.size(), fusions.size());
    QCOMPARE(bars, sameBars);
    // Alike to the pixel but for a few at the horizontal bar's rounded ends, which Fusion draws
    // over what is already there: a shade apart.
    int differing = 0;
    for (int y = 0; y < ours.height(); ++y) {
        for (int x = 0; x < ours.width(); ++x) {
            const QRgb a = ours.pixel(x, y);
            const QRgb b = fusions.pixel(x, y);
            if (a == b)
                continue;
            ++differing;
            const QString where = QStringLiteral("%1,%2").arg(x).arg(y);
            QVERIFY2(bars.contains(x, y), qPrintable(where));
            const int apart =
                std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                          std::abs(qBlue(a) - qBlue(b))});
            QVERIFY2(apart <= 24, qPrintable(where));
        }
    }
    QVERIFY2(differing <= 8, qPrintable(QString::number(differing)));
}

void TestMainWindow::drawingTheWindowLeavesTheThreadPoolAlone()
{
    // Qt's raster engine hands long fills to the global thread pool, and the first of them made
    // the start wait for new threads. The pool's only thread is held busy here: a fill handed
    // to it would wait until the holder gives up.
    QApplication::setStyle(createProgramStyle());
    // The style is set for the whole application, so the scope guard puts Fusion back even when a
    // check fails.
    const auto restoreStyle = qScopeGuard([] { QApplication::setStyle(QStringLiteral("Fusion")); });
    QThreadPool *pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    // With one thread, the waiting task below occupies the whole pool.
    pool->setMaxThreadCount(1);
    const auto restoreThreads = qScopeGuard([&] { pool->setMaxThreadCount(threads); });
    QSemaphore release;
    // Atomic because the pool's thread writes it while this thread reads it afterwards.
    std::atomic<bool> gaveUp = false;
    // The task waits up to 5000 ms for the release. If drawing queued work behind it, grab would
    // block until that wait timed out, and gaveUp would be true.
    pool->start([&] { gaveUp = !release.tryAcquire(1, 5000); });

    Desktop desktop;
    TformMain window(desktop.folders, QString());
    window.showInvoicePage();
    const QImage drawn = window.grab().toImage();
    release.release();
    // The task has finished and written gaveUp before it is read.
    pool->waitForDone();
    QVERIFY(!drawn.isNull());
    QVERIFY2(!gaveUp, "the window's drawing waited for the thread pool");
}

QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
