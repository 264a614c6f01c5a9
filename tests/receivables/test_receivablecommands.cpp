// Following payments from the menu "Lasku", through the real dialogs: the open invoices list,
// payments marked by hand and taken back, and the bank's camt.054 file.
#include "app/fixture.h"
#include "periodfiles.h"

#include "app/tformmain.h"
#include "billing/payments.h"
#include "invoice/invoiceeditor.h"
#include "invoice/invoicepage.h"
#include "receivables/paymentdialogs.h"
#include "receivables/receivablecommands.h"
#include "receivables/receivablemodel.h"
#include "receivables/tformavoimetlaskut.h"
#include "storage/connection.h"
#include "storage/schemaversion.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>

using namespace kvartix;
using namespace kvartix::test;

namespace {

// Expected text of the confirmation shown when leaving an unsaved invoice; \r is its line break.
const QString unsavedQuestion =
    QStringLiteral("Laskua ei ole tallennettu.\rHylätäänkö tallentamaton lasku?");

// Invoice numbers in the order the list shows them, for comparing row order.
QStringList numbers(const QList<Receivable> &rows)
{
    QStringList list;
    for (const Receivable &r : rows)
        list << r.laskunumero;
    return list;
}

/** Records a failure in the script when `actual` isn't `expected`: inside a step's lambda. */
template <typename T>
void same(ModalScript &script, const T &actual, const T &expected, const char *what)
{
    // Both values are printed through QDebug, so any type QDebug can print works. The failure then
    // reads "what: actual != expected".
    if (actual == expected)
        return;
    QString a;
    QString e;
    QDebug(&a) << actual;
    QDebug(&e) << expected;
    script.fail(QStringLiteral("%1: %2 != %3").arg(QLatin1String(what), a, e));
}

// On a false condition, `what` alone becomes the failure text.
void truth(ModalScript &script, bool condition, const char *what)
{
    if (!condition)
        script.fail(QLatin1String(what));
}

/** The list's dialog, handed to `check`; closed with "Sulje" unless `check` closed it. */
void expectList(ModalScript &script, const std::function<int(TformAvoimetLaskut &)> &check)
{
    // The step holds script by reference, so the script must outlive the menu run; check is
    // copied. When formOf finds no list form, the dialog is rejected so its modal loop ends
    // without running check.
    script.expect(QStringLiteral("Avoimet laskut"), [&script, check](QDialog &dialog) {
        auto *form = formOf<TformAvoimetLaskut>(script, dialog, QStringLiteral("Avoimet laskut"));
        if (!form) {
            dialog.reject();
            return dialog.result();
        }
        return check(*form);
    });
}

/** The payment dialog, filled with `date` and `amount` and answered "Kirjaa". */
void expectPayment(ModalScript &script, const QString &date, const QString &amount)
{
    // The result of pressButton becomes the step's answer to the script.
    script.expect(QStringLiteral("Merkitse maksetuksi"), [&script, date, amount](QDialog &dialog) {
        auto *form = formOf<TformSuoritus>(script, dialog, QStringLiteral("Merkitse maksetuksi"));
        if (!form) {
            dialog.reject();
            return dialog.result();
        }
        form->editPVM->setText(date);
        form->editSumma->setText(amount);
        return pressButton(dialog, QStringLiteral("Kirjaa"));
    });
}

} // namespace

// Each test starts from init with two periods of company 1: 2023 as a version 1 file and 2024 as
// the current one, with today fixed at 17.12.2026. cleanup destroys both objects afterwards.
class TestReceivableCommands : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void listsOpenInvoicesOfEveryPeriod();
    void opensAnInvoiceOfAnotherPeriod();
    void marksPaidByHandAndTakesItBack();
    void refusesToMarkPaidWhatIsSettled();
    void marksPaidFromTheListInAnOldPeriod();
    void readsABankFile();
    void refusesAFileThatIsNoNotification();
    void remindsFromTheList();

