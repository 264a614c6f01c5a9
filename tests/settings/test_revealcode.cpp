/*
 * Tests the reveal code: which codes are accepted, how readRevealCode and writeRevealCode keep
 * only a hash in the per-user password file, and how the password program's --reveal option reads
 * a new code twice from standard input. Each test gets a fresh temporary folder and a Workspace
 * whose data folder lies inside it. The file tests call loadStartupSettings before touching the
 * password file, and the program test points HOME and XDG_CONFIG_HOME into the temporary folder so
 * the program writes its file there.
 */
#include "settings/accesspassword.h"
#include "settings/revealcode.h"
#include "settings/settingsfiles.h"
#include "storage/error.h"
#include "storage/workspace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace kvartix;

namespace {

const QString accessPassword = QStringLiteral("salasana"); // the documented default
// With no readable code in the file, readRevealCode returns a hash that matches this text.
const QString documentedRevealCode = QStringLiteral("Paljasta24");

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// True only when, apart from the current-user bits, exactly the owner's read and write bits are
// set.
bool isOwnerOnly(const QString &path)
{
    return (QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser)) ==
           (QFile::ReadOwner | QFile::WriteOwner);
}

} // namespace

/** The reveal code: its rules, its hash in the password file, and kvartix-passwd --reveal. */
class TestRevealCode : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void revealCodeRules_data();
    void revealCodeRules();
    void revealCodeIsStoredAsHash();
    void passwdRevealOption_data();
    void passwdRevealOption();

private:
    QString roaming() const { return m_dir->filePath(QStringLiteral("roaming")); }
    QString passwordFile() const
    {
        return perUserFolderIn(roaming()) + QStringLiteral("/setup.ini");
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Workspace> m_ws;
};

// ApplicationDataFolder ends with '/', and the data folder is created beforehand.
void TestRevealCode::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("data"))));
    m_ws = std::make_unique<Workspace>();
    m_ws->ApplicationDataFolder = m_dir->filePath(QStringLiteral("data")) + QLatin1Char('/');
}

// Ten characters is the shortest accepted code; letters outside ASCII count as letters, while
// blanks, hyphens and stars are refused even at ten characters.
void TestRevealCode::revealCodeRules_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("acceptable");

    QTest::newRow("ten letters and digits") << "Paljasta24" << true;
    QTest::newRow("Finnish letters") << "Näytäsalasana1" << true;
    QTest::newRow("nine characters") << "Paljasta2" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("the preset answer") << "**********" << false;
    QTest::newRow("a blank") << "Paljasta 24" << false;
    QTest::newRow("a hyphen") << "Paljasta-24" << false;
}

// An empty problem text means accepted; a refusal must not repeat the code it refused.
void TestRevealCode::revealCodeRules()
{
    QFETCH(QString, code);
    QFETCH(bool, acceptable);

    const QString problem = revealCodeProblem(code);
    QCOMPARE(problem.isEmpty(), acceptable);
    if (!acceptable && !code.isEmpty())
        QVERIFY(!problem.contains(code));
}

