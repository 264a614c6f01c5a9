#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <optional>

class QLabel;
class QPushButton;
class QTableWidget;
class QWidget;

namespace kvartix {

/** One row of the product dialog and the column of `Tuote` it edits. */
struct ProductRow
{
    QStringView key;       // shown as it stands
    QStringView column;    // column of the table Tuote
    QStringView fieldName; // the field's name in the save messages
    int maxLength;         // in UTF-16 code units
};

inline constexpr std::array<ProductRow, 4> productRows = {{
    {u"Koodi [20]", u"Tuotekoodi", u"Koodi", 20},
    {u"Nimi [60] *", u"Tuotenimi", u"Nimi", 60},
    // The printed invoice shows only the first five characters.
    {u"Yksikkö [5/10] *", u"Yksikkö", u"Yksikkö", 10},
    {u"Yksikköhinta [10] *", u"Yksikköhinta", u"Yksikköhinta", 10},
}};

/**
 * The unit price as stored: "." read as the decimal comma, "%8.2f" with a decimal comma.
 * Empty when the text is not one number (blanks inside or thousands separators included).
 */
std::optional<QString> storedPrice(const QString &typed);

/**
 * The product dialog: code, name, unit and unit price, with the checks of the save button,
 * which also rewrites the price as stored. The product commands fill it, put it in one of its
 * three modes and show it through showModal(); the window's close box cancels.
 */
class TformTuote : public QDialog
{
    Q_OBJECT

public:
    static constexpr int rowCount = int(productRows.size());
    static constexpr int priceRow = 4;

    enum class Mode { New, Edit, View };

    explicit TformTuote(QWidget *parent = nullptr);

    /** Rows 1 to 4 in order; missing entries leave their rows empty. */
    void setValues(const QStringList &values);
    QStringList values() const;
    /** The value of `row`, counted from 1 as in the table. */
    QString value(int row) const;

    /** The form caption, the save caption and whether "Tyhjennä tiedot" may be used. */
    void setMode(Mode mode);

    QTableWidget *tuoteVLE;
    QWidget *panelUusiMain;
    QLabel *labelMaxLength;
    QLabel *labelShortUnit;
    QLabel *labelRequired;
    QPushButton *buttonSave;
    QPushButton *buttonRemoveData;

public slots:
    void buttonRemoveDataClick();
    void buttonSaveClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildPanelUusiMain();
    std::optional<QString> firstFailure() const;
};

} // namespace kvartix
