// kvartix-passwd: sets the access password of Kvartix for the current user.
// The password is asked twice without echo (or read as two lines from a pipe) and only its
// salted hash is written to the user's password file. The password itself is never printed.

#include "mail/accesspassword.h"
#include "mail/hiddeninput.h"
#include "mail/settingsfiles.h"
#include "storage/error.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include <iostream>
#include <optional>

namespace {

enum ExitCode { Changed = 0, Refused = 1, WriteFailed = 2 };

void say(const QString &text)
{
    std::cerr << text.toLocal8Bit().constData() << std::endl;
}

} // namespace

int main(int argc, char *argv[])
{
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
    parser.process(app);
    if (!parser.positionalArguments().isEmpty()) {
        say(QStringLiteral("Tuntematon argumentti. Ohje: kvartix-passwd --help"));
        return Refused;
    }

    const std::optional<QString> first = kvartix::readHiddenLine(QStringLiteral("Uusi salasana: "));
    const std::optional<QString> second =
        first ? kvartix::readHiddenLine(QStringLiteral("Anna uusi salasana uudelleen: "))
              : std::nullopt;
    if (!first || !second) {
        say(QStringLiteral("Salasanaa ei annettu kahdesti. Salasanaa ei vaihdettu."));
        return Refused;
    }
    if (first->isEmpty()) {
        say(QStringLiteral("Salasana ei voi olla tyhjä. Salasanaa ei vaihdettu."));
        return Refused;
    }
    if (*first != *second) {
        say(QStringLiteral("Salasanat eivät täsmää. Salasanaa ei vaihdettu."));
        return Refused;
    }

    try {
        if (!QDir().mkpath(folder)) {
            throw kvartix::Error(QStringLiteral("Kansiota %1 ei voitu luoda.")
                                     .arg(QDir::toNativeSeparators(folder)));
        }
        kvartix::writeAccessPassword(file, *first);
    } catch (const kvartix::Error &error) {
        say(error.message());
        say(QStringLiteral("Salasanaa ei vaihdettu."));
        return WriteFailed;
    }
    std::cout << QStringLiteral("Salasana vaihdettu (%1). Uusi salasana on käytössä, kun "
                                "Kvartix käynnistetään seuraavan kerran.")
                     .arg(QDir::toNativeSeparators(file))
                     .toLocal8Bit()
                     .constData()
              << std::endl;
    return Changed;
}