// Each round removes the file, and the remove must succeed even when nothing was written, so
// loadStartupSettings creates it; a code stored in plain text is ignored, and matching is
// case-sensitive.
void TestRevealCode::revealCodeIsStoredAsHash()
{
    // The documented default, while the file holds no readable code.
    for (const QByteArray &content :
         {QByteArray(), QByteArray("[ACCESS]\nREVEAL=Paljasta24\n"), QByteArray("[ACCESS]\n")}) {
        loadStartupSettings(*m_ws, roaming());
        if (!content.isEmpty())
            writeBytes(passwordFile(), content);
        const SecretHash code = readRevealCode(passwordFile());
        QVERIFY2(code.matches(documentedRevealCode), content.constData());
        QVERIFY(!code.matches(QStringLiteral("paljasta24")));
        QVERIFY(!code.matches(QStringLiteral("******")));
        QVERIFY(QFile::remove(passwordFile()));
    }

    // The access password and the reveal code share the file; writing the code must keep the
    // access password and narrow the file to its owner.
    loadStartupSettings(*m_ws, roaming()); // the password file with the e-mail password
    writeAccessPassword(passwordFile(), QStringLiteral("Vanha Salasana"));
    writeRevealCode(passwordFile(), QStringLiteral("Uusi2Avain24"));
    const SecretHash stored = readRevealCode(passwordFile());
    QVERIFY(stored.matches(QStringLiteral("Uusi2Avain24")));
    QVERIFY(!stored.matches(documentedRevealCode));
    QVERIFY(!fileBytes(passwordFile()).contains("Uusi2Avain24"));
    QVERIFY(isOwnerOnly(passwordFile()));
    // The rest of the file is kept.
    QVERIFY(readAccessPassword(passwordFile()).matches(QStringLiteral("Vanha Salasana")));
    // A second workspace loads the same folder from scratch.
    Workspace next;
    next.ApplicationDataFolder = m_ws->ApplicationDataFolder;
    loadStartupSettings(next, roaming());
    QCOMPARE(next.settings.emailPassword, placeholderPassword());

    const QByteArray before = fileBytes(passwordFile());
    // "lyhyt" is five characters, below the ten required, so the write throws and changes nothing.
    QVERIFY_THROWS_EXCEPTION(Error, writeRevealCode(passwordFile(), QStringLiteral("lyhyt")));
    QCOMPARE(fileBytes(passwordFile()), before);
}

void TestRevealCode::passwdRevealOption_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    // A null QString means the run must leave no settings file at all.
    QTest::addColumn<QString>("newCode"); // null: nothing may be written

    QTest::newRow("changed") << QByteArray("Uusi2Avain24\nUusi2Avain24\n") << 0 << "avain vaihdettu"
                             << "Uusi2Avain24";
    QTest::newRow("mismatch") << QByteArray("Uusi2Avain24\nUusi2Avain25\n") << 1
                              << "Avaimet eivät täsmää" << QString();
    QTest::newRow("too short") << QByteArray("Avain1\nAvain1\n") << 1 << "vähintään 10 merkkiä"
                               << QString();
    QTest::newRow("blank inside") << QByteArray("Uusi Avain24\nUusi Avain24\n") << 1
                                  << "vain kirjaimia ja numeroita" << QString();
    QTest::newRow("asked once only")
        << QByteArray("Uusi2Avain24\n") << 1 << "Avainta ei annettu kahdesti" << QString();
}

// The program must be found through KVARTIX_BIN_DIR; each row sends its input, closes standard
// input so the program sees the end of it, and checks exit code, message and file.
void TestRevealCode::passwdRevealOption()
{
    QFETCH(QByteArray, input);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QFETCH(QString, newCode);

    const QString binDir = qEnvironmentVariable("KVARTIX_BIN_DIR");
    QVERIFY2(!binDir.isEmpty(), "KVARTIX_BIN_DIR is not set");
    const QString program = QDir(binDir).filePath(QStringLiteral("kvartix-passwd"));
    QVERIFY2(QFileInfo(program).isExecutable(), qPrintable(program));

    const QString config = m_dir->filePath(QStringLiteral("config"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), m_dir->path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, {QStringLiteral("--reveal")});
    QVERIFY(process.waitForStarted());
    process.write(input);
    process.closeWriteChannel();
    // Waits at most 60000 ms, one minute.
    QVERIFY(process.waitForFinished(60000));

    const QString output =
        QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), exitCode);
    QVERIFY2(output.contains(message), qPrintable(output));
    // Every code typed in the rows that could be accepted or echoed ends in "Avain24", so this
    // finds a printed code.
    QVERIFY2(!output.contains(QStringLiteral("Avain24")), "the code was printed");
    const QString file = config + QStringLiteral("/Varnholt/Kvartix/setup.ini");
    if (newCode.isNull()) {
        QVERIFY(!QFile::exists(file));
        return;
    }
    QVERIFY(isOwnerOnly(file));
    QVERIFY(readRevealCode(file).matches(newCode));
    // The access password is another secret: still the default.
    QVERIFY(!fileBytes(file).contains("HASH="));
    QVERIFY(readAccessPassword(file).matches(accessPassword));
}

QTEST_GUILESS_MAIN(TestRevealCode)
#include "test_revealcode.moc"
