#pragma once

#include "output/printlanguage.h"

#include <QDialog>

class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace kvartix {

/**
 * "Kiinteät tekstit tulostettavaan laskuun/lähetteeseen": the two free texts of each language
 * that a company prints, one tab a language. Enter is refused in a memo that already shows as
 * many lines as its printed object holds.
 */
class TformTextInput : public QDialog
{
    Q_OBJECT

public:
    explicit TformTextInput(QWidget *parent = nullptr);

    /** Shows only the tab of `language`, and selects it. */
    void showLanguage(PrintLanguage language);
    /** The four memos in the order of fixedTextFileNames(). */
    QList<QPlainTextEdit *> memos() const;
    /** Lines as `memo` shows them: wrapped lines count, an empty last line does not. */
    static int shownLineCount(const QPlainTextEdit &memo);
    /** 3 for the info memos, 2 for the advertisement memos. */
    static int lineLimit(const QPlainTextEdit &memo);

    QTabWidget *pcKieli;
    QPlainTextEdit *memoInf_FI;
    QPlainTextEdit *memoAdv_fi;
    QPlainTextEdit *memoInf_EN;
    QPlainTextEdit *memoAdv_EN;
    QPushButton *buttonPeruuta;
    QPushButton *buttonTalleta;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *makeTab(QPlainTextEdit *&info, QPlainTextEdit *&advert, const QString &suffix);
};

} // namespace kvartix
