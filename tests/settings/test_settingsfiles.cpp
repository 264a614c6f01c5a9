/*
 * Checks how the settings are loaded and saved against real files in a fresh temporary folder.
 * These are the shared settings file under ApplicationDataFolder, one file per company, and the
 * owner-only password file in the per-user folder inside "roaming". init() gives each test a new
 * QTemporaryDir and a Workspace. Most tests call loadStartupSettings first, then change Settings
 * and save, comparing file bytes exactly. runPasswd starts the password program as a child process
 * with HOME and XDG_CONFIG_HOME pointed at the temporary folder. File-size limits in a child stand
 * in for a full disk, and every failed write must leave the earlier bytes in place.
 */
#include "settings/accesspassword.h"
#include "settings/cryptingini.h"
#include "settings/inifile.h"
#include "settings/revealcode.h"
#include "settings/scrambler.h"
#include "settings/settingsfiles.h"
#include "storage/error.h"
#include "storage/workspace.h"
#include "support/filesizelimit.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace kvartix;

namespace {

// QVERIFY and QCOMPARE inside a void helper record the failure and return from the helper only, so
// the calling test goes on.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ReadUser and WriteUser are masked out first, and the rest must be exactly ReadOwner and
// WriteOwner. A mode of 0644 adds ReadGroup and ReadOther and fails, as does any execute bit.
bool isOwnerOnly(const QString &path)
{
    return (QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser)) ==
           (QFile::ReadOwner | QFile::WriteOwner);
}

/** What kvartix-passwd printed and how it ended. */
struct PasswdRun
{
    // A crash status and -1 are the defaults, so a run that never filled these in reads as a
    // failure.
    QProcess::ExitStatus status = QProcess::CrashExit;
    int exitCode = -1;
    QString output;
};

/**
 * Runs kvartix-passwd with `input` on its standard input and the config folder `config`;
 * `modifier` runs in the child before the program starts.
 */
PasswdRun runPasswd(const QString &home, const QString &config, const QByteArray &input,
                    const std::function<void()> &modifier = {})
{
    // The binary is looked up in the folder named by the environment variable.
    const QString program =
        QDir(qEnvironmentVariable("KVARTIX_BIN_DIR")).filePath(QStringLiteral("kvartix-passwd"));
    // A missing binary is returned as a crash with an explanation, so the test fails with that
    // text instead of hanging on a process that never started.
    if (!QFileInfo(program).isExecutable())
        return {QProcess::CrashExit, -1, program + QStringLiteral(" is missing (KVARTIX_BIN_DIR)")};
    // Pointing HOME and XDG_CONFIG_HOME at the temporary folder keeps the child from touching the
    // real user's files.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    QProcess process;
    process.setProcessEnvironment(env);
    // The modifier runs in the child after fork and before exec, which is where setrlimit must be
    // called so that it limits only the child.
    if (modifier)
        process.setChildProcessModifier(modifier);
    process.start(program, {});
    process.waitForStarted();
    // The input is written in full, then the write channel is closed, so the program sees end of
    // input after the last line. An empty input gives end of input at once.
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(60000);
    // Standard output and error are joined, so a message can be found whichever stream it went to.
    return {process.exitStatus(), process.exitCode(),
            QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError())};
}

QString storedPassword(const QString &passwordFile)
{
    // The password file is read the same way the program reads it, through the program key. The
    // "?" default marks a missing key.
    TCryptingIni ini(passwordFile);
    ini.UseInternalVersion(programScrambleKey());
    return ini.ReadString(QStringLiteral("HELP"), QStringLiteral("STRING"), QStringLiteral("?"));
}

} // namespace

/** The three settings files as the program reads and writes them, and the access password. */
class TestSettingsFiles : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void defaultsWithoutFiles();
    void sharedSettingsAreRead_data();
    void sharedSettingsAreRead();
    void storedPasswordIsRead_data();
    void storedPasswordIsRead();
    void malformedPasswordIsMended_data();
    void malformedPasswordIsMended();
    void loosePasswordFileIsNarrowed();
    void passwordLinkOrFolderIsNotNarrowed_data();
    void passwordLinkOrFolderIsNotNarrowed();

    void emailSettingsRoundTrip();
    void emptyBccKeepsTheStoredOne();
    void unstorablePasswordWritesNothing();
    void printerIsWritten();
    void interestRatePerCompany();
    void eInvoicingPerCompany();
    void failingWriteIsReported();
    void fullDiskKeepsEveryFile_data();
    void fullDiskKeepsEveryFile();

    void accessPasswordDefault();
    void accessPasswordChange();
    void passwdCommand_data();
    void passwdCommand();
    void damagedPasswordFileGivesNoDefault_data();
    void damagedPasswordFileGivesNoDefault();
    void passwdCommandOnAFullDisk();
    void passwdCommandRefusesAFolder();

