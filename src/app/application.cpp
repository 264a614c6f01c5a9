#include "app/application.h"

#include "app/programstyle.h"
#include "app/translations.h"

#include <QApplication>
#include <QFont>
#include <QStyle>

#include <system_error>

#if KVARTIX_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace kvartix {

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
    if (QStyle *style = createProgramStyle()) {
        app.setStyle(style);
        QPalette palette = style->standardPalette();
        palette.setColor(QPalette::Window, QColor(0xec, 0xe9, 0xd8));
        palette.setColor(QPalette::Button, QColor(0xf4, 0xf3, 0xee));
        palette.setColor(QPalette::Highlight, QColor(0x31, 0x6a, 0xc5));
        app.setPalette(palette);
    }
}

} // namespace

FontConfigurationReader::FontConfigurationReader()
{
#if KVARTIX_HAVE_FONTCONFIG
    try {
        m_thread = std::thread([] { FcInit(); });
    } catch (const std::system_error &) {
        // No thread to spare: Qt reads the configuration itself when it first needs it.
    }
#endif
}

FontConfigurationReader::~FontConfigurationReader()
{
    wait();
}

void FontConfigurationReader::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

void prepareApplication(QApplication &app)
{
    QApplication::setApplicationName(QStringLiteral("Kvartix"));
    QApplication::setApplicationDisplayName(QStringLiteral("Kvartix"));
    QApplication::setOrganizationName(QStringLiteral("Varnholt Works"));
    // Ties the windows to the installed desktop entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("example.varnholt.Kvartix"));

    installFinnishQtTranslations(app);
    substituteFonts();
    // What has no font of its own (message boxes, Qt's dialogs) is drawn in the invoice page's
    // font. It is also the font that Qt lays out every new line edit in before the line edit
    // takes its widget's font: with the system's font there, each start loaded a font that
    // nothing on the screen was drawn with.
    QApplication::setFont(QFont(QStringLiteral("Tahoma"), 10));
    applyStyle(app);
}

} // namespace kvartix
