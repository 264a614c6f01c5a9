#include "mail/tformemailsettings.h"

#include "settings/scrambler.h"
#include "settings/settingsfiles.h"
#include "storage/error.h"
#include "storage/workspace.h"
#include "ui/messages.h"
#include "ui/modal.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QVBoxLayout>

namespace kvartix {

namespace {

// The dialog is laid out in pixels, so its font is sized in pixels too.
constexpr int fontPixelSize = 11;
constexpr int editHeight = 21;
constexpr int fieldLeft = 112; // the edits' left edge in their group box
constexpr int labelGap = 6;

const QString maskedPasswordPreset = QStringLiteral("******");

void centreOnScreen(QWidget &window)
{
    if (const QScreen *shown = window.screen())
        window.move(shown->availableGeometry().center() - window.rect().center());
}

/** The help window: no buttons, closed with its close box, sized to its text. */
class HelpWindow : public QDialog
{
public:
    explicit HelpWindow(QWidget *parent) : QDialog(parent)
    {
        setObjectName(QStringLiteral("helpWindow"));
        setWindowTitle(QStringLiteral("Huomautus - Gmail asetukset"));
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                       Qt::WindowCloseButtonHint);
        auto *text = new QLabel(helpLines().join(QLatin1Char('\n')), this);
        text->setObjectName(QStringLiteral("helpText"));
        text->setTextFormat(Qt::PlainText);
        text->setFont(QFont(QStringLiteral("Courier New"), 10));
        text->setForegroundRole(QPalette::WindowText);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(text);
        layout->setSizeConstraint(QLayout::SetFixedSize);
    }