private:
    // The folder "roaming" stands for the user's roaming folder. init doesn't create it, so tests
    // can see whether loading makes the per-user folder.
    QString roaming() const { return m_dir->filePath(QStringLiteral("roaming")); }
    QString sharedFile() const { return m_ws->sharedSettingsPath(); }
    QString passwordFile() const
    {
        return perUserFolderIn(roaming()) + QStringLiteral("/setup.ini");
    }
    // Only tests that write the password file before loading need this. loadStartupSettings
    // otherwise makes the folder itself.
    void makePerUserFolder() { QVERIFY(QDir().mkpath(perUserFolderIn(roaming()))); }

    // These are held by pointer so init can replace them before each test. Replacing m_dir removes
    // the previous temporary folder.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Workspace> m_ws;
};

// Qt runs init before every test function, so each test starts with empty folders.
void TestSettingsFiles::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("data"))));
    m_ws = std::make_unique<Workspace>();
    // The data folder is given with a trailing separator, and sharedSettingsPath and
    // companySettingsPath build on it.
    m_ws->ApplicationDataFolder = m_dir->filePath(QStringLiteral("data")) + QLatin1Char('/');
}

void TestSettingsFiles::defaultsWithoutFiles()
{
    loadStartupSettings(*m_ws, roaming());

    QCOMPARE(m_ws->perUserFolder, roaming() + QStringLiteral("/Varnholt/Kvartix"));
    QVERIFY(QFileInfo(m_ws->perUserFolder).isDir());
    QCOMPARE(m_ws->passwordFilePath(), passwordFile());
    const Settings &s = m_ws->settings;
    QCOMPARE(s.mailType, quint8(0));
    QCOMPARE(s.mailSecurity, quint8(0));
    QCOMPARE(s.emailHost, QStringLiteral("smtp.gmail.com"));
    QCOMPARE(s.emailPort, quint16(587));
    QCOMPARE(s.emailAddress, defaultEmailAddress());
    QVERIFY(s.emailAddress.endsWith(QStringLiteral("@gmail.com")));
    QCOMPARE(s.emailBcc, QString());
    // The placeholder password must be exactly six digits.
    QVERIFY(
        QRegularExpression(QStringLiteral("^[0-9]{6}$")).match(placeholderPassword()).hasMatch());
    QCOMPARE(s.emailPassword, placeholderPassword());

    // The shared file waits for the first save; the password file is made now, for its owner.
    QVERIFY(!QFile::exists(sharedFile()));
    QVERIFY(QFile::exists(passwordFile()));
    QVERIFY(isOwnerOnly(passwordFile()));
    QCOMPARE(storedPassword(passwordFile()), placeholderPassword());
    // The file must hold the placeholder scrambled, not as plain text.
    QVERIFY(!fileBytes(passwordFile()).contains(placeholderPassword().toLatin1()));
}

// Lower-case names and blanks around "=" are accepted. Values that are not numbers or are out of
// range fall back to the defaults: 65536 is past 16 bits, 257 is past 8 bits, and -1 is negative.
// In-range codes the program doesn't know, such as 2 and 5, are kept. An empty HOST stays empty
// and isn't replaced by the default.
void TestSettingsFiles::sharedSettingsAreRead_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("security");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("bcc");

    const QString host = QStringLiteral("smtp.gmail.com");
    const QString address = defaultEmailAddress();
    QTest::newRow("everything set")
        << QByteArray("[MAILTYPE]\nTYPE=1\n[EMAIL]\nSECURITY=1\nHOST=posti.example.fi\n"
                      "PORT=465\nADDRESS=matti@example.fi\nBCC=kopio@example.fi\n")
        << 1 << 1 << "posti.example.fi" << 465 << "matti@example.fi"
        << "kopio@example.fi";
    QTest::newRow("written by hand in lower case")
        << QByteArray("[mailtype]\ntype = 1\n[email]\nport = 25\n") << 1 << 0 << host << 25
        << address << "";
    // "58x7" doesn't parse as 58; the port falls back to 587.
    QTest::newRow("numbers that aren't numbers")
        << QByteArray("[MAILTYPE]\nTYPE=yksi\n[EMAIL]\nSECURITY=\nPORT=58x7\n") << 0 << 0 << host
        << 587 << address << "";
    QTest::newRow("port beyond 16 bits")
        << QByteArray("[EMAIL]\nPORT=65536\n") << 0 << 0 << host << 587 << address << "";
    QTest::newRow("negative port")
        << QByteArray("[EMAIL]\nPORT=-1\n") << 0 << 0 << host << 587 << address << "";
    QTest::newRow("largest port") << QByteArray("[EMAIL]\nPORT=65535\n") << 0 << 0 << host << 65535
                                  << address << "";
    QTest::newRow("type beyond 8 bits")
        << QByteArray("[MAILTYPE]\nTYPE=257\n") << 0 << 0 << host << 587 << address << "";
    QTest::newRow("unknown type kept") << QByteArray("[MAILTYPE]\nTYPE=2\n[EMAIL]\nSECURITY=5\n")
                                       << 2 << 5 << host << 587 << address << "";
    QTest::newRow("empty host is a host")
        << QByteArray("[EMAIL]\nHOST=\n") << 0 << 0 << "" << 587 << address << "";
}

