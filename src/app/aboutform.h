#pragma once

#include "app/version.h"

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

namespace kvartix {

/** "1.4.0 Build 12": major.minor.release, then the build number. */
QString versionText(const FileVersion &version);

/** The operating system's version numbers joined by "." (on Linux the kernel's, e.g. 6.1.0). */
QString osVersionNumber();

/** The about box "Laskutusohjelma": program version, support contact and the system's version. */
class TAboutForm : public QDialog
{
    Q_OBJECT

public:
    explicit TAboutForm(QWidget *parent = nullptr);

    /** Fills every text afresh; called before each showing. */
    void FormActivate();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLabel *imageEmblem;
    QLabel *labelVersion;
    QLabel *labelSupport;
    QLabel *labelRights;
    QLabel *labelOsDescription;
    QLabel *labelPlatform;
    QLabel *labelVersionNumber;
    QLabel *labelServicePack;
    QPushButton *buttonOK;
};

} // namespace kvartix