private:
    TformMain &window() { return *m_window; }
    InvoiceEditor &editor() { return m_window->editor(); }
    QString period(const QString &name) const
    {
        // The file name.db that companyFile gives for company 1, so period("2023") names 2023.db.
        return m_desktop->companyFile(1, name + QStringLiteral(".db"));
    }
    /** A query on the current period's database, through the program's own connection. */
    QStringList currentPayments();

    // Owns the test folders that the window is built on.
    std::unique_ptr<Desktop> m_desktop;
    std::unique_ptr<TformMain> m_window;
};

void TestReceivableCommands::init()
{
    m_desktop = std::make_unique<Desktop>();
    m_desktop->addCompany(alkuOy());
    // 2023 is a file from before payments were kept; 2024 is current after the start.
    QFile::remove(period("2023"));
    // 2301 keeps the default status 0. 2302 has status 1 but no payment, as a version 1 file has
    // no Suoritus table.
    writePeriodFile(period("2023"),
                    {{1, "2301", "23015", "100,00", "1.6.2023"},
                     {2, "2302", "23028", "50,00", "1.6.2023", 1, "Maksanut Oy"}},
                    1);
    // addTestInvoices opens the 2024 file rather than creating it. 2401 is 24,80 due 15.12.2026,
    // and 2402 is 80,00 due 31.12.2026.
    addTestInvoices(period("2024"), {{1, "2401", "24014", "24,80", "15.12.2026"},
                                     {2, "2402", "24027", "80,00", "31.12.2026", 0, "Bee Oy"}});
    // 10,00 € on 2401 leaves 14,80 open. Status is set on its own because addTestPayment leaves it
    // untouched.
    addTestPayment(period("2024"), 1, 1000, QStringLiteral("käsin"));
    Desktop::execute(period("2024"),
                     QStringLiteral("UPDATE Lasku SET Status = 2 WHERE LaskuID = 1"));
    m_window = std::make_unique<TformMain>(m_desktop->folders, QString());
    // An empty text means the window started; otherwise the text becomes the test's failure
    // message.
    const QByteArray failure = startWindow(*m_window);
    QVERIFY2(failure.isEmpty(), failure);
    // Startup must open 2024, which the later tests take as the current period.
    QCOMPARE(m_window->workspace().laskuFDConnection.path(), period("2024"));
    // A fixed today keeps due dates stable: 2401 is past due, while 2402 is not.
    m_window->receivables().setToday(QDate(2026, 12, 17));
}

void TestReceivableCommands::cleanup()
{
    // The window goes first, as it was built from the desktop's folders.
    m_window.reset();
    m_desktop.reset();
}

QStringList TestReceivableCommands::currentPayments()
{
    // Reads through the program's open connection, so the rows are what the program itself sees.
    return paymentsIn(window().workspace().laskuFDConnection);
}

