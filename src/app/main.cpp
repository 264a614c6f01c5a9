#include "app/folders.h"
#include "app/programcommands.h"
#include "app/tformmain.h"
#include "app/translations.h"
#include "storage/atomicfile.h"

#include <QApplication>
#include <QFont>
#include <QStyle>
#include <QStyleFactory>

namespace {

// The program's fonts by their design names, drawn with the metric-compatible free fonts.
void substituteFonts()
{
    QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Times New Roman"),
                              QStringLiteral("Liberation Serif"));
    QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
}

void applyStyle(QApplication &app)
{
    if (QStyle *style = QStyleFactory::create(QStringLiteral("Fusion"))) {
        app.setStyle(style);
        QPalette palette = style->standardPalette();
        palette.setColor(QPalette::Window, QColor(0xec, 0xe9, 0xd8));
        palette.setColor(QPalette::Button, QColor(0xf4, 0xf3, 0xee));
        palette.setColor(QPalette::Highlight, QColor(0x31, 0x6a, 0xc5));
        app.setPalette(palette);
    }
}

} // namespace

int main(int argc, char **argv)
{
    // A save past `ulimit -f` then fails with a message instead of ending the program.
    kvartix::reportFileSizeLimitAsError();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kvartix"));
    QApplication::setApplicationDisplayName(QStringLiteral("Kvartix"));
    QApplication::setOrganizationName(QStringLiteral("Varnholt Works"));
    // Ties the windows to the installed desktop entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("example.varnholt.Kvartix"));

    kvartix::installFinnishQtTranslations(app);

    substituteFonts();
    applyStyle(app);

    kvartix::TformMain window(kvartix::SystemFolders::fromSystem(),
                              kvartix::programDocumentsFolder(QApplication::applicationDirPath()));
    window.show();
    window.scheduleStart();
    return app.exec();
}