void TestSettingsFiles::sharedSettingsAreRead()
{
    QFETCH(QByteArray, content);

    writeBytes(sharedFile(), content);
    loadStartupSettings(*m_ws, roaming());
    const Settings &s = m_ws->settings;
    QTEST(int(s.mailType), "type");
    QTEST(int(s.mailSecurity), "security");
    QTEST(s.emailHost, "host");
    QTEST(int(s.emailPort), "port");
    QTEST(s.emailAddress, "address");
    QTEST(s.emailBcc, "bcc");
    QCOMPARE(fileBytes(sharedFile()), content); // reading writes nothing
}

void TestSettingsFiles::storedPasswordIsRead_data()
{
    QTest::addColumn<QString>("password"); // null: no HELP/STRING in the file
    QTest::addColumn<QString>("expected");

    QTest::newRow("a password") << QStringLiteral("Sähköposti-salasana 1")
                                << QStringLiteral("Sähköposti-salasana 1");
    // An empty stored password reads back empty, not as a default. QCOMPARE treats empty and null
    // QString as equal.
    QTest::newRow("empty stays empty") << QStringLiteral("") << QString();
    // With the file present but the key gone, the result is "********", not the generated
    // placeholder that a missing file produces.
    QTest::newRow("key removed") << QString() << QStringLiteral("********");
}

void TestSettingsFiles::storedPasswordIsRead()
{
    QFETCH(QString, password);
    QFETCH(QString, expected);

    makePerUserFolder();
    IniFile plain(passwordFile());
    // The ACCESS entry is written first, so the file exists even in the row where HELP/STRING is
    // left out.
    plain.WriteString(QStringLiteral("ACCESS"), QStringLiteral("HASH"), QStringLiteral("x"));
    if (!password.isNull()) {
        TCryptingIni ini(passwordFile());
        ini.UseInternalVersion(programScrambleKey());
        ini.WriteString(QStringLiteral("HELP"), QStringLiteral("STRING"), password);
    }
    const QByteArray before = fileBytes(passwordFile());

    loadStartupSettings(*m_ws, roaming());
    QCOMPARE(m_ws->settings.emailPassword, expected);
    QCOMPARE(fileBytes(passwordFile()), before); // a readable file is left as it was
}

// The rows cover plain text, a short group, non-hex digits and an odd number of groups. Loading
// must treat each as malformed.
void TestSettingsFiles::malformedPasswordIsMended_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::newRow("plain text") << QByteArray("abc");
    QTest::newRow("short group") << QByteArray("$0");
    QTest::newRow("not hexadecimal") << QByteArray("$GG$00");
    QTest::newRow("half a triplet") << QByteArray("$41$00$4");
}

void TestSettingsFiles::malformedPasswordIsMended()
{
    QFETCH(QByteArray, stored);

    makePerUserFolder();
    // The comment line, the blank line and the ACCESS section have to survive byte for byte. Only
    // the STRING value is replaced, by the scrambled placeholder, as the expected bytes below
    // spell out.
    writeBytes(passwordFile(), "; oma\n[HELP]\nSTRING=" + stored + "\n\n[ACCESS]\nHASH=h\n");
    loadStartupSettings(*m_ws, roaming());

    QCOMPARE(m_ws->settings.emailPassword, placeholderPassword());
    QCOMPARE(storedPassword(passwordFile()), placeholderPassword());
    QString scrambled;
    InternalEncrypt(placeholderPassword(), programScrambleKey(), scrambled);
    QCOMPARE(fileBytes(passwordFile()),
             "; oma\n[HELP]\nSTRING=" + scrambled.toLatin1() + "\n\n[ACCESS]\nHASH=h\n");
    QVERIFY(isOwnerOnly(passwordFile()));
}