void TestReceivableCommands::listsOpenInvoicesOfEveryPeriod()
{
    ModalScript script;
    expectList(script, [&](TformAvoimetLaskut &form) {
        // By due date: the oldest debt first; paid invoices are left out.
        same(script, numbers(form.shownRows()), QStringList{"2301", "2401", "2402"}, "by due date");
        // 100,00 + 24,80 + 80,00 = 204,80, of which 10,00 is paid, leaving 194,80 open. The
        // overdue part is 100,00 of 2301 plus 14,80 of 2401, which makes 114,80; settled 2302 is
        // not counted.
        same(script, form.labelSum->text(),
             QStringLiteral("Yhteensä 3 laskua: summa 204,80 €, maksettu 10,00 €, avoinna "
                            "194,80 €, josta erääntynyt 114,80 €"),
             "sum line");
        const QAbstractItemModel &model = *form.gridLaskut->model();
        // Row 0 is 2301, due 1.6.2023. To 1.6.2026 is 1096 days, leap day 2024 included, and 199
        // more to 17.12.2026, which makes 1295.
        same(script, model.index(0, ReceivableModel::Myohassa).data().toString(),
             QStringLiteral("1295"), "days late");
        same(script, model.index(1, ReceivableModel::Tila).data().toString(),
             QStringLiteral("osittain maksettu, erääntynyt"), "status of 2401");
        same(script, model.index(1, ReceivableModel::Avoinna).data().toString(),
             QStringLiteral("14,80"), "open of 2401");
        // Only late rows get a foreground colour: 2301 has one, and 2402, due 31.12.2026, has
        // none.
        truth(script, model.index(0, ReceivableModel::Asiakas).data(Qt::ForegroundRole).isValid(),
              "late row marked");
        truth(script, !model.index(2, ReceivableModel::Asiakas).data(Qt::ForegroundRole).isValid(),
              "row in time not marked");
        same(script, model.index(2, ReceivableModel::Tila).data().toString(),
             QStringLiteral("avoin"), "status of 2402");

        // Sorted by the amounts as numbers, not as texts ("80,00" > "100,00" as text).
        form.gridLaskut->sortByColumn(ReceivableModel::Avoinna, Qt::DescendingOrder);
        // Descending by open amount: 100,00, then 80,00, then 14,80.
        same(script, numbers(form.shownRows()), QStringList{"2301", "2402", "2401"},
             "by open amount");
        form.checkSettled->setChecked(true);
        // 2302 is marked paid in a file from before payments were kept: no payment is known.
        same(script, numbers(form.shownRows()), QStringList{"2301", "2402", "2302", "2401"},
             "with the settled ones");
        truth(script, form.labelSum->text().startsWith(QStringLiteral("Yhteensä 4 laskua")),
              "sum of four");

        // 2301 is open with no payment, so reminding and marking paid are enabled and taking back
        // is not.
        truth(script, form.selectInvoice(1, 1), "2301 listed");
        truth(script, form.buttonMuistutus->isEnabled(), "an open invoice can be reminded of");
        truth(script, form.buttonMaksettu->isEnabled(), "can be marked paid");
        truth(script, !form.buttonPeru->isEnabled(), "no payment to take back");
        return pressButton(form, QStringLiteral("Sulje"));
    });
    runMenu(window(), QStringLiteral("Lasku"), QStringLiteral("Avoimet laskut"));
    QVERIFY2(script.ok(), script.report());
    // Only read: the old period keeps its schema.
    QCOMPARE(schemaVersionOf(period("2023")), 1);
}

void TestReceivableCommands::opensAnInvoiceOfAnotherPeriod()
{
    // An edit left unsaved makes opening another period's invoice ask first.
    editor().buttonMuokkaaLaskuaClick();
    editor().setHeaderValue(0, 0, QStringLiteral("kirjoitettu"));
    const auto openFromList = [&](const QString &answer) {
        ModalScript script;
        expectList(script, [&](TformAvoimetLaskut &form) {
            if (!form.selectInvoice(1, 1))
                script.fail(QStringLiteral("2301 not listed"));
            // Double-clicks the current row as a user would. The form's result is returned without
            // pressing Sulje, as opening the invoice is expected to end the list.
            emit form.gridLaskut->doubleClicked(form.gridLaskut->currentIndex());
            return form.result();
        });
        // The unsaved question follows the list and is answered with `answer`.
        script.expectMessage(QStringLiteral("Vahvista"), unsavedQuestion, answer);
        runMenu(window(), QStringLiteral("Lasku"), QStringLiteral("Avoimet laskut"));
        QVERIFY2(script.ok(), script.report());
    };

    // "Peruuta" goes on editing in the current period.
    openFromList(QStringLiteral("Peruuta"));
    // After Peruuta the period, the edited header and the unlocked editor are all as before.
    QCOMPARE(window().workspace().laskuFDConnection.path(), period("2024"));
    QCOMPARE(editor().headerValue(0, 0), QStringLiteral("kirjoitettu"));
    QVERIFY(!editor().bLocked);

    openFromList(QStringLiteral("Hylkää"));
    // Hylkää drops the edit and switches to 2023, showing 2301 as stored. editKausi's text keeps
    // its leading space.
    QCOMPARE(window().workspace().laskuFDConnection.path(), period("2023"));
    QCOMPARE(window().invoicePage().editKausi->text(), QStringLiteral(" 2023"));
    QCOMPARE(window().workspace().kausiFDQuery.text(QStringLiteral("Kausi")),
             QStringLiteral("2023"));
    QVERIFY(editor().showsStoredLasku());
    QCOMPARE(editor().shownLasku().Laskunumero, QStringLiteral("2301"));
    QVERIFY(window().isInvoicePageShown());
}