    static QStringList helpLines()
    {
        const QString rule(64, QLatin1Char('='));
        return {
            QStringLiteral("Gmail asetukset."),
            QStringLiteral("* Suojaus:         STARTTLS"),
            QStringLiteral("* Palvelin:        ") + defaultEmailHost(),
            QStringLiteral("* Portti:          587"),
            QStringLiteral("* Käyttäjätunnus:  Gmail sähköpostiosoite"),
            QStringLiteral("* Salasana:        Gmail salasana"),
            rule,
            QStringLiteral("Google sovellussalasana."),
            rule,
            QStringLiteral("Jos käytät Google tilillä kaksivaiheista vahvistusta, tarvitset"),
            QStringLiteral("sovellussalasanan."),
            QStringLiteral("* Kirjaudu Google tilillesi."),
            QStringLiteral("* Valitse asetuksista kohta \"Tietoturva\"."),
            QStringLiteral("* Lisää sovellussalasana kohdassa \"Google kirjautuminen\"."),
            QStringLiteral("* Kopioi saamasi salasana tähän sähköpostin salasanaksi."),
        };
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QDialog::showEvent(event);
        centreOnScreen(*this);
    }
};

/** The port as typed: a whole number from 1 to 65535, blanks around it allowed. */
std::optional<quint16> portOf(const QString &text, QString &problem)
{
    static const QRegularExpression whole(QStringLiteral("\\A[+-]?[0-9]+\\z"));
    const QString trimmed = text.trimmed();
    if (!whole.match(trimmed).hasMatch()) {
        problem = QStringLiteral("Portti \"%1\" ei ole kelvollinen kokonaisluku.").arg(text);
        return std::nullopt;
    }
    bool ok = false;
    const qlonglong value = trimmed.toLongLong(&ok);
    // Refused rather than wrapped: port 65 536 + 25 must not quietly become 25.
    if (!ok || value < 1 || value > 65535) {
        problem =
            QStringLiteral("Portti %1 ei kelpaa: portin on oltava välillä 1–65535.").arg(trimmed);
        return std::nullopt;
    }
    return quint16(value);
}

bool hasLineBreak(const QString &text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

} // namespace

TformEmailSettings::TformEmailSettings(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TformEmailSettings"));
    setWindowTitle(QStringLiteral("Sähköpostin asetukset"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(fontPixelSize);
    setFont(tahoma);
    setFixedSize(370, 421);

    buildDefaultGroup();
    buildEmailGroup();
    buildBccGroup();

    const auto makeButton = [this](const QString &name, const QString &caption, int x) {
        auto *button = new QPushButton(caption, this);
        button->setObjectName(name);
        button->setGeometry(x, 362, 105, 35);
        // Enter in a field must not save the settings by itself.
        button->setAutoDefault(false);
        return button;
    };
    buttonSave = makeButton(QStringLiteral("buttonSave"), QStringLiteral("Talleta"), 54);
    buttonCancel = makeButton(QStringLiteral("buttonCancel"), QStringLiteral("Peruuta"), 217);
    connect(buttonSave, &QPushButton::clicked, this, &TformEmailSettings::buttonSaveClick);
    connect(buttonCancel, &QPushButton::clicked, this, &TformEmailSettings::buttonCancelClick);
}

void TformEmailSettings::buildDefaultGroup()
{
    gbDefault = new QGroupBox(QStringLiteral("Säköpostiohjelma (oletus)"), this);
    gbDefault->setObjectName(QStringLiteral("gbDefault"));
    gbDefault->setGeometry(25, 8, 320, 81);
    gbDefault->installEventFilter(this);

    CB1 = new QCheckBox(QStringLiteral("1"), gbDefault);
    CB1->setObjectName(QStringLiteral("CB1"));
    CB1->move(16, 16);
    CB1->adjustSize();
    CB1->setEnabled(false);

    labelDefault =
        new QLabel(QStringLiteral("Valitse tämä jos käytät sähköpostiohjelmaa."), gbDefault);
    labelDefault->setObjectName(QStringLiteral("labelDefault"));
    labelDefault->move(16, 39);
    labelDefault->adjustSize();
}

void TformEmailSettings::buildEmailGroup()
{
    gbEmail = new QGroupBox(QStringLiteral("Sähköposti"), this);
    gbEmail->setObjectName(QStringLiteral("gbEmail"));
    gbEmail->setGeometry(25, 102, 320, 179);
    gbEmail->installEventFilter(this);

    CB2 = new QCheckBox(QStringLiteral("2"), gbEmail);
    CB2->setObjectName(QStringLiteral("CB2"));
    CB2->move(16, 20);
    CB2->adjustSize();
    CB2->setEnabled(false);

    rbSTARTTLS = new QRadioButton(QStringLiteral("STARTTLS"), gbEmail);
    rbSTARTTLS->setObjectName(QStringLiteral("rbSTARTTLS"));
    rbSTARTTLS->move(112, 17);
    rbSTARTTLS->adjustSize();
    rbSTARTTLS->setChecked(true);
    rbSSLTLS = new QRadioButton(QStringLiteral("SSL/TLS"), gbEmail);
    rbSSLTLS->setObjectName(QStringLiteral("rbSSLTLS"));
    rbSSLTLS->move(212, 17);
    rbSSLTLS->adjustSize();

    editHost = addField(gbEmail, labelHost, QStringLiteral("Palvelin"), 40, 185);
    editHost->setObjectName(QStringLiteral("editHost"));
    editPort = addField(gbEmail, labelPort, QStringLiteral("Portti"), 70, 53);
    editPort->setObjectName(QStringLiteral("editPort"));
    emailAddress = addField(gbEmail, labelAddress, QStringLiteral("Käyttäjätunnus"), 100, 185);
    emailAddress->setObjectName(QStringLiteral("emailAddress"));
    emailPassword = addField(gbEmail, labelPassword, QStringLiteral("Salasana"), 130, 185);
    emailPassword->setObjectName(QStringLiteral("emailPassword"));
    // The mask character is "*", whatever the style would draw.
    emailPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    setPasswordShown(false);

    buttonHelp = new QPushButton(QStringLiteral("?"), gbEmail);
    buttonHelp->setObjectName(QStringLiteral("buttonHelp"));
    buttonHelp->setAccessibleName(QStringLiteral("Ohje: Gmail asetukset"));
    buttonHelp->setGeometry(15, 130, 33, 25);
    buttonHelp->setAutoDefault(false);
    connect(buttonHelp, &QPushButton::clicked, this, &TformEmailSettings::buttonHelpClick);
}

void TformEmailSettings::buildBccGroup()
{
    gbBcc = new QGroupBox(QStringLiteral("Piilokopio itselle"), this);
    gbBcc->setObjectName(QStringLiteral("gbBcc"));
    gbBcc->setGeometry(25, 294, 320, 52);
    editBcc = addField(gbBcc, labelBcc, QStringLiteral("Oma sähköposti"), 17, 185);
    editBcc->setObjectName(QStringLiteral("editBcc"));
}

QLineEdit *TformEmailSettings::addField(QWidget *group, QLabel *&label, const QString &caption,
                                        int y, int width)
{
    auto *edit = new QLineEdit(group);
    edit->setGeometry(fieldLeft, y, width, editHeight);
    edit->setAccessibleName(caption);
    // The label ends just left of its edit, clear of the help button on the password's row.
    label = new QLabel(caption, group);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const int labelWidth = label->sizeHint().width();
    label->setGeometry(fieldLeft - labelGap - labelWidth, y, labelWidth, editHeight);
    label->setBuddy(edit);
    return edit;
}

void TformEmailSettings::showSettings(const Settings &settings)
{
    CB1->setChecked(settings.mailType == 0);
    CB2->setChecked(settings.mailType == 1);
    if (settings.mailSecurity == 0)
        rbSTARTTLS->setChecked(true);
    else if (settings.mailSecurity == 1)
        rbSSLTLS->setChecked(true);
    editHost->setText(settings.emailHost);
    editPort->setText(QString::number(settings.emailPort));
    emailAddress->setText(settings.emailAddress);
    emailPassword->setText(settings.emailPassword);
    setPasswordShown(false);
}

std::optional<TformEmailSettings::InputProblem> TformEmailSettings::inputProblem() const
{
    QString problem;
    if (!portOf(editPort->text(), problem))
        return InputProblem{problem, editPort};
    try {
        requireScramblable(emailPassword->text());
    } catch (const Error &error) {
        return InputProblem{error.message(), emailPassword};
    }
    for (QLineEdit *field : {editHost, emailAddress, editBcc}) {
        if (hasLineBreak(field->text()))
            return InputProblem{QStringLiteral("Kenttään %1 ei voi tallentaa rivinvaihtoa.")
                                    .arg(field->accessibleName()),
                                field};
    }
    return std::nullopt;
}

void TformEmailSettings::takeSettings(Settings &settings) const
{
    if (rbSTARTTLS->isChecked())
        settings.mailSecurity = 0;
    else if (rbSSLTLS->isChecked())
        settings.mailSecurity = 1;
    if (CB1->isChecked())
        settings.mailType = 0;
    else if (CB2->isChecked())
        settings.mailType = 1;
    settings.emailHost = editHost->text();
    QString problem;
    const std::optional<quint16> port = portOf(editPort->text(), problem);
    Q_ASSERT(port);
    if (port)
        settings.emailPort = *port;
    settings.emailAddress = emailAddress->text();
    settings.emailPassword = emailPassword->text();
}

bool TformEmailSettings::isPasswordShown() const
{
    return emailPassword->echoMode() == QLineEdit::Normal;
}

void TformEmailSettings::setPasswordShown(bool shown)
{
    emailPassword->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
}

void TformEmailSettings::buttonSaveClick()
{
    const std::optional<InputProblem> problem = inputProblem();
    if (!problem) {
        accept();
        return;
    }
    // The dialog stays open with everything typed, for the user to correct.
    setResult(QDialog::Rejected);
    showMessage(problem->message);
    problem->field->setFocus();
}

void TformEmailSettings::buttonCancelClick()
{
    reject();
}

void TformEmailSettings::gbDefaultClick()
{
    CB1->setChecked(true);
    CB2->setChecked(false);
}

void TformEmailSettings::gbEmailClick()
{
    CB2->setChecked(true);
    CB1->setChecked(false);
}

void TformEmailSettings::buttonHelpClick()
{
    HelpWindow help(this);
    showModal(help);
}

void TformEmailSettings::FormDblClick()
{
    QInputDialog input(this);
    input.setInputMode(QInputDialog::TextInput);
    input.setWindowTitle(QStringLiteral("Näytä sähköpostin salasana"));
    input.setLabelText(QStringLiteral("Avain"));
    // The code is a secret of its own: typed unseen.
    input.setTextEchoMode(QLineEdit::Password);
    input.setTextValue(maskedPasswordPreset);
    const bool revealed =
        showModal(input) == QDialog::Accepted && m_revealCode.matches(input.textValue());
    setPasswordShown(revealed);
}

bool TformEmailSettings::eventFilter(QObject *watched, QEvent *event)
{
    // A click on a group box's own surface chooses its mode; a click that a control inside
    // ignored reaches the group box too, and must not.
    auto *group = qobject_cast<QGroupBox *>(watched);
    const bool modeGroup = group && (group == gbDefault || group == gbEmail);
    const bool press = event->type() == QEvent::MouseButtonPress;
    if (modeGroup && (press || event->type() == QEvent::MouseButtonRelease)) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const QPoint at = mouse->position().toPoint();
        const bool onSurface =
            mouse->button() == Qt::LeftButton && group->rect().contains(at) && !group->childAt(at);
        if (press) {
            m_pressedGroup = onSurface ? group : nullptr;
        } else {
            const bool clicked = onSurface && m_pressedGroup == group;
            m_pressedGroup = nullptr;
            if (clicked && group == gbDefault)
                gbDefaultClick();
            else if (clicked)
                gbEmailClick();
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TformEmailSettings::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Only the dialog's own background: a double-click on a group box or a control is theirs.
    if (event->button() == Qt::LeftButton && !childAt(event->position().toPoint())) {
        event->accept();
        FormDblClick();
        return;
    }
    QDialog::mouseDoubleClickEvent(event);
}

void TformEmailSettings::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    centreOnScreen(*this);
}

} // namespace kvartix
