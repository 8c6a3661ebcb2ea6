#pragma once

#include <QDialog>

// The About box: created hidden at start and shown on demand.
class TAbout : public QDialog {
    Q_OBJECT

public:
    explicit TAbout(QWidget *parent = nullptr);
};