void TestReceivableCommands::marksPaidByHandAndTakesItBack()
{
    // Startup shows 2402, the invoice that the messages below name.
    QCOMPARE(editor().shownLasku().Laskunumero, QStringLiteral("2402"));
    const QString error = QStringLiteral("Virhe");
    const QString ok = QStringLiteral("OK");
    {
        ModalScript script;
        script.expect(QStringLiteral("payment"), [&](QDialog &dialog) {
            auto *form =
                formOf<TformSuoritus>(script, dialog, QStringLiteral("Merkitse maksetuksi"));
            if (!form)
                return int(QDialog::Rejected);
            // Today and all that is open, as proposed.
            same(script, form->editPVM->text(), QStringLiteral("17.12.2026"), "day");
            same(script, form->editSumma->text(), QStringLiteral("80,00"), "amount");
            // Each pair is refused in turn, with the four Virhe messages below expected in the
            // same order: the amount isn't money, is more than the open 80,00, is not above zero,
            // and the date doesn't exist.
            const std::pair<const char *, const char *> refused[] = {{"17.12.2026", "sata"},
                                                                     {"17.12.2026", "80,01"},
                                                                     {"17.12.2026", "0"},
                                                                     {"32.12.2026", "30"}};
            for (const auto &[date, amount] : refused) {
                form->editPVM->setText(QString::fromUtf8(date));
                form->editSumma->setText(QString::fromUtf8(amount));
                // A refused input must not accept the dialog.
                if (pressButton(dialog, QStringLiteral("Kirjaa")) == QDialog::Accepted)
                    script.fail(QStringLiteral("accepted ") + QString::fromUtf8(amount));
            }
            // The input stays for the user to mend.
            same(script, form->editPVM->text(), QStringLiteral("32.12.2026"), "kept");
            // Only the date is mended, so the amount is still "30" from the last pair. That books
            // 30,00, and 80,00 − 30,00 leaves 50,00.
            form->editPVM->setText(QStringLiteral("10.12.2026"));
            return pressButton(dialog, QStringLiteral("Kirjaa"));
        });
        script.expectMessage(error, "Summa \"sata\" ei ole rahamäärä (esimerkiksi 125,50).", ok);
        script.expectMessage(error, "Summa 80,01 € on suurempi kuin laskun avoin summa 80,00 €.",
                             ok);
        script.expectMessage(error, "Summan pitää olla suurempi kuin 0,00 €.", ok);
        script.expectMessage(error,
                             "Maksupäivä \"32.12.2026\" ei ole päivämäärä (esimerkiksi "
                             "17.12.2026).",
                             ok);
        script.expectMessage(QStringLiteral("Tiedoksi"),
                             "Laskulle 2402 kirjattiin suoritus 30,00 €.\rLasku on nyt osittain "
                             "maksettu, avoinna 50,00 €.",
                             ok);
        runMenu(window(), QStringLiteral("Lasku"), QStringLiteral("Merkitse maksetuksi…"));
        QVERIFY2(script.ok(), script.report());
    }
    // The new row holds 3000 cents on LaskuID 2 at 2026-12-10, after the payment written in init.
    QCOMPARE(currentPayments(),
             (QStringList{"1:1000:käsin:2026-12-01", "2:3000:käsin:2026-12-10"}));
    QCOMPARE(window().workspace().laskuFDQuery.text(QStringLiteral("Status")).toInt(),
             int(LaskuStatus::PartlyPaid));

    // `answer` goes to the confirmation; the info message is expected only when `after` isn't
    // empty.
    const auto undo = [&](const QString &answer, const QString &after) {
        ModalScript script;
        script.expect(QStringLiteral("payments"), [&](QDialog &dialog) {
            auto *form = formOf<TformSuoritukset>(script, dialog, QStringLiteral("Peru suoritus"));
            // One row, since the take-back list holds only 2402's own payment and not 2401's.
            if (form && form->gridSuoritukset->rowCount() != 1)
                script.fail(QStringLiteral("rows %1").arg(form->gridSuoritukset->rowCount()));
            return pressButton(dialog, QStringLiteral("Peru suoritus"));
        });
        script.expectMessage(QStringLiteral("Vahvista"),
                             "Perutaanko laskun 2402 suoritus 30,00 € 10.12.2026 (käsin)?", answer);
        if (!after.isEmpty())
            script.expectMessage(QStringLiteral("Tiedoksi"), after, QStringLiteral("OK"));
        runMenu(window(), QStringLiteral("Lasku"), QStringLiteral("Peru suoritus…"));
        QVERIFY2(script.ok(), script.report());
    };
    // Cancelled, so both payments stay.
    undo(QStringLiteral("Peruuta"), {});
    QCOMPARE(currentPayments().size(), 2);
    // Taking back the 30,00 returns 2402 to open.
    undo(QStringLiteral("Peru suoritus"), "Suoritus peruttiin.\rLasku 2402 on nyt avoin.");
    QCOMPARE(currentPayments(), QStringList{"1:1000:käsin:2026-12-01"});
    QCOMPARE(window().workspace().laskuFDQuery.text(QStringLiteral("Status")).toInt(),
             int(LaskuStatus::Open));

    // With no payments left there is nothing to take back.
    ModalScript script;
    script.expectMessage(QStringLiteral("Tiedoksi"),
                         QStringLiteral("Laskulle 2402 ei ole kirjattu suorituksia."),
                         QStringLiteral("OK"));
    runMenu(window(), QStringLiteral("Lasku"), QStringLiteral("Peru suoritus…"));
    QVERIFY2(script.ok(), script.report());
}

