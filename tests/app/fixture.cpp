#include "fixture.h"

#include "app/tformmain.h"
#include "billing/referencenumber.h"
#include "companies/tformyritys.h"
#include "invoice/invoicepage.h"
#include "mail/sendprogress.h"
#include "storage/connection.h"
#include "storage/schema.h"
#include "storage/transaction.h"
#include "support/modalscript.h"
#include "ui/tformselect.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QTableWidget>
#include <QtTest>

namespace kvartix::test {

namespace {
TformSelect *pickList(ModalScript &script, QDialog &dialog, const QString &caption)
{
    auto *pick = qobject_cast<TformSelect *>(&dialog);
    if (!pick)
        script.fail(QStringLiteral("expected the pick list, got ") + describe(dialog));
    else if (pick->windowTitle() != caption)
        script.fail(QStringLiteral("caption \"%1\" != \"%2\"").arg(pick->windowTitle(), caption));
    return pick;
}
} // namespace

void expectPick(ModalScript &script, const QString &caption, const QString &name)
{
    script.expect(QStringLiteral("pick \"%1\"").arg(name),
                  [&script, caption, name](QDialog &dialog) {
                      TformSelect *pick = pickList(script, dialog, caption);
                      if (pick) {
                          for (int row = 0; row < pick->rowCount(); ++row) {
                              if (pick->cellText(row, 0) == name) {
                                  pick->setCurrentCell(row, 0);
                                  return pressButton(dialog, QStringLiteral("Valitse"));
                              }
                          }
                          script.fail(QStringLiteral("no row \"%1\"").arg(name));
                      }
                      dialog.reject();
                      return dialog.result();
                  });
}

void expectPickCancelled(ModalScript &script, const QString &caption)
{
    script.expect(QStringLiteral("pick list, cancelled"), [&script, caption](QDialog &dialog) {
        pickList(script, dialog, caption);
        dialog.reject();
        return dialog.result();
    });
}

void expectMailSending(ModalScript &script)
{
    script.expect(QStringLiteral("sending"), [&script](QDialog &dialog) {
        auto *progress = qobject_cast<SendProgressDialog *>(&dialog);
        if (!progress) {
            script.fail(describe(dialog));
            return int(QDialog::Rejected);
        }
        if (!QTest::qWaitFor([progress] { return progress->hasEnded(); }, 60000))
            script.fail(QStringLiteral("the send did not end"));
        return dialog.result();
    });
}

SystemFolders Desktop::foldersIn(const QString &root)
{
    const QDir dir(root);
    SystemFolders folders;
    folders.sharedDocuments = dir.filePath(QStringLiteral("shared"));
    folders.roaming = dir.filePath(QStringLiteral("roaming"));
    folders.userDocuments = dir.filePath(QStringLiteral("documents"));
    folders.publicDocuments = dir.filePath(QStringLiteral("public"));
    return folders;
}

Desktop::Desktop()
{
    folders = foldersIn(m_dir.path());
    for (const QString &folder :
         {folders.sharedDocuments, folders.roaming, folders.userDocuments, folders.publicDocuments})
        QDir().mkpath(folder);
}

QString Desktop::dataFolder() const
{
    return folders.sharedDocuments + QStringLiteral("/Varnholt Works/Quillbase/");
}

void Desktop::addCompany(const Company &c)
{
    QDir().mkpath(dataFolder());
    {
        Connection main(Locking::Normal);
        createMainDatabase(main, dataFolder() + QStringLiteral("main.db"));
        main.open(dataFolder() + QStringLiteral("main.db"));
        main.execute(
            QStringLiteral("insert into Yritys values (:id, :kanta, :nimi, '', 'Tie 1', '80100', "
                           "'Joensuu', '', '', 14, 'Pankki', 'OKOYFIHH', 'FI2112345600000785', "
                           "'1234567-1', '', '', '', '', '')"),
            {{QStringLiteral("id"), c.id},
             {QStringLiteral("kanta"), c.tietokanta},
             {QStringLiteral("nimi"), c.nimiA}});
    }
    const QString folder = dataFolder() + QString::number(c.id);
    QDir().mkpath(folder);
    Connection company(Locking::Normal);
    createYritysDatabase(company, folder + QLatin1Char('/') + c.tietokanta + QStringLiteral(".db"));
    int kausiId = 0;
    for (const QString &period : c.periods) {
        company.execute(QStringLiteral("insert into Laskutuskausi values (:k, :y, :n)"),
                        {{QStringLiteral("k"), ++kausiId},
                         {QStringLiteral("y"), c.id},
                         {QStringLiteral("n"), period}});
        Connection invoices(Locking::Normal);
        createKausiDatabase(invoices, folder + QLatin1Char('/') + period + QStringLiteral(".db"));
    }
    for (int i = 1; i <= c.customers; ++i)
        company.execute(
            QStringLiteral("insert into Asiakas (AsiakasID, YritysID, LaskuNimiA, YTunnus) "
                           "values (:a, :y, :n, '')"),
            {{QStringLiteral("a"), i},
             {QStringLiteral("y"), c.id},
             {QStringLiteral("n"), QStringLiteral("Asiakas %1").arg(i)}});
    for (int i = 1; i <= c.products; ++i)
        company.execute(QStringLiteral("insert into Tuote values (:t, :y, '', :n, 'kpl', '10,00')"),
                        {{QStringLiteral("t"), i},
                         {QStringLiteral("y"), c.id},
                         {QStringLiteral("n"), QStringLiteral("Tuote %1").arg(i)}});
    if (!c.interest.isEmpty()) {
        QFile settings(folder + QStringLiteral("/setup.ini"));
        settings.open(QIODevice::WriteOnly);
        settings.write("[SETUP]\nVKORKO=" + c.interest.toUtf8() + "\n");
    }
}

void Desktop::addInvoices(const Company &c, const QString &period, int count, int rowsEach)
{
    Connection invoices(Locking::Normal);
    invoices.open(dataFolder() + QString::number(c.id) + QLatin1Char('/') + period +
                  QStringLiteral(".db"));
    QString rows;
    for (int row = 1; row <= rowsEach; ++row)
        rows += QStringLiteral("%1»K1»Tuote»2»kpl»10,00»24»4,80»20,00½").arg(row);
    rows += QStringLiteral("»»»»»»»»½");
    // One transaction: a period of many thousands of invoices is written in a moment.
    Transaction transaction(invoices);
    invoices.executeEach(
        QStringLiteral("insert into Lasku (LaskuID, YritysID, AsiakasID, LaskuNimiA, YTunnus, "
                       "LaskuPVM, Laskunumero, Viitenumero, Maksuehto, Eräpäivä, LähetePVM, "
                       "LäheteNRO, Pankki, Tilinumero, Vero, Veroton, Verollinen, "
                       "Viivakoodi, Data) values (:id, :y, '1', :name, '', '1.12.2026', :nro, "
                       ":ref, 14, '15.12.2026', '1.12.2026', :nro, 'Pankki', "
                       "'FI3512345678901234', '4,80', '20,00', '24,80', '', :rows)"),
        count, [&](int run) {
            const int i = run + 1;
            return Bindings{
                {QStringLiteral("id"), i},
                {QStringLiteral("y"), c.id},
                {QStringLiteral("name"), QStringLiteral("Asiakas %1").arg(i)},
                {QStringLiteral("nro"), 18000 + i},
                {QStringLiteral("ref"), calcViitenumero(QString::number(18000 + i)).reference},
                {QStringLiteral("rows"), rows}};
        });
    transaction.commit();
}

QString Desktop::companyFolder(int id) const
{
    return dataFolder() + QString::number(id);
}

QString Desktop::companyFile(int id, const QString &name) const
{
    return companyFolder(id) + QLatin1Char('/') + name;
}

QStringList Desktop::companyFiles(int id) const
{
    return QDir(companyFolder(id))
        .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

void Desktop::execute(const QString &databaseFile, const QString &sql)
{
    Connection connection(Locking::Normal);
    connection.open(databaseFile);
    connection.execute(sql);
}

QStringList Desktop::dataFolderEntries() const
{
    QStringList entries =
        QDir(dataFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    entries.removeAll(QStringLiteral("main.db-journal"));
    return entries;
}

QString Desktop::companySettings(int id) const
{
    QFile file(companyFile(id, QStringLiteral("setup.ini")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

Desktop::Company alkuOy()
{
    Desktop::Company c;
    c.periods = {QStringLiteral("2023"), QStringLiteral("2024")};
    c.customers = 1;
    c.products = 1;
    c.interest = QStringLiteral("8");
    return c;
}

Desktop::Company toinenOy()
{
    Desktop::Company c;
    c.id = 2;
    c.tietokanta = QStringLiteral("toinen");
    c.nimiA = QStringLiteral("Toinen Oy");
    c.periods = {QStringLiteral("2022"), QStringLiteral("2025")};
    c.customers = 2;
    c.products = 1;
    c.interest = QStringLiteral("11");
    return c;
}

Desktop::Company kolmasOy()
{
    Desktop::Company c;
    c.id = 3;
    c.tietokanta = QStringLiteral("kolmas");
    c.nimiA = QStringLiteral("Kolmas Oy");
    c.periods = {QStringLiteral("2024")};
    c.customers = 1;
    c.products = 1;
    return c;
}

void typeOwnIdentifiers(TformYritys &form)
{
    form.yritysVLE->item(11, 1)->setText(ownIban);
    form.yritysVLE->item(12, 1)->setText(ownYTunnus);
}

int saveSampleCompany(QDialog &dialog)
{
    if (auto *form = qobject_cast<TformYritys *>(&dialog))
        typeOwnIdentifiers(*form);
    return pressButton(dialog, QStringLiteral("Talleta tietokantaan"));
}

QByteArray startWindow(TformMain &window, const QString &picked)
{
    ModalScript script;
    if (!picked.isEmpty())
        expectPick(script, QStringLiteral("Valitse laskuttava yritys"), picked);
    window.StartTimer();
    return script.report();
}

void runMenu(TformMain &window, const QString &menu, const QString &item)
{
    QAction *action = window.menuAction(menu, item);
    QVERIFY2(action, qPrintable(menu + QStringLiteral(" / ") + item));
    action->trigger();
}

QString companyCaption(const QString &nimiA)
{
    return QStringLiteral("   Laskutus - ") + nimiA;
}

QVariant storedCompany(TformMain &window, qlonglong yritysId, const QString &column)
{
    const QueryResult result = window.workspace().mainFDConnection.query(
        QStringLiteral("SELECT * FROM Yritys WHERE YritysID = :id"),
        {{QStringLiteral("id"), yritysId}});
    return result.rows.isEmpty() ? QVariant() : result.rows[0][result.columns.indexOf(column)];
}

int storedCompanyCount(TformMain &window)
{
    return window.workspace()
        .mainFDConnection.query(QStringLiteral("SELECT count(*) FROM Yritys"))
        .rows[0][0]
        .toInt();
}

void verifyActive(TformMain &window, const Desktop &desktop, const Desktop::Company &company,
                  const QString &period, const QString &interest)
{
    Workspace &ws = window.workspace();
    QCOMPARE(ws.activeYritysID(), qlonglong(company.id));
    QCOMPARE(window.windowTitle(), companyCaption(company.nimiA));
    QCOMPARE(ws.yritysFDConnection.path(),
             desktop.companyFile(company.id, company.tietokanta + QStringLiteral(".db")));
    QVERIFY(ws.asiakasFDQuery.isOpen());
    QCOMPARE(ws.asiakasFDQuery.recordCount(), company.customers);
    QCOMPARE(ws.laskuFDConnection.path(),
             desktop.companyFile(company.id, period + QStringLiteral(".db")));
    QVERIFY(ws.laskuFDQuery.isOpen());
    QCOMPARE(window.invoicePage().editKausi->text(), QLatin1Char(' ') + period);
    QCOMPARE(ws.settings.laskuKorko, interest);
    QCOMPARE(ws.companyPdfFolder, desktop.folders.userDocuments + QStringLiteral("/Kvartix/") +
                                      company.nimiA + QLatin1Char('/'));
}

void verifyNoPeriodOpen(TformMain &window)
{
    QVERIFY(!window.workspace().laskuFDConnection.isConnected());
    QVERIFY(!window.workspace().laskuFDQuery.isOpen());
    const QString field = window.invoicePage().editKausi->text();
    QVERIFY2(field.contains(QStringLiteral("kausi")) && !field.contains(QStringLiteral("20")),
             qPrintable(field));
    QVERIFY(window.invoicePage().vleLasku->item(0, 1)->text().isEmpty());
}

void insertRow(const QString &databaseFile, const QString &table, const QVariantHash &values)
{
    QStringList columns;
    QStringList parameters;
    Bindings bindings;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const QString parameter = QStringLiteral("p%1").arg(bindings.size());
        columns << it.key();
        parameters << QLatin1Char(':') + parameter;
        bindings.append({parameter, it.value()});
    }
    Connection connection(Locking::Normal);
    connection.open(databaseFile);
    connection.execute(
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(table, columns.join(QLatin1Char(',')), parameters.join(QLatin1Char(','))),
        bindings);
}

QList<QVariantHash> tableRows(const QString &databaseFile, const QString &table)
{
    Connection connection(Locking::Normal);
    connection.open(databaseFile);
    const QueryResult result =
        connection.query(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(table));
    QList<QVariantHash> rows;
    for (const QVariantList &values : result.rows) {
        QVariantHash row;
        for (int column = 0; column < result.columns.size(); ++column)
            row.insert(result.columns.at(column), values.at(column));
        rows << row;
    }
    return rows;
}

QStringList customerAddressColumns()
{
    return {QStringLiteral("LaskuNimiA"),       QStringLiteral("LaskuNimiB"),
            QStringLiteral("LaskuOsoite"),      QStringLiteral("LaskuPostiNRO"),
            QStringLiteral("LaskuPostiTMP"),    QStringLiteral("LaskuPuhelin"),
            QStringLiteral("LaskuSähköposti"),  QStringLiteral("ToimitusNimiA"),
            QStringLiteral("ToimitusNimiB"),    QStringLiteral("ToimitusOsoite"),
            QStringLiteral("ToimitusPostiNRO"), QStringLiteral("ToimitusPostiTMP"),
            QStringLiteral("ToimitusPuhelin"),  QStringLiteral("ToimitusSähköposti")};
}

QVariantHash fullCustomer(int asiakasId, const QString &tag)
{
    QVariantHash row{{QStringLiteral("AsiakasID"), asiakasId},
                     {QStringLiteral("YritysID"), 1},
                     // A valid one: an edit saves only a Y-tunnus that passes its check.
                     {QStringLiteral("YTunnus"), QStringLiteral("1234567-1")},
                     {QStringLiteral("Data"), QStringLiteral("muistiinpano")}};
    for (const QString &column : customerAddressColumns())
        row.insert(column, tag + QLatin1Char(' ') + column);
    return row;
}

AlkuOffice::AlkuOffice(const QList<QVariantHash> &customers, const QList<QVariantHash> &products)
{
    desktop.addCompany(alkuOy());
    for (const QVariantHash &customer : customers)
        insertRow(companyDatabase(), QStringLiteral("Asiakas"), customer);
    for (const QVariantHash &product : products)
        insertRow(companyDatabase(), QStringLiteral("Tuote"), product);
    window = std::make_unique<TformMain>(desktop.folders, QString());
    startFailure = startWindow(*window);
}

AlkuOffice::~AlkuOffice() = default;

QString AlkuOffice::companyDatabase() const
{
    return desktop.companyFile(alkuOy().id, alkuOy().tietokanta + QStringLiteral(".db"));
}

QList<QVariantHash> AlkuOffice::rows(const QString &table) const
{
    return tableRows(companyDatabase(), table);
}

} // namespace kvartix::test
