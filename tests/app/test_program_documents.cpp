// The "Ohjelma" menu: manual, about box, text viewer, the text file reader and the documents
// built beside the program.

#include "app/aboutform.h"
#include "app/programcommands.h"
#include "app/tformversion.h"
#include "app/version.h"
#include "storage/error.h"
#include "storage/textfile.h"
#include "support/modalscript.h"
#include "ui/command.h"
#include "ui/messages.h"

#include <QAccessible>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <functional>

using namespace kvartix;
using kvartix::test::ModalScript;

namespace {

/** Stands in for the desktop while it lives: records every file URL the program opens. */
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    // Registering this object for the "file" scheme sends every local-file
    // QDesktopServices::openUrl call to the open slot instead of the desktop. The destructor
    // removes the handler, so only code running while a recorder exists is intercepted.
    UrlRecorder() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~UrlRecorder() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

    // URLs in the order they were opened; an empty list means the program opened no file.
    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened << url; }
};

// QVERIFY2 and QCOMPARE only return from this helper on failure, so the calling test goes on and
// fails later on its own checks.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A file that can't be opened reads as empty, so a missing file and an empty one look alike;
// checks such as startsWith("%PDF") fail for both.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/** The message of the kvartix::Error that `action` throws, or a null string. */
QString errorOf(const std::function<void()> &action)
{
    // Only kvartix::Error is caught, and any other exception leaves the test. An action that
    // throws nothing yields a null string, so a caller checking message.contains(path) fails.
    try {
        action();
    } catch (const Error &error) {
        return error.message();
    }
    return {};
}

// The encoder is built with default flags, so it writes no byte-order mark; the data rows prepend
// the mark themselves.
QByteArray utf16(QStringConverter::Encoding encoding, const QString &text)
{
    QStringEncoder encoder(encoding);
    return encoder.encode(text);
}

// A missing label gives a visible marker such as "<no label labelVersion>" instead of an empty
// string, so a failed comparison names the label.
QString labelText(QDialog &dialog, const char *name)
{
    auto *label = dialog.findChild<QLabel *>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("<no label %1>").arg(QLatin1String(name));
}

// Empty when the variable is unset; the tests that use it stop with a message saying so.
QString binDir()
{
    return qEnvironmentVariable("KVARTIX_BIN_DIR");
}

// A tool not on PATH yields "<tool not installed>", so the callers' contains checks fail and show
// the tool's name. Only standard output is read.
QString runTool(const QString &tool, const QStringList &arguments)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        return QStringLiteral("<%1 not installed>").arg(tool);
    QProcess process;
    process.start(program, arguments);
    // Waits at most 60000 ms, one minute; after a timeout the output read so far is returned.
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Shared by the viewer test and the version-history data row, so both expect the same caption.
constexpr const char *historyCaption = "Kvartix - versiohistoria";

} // namespace

// QtTest runs each *_data slot before its test and then runs the test once per row.
class TestProgramDocuments : public QObject
{
    Q_OBJECT

private slots:
    void versionTextFormat_data();
    void versionTextFormat();
    void aboutBoxShowsProgramAndSystem();
    void aboutBoxIsRefilledAtEveryShowing();

    void manual_data();
    void manual();
    void documentsFolder_data();
    void documentsFolder();

    void viewerShowsHistoryThenEula();
    void unreadableDocumentIsReported_data();
    void unreadableDocumentIsReported();

    void readTextFileDecodes_data();
    void readTextFileDecodes();
    void windows1252MatchesReferenceCodec();
    void writeTextFileReplacesWhole();
    void writeTextFileFailure_data();
    void writeTextFileFailure();

    void builtManualIsFinnishA4Pdf();
    void shippedDocuments_data();
    void shippedDocuments();
};

