#pragma once

#include <QWidget>

// One tool row: a strip of the button-face colour with a raised one-pixel bevel.
class TMPanel : public QWidget {
    Q_OBJECT

public:
    enum class Bevel { Outer, Inner };

    explicit TMPanel(Bevel bevel, QWidget *parent = nullptr);

    Bevel bevel() const { return m_bevel; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    Bevel m_bevel;
};
