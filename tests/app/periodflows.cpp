/*
 * Shared steps for the period tests: the expected text of the delete warning, a desktop company
 * built with chosen periods and invoice counts, and checks that read a started main window.
 * addAlku prepares the files before any window starts; periodNames and verifyCurrent then read the
 * window's period data set, its invoice connection and the invoice page's period field.
 */
#include "periodflows.h"

#include "app/tformmain.h"
#include "invoice/invoicepage.h"
#include "support/modalscript.h"

#include <QLineEdit>
#include <QtTest>

namespace kvartix::test {

QString periodDeleteWarning()
{
    // The lines are separated by "\r", and the text has to match the message box exactly,
    // character for character.
    return QStringLiteral(
        "Laskutuskauden poisto:\r- Poista kausi vain jos olet juuri määritellyt\r  UUDEN kauden ja "
        "jonka nimen annoit väärin.\r- ET VOI POISTAA KAUTTA JOKA ON JO KÄYTÖSSSÄ!");
}

Desktop::Company addAlku(Desktop &desktop, const QList<std::pair<QString, int>> &periods)
{
    Desktop::Company company;
    company.customers = 2;
    company.products = 1;
    // Every period is named on the company before addCompany writes it. Invoices are added in a
    // second pass, only after that write, and a count of zero or less leaves the period without
    // invoices.
    for (const auto &[name, invoices] : periods)
        company.periods << name;
    desktop.addCompany(company);
    for (const auto &[name, invoices] : periods)
        if (invoices > 0)
            desktop.addInvoices(company, name, invoices);
    return company;
}

QStringList periodNames(TformMain &window)
{
    const DataSet &periods = window.workspace().kausiFDQuery;
    QStringList names;
    // Rows are read from 1 through recordCount() inclusive, so an empty data set gives an empty
    // list.
    for (int row = 1; row <= periods.recordCount(); ++row)
        names << periods.valueAt(row, QStringLiteral("Kausi")).toString();
    return names;
}

void verifyCurrent(TformMain &window, const Desktop &desktop, const QString &period, int invoices)
{
    Workspace &ws = window.workspace();
    QCOMPARE(ws.kausiFDQuery.text(QStringLiteral("Kausi")), period);
    QCOMPARE(ws.laskuFDConnection.path(), desktop.companyFile(1, period + QStringLiteral(".db")));
    QVERIFY(ws.laskuFDQuery.isOpen());
    QCOMPARE(ws.laskuFDQuery.recordCount(), invoices);
    // The field shows the name after one leading space, so period "2024" must read " 2024".
    QCOMPARE(window.invoicePage().editKausi->text(), QLatin1Char(' ') + period);
}

void expectDeleteStart(ModalScript &script)
{
    script.expectMessage(QStringLiteral("Tiedoksi"), periodDeleteWarning(),
                         QStringLiteral("Jatka"));
    script.expectPassword(QStringLiteral("salasana"));
}

} // namespace kvartix::test