void TestProgramDocuments::versionTextFormat_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("release");
    QTest::addColumn<int>("build");
    QTest::addColumn<QString>("expected");
    QTest::newRow("file version 1.4.0.12") << 1 << 4 << 0 << 12 << "1.4.0 Build 12";
    QTest::newRow("2.3.1.57") << 2 << 3 << 1 << 57 << "2.3.1 Build 57";
    QTest::newRow("all zero") << 0 << 0 << 0 << 0 << "0.0.0 Build 0";
    // 65535 is the largest unsigned short, so this row checks that the widest fields are printed
    // in full.
    QTest::newRow("16-bit maximum")
        << 65535 << 65535 << 65535 << 65535 << "65535.65535.65535 Build 65535";
}

void TestProgramDocuments::versionTextFormat()
{
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(int, release);
    QFETCH(int, build);
    QFETCH(QString, expected);
    // The int columns are narrowed to unsigned short; every row stays within 0–65535, so nothing
    // wraps.
    const FileVersion version{
        static_cast<unsigned short>(major), static_cast<unsigned short>(minor),
        static_cast<unsigned short>(release), static_cast<unsigned short>(build)};
    QCOMPARE(versionText(version), expected);
}

void TestProgramDocuments::aboutBoxShowsProgramAndSystem()
{
    // The compiled numbers must be the project's own: a.b.c.d shows "a.b.c Build d".
    QStringList projectParts = QStringLiteral(KVARTIX_PROJECT_VERSION).split(QLatin1Char('.'));
    // A shorter project version is padded with zeros: "1.4" becomes 1, 4, 0, 0 and is shown as
    // "1.4.0 Build 0".
    while (projectParts.size() < 4)
        projectParts << QStringLiteral("0");
    const QString projectVersion =
        QStringLiteral("%1.%2.%3 Build %4")
            .arg(projectParts[0], projectParts[1], projectParts[2], projectParts[3]);

    ModalScript script;
    QMap<QString, QString> shown;
    // The handler returns the dialog's result code; it returns 0 when the shown dialog is not a
    // TAboutForm.
    script.expect(QStringLiteral("about box"), [&](QDialog &dialog) {
        if (!qobject_cast<TAboutForm *>(&dialog)) {
            script.fail(QStringLiteral("not the about box: ") + test::describe(dialog));
            return 0;
        }
        shown[QStringLiteral("caption")] = dialog.windowTitle();
        for (const char *name :
             {"labelVersion", "labelSupport", "labelRights", "labelOsDescription", "labelPlatform",
              "labelVersionNumber", "labelServicePack"})
            shown[QString::fromLatin1(name)] = labelText(dialog, name);
        // A screen reader announces each value by the value itself, its caption after it.
        QStringList announced;
        // Each value label's accessible Name must equal its shown text and its Description must be
        // the caption. Any mismatch adds the Name, or the label's object name when there is no
        // interface, to the list. For example, a Description of "Tuki" without the colon would
        // list the support label. The test expects the list to be empty.
        for (const auto &[name, caption] : {std::pair{"labelVersion", "Versio:"},
                                            {"labelSupport", "Tuki:"},
                                            {"labelOsDescription", "Käyttöjärjestelmä"},
                                            {"labelVersionNumber", "Version number:"}}) {
            auto *label = dialog.findChild<QLabel *>(QString::fromLatin1(name));
            QAccessibleInterface *reader =
                label ? QAccessible::queryAccessibleInterface(label) : nullptr;
            // label is non-null whenever reader is, because the interface is only queried for a
            // found label.
            if (!reader || reader->text(QAccessible::Name) != label->text() ||
                reader->text(QAccessible::Description) != QString::fromUtf8(caption))
                announced << (reader ? reader->text(QAccessible::Name) : QString::fromLatin1(name));
        }
        shown[QStringLiteral("announced wrongly")] = announced.join(u", ");
        auto *emblem = dialog.findChild<QLabel *>(QStringLiteral("imageEmblem"));
        // A missing emblem gives a null pixmap, recorded as "0x0", which fails the 57x57 check.
        const QPixmap picture = emblem ? emblem->pixmap() : QPixmap();
        shown[QStringLiteral("emblem")] =
            QStringLiteral("%1x%2").arg(picture.width()).arg(picture.height());
        auto *ok = dialog.findChild<QPushButton *>(QStringLiteral("buttonOK"));
        // Stays empty unless the OK button exists and is the default button.
        shown[QStringLiteral("default")] = ok && ok->isDefault() ? ok->text() : QString();
        return test::pressButton(dialog, QStringLiteral("OK"));
    });

    // The first argument is the folder in which the commands look for their documents, as the
    // manual and viewer tests show.
    ProgramCommands commands(QDir::tempPath(), nullptr);
    // The click shows the about box modally; the script's handler inspects it and presses OK
    // before the call returns.
    commands.menuTietoaohjelmastaClick();
    QVERIFY2(script.ok(), script.report());

    QCOMPARE(shown[QStringLiteral("caption")], QStringLiteral("Laskutusohjelma"));
    QCOMPARE(shown[QStringLiteral("labelVersion")], versionText(programFileVersion));
    QCOMPARE(shown[QStringLiteral("labelVersion")], projectVersion);
    QVERIFY(shown[QStringLiteral("labelSupport")].contains(QLatin1Char('@')));
    QVERIFY(!shown[QStringLiteral("labelRights")].isEmpty());
    QCOMPARE(shown[QStringLiteral("emblem")], QStringLiteral("57x57"));
    QCOMPARE(shown[QStringLiteral("default")], QStringLiteral("OK"));
    QCOMPARE(shown[QStringLiteral("announced wrongly")], QString());

    QCOMPARE(shown[QStringLiteral("labelOsDescription")], QSysInfo::prettyProductName());
    QVERIFY(!shown[QStringLiteral("labelOsDescription")].isEmpty());
    // Requires at least two dot-separated numbers: "10.0.19045" passes and "10" fails.
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d+(\\.\\d+)+$"))
                 .match(shown[QStringLiteral("labelVersionNumber")])
                 .hasMatch(),
             qPrintable(shown[QStringLiteral("labelVersionNumber")]));