// Both refusals come as an info message, without the payment dialog.
void TestReceivableCommands::refusesToMarkPaidWhatIsSettled()
{
    Connection &current = window().workspace().laskuFDConnection;
    const auto refused = [&](const QString &text) {
        ModalScript script;
        script.expectMessage(QStringLiteral("Tiedoksi"), text, QStringLiteral("OK"));
        runMenu(window(), QStringLiteral("Lasku"), QStringLiteral("Merkitse maksetuksi…"));
        QVERIFY2(script.ok(), script.report());
    };
    // With Status 3, the command answers that 2402 is credited.
    current.execute(QStringLiteral("UPDATE Lasku SET Status = 3 WHERE LaskuID = 2"));
    refused(QStringLiteral("Lasku 2402 on hyvitetty: sille ei kirjata suorituksia."));
    current.execute(QStringLiteral("UPDATE Lasku SET Status = 1 WHERE LaskuID = 2"));
    // 8000 cents is the whole 80,00 of 2402, so no open amount is left even with Status 1.
    current.execute(QStringLiteral("INSERT INTO Suoritus (LaskuID, PVM, Summa, Arkistointitunnus) "
                                   "VALUES (2, '2026-12-02', 8000, 'X1')"));
    refused(QStringLiteral("Laskulla 2402 ei ole avointa summaa: se on jo maksettu."));
    // The refusals wrote nothing: the two rows are init's payment and this insert.
    QCOMPARE(currentPayments().size(), 2);
}

