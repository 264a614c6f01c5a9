#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QVBoxLayout;
class QWidget;

namespace kvartix {

struct InvoiceOptions;

/** One row of the company dialog's value list and the column of `Yritys` it edits. */
struct CompanyField
{
    QStringView key;       // shown as it stands, marks and trailing blank included
    QStringView column;    // column of the table Yritys
    int maxLength;         // in characters
    QStringView checkName; // the field's name in the save messages
    bool required;
};

/** The sixteen rows of the company dialog, in table order (row 1 first). */
inline constexpr std::array<CompanyField, 16> companyFields = {{
    {u"Tietokantanimi [20] *", u"Tietokanta", 20, u"Tietokantanimi", true},
    {u"Yrityksen nimi [50] *", u"NimiA", 50, u"Yrityksen nimi", true},
    {u"Alanimi [50]", u"NimiB", 50, u"Alanimi", false},
    {u"Osoite [50] *", u"Osoite", 50, u"Osoite", true},
    {u"Postinumero [50] *", u"PostiNRO", 50, u"Postinumero", true},
    {u"Postitoimipaikka [50] *", u"PostiTMP", 50, u"Postitoimipaikka", true},
    {u"Puhelin [20] ", u"Puhelin", 20, u"Puhelin", false},
    {u"Sähköposti [50] ", u"Sähköposti", 50, u"Sähköposti", false},
    {u"Maksuehto *", u"Maksuehto", 10, u"Maksuehto", true},
    {u"Pankki [20] *", u"Pankki", 20, u"Pankki", true},
    // Required although its key shows no "*": the key text stays as the users know it.
    {u"BIC [20] ", u"BIC", 20, u"BIC", true},
    {u"Tilinumero/IBAN [30] *", u"Tilinumero", 30, u"Tilinumero", true},
    {u"Y-Tunnus [12] *", u"YTunnus", 12, u"Y-Tunnus", true},
    {u"Kaupparekisteri [12] ", u"KRekisteri", 12, u"Kaupparekisteri", false},
    {u"Kotipaikka [30] ", u"Kotipaikka", 30, u"Kotipaikka", false},
    {u"Verkkosivut [30] ", u"Verkkosivut", 30, u"Verkkosivut", false},
}};

/**
 * The billing-company dialog: the sixteen company fields, the late-payment interest rate and
 * the free text, with the checks of "Talleta tietokantaan". The company commands fill it, set
 * its access and caption, and show it through showModal(); only the centring on the screen
 * waits for the show event, so a test responder sees a complete dialog.
 */
class TformYritys : public QDialog
{
    Q_OBJECT

public:
    static constexpr int rowCount = int(companyFields.size());

    /** Which controls the user may use while the dialog is shown. */
    enum class Access {
        All,    // adding a company
        Edit,   // editing: everything but "Tyhjennä tiedot"
        Show,   // showing: only "Peruuta"
        Delete, // deleting: the bottom bar without "Tyhjennä tiedot"
    };

    explicit TformYritys(QWidget *parent = nullptr);

    /** Fills rows 1 to 16 in order; missing entries leave their rows empty. */
    void setValues(const QStringList &values);
    /** The sixteen values, row 1 first. */
    QStringList values() const;
    /** The value of `row`, counted from 1 as in the table. */
    QString value(int row) const;

    /** The invoice options shown below the interest rate. */
    void setInvoiceOptions(const InvoiceOptions &options);
    InvoiceOptions invoiceOptions() const;

    /** "Talleta tietokantaan", or "Poista yritys" to make the save button accept unchecked. */
    void setSaveCaption(const QString &caption);
    void setAccess(Access access);

    QWidget *inputPanel; // everything above the bottom bar
    QTableWidget *yritysVLE;
    QLabel *labelInterest;
    QLineEdit *editKorko;
    QLabel *labelPercent;
    QLabel *labelViitetyyppi;
    QComboBox *comboViitetyyppi; ///< "suomalainen" or "RF"
    QCheckBox *cbPankkipaiva;
    QCheckBox *cbAlvRekisteri;
    QLineEdit *editMuistutusmaksu; ///< the payment reminder's fee, euros
    QLineEdit *editMuistutusaika;  ///< days from a reminder to its due date
    QPlainTextEdit *memoData;

    QWidget *panelUusiMain;
    QLabel *labelRequired;
    QLabel *labelMaxLength;
    QPushButton *buttonSave;
    QPushButton *buttonRemoveData;
    QPushButton *buttonCancel;

public slots:
    void buttonSaveClick();
    void buttonRemoveDataClick();
    void buttonCancelClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildBottomBar();
    void buildInputPanel();
    void buildReminderRow(QVBoxLayout *layout);
    void commitOpenEditors();

    struct Failure
    {
        QString message;
        bool information; // the information box rather than the plain one
    };
    std::optional<Failure> firstFailure() const;
};

} // namespace kvartix
