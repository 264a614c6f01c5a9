#include "app/application.h"

#include "app/translations.h"

#include <QApplication>
#include <QFont>
#include <QGroupBox>
#include <QIcon>
#include <QImageReader>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <qdrawutil.h>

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

/** A picture of Qt's own resources, read as PNG: no image plugin is looked for. */
QImage readQtPng(const QString &path)
{
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

/**
 * Fusion, with the pictures it draws from Qt's resources read by the built-in PNG reader: the
 * menu bar's overflow button and the group box frame. Fusion reads them with the format left to
 * be guessed, and guessing loads every image plugin and their libraries first: milliseconds of
 * every start, for pictures that Qt carries as PNG.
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
            const QImage picture = readQtPng(
                QStringLiteral(":/qt-project.org/styles/commonstyle/images/toolbar-ext-h-%1.png")
                    .arg(size));
            if (!picture.isNull())
                icon.addPixmap(QPixmap::fromImage(picture));
        }
        return icon.isNull() ? QProxyStyle::standardIcon(which, option, widget) : icon;
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        if (element != PE_FrameGroupBox || groupBoxFrame().isNull()) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        // Fusion's frame: below the title, or near the top when there is neither a title nor
        // a check box.
        const int margin = 3;
        const auto *box = qobject_cast<const QGroupBox *>(widget);
        const int top = box && !box->isCheckable() && box->title().isEmpty()
                            ? margin
                            : qMax(baseStyle()->pixelMetric(PM_ExclusiveIndicatorHeight),
                                   option->fontMetrics.height()) +
                                  margin;
        qDrawBorderPixmap(painter, option->rect.adjusted(0, top, 0, 0), QMargins(6, 6, 6, 6),
                          groupBoxFrame());
    }

private:
    const QPixmap &groupBoxFrame() const
    {
        if (!m_groupBoxFrameRead) {
            m_groupBoxFrame = QPixmap::fromImage(
                readQtPng(QStringLiteral(":/qt-project.org/styles/commonstyle/images/"
                                         "fusion_groupbox.png")));
            m_groupBoxFrameRead = true;
        }
        return m_groupBoxFrame;
    }

    mutable QPixmap m_groupBoxFrame;
    mutable bool m_groupBoxFrameRead = false;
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
    // What has no font of its own (message boxes, Qt's dialogs) is drawn in the invoice page's
    // font. It is also the font that Qt lays out every new line edit in before the line edit
    // takes its widget's font: with the system's font there, each start loaded a font that
    // nothing on the screen was drawn with.
    QApplication::setFont(QFont(QStringLiteral("Tahoma"), 10));
    applyStyle(app);
}

} // namespace kvartix