void TestReceivableCommands::marksPaidFromTheListInAnOldPeriod()
{
    ModalScript script;
    // The list stays open while the payment dialog, its message, the take-back list and its two
    // messages run inside it, in the order expected below.
    expectList(script, [&](TformAvoimetLaskut &form) {
        form.selectInvoice(1, 1);
        // Opens the payment dialog, which expectPayment answers with 16.12.2026 and the full
        // 100,00.
        form.buttonMaksettu->click();
        // Paid in full, it leaves the list; the list stays open.
        same(script, numbers(form.shownRows()), QStringList{"2401", "2402"}, "after");
        // Shown again with the settled ones, its payment is taken back from the list.
        form.checkSettled->setChecked(true);
        truth(script, form.selectInvoice(1, 1), "2301 listed as paid");
        pressButton(form, QStringLiteral("Peru suoritus…"));
        form.checkSettled->setChecked(false);
        same(script, numbers(form.shownRows()), QStringList{"2301", "2401", "2402"}, "undone");
        return pressButton(form, QStringLiteral("Sulje"));
    });
    expectPayment(script, QStringLiteral("16.12.2026"), QStringLiteral("100,00"));
    script.expectMessage(QStringLiteral("Tiedoksi"),
                         "Laskulle 2301 kirjattiin suoritus 100,00 €.\rLasku on nyt maksettu.",
                         QStringLiteral("OK"));
    // Pressed without checking which form it is.
    script.expect(QStringLiteral("payments"), [](QDialog &dialog) {
        return pressButton(dialog, QStringLiteral("Peru suoritus"));
    });
    script.expectMessage(QStringLiteral("Vahvista"),
                         "Perutaanko laskun 2301 suoritus 100,00 € 16.12.2026 (käsin)?",
                         QStringLiteral("Peru suoritus"));
    script.expectMessage(QStringLiteral("Tiedoksi"),
                         "Suoritus peruttiin.\rLasku 2301 on nyt avoin.", QStringLiteral("OK"));
    runMenu(window(), QStringLiteral("Lasku"), QStringLiteral("Avoimet laskut"));
    QVERIFY2(script.ok(), script.report());
    // Written, the old period got its payments table; the current period stays current.
    QCOMPARE(schemaVersionOf(period("2023")), currentSchemaVersion(DatabaseKind::Period));
    // Empty though written, because the one payment was taken back and 2301 is open again.
    QCOMPARE(paymentsOf(period("2023")), QStringList{});
    QCOMPARE(statusOf(period("2023"), 1), qint64(LaskuStatus::Open));
    QCOMPARE(window().workspace().laskuFDConnection.path(), period("2024"));
}

/** The file dialog of "Lue tiliote (camt.054)", answered with `file`. */
void expectStatementFile(ModalScript &script, const QString &file)
{
    // Only Qt's own file dialog with this exact title passes, since the option DontUseNativeDialog
    // must be set.
    script.expect(QStringLiteral("file dialog"), [&script, file](QDialog &dialog) {
        auto *files = qobject_cast<QFileDialog *>(&dialog);
        if (!files || files->windowTitle() != QStringLiteral("Lue tiliote (camt.054)") ||
            !files->testOption(QFileDialog::DontUseNativeDialog)) {
            script.fail(describe(dialog));
            dialog.reject();
            return dialog.result();
        }
        // Selecting the file and accepting stand for the user's choice.
        files->selectFile(file);
        dialog.accept();
        return dialog.result();
    });
}

/** The summary before booking: it holds `lines`; answered `press`; "Kirjaa" shown or not. */
void expectSummary(ModalScript &script, const QStringList &lines, bool canBook,
                   const QString &press)
{
    // Each expected line must appear as a whole line of the summary; other lines may be present
    // too. Kirjaa's visibility is taken relative to the form.
    script.expect(QStringLiteral("summary"), [=, &script](QDialog &dialog) {
        auto *form = formOf<TformTiliote>(script, dialog, QStringLiteral("Lue tiliote"));
        if (form) {
            const QStringList shown = form->memoSummary->toPlainText().split(u'\n');
            for (const QString &line : lines)
                if (!shown.contains(line))
                    script.fail(
                        QStringLiteral("no line \"%1\" in\n%2").arg(line, shown.join(u'\n')));
            if (form->buttonKirjaa->isVisibleTo(form) != canBook)
                script.fail(QStringLiteral("Kirjaa shown: %1").arg(!canBook));
        }
        // The button is pressed even after a failure, so the run still goes on.
        return pressButton(dialog, press);
    });
}

