#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

class TMPanel;

// The tool area: rows stacked from the top, each with a grip tab in a strip on the left.
class TPanelManager : public QWidget {
    Q_OBJECT

public:
    static constexpr int TabWidth = 10;
    static constexpr int TabHeight = 10;

    explicit TPanelManager(QWidget *parent = nullptr);

    // Adds a row at the bottom of the stack; the manager takes it as a child.
    void addRow(TMPanel *row);
    QList<TMPanel *> rows() const { return m_rows; }

    QColor tabColor() const { return m_tabColor; }
    QColor tabHighColor() const { return m_tabHighColor; }

    // Lays the rows out and sets the manager's own height from them.
    void relayout();

Q_SIGNALS:
    void heightChanged(int height);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void drawTab(class QPainter &p, const QRect &r, bool highlighted);

    QList<TMPanel *> m_rows;
    QColor m_tabColor;
    QColor m_tabHighColor;
};
