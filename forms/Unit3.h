// The system information window: drives, memory and system facts, shown modally.
#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TInformation;
}

class TInformation : public QDialog {
    Q_OBJECT

public:
    explicit TInformation(QWidget *parent = nullptr);
    ~TInformation() override;

private:
    std::unique_ptr<Ui::TInformation> ui;
};

extern TInformation *Information;