void TestReceivableCommands::readsABankFile()
{
    // 14,80 pays the rest of 2401, and 100,00 pays all of 2301 in 2023. Reference 99990 matches no
    // invoice, the 80,00 entry is a debit, and 3,00 carries free text only.
    const QString file = writeFile(m_desktop->path(QStringLiteral("tiliote.xml")),
                                   camtFile("02", {{"14.80", "A1", "24014"},
                                                   {"100.00", "A2", "23015"},
                                                   {"5.00", "A3", "99990"},
                                                   {"80.00", "A4", "24027", true},
                                                   {"3.00", "A5", ""}}));
    const QString menu = QStringLiteral("Lue tiliote (camt.054)…");
    // Only two of the five entries are booked. Dates show as 16.12.2026, the booking day camtFile
    // writes.
    const QStringList summary{"Kirjataan 2 suoritusta laskuille:",
                              "  100,00 €  16.12.2026  lasku 2301 (kausi 2023)",
                              "  14,80 €  16.12.2026  lasku 2401 (kausi 2024)",
                              "Viitteet, joille ei löydy avointa laskua (1):",
                              "  5,00 €  16.12.2026  viite 99990",
                              "Suoritukset ilman viitettä (1):",
                              "  80,00 €  16.12.2026  veloitus"};
    {
        // Cancelled at the summary: nothing is written anywhere.
        ModalScript script;
        expectStatementFile(script, file);
        expectSummary(script, summary, true, QStringLiteral("Peruuta"));
        runMenu(window(), QStringLiteral("Lasku"), menu);
        QVERIFY2(script.ok(), script.report());
    }
    // Still only init's payment, and 2023 is still at version 1.
    QCOMPARE(currentPayments().size(), 1);
    QCOMPARE(schemaVersionOf(period("2023")), 1);
    {
        ModalScript script;
        expectStatementFile(script, file);
        expectSummary(script, summary, true, QStringLiteral("Kirjaa"));
        script.expectMessage(QStringLiteral("Tiedoksi"),
                             QStringLiteral("Tiliotteelta kirjattiin 2 suoritusta."),
                             QStringLiteral("OK"));
        runMenu(window(), QStringLiteral("Lasku"), menu);
        QVERIFY2(script.ok(), script.report());
    }
    // 10,00 by hand plus 14,80 from A1 cover the 24,80 of 2401, which the Paid status checks.
    QCOMPARE(currentPayments(), (QStringList{"1:1000:käsin:2026-12-01", "1:1480:A1:2026-12-16"}));
    QCOMPARE(window().workspace().laskuFDQuery.valueAt(1, QStringLiteral("Status")).toInt(),
             int(LaskuStatus::Paid));
    // 2023 now has a Suoritus table holding 10000 cents from A2, and 2301 is Paid.
    QCOMPARE(paymentsOf(period("2023")), QStringList{"1:10000:A2:2026-12-16"});
    QCOMPARE(statusOf(period("2023"), 1), qint64(LaskuStatus::Paid));

    // The same file again books nothing, and says why.
    ModalScript script;
    expectStatementFile(script, file);
    // A1 and A2 are already stored, so nothing is bookable and Kirjaa stays hidden.
    expectSummary(script,
                  {"Tiliotteella ei ole kirjattavia suorituksia.",
                   "Jo kirjattu aiemmin, ei kirjata uudelleen (2):",
                   "  14,80 €  16.12.2026  arkistointitunnus A1"},
                  false, QStringLiteral("Sulje"));
    runMenu(window(), QStringLiteral("Lasku"), menu);
    QVERIFY2(script.ok(), script.report());
    // Still two rows, so nothing new was written.
    QCOMPARE(currentPayments().size(), 2);
}

