#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;

namespace kvartix {

/** One row of an address block: its name in the save messages and its longest value. */
struct CustomerRow
{
    QStringView fieldName;
    int maxLength; // in UTF-16 code units
};

/** The seven rows shared by the billing and delivery blocks, row 1 first. */
inline constexpr std::array<CustomerRow, 7> customerRows = {{
    {u"Nimi", 50},
    {u"Alanimi", 50},
    {u"Osoite", 50},
    {u"Postinumero", 50},
    {u"Postitoimipaikka", 50},
    // The billing row's key says "[20]", yet both phones take 30.
    {u"Puhelin", 30},
    {u"Sähköposti", 50},
}};

/** Columns of `Asiakas` edited by the billing and delivery rows, row 1 first. */
inline constexpr std::array<QStringView, 7> billingColumns = {
    u"LaskuNimiA",    u"LaskuNimiB",   u"LaskuOsoite",     u"LaskuPostiNRO",
    u"LaskuPostiTMP", u"LaskuPuhelin", u"LaskuSähköposti",
};
inline constexpr std::array<QStringView, 7> deliveryColumns = {
    u"ToimitusNimiA",    u"ToimitusNimiB",   u"ToimitusOsoite",     u"ToimitusPostiNRO",
    u"ToimitusPostiTMP", u"ToimitusPuhelin", u"ToimitusSähköposti",
};

/**
 * The customer dialog: a billing and a delivery address block and the business ID, with the
 * checks of the save button. The customer commands fill it, put it in one of its four modes
 * and show it through showModal().
 */
class TformAsiakas : public QDialog
{
    Q_OBJECT

public:
    static constexpr int rowCount = int(customerRows.size());
    static constexpr int yTunnusMaxLength = 12;

    enum class Mode { New, Edit, View, Delete };

    explicit TformAsiakas(QWidget *parent = nullptr);

    /** Rows 1 to 7 of a block in order; missing entries leave their rows empty. */
    void setBilling(const QStringList &values);
    void setDelivery(const QStringList &values);
    QStringList billing() const;
    QStringList delivery() const;

    /** The form caption, the save caption and the buttons that the mode disables. */
    void setMode(Mode mode);
    /** Enables the three buttons that a mode may have disabled. */
    void enableButtons();

    QTableWidget *laskutusVLE;
    QTableWidget *toimitusVLE;

    QWidget *panelMuut;
    QLabel *labelYTunnus;
    QLineEdit *editYTunnus;
    QPushButton *buttonRemoveData;
    QPushButton *buttonCopy;

    QWidget *panelUusiMain;
    QLabel *labelMaxLength;
    QLabel *labelRequired;
    QPushButton *buttonSave;
    QPushButton *buttonCancel;

public slots:
    void buttonCopyClick();
    void buttonRemoveDataClick();
    void buttonSaveClick();
    void buttonCancelClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void buildBlocks();
    void buildPanelMuut();
    void buildPanelUusiMain();
    std::optional<QString> firstFailure() const;
};

} // namespace kvartix
