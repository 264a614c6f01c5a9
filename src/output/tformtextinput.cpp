#include "output/tformtextinput.h"

#include "output/textbox.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextLayout>
#include <QVBoxLayout>

namespace kvartix {

namespace {
const char *lineLimitProperty = "kvartixLineLimit";

QPlainTextEdit *makeMemo(QWidget *parent, const QString &name, const QString &accessibleName,
                         const FontStyle &font, QSize size, int lineLimit)
{
    auto *memo = new QPlainTextEdit(parent);
    memo->setObjectName(name);
    memo->setAccessibleName(accessibleName);
    // The font of the printed text, so that the user sees the lines as they will print.
    QFont shown = reportFont(font);
    shown.setHintingPreference(QFont::PreferDefaultHinting);
    memo->setFont(shown);
    memo->setFixedSize(size);
    memo->setProperty(lineLimitProperty, lineLimit);
    return memo;
}
} // namespace

TformTextInput::TformTextInput(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Kiinteät tekstit tulostettavaan laskuun/lähetteeseen"));
    resize(423, 263);

    pcKieli = new QTabWidget(this);
    pcKieli->setObjectName(QStringLiteral("pcKieli"));
    pcKieli->addTab(makeTab(memoInf_FI, memoAdv_fi, QStringLiteral("FI")), QStringLiteral("FI"));
    pcKieli->addTab(makeTab(memoInf_EN, memoAdv_EN, QStringLiteral("EN")), QStringLiteral("EN"));
    memoAdv_fi->setObjectName(QStringLiteral("memoAdv_fi"));

    buttonPeruuta = new QPushButton(QStringLiteral("Peruuta"), this);
    buttonTalleta = new QPushButton(QStringLiteral("Talleta"), this);
    connect(buttonPeruuta, &QPushButton::clicked, this, &QDialog::reject);
    connect(buttonTalleta, &QPushButton::clicked, this, &QDialog::accept);
    auto *panelBottom = new QHBoxLayout;
    panelBottom->addStretch();
    panelBottom->addWidget(buttonPeruuta);
    panelBottom->addWidget(buttonTalleta);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pcKieli);
    layout->addLayout(panelBottom);

    for (QPlainTextEdit *memo : memos())
        memo->installEventFilter(this);
}

QWidget *TformTextInput::makeTab(QPlainTextEdit *&info, QPlainTextEdit *&advert,
                                 const QString &suffix)
{
    auto *tab = new QWidget;
    const QString language =
        suffix == QLatin1String("FI") ? QStringLiteral("suomeksi") : QStringLiteral("englanniksi");
    info = makeMemo(tab, QStringLiteral("memoInf_") + suffix,
                    QStringLiteral("Teksti viitenumeron yläpuolelle, ") + language,
                    {Typeface::CourierNew, 9, false}, {390, 57}, 3);
    advert = makeMemo(tab, QStringLiteral("memoAdv_") + suffix,
                      QStringLiteral("Teksti oikeaan alanurkkaan, ") + language,
                      {Typeface::TimesNewRoman, 10, false}, {390, 41}, 2);
    auto *infoLabel =
        new QLabel(QStringLiteral("Teksti (1-3 riviä) laskun viitenumeron yläpuolelle:"), tab);
    infoLabel->setBuddy(info);
    auto *advertLabel =
        new QLabel(QStringLiteral("Teksti (1-2 riviä) laskun/lähetteen oikeaan alanurkkaan:"), tab);
    advertLabel->setBuddy(advert);
    auto *layout = new QVBoxLayout(tab);
    layout->addWidget(infoLabel);
    layout->addWidget(info);
    layout->addWidget(advertLabel);
    layout->addWidget(advert);
    layout->addStretch();
    return tab;
}

void TformTextInput::showLanguage(PrintLanguage language)
{
    const int shown = language == PrintLanguage::English ? 1 : 0;
    pcKieli->setTabVisible(shown, true);
    pcKieli->setTabVisible(1 - shown, false);
    pcKieli->setCurrentIndex(shown);
}

QList<QPlainTextEdit *> TformTextInput::memos() const
{
    return {memoInf_FI, memoAdv_fi, memoInf_EN, memoAdv_EN};
}

int TformTextInput::lineLimit(const QPlainTextEdit &memo)
{
    return memo.property(lineLimitProperty).toInt();
}

int TformTextInput::shownLineCount(const QPlainTextEdit &memo)
{
    // Laid out here rather than read from the widget, which lays out only once it is shown.
    const qreal margin = memo.document()->documentMargin();
    const qreal width = memo.width() - 2 * memo.frameWidth() - 2 * margin;
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    int lines = 0;
    for (QTextBlock block = memo.document()->begin(); block.isValid(); block = block.next()) {
        if (block.text().isEmpty()) {
            if (block.next().isValid())
                ++lines;
            continue;
        }
        QTextLayout layout(block.text(), memo.font(), memo.viewport());
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            ++lines;
        }
        layout.endLayout();
    }
    return lines;
}

bool TformTextInput::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        auto *memo = qobject_cast<QPlainTextEdit *>(watched);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (memo && enter && shownLineCount(*memo) >= lineLimit(*memo))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace kvartix
