#include "fixture.h"

#include "storage/connection.h"
#include "storage/schema.h"

#include <QFile>

namespace kvartix::test {

Desktop::Desktop()
{
    folders.sharedDocuments = m_dir.filePath(QStringLiteral("shared"));
    folders.roaming = m_dir.filePath(QStringLiteral("roaming"));
    folders.userDocuments = m_dir.filePath(QStringLiteral("documents"));
    folders.publicDocuments = m_dir.filePath(QStringLiteral("public"));
    for (const QString &folder : {folders.sharedDocuments, folders.roaming,
                                  folders.userDocuments, folders.publicDocuments})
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
                           "'Joensuu', '', '', 14, 'Pankki', 'BIC', 'FI3512345678901234', "
                           "'1234567-8', '', '', '', '', '')"),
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

void Desktop::addInvoices(const Company &c, const QString &period, int count)
{
    Connection invoices(Locking::Normal);
    invoices.open(dataFolder() + QString::number(c.id) + QLatin1Char('/') + period +
                  QStringLiteral(".db"));
    for (int i = 1; i <= count; ++i)
        invoices.execute(
            QStringLiteral("insert into Lasku (LaskuID, YritysID, AsiakasID, LaskuNimiA, YTunnus, "
                           "LaskuPVM, Laskunumero, Viitenumero, Maksuehto, Eräpäivä, LähetePVM, "
                           "LäheteNRO, Pankki, Tilinumero, Vero, Veroton, Verollinen, "
                           "Viivakoodi) values (:id, :y, '1', :name, '', '1.12.2026', :nro, '', "
                           "14, '15.12.2026', '1.12.2026', :nro, 'Pankki', 'FI', '4,80', "
                           "'20,00', '24,80', '')"),
            {{QStringLiteral("id"), i},
             {QStringLiteral("y"), c.id},
             {QStringLiteral("name"), QStringLiteral("Asiakas %1").arg(i)},
             {QStringLiteral("nro"), 18000 + i}});
}

} // namespace kvartix::test
