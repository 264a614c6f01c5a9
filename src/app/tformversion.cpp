#include "app/tformversion.h"

#include <QFont>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

namespace kvartix {

namespace {

constexpr int visibleColumns = 84;
constexpr int visibleLines = 32;

QString asLines(const QString &text)
{
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // A final line break ends the last line; it doesn't start an empty one.
    if (lines.endsWith(QLatin1Char('\n')))
        lines.chop(1);
    return lines;
}

} // namespace

TformVersion::TformVersion(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("formVersion"));

    memoVersion = new QPlainTextEdit(this);
    memoVersion->setObjectName(QStringLiteral("memoVersion"));
    memoVersion->setReadOnly(true);
    memoVersion->setFocusPolicy(Qt::ClickFocus);
    memoVersion->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memoVersion->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memoVersion->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
    QFont memoFont(QStringLiteral("Courier New"), 10);
    memoFont.setStyleHint(QFont::TypeWriter);
    memoVersion->setFont(memoFont);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(memoVersion);

    const QFontMetrics metrics(memoFont);
    const int frame = 2 * memoVersion->frameWidth() + 8;
    setFixedSize(metrics.horizontalAdvance(QLatin1Char('M')) * visibleColumns +
                     memoVersion->verticalScrollBar()->sizeHint().width() + frame,
                 metrics.lineSpacing() * visibleLines + frame);
}

void TformVersion::setDocument(const QString &caption, const QString &text)
{
    setWindowTitle(caption);
    memoVersion->setAccessibleName(caption);
    memoVersion->clear();
    memoVersion->setPlainText(asLines(text));
}

void TformVersion::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centred on the screen, not over the main window.
    if (const QScreen *shown = screen())
        move(shown->availableGeometry().center() - rect().center());
}

} // namespace kvartix
