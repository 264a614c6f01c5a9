#pragma once

#include <QDialog>
#include <QString>

class QPlainTextEdit;

namespace kvartix {

/** The read-only text viewer that shows the version history and the licence. */
class TformVersion : public QDialog
{
    Q_OBJECT

public:
    explicit TformVersion(QWidget *parent = nullptr);

    /** Replaces the caption and the whole text; line breaks may be CR LF, LF or CR. */
    void setDocument(const QString &caption, const QString &text);

    QPlainTextEdit *memoVersion;

protected:
    void showEvent(QShowEvent *event) override;
};

} // namespace kvartix