void TestSettingsFiles::loosePasswordFileIsNarrowed()
{
    makePerUserFolder();
    TCryptingIni ini(passwordFile());
    ini.UseInternalVersion(programScrambleKey());
    ini.WriteString(QStringLiteral("HELP"), QStringLiteral("STRING"), QStringLiteral("pw"));
    // The file is widened to 0644 after writing, and loading has to narrow it back to owner-only.
    QVERIFY(QFile::setPermissions(passwordFile(), QFile::ReadOwner | QFile::WriteOwner |
                                                      QFile::ReadGroup | QFile::ReadOther));
    loadStartupSettings(*m_ws, roaming());
    QCOMPARE(m_ws->settings.emailPassword, QStringLiteral("pw"));
    QVERIFY(isOwnerOnly(passwordFile()));
}

void TestSettingsFiles::passwordLinkOrFolderIsNotNarrowed_data()
{
    QTest::addColumn<bool>("folder");
    QTest::newRow("link to a file readable by others") << false;
    QTest::newRow("folder") << true;
}

// Narrowing only applies to a regular file at that path. Through a link, the target's mode must
// stay as it is. A folder there must keep its mode too.
void TestSettingsFiles::passwordLinkOrFolderIsNotNarrowed()
{
    QFETCH(bool, folder);

    makePerUserFolder();
    const QString elsewhere = m_dir->filePath(QStringLiteral("elsewhere"));
    if (folder) {
        QVERIFY(QDir().mkdir(passwordFile()));
    } else {
        writeBytes(elsewhere, "[HELP]\nSTRING=\n");
        QVERIFY(QFile::link(elsewhere, passwordFile()));
    }
    // For the link case the mode checked is that of the target, since that is the file a change
    // would reach.
    const QString shared = folder ? passwordFile() : elsewhere;
    const QFile::Permissions before = QFile::permissions(shared);
    // This guards the premise: if the umask gave no ReadOther bit, the test would prove nothing.
    QVERIFY(before & QFile::ReadOther);

    loadStartupSettings(*m_ws, roaming());
    QCOMPARE(QFile::permissions(shared), before);
}

// Saving writes the mail settings to the shared file, with a blank line between the sections. The
// password goes only to the password file, scrambled.
void TestSettingsFiles::emailSettingsRoundTrip()
{
    loadStartupSettings(*m_ws, roaming());
    Settings &s = m_ws->settings;
    s.mailType = 1;
    s.mailSecurity = 1;
    s.emailHost = QStringLiteral("posti.example.fi");
    s.emailPort = 465;
    s.emailAddress = QStringLiteral("matti@example.fi");
    s.emailBcc = QStringLiteral("kopio@example.fi");
    s.emailPassword = QStringLiteral("äö salainen");
    saveEmailSettings(*m_ws);

    QCOMPARE(fileBytes(sharedFile()),
             QByteArray("[MAILTYPE]\nTYPE=1\n\n[EMAIL]\nSECURITY=1\nHOST=posti.example.fi\n"
                        "PORT=465\nADDRESS=matti@example.fi\nBCC=kopio@example.fi\n"));
    QVERIFY(isOwnerOnly(passwordFile()));
    QVERIFY(!fileBytes(passwordFile()).contains("salainen"));

    // A fresh Workspace reads the files back, so the comparisons below show what was stored, not
    // what stayed in memory.
    Workspace next;
    next.ApplicationDataFolder = m_ws->ApplicationDataFolder;
    loadStartupSettings(next, roaming());
    QCOMPARE(next.settings.mailType, s.mailType);
    QCOMPARE(next.settings.mailSecurity, s.mailSecurity);
    QCOMPARE(next.settings.emailHost, s.emailHost);
    QCOMPARE(next.settings.emailPort, s.emailPort);
    QCOMPARE(next.settings.emailAddress, s.emailAddress);
    QCOMPARE(next.settings.emailBcc, s.emailBcc);
    QCOMPARE(next.settings.emailPassword, s.emailPassword);
}

// An empty BCC at save time leaves the stored BCC in place. The unrelated PRINTER section must
// also survive the rewrite.
void TestSettingsFiles::emptyBccKeepsTheStoredOne()
{
    writeBytes(sharedFile(), "[EMAIL]\nHOST=h\nBCC=vanha@example.fi\n[PRINTER]\nNAME=P\n");
    loadStartupSettings(*m_ws, roaming());
    m_ws->settings.emailBcc.clear();
    saveEmailSettings(*m_ws);
    QVERIFY(fileBytes(sharedFile()).contains("\nBCC=vanha@example.fi\n"));
    QVERIFY(fileBytes(sharedFile()).contains("[PRINTER]\nNAME=P\n"));

    Workspace next;
    next.ApplicationDataFolder = m_ws->ApplicationDataFolder;
    loadStartupSettings(next, roaming());
    QCOMPARE(next.settings.emailBcc, QStringLiteral("vanha@example.fi"));
}