#ifdef Q_OS_LINUX
    // On Linux the platform label is fixed and the service pack label is empty.
    QCOMPARE(shown[QStringLiteral("labelPlatform")], QStringLiteral("Linux"));
    QCOMPARE(shown[QStringLiteral("labelServicePack")], QString());
#else
    // Other platforms are only checked for a non-empty platform label.
    QVERIFY(!shown[QStringLiteral("labelPlatform")].isEmpty());
#endif
}

void TestProgramDocuments::aboutBoxIsRefilledAtEveryShowing()
{
    ModalScript script;
    // A QPointer becomes null if the first dialog is deleted. A box deleted and rebuilt at the
    // same address therefore still fails the check at the second showing.
    QPointer<QDialog> firstShown;
    QString secondVersion;
    script.expect(QStringLiteral("first showing"), [&](QDialog &dialog) {
        firstShown = &dialog;
        // Something the program must overwrite before the next showing.
        if (auto *label = dialog.findChild<QLabel *>(QStringLiteral("labelVersion")))
            label->setText(QStringLiteral("stale"));
        // Overwriting the label makes the second showing prove that the version is written again
        // each time, not only at construction.
        return test::pressButton(dialog, QStringLiteral("OK"));
    });
    script.expect(QStringLiteral("second showing"), [&](QDialog &dialog) {
        if (&dialog != firstShown)
            script.fail(QStringLiteral("a new about box instead of the one made at start"));
        secondVersion = labelText(dialog, "labelVersion");
        return test::pressButton(dialog, QStringLiteral("OK"));
    });

    ProgramCommands commands(QDir::tempPath(), nullptr);
    commands.menuTietoaohjelmastaClick();
    // Two clicks give two showings; the script matches them in order to the two expectations.
    commands.menuTietoaohjelmastaClick();
    QVERIFY2(script.ok(), script.report());
    // The second showing must show the real version again, not "stale".
    QCOMPARE(secondVersion, versionText(programFileVersion));
}

