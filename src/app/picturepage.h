#pragma once

#include <QWidget>

namespace kvartix {

/** The picture shown until a company and a period are open: the program's emblem, stretched. */
class PicturePage : public QWidget
{
    Q_OBJECT

public:
    explicit PicturePage(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace kvartix