// A password with a euro sign can't be scrambled. The whole save must fail before any file is
// written: the shared file isn't created and the password file keeps its bytes. The message must
// not show the password.
void TestSettingsFiles::unstorablePasswordWritesNothing()
{
    loadStartupSettings(*m_ws, roaming());
    const QByteArray passwordBefore = fileBytes(passwordFile());
    m_ws->settings.emailHost = QStringLiteral("uusi.example.fi");
    m_ws->settings.emailPassword = QStringLiteral("hinta10€");
    try {
        saveEmailSettings(*m_ws);
        QFAIL("a password with a euro sign was saved");
    } catch (const Error &error) {
        QVERIFY(!error.message().contains(QStringLiteral("hinta")));
    }
    QVERIFY(!QFile::exists(sharedFile()));
    QCOMPARE(fileBytes(passwordFile()), passwordBefore);

    m_ws->settings.emailPassword = QStringLiteral("hinta");
    // A host with line breaks and a section header would add a HELP/STRING entry to the shared
    // file. The save must refuse it and still write nothing.
    m_ws->settings.emailHost = QStringLiteral("a\n[HELP]\nSTRING=");
    QVERIFY_THROWS_EXCEPTION(Error, saveEmailSettings(*m_ws));
    QVERIFY(!QFile::exists(sharedFile()));
}

void TestSettingsFiles::printerIsWritten()
{
    writeBytes(sharedFile(), "[EMAIL]\nHOST=h\n");
    m_ws->settings.strPrinter = QStringLiteral("Toimiston tulostin");
    savePrinter(*m_ws);
    // The printer goes into a new PRINTER section, appended after a blank line, and the existing
    // EMAIL section is kept as it was.
    QCOMPARE(fileBytes(sharedFile()),
             QByteArray("[EMAIL]\nHOST=h\n\n[PRINTER]\nNAME=Toimiston tulostin\n"));
}

void TestSettingsFiles::interestRatePerCompany()
{
    // A company with no settings file gets the default rate "10".
    readInterestRate(*m_ws, 1);
    QCOMPARE(m_ws->settings.laskuKorko, QStringLiteral("10"));

    saveInterestRate(*m_ws, 1, QStringLiteral("8"));
    QCOMPARE(m_ws->settings.laskuKorko, QStringLiteral("8"));
    QCOMPARE(fileBytes(m_ws->companySettingsPath(1)), QByteArray("[SETUP]\nVKORKO=8\n"));

    // Reading company 2 replaces laskuKorko with the default, so the value doesn't carry over from
    // company 1.
    readInterestRate(*m_ws, 2);
    QCOMPARE(m_ws->settings.laskuKorko, QStringLiteral("10"));
    readInterestRate(*m_ws, 1);
    QCOMPARE(m_ws->settings.laskuKorko, QStringLiteral("8"));
}

void TestSettingsFiles::eInvoicingPerCompany()
{
    // With no file, both e-invoicing fields come back empty.
    QCOMPARE(readCompanyEInvoicing(*m_ws, 1).address, QString());
    saveInterestRate(*m_ws, 1, QStringLiteral("8"));
    saveCompanyEInvoicing(*m_ws, 1, {QStringLiteral("003712345671"), QStringLiteral("OKOYFIHH")});
    // The two keys are added to the existing SETUP section after VKORKO, not in a new section.
    QCOMPARE(fileBytes(m_ws->companySettingsPath(1)),
             QByteArray("[SETUP]\nVKORKO=8\nVERKKOLASKUOSOITE=003712345671\nVALITTAJA=OKOYFIHH\n"));
    const CompanyEInvoicing read = readCompanyEInvoicing(*m_ws, 1);
    QCOMPARE(read.address, QStringLiteral("003712345671"));
    QCOMPARE(read.operatorCode, QStringLiteral("OKOYFIHH"));
    QCOMPARE(readCompanyEInvoicing(*m_ws, 2).operatorCode, QString());

    // A value that can't be stored leaves both keys as they were.
    QVERIFY_THROWS_EXCEPTION(
        Error, saveCompanyEInvoicing(*m_ws, 1, {QStringLiteral("0037"), QStringLiteral("a\nb")}));
    QCOMPARE(readCompanyEInvoicing(*m_ws, 1).address, QStringLiteral("003712345671"));
}