void TestProgramDocuments::manual_data()
{
    QTest::addColumn<QString>("present");
    // What the desktop's xdg-mime names for PDF files; "-": the desktop has no xdg-mime.
    QTest::addColumn<QString>("viewer");
    QTest::addColumn<QString>("message"); // "": the manual is opened
    // "\r" is the line break in the expected message; the manual's native path is appended in
    // manual() for rows whose message ends in "\r".
    const QString noViewer = QStringLiteral(
        "Koneelle ei ole määritetty ohjelmaa, joka avaa PDF-tiedostot.\rOhje on tiedostossa:\r");
    QTest::newRow("manual beside the program") << "file"
                                               << "org.gnome.Evince.desktop"
                                               << "";
    // The scripted xdg-mime prints an empty line, which the program must treat as having no PDF
    // viewer.
    QTest::newRow("no PDF viewer") << "file"
                                   << "" << noViewer;
    // With no xdg-mime to ask, the manual is still opened.
    QTest::newRow("desktop that can't be asked") << "file"
                                                 << "-"
                                                 << "";
    QTest::newRow("no manual") << ""
                               << "org.gnome.Evince.desktop"
                               << "Ohjetiedosto ei löydy!";
    // A folder that carries the manual's name counts as no manual at all.
    QTest::newRow("a folder named ohje.pdf") << "folder"
                                             << "org.gnome.Evince.desktop"
                                             << "Ohjetiedosto ei löydy!";
}

void TestProgramDocuments::manual()
{
    QFETCH(QString, present);
    QFETCH(QString, viewer);
    QFETCH(QString, message);
    QTemporaryDir programFolder;
    QVERIFY(programFolder.isValid());
    const QString path = programFolder.filePath(QStringLiteral("ohje.pdf"));
    // An empty "present" column creates nothing at that path.
    if (present == QLatin1String("file"))
        writeBytes(path, "%PDF-1.4\n");
    else if (present == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(path));

    // The desktop's xdg-mime, as a stand-in on PATH that names the PDF viewer.
    QTemporaryDir tools;
    QVERIFY(tools.isValid());
    const QByteArray path0 = qgetenv("PATH");
    // Restores PATH when the test leaves, including an early return from a failed QVERIFY.
    const auto restorePath = qScopeGuard([&] { qputenv("PATH", path0); });
    if (viewer != QLatin1String("-")) {
        const QString xdgMime = tools.filePath(QStringLiteral("xdg-mime"));
        // The script prints the viewer only when its arguments are exactly "query default
        // application/pdf"; for any other query it prints nothing and exits with a non-zero
        // status.
        writeBytes(xdgMime, "#!/bin/sh\n[ \"$*\" = \"query default application/pdf\" ] && echo " +
                                viewer.toUtf8() + "\n");
        // The owner needs read as well as execute rights, because the shell reads the script in
        // order to run it.
        QFile::setPermissions(xdgMime, QFile::ReadOwner | QFile::ExeOwner);
    }
    // For "-", PATH holds only the empty tools folder, so no xdg-mime is found anywhere. Otherwise
    // the tools folder comes first and hides any installed xdg-mime. The ":" separator is the Unix
    // one.
    qputenv("PATH",
            QFile::encodeName(tools.path()) + (viewer == QLatin1String("-") ? "" : ":" + path0));

    // Created before the command runs, so the manual's URL reaches the recorder.
    UrlRecorder desktop;
    ModalScript script;
    if (!message.isEmpty())
        // A message that ends in a line break goes on with where the manual is.
        script.expectPlain(message.endsWith(u'\r') ? message + QDir::toNativeSeparators(path)
                                                   : message);

    ProgramCommands commands(programFolder.path(), nullptr);
    // Depending on the row, this either opens the manual through the desktop or shows the expected
    // message.
    commands.menuOhjeClick();

    QVERIFY2(script.ok(), script.report());
    // Success means exactly one URL was opened, and it is the manual's file URL.
    if (message.isEmpty())
        QCOMPARE(desktop.opened, QList<QUrl>{QUrl::fromLocalFile(path)});
    else
        QVERIFY(desktop.opened.isEmpty());
}

