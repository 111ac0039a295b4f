// The language window: three buttons that switch the interface language; shown modelessly.
#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TForm5;
}

class TForm5 : public QDialog {
    Q_OBJECT

public:
    explicit TForm5(QWidget *parent = nullptr);
    ~TForm5() override;

private:
    std::unique_ptr<Ui::TForm5> ui;
};

extern TForm5 *Form5;
