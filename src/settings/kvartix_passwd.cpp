// kvartix-passwd: sets the access password of Kvartix for the current user, or with
// --reveal the code that shows the e-mail password in the e-mail settings dialog.
// The secret is asked twice without echo (or read as two lines from a pipe) and only its
// salted hash is written to the user's password file. The secret itself is never printed.

#include "settings/accesspassword.h"
#include "settings/hiddeninput.h"
#include "settings/revealcode.h"
#include "settings/settingsfiles.h"
#include "storage/atomicfile.h"
#include "storage/error.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include <iostream>
#include <optional>

namespace {

// These are the process exit codes: 1 when input or arguments are refused, 2 when the folder or
// file can't be written.
enum ExitCode { Changed = 0, Refused = 1, WriteFailed = 2 };

// Every message except the success line goes to stderr, so stdout carries nothing but that line.
void say(const QString &text)
{
    std::cerr << text.toLocal8Bit().constData() << std::endl;
}

/** The words and the rules of one of the two secrets the command sets. */
struct Secret
{
    QString firstPrompt;
    QString secondPrompt;
    QString notTwice;
    QString mismatch;
    QString unchanged;
    QString changed; // %1: the file
    // Returns an empty text when the secret is acceptable, otherwise a reason that never contains
    // the secret.
    QString (*problem)(const QString &);
    // Throws kvartix::Error on failure; main catches it and reports WriteFailed.
    void (*write)(const QString &file, const QString &secret);
};

QString accessPasswordProblem(const QString &password)
{
    return password.isEmpty() ? QStringLiteral("Salasana ei voi olla tyhjä.") : QString();
}

// The access password only has to be non-empty.
const Secret accessPassword{
    QStringLiteral("Uusi salasana: "),
    QStringLiteral("Anna uusi salasana uudelleen: "),
    QStringLiteral("Salasanaa ei annettu kahdesti."),
    QStringLiteral("Salasanat eivät täsmää."),
    QStringLiteral("Salasanaa ei vaihdettu."),
    QStringLiteral("Salasana vaihdettu (%1). Uusi salasana on käytössä, kun Kvartix "
                   "käynnistetään seuraavan kerran."),
    accessPasswordProblem,
    kvartix::writeAccessPassword,
};

// The reveal code's rules come from revealCodeProblem: at least ten characters, letters and digits
// only.
const Secret revealCode{
    QStringLiteral("Uusi avain: "),
    QStringLiteral("Anna uusi avain uudelleen: "),
    QStringLiteral("Avainta ei annettu kahdesti."),
    QStringLiteral("Avaimet eivät täsmää."),
    QStringLiteral("Avainta ei vaihdettu."),
    QStringLiteral("Sähköpostin salasanan näyttävä avain vaihdettu (%1). Uusi avain on "
                   "käytössä, kun Kvartix käynnistetään seuraavan kerran."),
    kvartix::revealCodeProblem,
    kvartix::writeRevealCode,
};

} // namespace

int main(int argc, char *argv[])
{
    kvartix::reportFileSizeLimitAsError();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kvartix-passwd"));

    const QString folder = kvartix::perUserFolderIn(
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    const QString file = QDir(folder).filePath(QStringLiteral("setup.ini"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Vaihtaa Kvartixin salasanan, jota ohjelma kysyy ennen poistoja ja "
                       "asetuksia.\nUusi salasana kysytään kahdesti; se tallennetaan vain "
                       "tiivisteenä tiedostoon\n%1.")
            .arg(QDir::toNativeSeparators(file)));
    parser.addHelpOption();
    const QCommandLineOption revealOption(
        QStringLiteral("reveal"),
        QStringLiteral("Vaihtaa salasanan sijaan avaimen, jolla sähköpostin salasana näytetään "
                       "sähköpostin asetuksissa (vähintään 10 merkkiä, vain kirjaimia ja "
                       "numeroita)."));
    parser.addOption(revealOption);
    // QCommandLineParser::process shows the help or an unknown-option error and ends the program
    // itself, so the code below runs only for accepted options.
    parser.process(app);
    // A stray positional argument is refused before any prompt is shown.
    if (!parser.positionalArguments().isEmpty()) {
        say(QStringLiteral("Tuntematon argumentti. Ohje: kvartix-passwd --help"));
        return Refused;
    }
    const Secret &secret = parser.isSet(revealOption) ? revealCode : accessPassword;

    // The second prompt appears only after the first line was read. An empty optional from either
    // read counts as the secret not being given twice.
    const std::optional<QString> first = kvartix::readHiddenLine(secret.firstPrompt);
    const std::optional<QString> second =
        first ? kvartix::readHiddenLine(secret.secondPrompt) : std::nullopt;
    if (!first || !second) {
        say(secret.notTwice + QLatin1Char(' ') + secret.unchanged);
        return Refused;
    }
    // The rule check comes before the comparison, so a bad first entry reports the rule rather
    // than a mismatch. The two entries are compared exactly, with no trimming.
    if (const QString problem = secret.problem(*first); !problem.isEmpty()) {
        say(problem + QLatin1Char(' ') + secret.unchanged);
        return Refused;
    }
    if (*first != *second) {
        say(secret.mismatch + QLatin1Char(' ') + secret.unchanged);
        return Refused;
    }

    try {
        // A folder that can't be created is turned into the same kvartix::Error as a failing
        // write, so both end with WriteFailed.
        if (!QDir().mkpath(folder)) {
            throw kvartix::Error(QStringLiteral("Kansiota %1 ei voitu luoda.")
                                     .arg(QDir::toNativeSeparators(folder)));
        }
        secret.write(file, *first);
    } catch (const kvartix::Error &error) {
        say(error.message());
        say(secret.unchanged);
        return WriteFailed;
    }
    // Success is the only output on stdout, with the file path in native separators.
    std::cout << secret.changed.arg(QDir::toNativeSeparators(file)).toLocal8Bit().constData()
              << std::endl;
    return Changed;
}