void TestSettingsFiles::failingWriteIsReported()
{
    // The data folder points at a path that doesn't exist, so the write has to fail. The message
    // must name the file in native form and contain the Finnish failure text.
    m_ws->ApplicationDataFolder = m_dir->filePath(QStringLiteral("missing")) + QLatin1Char('/');
    m_ws->settings.strPrinter = QStringLiteral("P");
    try {
        savePrinter(*m_ws);
        QFAIL("a write into a missing folder succeeded");
    } catch (const Error &error) {
        QVERIFY(error.message().contains(QDir::toNativeSeparators(sharedFile())));
        QVERIFY(error.message().contains(QStringLiteral("ei voitu kirjoittaa")));
    }
}

void TestSettingsFiles::fullDiskKeepsEveryFile_data()
{
    QTest::addColumn<QString>("write");
    QTest::newRow("interest rate") << "interest rate";
    QTest::newRow("printer") << "printer";
    QTest::newRow("e-mail settings") << "e-mail settings";
    QTest::newRow("access password") << "access password";
    QTest::newRow("reveal code") << "reveal code";
}

// Each branch first writes the old content, then prepares a save with longer content. The child's
// file-size limit is one byte below the old size, so the new content can't be written. For the
// interest rate the old file is "[SETUP]\nVKORKO=8\n", 17 bytes, so the limit is 16.
void TestSettingsFiles::fullDiskKeepsEveryFile()
{
    QFETCH(QString, write);

    makePerUserFolder();
    QString file;
    std::function<void()> save;
    if (write == QLatin1String("interest rate")) {
        saveInterestRate(*m_ws, 1, QStringLiteral("8"));
        file = m_ws->companySettingsPath(1);
        save = [&] { saveInterestRate(*m_ws, 1, QStringLiteral("11,5")); };
    } else if (write == QLatin1String("printer") || write == QLatin1String("e-mail settings")) {
        writeBytes(sharedFile(), "[EMAIL]\nHOST=h\n[PRINTER]\nNAME=P\n");
        file = sharedFile();
        // loadStartupSettings isn't called in this test, so the per-user folder is set by hand.
        m_ws->perUserFolder = perUserFolderIn(roaming());
        m_ws->settings.strPrinter = QStringLiteral("Toimiston tulostin");
        m_ws->settings.emailHost = QStringLiteral("posti.example.fi");
        save = write == QLatin1String("printer") ? std::function([&] { savePrinter(*m_ws); })
                                                 : std::function([&] { saveEmailSettings(*m_ws); });
    } else {
        const bool access = write == QLatin1String("access password");
        file = passwordFile();
        // set is writeAccessPassword or writeRevealCode. Both take the file and the new text, and
        // both write into the password file.
        const auto set = access ? writeAccessPassword : writeRevealCode;
        set(file, QStringLiteral("vanhaSalasana1"));
        // Here the lambda captures by value, since file and set are locals of this block and save
        // runs after the block ends.
        save = [=] { set(file, QStringLiteral("uusiSalasana22")); };
    }
    const QByteArray before = fileBytes(file);

    // The lambda returns the error message, or an empty string when the save went through. The
    // checks below look for the path and "sallittu koko" in that text.
    const test::ChildOutcome outcome = test::runWithFileSizeLimit(before.size() - 1, [&] {
        try {
            save();
        } catch (const Error &error) {
            return error.message();
        }
        return QString();
    });
    QVERIFY(outcome.exited);
    QVERIFY2(outcome.text.contains(QDir::toNativeSeparators(file)), qPrintable(outcome.text));
    QVERIFY2(outcome.text.contains(QStringLiteral("sallittu koko")), qPrintable(outcome.text));
    // The failed save must leave the old bytes, and the folder must hold only setup.ini, with no
    // temporary file left behind.
    QCOMPARE(fileBytes(file), before);
    QCOMPARE(QFileInfo(file).dir().entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("setup.ini")});
}

void TestSettingsFiles::accessPasswordDefault()
{
    // Without a file, the default access password is accepted only exactly: a trailing blank, a
    // change in case or an empty string is refused.
    const SecretHash missing = readAccessPassword(passwordFile());
    QVERIFY(missing.isValid());
    QVERIFY(missing.matches(QStringLiteral("salasana")));
    QVERIFY(!missing.matches(QStringLiteral("salasana ")));
    QVERIFY(!missing.matches(QStringLiteral("Salasana")));
    QVERIFY(!missing.matches(QString()));

    // A file without the key, or with a hash that can't be read, keeps the default.
    makePerUserFolder();
    for (const QByteArray &content :
         {QByteArray("[HELP]\nSTRING=\n"), QByteArray("[ACCESS]\nHASH=salasana\n"),
          QByteArray("[ACCESS]\nHASH=\n")}) {
        writeBytes(passwordFile(), content);
        QVERIFY2(readAccessPassword(passwordFile()).matches(QStringLiteral("salasana")),
                 content.constData());
    }
}

