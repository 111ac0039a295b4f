// The About window: the program, its version, its developer and picture,
// and the operating system's name and owner, read each time it is opened.
// Shown modally; centred on the primary screen the first time, then opened
// where it was left.
#pragma once

#include "platform/Services.h"

#include <QDialog>
#include <QElapsedTimer>

#include <memory>

namespace Ui {
class TAboutBox;
}
class QTimer;

class TAboutBox : public QDialog {
    Q_OBJECT

public:
    explicit TAboutBox(const platform::Services &services, QWidget *parent = nullptr);
    ~TAboutBox() override;

    void FormActivate();
    void OKButtonClick();

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void sizeCaptionsToTexts();
    QMargins frameMargins() const;
    void centreOnScreen();
    void followFrame();

    std::unique_ptr<Ui::TAboutBox> ui;
    const platform::Services &m_services;
    bool m_opening = false; // shown, and not yet activated since
    QElapsedTimer m_firstShown; // since the first showing; the frame is known only shortly after
    QTimer *m_framing = nullptr; // looks at the frame while it may change
    QSize m_centred; // the outer size the window was last centred with
};

extern TAboutBox *AboutBox;