void TestProgramDocuments::documentsFolder_data()
{
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("expected");
    // With usr/bin as the program folder, usr/share/kvartix is used when it exists as a folder;
    // every other row falls back to the program folder itself.
    QTest::newRow("installed") << QStringList{"usr/bin", "usr/share/kvartix"} << QString()
                               << "usr/share/kvartix";
    QTest::newRow("build tree") << QStringList{"usr/bin"} << QString() << "usr/bin";
    QTest::newRow("other program's share")
        << QStringList{"usr/bin", "usr/share/muu"} << QString() << "usr/bin";
    // A plain file named kvartix doesn't count as the documents folder.
    QTest::newRow("a file, not a folder")
        << QStringList{"usr/bin", "usr/share"} << "usr/share/kvartix"
        << "usr/bin";
}

void TestProgramDocuments::documentsFolder()
{
    QFETCH(QStringList, folders);
    QFETCH(QString, file);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    for (const QString &folder : folders)
        QVERIFY(QDir().mkpath(dir.filePath(folder)));
    if (!file.isEmpty())
        writeBytes(dir.filePath(file), "x");
    // The comparison is on exact strings, so the result must be spelled like
    // dir.filePath(expected), with no extra ".." or trailing separator.
    QCOMPARE(programDocumentsFolder(dir.filePath(QStringLiteral("usr/bin"))),
             dir.filePath(expected));
}

void TestProgramDocuments::viewerShowsHistoryThenEula()
{
    QTemporaryDir programFolder;
    QVERIFY(programFolder.isValid());
    // The history is UTF-8 with a byte-order mark and CRLF breaks; the viewer must show the CRLF
    // as one break and no trailing empty line.
    writeBytes(programFolder.filePath(QStringLiteral("version_history.txt")),
               "\xEF\xBB\xBF"
               "1.0.0 Build 1\r\n- Ensimm\xC3\xA4inen julkaisu.\r\n");
    // Written on Windows without a byte-order mark: Windows-1252.
    writeBytes(programFolder.filePath(QStringLiteral("eula.txt")), "K\xE4ytt\xF6oikeus \x80\n");

    // One record per showing; dialog is kept so the test can check that both commands used the
    // same window.
    struct Seen
    {
        QDialog *dialog = nullptr;
        QString caption;
        QString text;
        bool readOnly = false;
        bool tabStop = true;
    };
    QList<Seen> seen;
    ModalScript script;
    // Both expectations share one handler and are met in the order of the two clicks below:
    // history first, then eula.
    for (const char *what : {"version history", "eula"}) {
        script.expect(QString::fromLatin1(what), [&](QDialog &dialog) {
            auto *memo = dialog.findChild<QPlainTextEdit *>(QStringLiteral("memoVersion"));
            if (!qobject_cast<TformVersion *>(&dialog) || !memo) {
                script.fail(QStringLiteral("not the text viewer: ") + test::describe(dialog));
            } else {
                seen << Seen{&dialog, dialog.windowTitle(), memo->toPlainText(), memo->isReadOnly(),
                             bool(memo->focusPolicy() & Qt::TabFocus)};
            }
            // Rejecting closes the modal dialog, and its result is returned as the handler's
            // answer.
            dialog.reject();
            return dialog.result();
        });
    }

    ProgramCommands commands(programFolder.path(), nullptr);
    commands.menuHistoryClick();
    commands.menuEulaClick();

    QVERIFY2(script.ok(), script.report());
    QCOMPARE(seen.size(), 2);
    QCOMPARE(seen[0].caption, QString::fromLatin1(historyCaption));
    QCOMPARE(seen[0].text, QStringLiteral("1.0.0 Build 1\n- Ensimmäinen julkaisu."));
    QCOMPARE(seen[1].caption, QStringLiteral("Eula"));
    QCOMPARE(seen[1].text, QStringLiteral("Käyttöoikeus €"));
    // The same viewer object serves both documents.
    QCOMPARE(seen[1].dialog, seen[0].dialog);
    QVERIFY(seen[0].readOnly);
    // The text box must not be in the Tab focus chain.
    QVERIFY(!seen[0].tabStop);
}