void TestSettingsFiles::accessPasswordChange()
{
    loadStartupSettings(*m_ws, roaming()); // the password file with the e-mail password
    // Only the ACCESS entry changes. The file stays owner-only and holds no plain text, and the
    // scrambled mail password written at load stays readable.
    writeAccessPassword(passwordFile(), QStringLiteral("Uusi Salasana"));

    const SecretHash stored = readAccessPassword(passwordFile());
    QVERIFY(stored.matches(QStringLiteral("Uusi Salasana")));
    QVERIFY(!stored.matches(QStringLiteral("salasana")));
    QVERIFY(!fileBytes(passwordFile()).contains("Uusi Salasana"));
    QVERIFY(isOwnerOnly(passwordFile()));
    QCOMPARE(storedPassword(passwordFile()), placeholderPassword()); // the rest is kept

    // An empty access password is refused, and the one stored earlier still matches.
    QVERIFY_THROWS_EXCEPTION(Error, writeAccessPassword(passwordFile(), QString()));
    QVERIFY(readAccessPassword(passwordFile()).matches(QStringLiteral("Uusi Salasana")));
}

// The rows show that CRLF line ends are stripped, a trailing blank is kept and a missing final
// line end is accepted. A mismatch, an empty password, a single line or no input exits with 1 and
// creates no file.
void TestSettingsFiles::passwdCommand_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("newPassword"); // null: the file must not be made

    QTest::newRow("changed") << QByteArray("Kissa 2024\nKissa 2024\n") << 0 << "Salasana vaihdettu"
                             << "Kissa 2024";
    QTest::newRow("windows line endings")
        << QByteArray("äiti1\r\näiti1\r\n") << 0 << "Salasana vaihdettu" << QStringLiteral("äiti1");
    QTest::newRow("trailing blank kept")
        << QByteArray("kissa \nkissa \n") << 0 << "Salasana vaihdettu"
        << "kissa ";
    QTest::newRow("no final line ending") << QByteArray("kissa\nkissa") << 0 << "Salasana vaihdettu"
                                          << "kissa";
    QTest::newRow("mismatch") << QByteArray("kissa1\nkissa2\n") << 1 << "Salasanat eivät täsmää"
                              << QString();
    QTest::newRow("empty") << QByteArray("\n\n") << 1 << "Salasana ei voi olla tyhjä" << QString();
    QTest::newRow("asked once only")
        << QByteArray("kissa1\n") << 1 << "Salasanaa ei annettu" << QString();
    QTest::newRow("nothing") << QByteArray() << 1 << "Salasanaa ei annettu" << QString();
}

void TestSettingsFiles::passwdCommand()
{
    QFETCH(QByteArray, input);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QFETCH(QString, newPassword);

    const QString config = m_dir->filePath(QStringLiteral("config"));
    // HOME is the temporary folder itself, and the config folder is inside it.
    const PasswdRun run = runPasswd(m_dir->path(), config, input);
    const QString &output = run.output;
    QVERIFY2(run.status == QProcess::NormalExit, qPrintable(run.output));
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(output.contains(message), qPrintable(output));
    const QString file = config + QStringLiteral("/Varnholt/Kvartix/setup.ini");
    if (newPassword.isNull()) {
        QVERIFY(!QFile::exists(file));
        return;
    }
    // The trimmed password is searched for, so the trailing-blank row is also checked for being
    // printed.
    QVERIFY2(!output.contains(newPassword.trimmed()), "the password was printed");
    QVERIFY(isOwnerOnly(file));
    const SecretHash stored = readAccessPassword(file);
    QVERIFY(stored.matches(newPassword));
    QVERIFY(!stored.matches(newPassword.trimmed() + QStringLiteral("x")));
    // In the trailing-blank row, the trimmed password must not match, which shows that the blank
    // was stored as part of the password.
    if (newPassword != newPassword.trimmed())
        QVERIFY(!stored.matches(newPassword.trimmed()));
}

// The rows cover a file that is empty, only blanks, or only NUL bytes, plus a folder and a
// dangling link at the file's path.
void TestSettingsFiles::damagedPasswordFileGivesNoDefault_data()
{
    QTest::addColumn<QByteArray>("content"); // "<folder>", "<dangling link>" or the bytes
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("blank lines") << QByteArray("\n \r\n\t\n");
    QTest::newRow("nul bytes") << QByteArray(64, '\0');
    QTest::newRow("folder") << QByteArray("<folder>");
    QTest::newRow("dangling link") << QByteArray("<dangling link>");
}