void TestReceivableCommands::refusesAFileThatIsNoNotification()
{
    // The PDF has no reason line to check. The camt.053 file must be told apart by its message
    // type.
    const struct
    {
        const char *name;
        QByteArray bytes;
        QString why;
    } files[] = {
        {"tiliote.pdf", "%PDF-1.4", {}},
        {"tiliote053.xml",
         R"(<?xml version="1.0"?><Document xmlns="urn:iso:std:iso:20022:tech:xsd:camt.053.001.02">)"
         R"(<BkToCstmrStmt/></Document>)",
         QStringLiteral("Tiedosto on ISO 20022 -sanoma camt.053.001.02 eikä "
                        "camt.054-maksuaineisto.")},
    };
    for (const auto &f : files) {
        const QString name = QString::fromLatin1(f.name);
        const QString path = writeFile(m_desktop->path(name), f.bytes);
        ModalScript script;
        expectStatementFile(script, path);
        // The refusal must have three lines: the file name, the reason when one is given, and that
        // nothing was booked.
        script.expect(QStringLiteral("refusal"), [&script, name, why = f.why](QDialog &dialog) {
            auto *box = qobject_cast<QMessageBox *>(&dialog);
            const QStringList lines = box ? box->text().split(u'\n') : QStringList();
            if (!box || box->windowTitle() != QStringLiteral("Virhe") || lines.size() != 3 ||
                lines[0] != QStringLiteral("Tiedosto \"%1\" ei kelpaa tiliotteeksi "
                                           "(camt.054).")
                                .arg(name) ||
                (!why.isEmpty() && lines[1] != why) ||
                lines[2] != QStringLiteral("Mitään ei kirjattu."))
                script.fail(describe(dialog));
            return pressButton(dialog, QStringLiteral("OK"));
        });
        runMenu(window(), QStringLiteral("Lasku"), QStringLiteral("Lue tiliote (camt.054)…"));
        QVERIFY2(script.ok(), script.report());
    }
    // Neither file wrote a payment or upgraded 2023.
    QCOMPARE(currentPayments().size(), 1);
    QCOMPARE(schemaVersionOf(period("2023")), 1);
}

void TestReceivableCommands::remindsFromTheList()
{
    // The reminder is expected with the machine's date, not the 17.12.2026 set in init.
    const QString today = QDate::currentDate().toString(QStringLiteral("d.M.yyyy"));
    ModalScript script;
    expectList(script, [&](TformAvoimetLaskut &form) {
        truth(script, form.selectInvoice(1, 1), "2301 listed");
        pressButton(form, QStringLiteral("Maksumuistutus…"));
        // The list shows the reminder at once.
        const QList<Receivable> rows = form.shownRows();
        // Found by number, so the check doesn't depend on the row's position.
        const auto row = std::find_if(rows.cbegin(), rows.cend(), [](const Receivable &r) {
            return r.laskunumero == QStringLiteral("2301");
        });
        same(script,
             form.gridLaskut->model()
                 ->index(int(row - rows.cbegin()), ReceivableModel::Tila)
                 .data()
                 .toString(),
             QStringLiteral("avoin, erääntynyt, muistutettu %1").arg(today), "reminded");
        return pressButton(form, QStringLiteral("Sulje"));
    });
    script.expect(QStringLiteral("way"), [&script](QDialog &dialog) {
        if (dialog.windowTitle() != QStringLiteral("Maksumuistutus"))
            script.fail(describe(dialog));
        // Tallenna PDF picks the PDF way of reminding.
        return pressButton(dialog, QStringLiteral("Tallenna PDF"));
    });
    // Peruuta leaves the output folder unopened.
    script.expectMessage(QStringLiteral("Vahvista"),
                         QStringLiteral("Valmis!\rAvataanko tulostuskansio?"),
                         QStringLiteral("Peruuta"));
    runMenu(window(), QStringLiteral("Lasku"), QStringLiteral("Avoimet laskut"));
    QVERIFY2(script.ok(), script.report());
    // The PDF lands in the company's PDF folder, named after the invoice number.
    QVERIFY(QFileInfo::exists(window().workspace().companyPdfFolder +
                              QStringLiteral("2301-muistutus.pdf")));
}

// Creates the application and runs each private slot, with init and cleanup around each one. The
// moc include is needed because Q_OBJECT sits in this .cpp.
QTEST_MAIN(TestReceivableCommands)
#include "test_receivablecommands.moc"
