#pragma once

#include "output/printlanguage.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace kvartix {

/**
 * "Tulostuksen kieli": the print language, a tick that lives only as long as the program
 * runs. However the dialog is closed, the tick as the user left it is the language.
 */
class TformSetup : public QDialog
{
    Q_OBJECT

public:
    explicit TformSetup(QWidget *parent = nullptr);

    PrintLanguage printLanguage() const;

    QGroupBox *gbKieli;
    QCheckBox *cbEnglish;
    QLabel *labelHuom;
    QPushButton *buttonHyvaksy;
};

} // namespace kvartix