void TestSettingsFiles::damagedPasswordFileGivesNoDefault()
{
    QFETCH(QByteArray, content);

    makePerUserFolder();
    const QString file = passwordFile();
    if (content == "<folder>")
        QVERIFY(QDir().mkdir(file));
    else if (content == "<dangling link>")
        QVERIFY(QFile::link(m_dir->filePath(QStringLiteral("gone")), file));
    else
        writeBytes(file, content);

    // passwordFileDamage gives a message that names the file in native form and points to the
    // password command. It is empty when the file is fine.
    const QString damage = passwordFileDamage(file);
    QVERIFY2(damage.contains(QDir::toNativeSeparators(file)), qPrintable(damage));
    QVERIFY2(damage.contains(QStringLiteral("komennolla kvartix-passwd")), qPrintable(damage));
    // A damaged file must not fall back to the default access password or the default reveal code.
    QVERIFY(!readAccessPassword(file).matches(QStringLiteral("salasana")));
    QVERIFY(!readRevealCode(file).matches(QStringLiteral("Paljasta24")));

    // Start-up must not mend the file into one that brings the default back next time.
    loadStartupSettings(*m_ws, roaming());
    QVERIFY(!passwordFileDamage(file).isEmpty());
    QVERIFY(!readAccessPassword(file).matches(QStringLiteral("salasana")));

    // The folder and link cases stop here. Writing a new password is checked only for damaged
    // regular files.
    if (content.startsWith('<'))
        return;
    // What the message tells the user to do.
    writeAccessPassword(file, QStringLiteral("uusi"));
    // After the new password is written, the file no longer counts as damaged.
    QCOMPARE(passwordFileDamage(file), QString());
    QVERIFY(readAccessPassword(file).matches(QStringLiteral("uusi")));
}

// The password program run under a size limit must exit with 2, name the file, report the size
// limit and say the password was not changed. The old file and password stay.
void TestSettingsFiles::passwdCommandOnAFullDisk()
{
    const QString config = m_dir->filePath(QStringLiteral("config"));
    const QString file = config + QStringLiteral("/Varnholt/Kvartix/setup.ini");
    QVERIFY(QDir().mkpath(QFileInfo(file).path()));
    writeAccessPassword(file, QStringLiteral("vanha"));
    const QByteArray before = fileBytes(file);

    // No room for the new file; the program itself must turn the size signal into an error.
    const PasswdRun run = runPasswd(m_dir->path(), config, "uusi\nuusi\n", [&] {
        // The soft and hard limits are both one byte below the old file size, so the child can't
        // raise them again.
        const rlimit size{rlim_t(before.size() - 1), rlim_t(before.size() - 1)};
        ::setrlimit(RLIMIT_FSIZE, &size);
    });
    QVERIFY2(run.status == QProcess::NormalExit, qPrintable(run.output));
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.output.contains(QDir::toNativeSeparators(file)), qPrintable(run.output));
    QVERIFY2(run.output.contains(QStringLiteral("sallittu koko")), qPrintable(run.output));
    QVERIFY2(run.output.contains(QStringLiteral("Salasanaa ei vaihdettu")), qPrintable(run.output));
    QCOMPARE(fileBytes(file), before);
    QVERIFY(readAccessPassword(file).matches(QStringLiteral("vanha")));
}

// With a folder at the file's path, the program must exit with 2 and name the path. The folder
// must stay a folder with its mode unchanged.
void TestSettingsFiles::passwdCommandRefusesAFolder()
{
    const QString config = m_dir->filePath(QStringLiteral("config"));
    const QString file = config + QStringLiteral("/Varnholt/Kvartix/setup.ini");
    QVERIFY(QDir().mkpath(file));
    const QFile::Permissions before = QFile::permissions(file);

    const PasswdRun run = runPasswd(m_dir->path(), config, "uusi\nuusi\n");
    QVERIFY2(run.status == QProcess::NormalExit, qPrintable(run.output));
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.output.contains(QDir::toNativeSeparators(file)), qPrintable(run.output));
    QVERIFY2(run.output.contains(QStringLiteral("paikalla on kansio")), qPrintable(run.output));
    QVERIFY(QFileInfo(file).isDir());
    QCOMPARE(QFile::permissions(file), before);
}

// QTEST_GUILESS_MAIN gives the test a QCoreApplication main function. The moc file supplies the
// slot meta-data.
QTEST_GUILESS_MAIN(TestSettingsFiles)
#include "test_settingsfiles.moc"