void TestProgramDocuments::unreadableDocumentIsReported_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("asFolder");
    // Each row leaves the named document unreadable: absent, or a folder in its place.
    QTest::newRow("eula missing") << "Eula"
                                  << "eula.txt" << false;
    QTest::newRow("version history missing") << "Versiohistoria"
                                             << "version_history.txt" << false;
    QTest::newRow("eula is a folder") << "Eula"
                                      << "eula.txt" << true;
}

void TestProgramDocuments::unreadableDocumentIsReported()
{
    QFETCH(QString, command);
    QFETCH(QString, fileName);
    QFETCH(bool, asFolder);
    QTemporaryDir programFolder;
    QVERIFY(programFolder.isValid());
    const QString path = programFolder.filePath(fileName);
    if (asFolder)
        QVERIFY(QDir().mkpath(path));

    ModalScript script;
    QString message;
    script.expect(QStringLiteral("error message"), [&](QDialog &dialog) {
        auto *box = qobject_cast<QMessageBox *>(&dialog);
        // The error must come in a QMessageBox titled with applicationCaption(); any other window
        // fails the script.
        if (!box || box->windowTitle() != applicationCaption())
            script.fail(QStringLiteral("not the plain message box: ") + test::describe(dialog));
        else
            message = box->text();
        return test::pressButton(dialog, QStringLiteral("OK"));
    });

    ProgramCommands commands(programFolder.path(), nullptr);
    runCommand([&] {
        if (command == QLatin1String("Eula"))
            commands.menuEulaClick();
        else
            commands.menuHistoryClick();
    });

    // The one window shown is the error: the viewer never appears.
    QVERIFY2(script.ok(), script.report());
    // Exactly one window appears, so the viewer must not be shown after the error.
    QCOMPARE(script.shown(), 1);
    // The message must name the unreadable file by its native path.
    QVERIFY2(message.contains(QDir::toNativeSeparators(path)), qPrintable(message));
}

void TestProgramDocuments::readTextFileDecodes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");
    // € and Ÿ are included because in Windows-1252 they come from bytes 0x80–0x9F, so the no-mark
    // row shows that range is decoded as Windows-1252 and not as Latin-1.
    const QString finnish = QStringLiteral("Käyttö € Ÿ");
    QTest::newRow("UTF-8 with mark") << QByteArray("\xEF\xBB\xBF") + finnish.toUtf8() << finnish;
    QTest::newRow("UTF-16 LE with mark")
        << QByteArray("\xFF\xFE") + utf16(QStringConverter::Utf16LE, finnish) << finnish;
    QTest::newRow("UTF-16 BE with mark")
        << QByteArray("\xFE\xFF") + utf16(QStringConverter::Utf16BE, finnish) << finnish;
    QTest::newRow("no mark: Windows-1252")
        << QByteArray("K\xE4ytt\xF6 \x80 \x9F \x96") << QStringLiteral("Käyttö € Ÿ –");
    // Without a mark each byte is read as one Windows-1252 character, so the two UTF-8 bytes of ä
    // become "Ã¤".
    QTest::newRow("no mark: UTF-8 bytes are not guessed")
        << QByteArray("\xC3\xA4") << QStringLiteral("Ã¤");
    // The five bytes Windows-1252 leaves unassigned map to the code points with the same numbers,
    // e.g. 0x81 to U+0081.
    QTest::newRow("no mark: unassigned bytes kept")
        << QByteArray("\x81\x8D\x8F\x90\x9D")
        << QString::fromUtf16(u"\u0081\u008D\u008F\u0090\u009D");
    // Line breaks are returned exactly as stored, with no conversion.
    QTest::newRow("line breaks as in the file") << QByteArray("\xEF\xBB\xBF"
                                                              "a\r\nb\rc\n")
                                                << QStringLiteral("a\r\nb\rc\n");
    QTest::newRow("mark only") << QByteArray("\xEF\xBB\xBF") << QString();
    // Only the first mark is one; a second is a character of the text.
    QTest::newRow("UTF-8 mark, then U+FEFF") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF"
                                                           "A")
                                             << QStringLiteral("\uFEFFA");
    // The explicit length 6 keeps the final zero byte; without it QByteArray stops at the NUL and
    // leaves an odd five-byte UTF-16 text.
    QTest::newRow("UTF-16 LE mark, then U+FEFF") << QByteArray("\xFF\xFE\xFF\xFE"
                                                               "A\0",
                                                               6)
                                                 << QStringLiteral("\uFEFFA");
    // An empty file reads as empty text, not as an error.
    QTest::newRow("empty file") << QByteArray() << QString();
}

