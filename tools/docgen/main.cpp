// kvartix-docgen INPUT.md OUTPUT.pdf
// Builds the user manual. Run with QT_QPA_PLATFORM=offscreen: it needs fonts, not a display.

#include "markdownpdf.h"

#include <QFile>
#include <QGuiApplication>
#include <QSaveFile>
#include <QStringList>

#include <cstdio>

namespace {

int fail(const QString &message)
{
    std::fprintf(stderr, "kvartix-docgen: %s\n", qPrintable(message));
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3)
        return fail(QStringLiteral("usage: kvartix-docgen INPUT.md OUTPUT.pdf"));

    QFile input(args.at(1));
    if (!input.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1: %2").arg(args.at(1), input.errorString()));
    QByteArray bytes = input.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);

    // A half-written PDF must never be left behind for the build to take as up to date.
    QSaveFile output(args.at(2));
    if (!output.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("cannot write %1: %2").arg(args.at(2), output.errorString()));
    if (!kvartix::docgen::writeMarkdownPdf(QString::fromUtf8(bytes), output))
        return fail(QStringLiteral("cannot lay out %1").arg(args.at(2)));
    if (!output.commit())
        return fail(QStringLiteral("cannot write %1: %2").arg(args.at(2), output.errorString()));
    return 0;
}
