#include "app/application.h"

#include "app/translations.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QImageReader>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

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

/**
 * Fusion, with the picture of the menu bar's overflow button read by the built-in PNG reader.
 * Fusion reads it with the format left to be guessed, and guessing loads every image plugin
 * and their libraries first: a millisecond or more of every start, for a picture that every
 * main window asks for and a user seldom sees.
 */
class ProgramStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap which, const QStyleOption *option,
                       const QWidget *widget) const override
    {
        const Qt::LayoutDirection direction =
            option ? option->direction
                   : (widget ? widget->layoutDirection() : QGuiApplication::layoutDirection());
        if (which != SP_ToolBarHorizontalExtensionButton || direction != Qt::LeftToRight)
            return QProxyStyle::standardIcon(which, option, widget);
        QIcon icon;
        for (const int size : {8, 16, 32}) {
            QImageReader reader(
                QStringLiteral(":/qt-project.org/styles/commonstyle/images/toolbar-ext-h-%1.png")
                    .arg(size),
                "png");
            reader.setAutoDetectImageFormat(false);
            const QImage picture = reader.read();
            if (!picture.isNull())
                icon.addPixmap(QPixmap::fromImage(picture));
        }
        return icon.isNull() ? QProxyStyle::standardIcon(which, option, widget) : icon;
    }
};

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

QStyle *createProgramStyle()
{
    QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion"));
    return fusion ? new ProgramStyle(fusion) : nullptr;
}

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
    applyStyle(app);
}

} // namespace kvartix