void TestProgramDocuments::readTextFileDecodes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("teksti.txt"));
    writeBytes(path, bytes);
    QCOMPARE(readTextFile(path), expected);
}

void TestProgramDocuments::windows1252MatchesReferenceCodec()
{
    // A Qt build without this codec has no reference to compare against, so the test is skipped.
    QStringDecoder reference("windows-1252");
    if (!reference.isValid())
        QSKIP("this Qt has no Windows-1252 codec to compare with");
    // Each byte is decoded on its own, so no decoder state carries over from one byte to the next.
    for (int byte = 0; byte < 256; ++byte) {
        if (byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D)
            continue; // unassigned; the table above pins them
        const QByteArray one(1, char(byte));
        const QString expected = reference.decode(one);
        // A failure is reported as the byte in hex, e.g. "80".
        QVERIFY2(fromWindows1252(one) == expected, qPrintable(QString::number(byte, 16)));
    }
}

void TestProgramDocuments::writeTextFileReplacesWhole()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("inf_fi.txt"));
    // A longer text is written first, so a second write that only overwrote the start would leave
    // its tail behind.
    writeTextFile(path, QStringLiteral("Pitkä vanha teksti, joka korvataan kokonaan.\r\n"));
    const QString text = QStringLiteral("Maksuehto 14 pv €\r\nrivi 2");
    writeTextFile(path, text);

    // The file must hold exactly the UTF-8 byte-order mark and the UTF-8 text, with its CRLF kept.
    QCOMPARE(readBytes(path), QByteArray("\xEF\xBB\xBF") + text.toUtf8());
    QCOMPARE(readTextFile(path), text);
    // Exactly one file remains, so the write leaves no other file beside it.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{"inf_fi.txt"});
}

void TestProgramDocuments::writeTextFileFailure_data()
{
    QTest::addColumn<QString>("relativePath");
    // The parent folder doesn't exist.
    QTest::newRow("folder missing") << "puuttuu/inf_fi.txt";
    // The target path is the folder created in the test.
    QTest::newRow("path is a folder") << "kansio";
}

void TestProgramDocuments::writeTextFileFailure()
{
    QFETCH(QString, relativePath);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // Created for both rows; in the second row the write is aimed at it.
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("kansio")));
    const QString path = folder.filePath(relativePath);

    // The failure must surface as a kvartix::Error whose message names the target path.
    const QString message = errorOf([&] { writeTextFile(path, QStringLiteral("teksti")); });
    QVERIFY2(message.contains(QDir::toNativeSeparators(path)), qPrintable(message));
    // A failed write must not remove or replace the folder.
    QVERIFY(QFileInfo(folder.filePath(QStringLiteral("kansio"))).isDir());
}

