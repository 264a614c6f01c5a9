#pragma once

#include "storage/secret.h"

#include <QDialog>
#include <QString>

#include <optional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kvartix {

struct Settings;

/**
 * The e-mail settings dialog: how invoices are mailed, the SMTP account and the blind-copy
 * address. It lives for the whole run; the command fills it at every opening, shows it
 * through showModal() and takes its values over after "Talleta". A double-click on its
 * background reveals the password to whoever knows the reveal code.
 */
class TformEmailSettings : public QDialog
{
    Q_OBJECT

public:
    /** Why the typed values can't be taken over, and the field to correct. */
    struct InputProblem
    {
        QString message; // never holds the password
        QLineEdit *field;
    };

    explicit TformEmailSettings(QWidget *parent = nullptr);

    /**
     * The mail choice, security and account from `settings`, the password masked. A mail type
     * or security other than 0 and 1 ticks nothing. The blind-copy field is left alone.
     */
    void showSettings(const Settings &settings);
    /** The first typed value that can't be stored: the port, the password, a line break. */
    std::optional<InputProblem> inputProblem() const;
    /**
     * The security, mail type (unless neither choice is ticked), server, port, address and
     * password into `settings`. The caller has checked inputProblem().
     */
    void takeSettings(Settings &settings) const;

    void setRevealCode(const SecretHash &code) { m_revealCode = code; }
    bool isPasswordShown() const;

    QGroupBox *gbDefault;
    QCheckBox *CB1;
    QLabel *labelDefault;

    QGroupBox *gbEmail;
    QCheckBox *CB2;
    QRadioButton *rbSTARTTLS;
    QRadioButton *rbSSLTLS;
    QLabel *labelHost;
    QLineEdit *editHost;
    QLabel *labelPort;
    QLineEdit *editPort;
    QLabel *labelAddress;
    QLineEdit *emailAddress;
    QLabel *labelPassword;
    QLineEdit *emailPassword;
    QPushButton *buttonHelp;

    QGroupBox *gbBcc;
    QLabel *labelBcc;
    QLineEdit *editBcc;

    QPushButton *buttonSave;
    QPushButton *buttonCancel;

public slots:
    void buttonSaveClick();
    void buttonCancelClick();
    void gbDefaultClick();
    void gbEmailClick();
    void buttonHelpClick();
    void FormDblClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildDefaultGroup();
    void buildEmailGroup();
    void buildBccGroup();
    QLineEdit *addField(QWidget *group, QLabel *&label, const QString &caption, int y, int width);
    void setPasswordShown(bool shown);

    SecretHash m_revealCode;
    QGroupBox *m_pressedGroup = nullptr;
};

} // namespace kvartix