void TestProgramDocuments::builtManualIsFinnishA4Pdf()
{
    // The built documents are found only through this variable.
    QVERIFY2(!binDir().isEmpty(), "KVARTIX_BIN_DIR is not set; run the test through ctest");
    const QString pdf = QDir(binDir()).filePath(QStringLiteral("ohje.pdf"));
    QVERIFY2(readBytes(pdf).startsWith("%PDF"), qPrintable(pdf));

    // "-" sends the extracted text to standard output; if the tool is missing, the text is the
    // marker and every heading check fails, showing it.
    const QString text = runTool(QStringLiteral("pdftotext"), {"-enc", "UTF-8", pdf, "-"});
    for (const QString &heading :
         {QStringLiteral("Kvartix – käyttöohje"), QStringLiteral("Ensimmäinen käynnistys"),
          QStringLiteral("Pääikkuna ja valikot"), QStringLiteral("Käyttösalasana"),
          QStringLiteral("Ohjelma-valikko"), QStringLiteral("Sähköposti")})
        QVERIFY2(text.contains(heading), qPrintable(heading + QStringLiteral(" in:\n") + text));

    const QString info = runTool(QStringLiteral("pdfinfo"), {pdf});
    // The document information must name the A4 page size and contain "käyttöohje".
    QVERIFY2(info.contains(QStringLiteral("(A4)")), qPrintable(info));
    QVERIFY2(info.contains(QStringLiteral("käyttöohje")), qPrintable(info));
}

void TestProgramDocuments::shippedDocuments_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("mustContain");
    QTest::newRow("eula") << "Eula"
                          << "eula.txt"
                          << "Eula"
                          << "KVARTIX - LOPPUKÄYTTÄJÄN KÄYTTÖOIKEUSSOPIMUS";
    // Bumping the version without a history entry is caught here.
    QTest::newRow("version history") << "Versiohistoria"
                                     << "version_history.txt" << historyCaption
                                     << QStringLiteral("%1.%2.%3")
                                            .arg(programFileVersion.major)
                                            .arg(programFileVersion.minor)
                                            .arg(programFileVersion.release);
}

void TestProgramDocuments::shippedDocuments()
{
    QFETCH(QString, command);
    QFETCH(QString, fileName);
    QFETCH(QString, caption);
    QFETCH(QString, mustContain);
    QVERIFY2(!binDir().isEmpty(), "KVARTIX_BIN_DIR is not set; run the test through ctest");
    // Each shipped document must start with the UTF-8 byte-order mark.
    QVERIFY(readBytes(QDir(binDir()).filePath(fileName)).startsWith("\xEF\xBB\xBF"));

    ModalScript script;
    QString shownCaption;
    QString shownText;
    script.expect(fileName, [&](QDialog &dialog) {
        shownCaption = dialog.windowTitle();
        if (auto *memo = dialog.findChild<QPlainTextEdit *>(QStringLiteral("memoVersion")))
            shownText = memo->toPlainText();
        dialog.reject();
        return dialog.result();
    });
    // The build folder serves as the program folder, so the files read are the shipped ones.
    ProgramCommands commands(binDir(), nullptr);
    if (command == QLatin1String("Eula"))
        commands.menuEulaClick();
    else
        commands.menuHistoryClick();

    QVERIFY2(script.ok(), script.report());
    QCOMPARE(shownCaption, caption);
    // On failure only the first 200 characters are printed.
    QVERIFY2(shownText.contains(mustContain), qPrintable(shownText.left(200)));
    // Either of the two names may appear in the document.
    QVERIFY(shownText.contains(QStringLiteral("Varnholt Works")) ||
            shownText.contains(QStringLiteral("Kvartix")));
}

// Creates the application object the dialogs need and runs every private slot as a test.
QTEST_MAIN(TestProgramDocuments)
#include "test_program_documents.moc"
