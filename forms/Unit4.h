// The About window: the program, its version, its developer and picture,
// and the operating system's name and owner, read each time it is opened.
// Shown modally; centred on the primary screen the first time, then opened
// where it was left.
#pragma once

#include "Services.h"
#include "controls/FrameSettling.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TAboutBox;
}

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
    FrameSettling m_framing; // looks at the frame while the window manager frames the window
    QSize m_centred; // the outer size the window was last centred with
};

extern TAboutBox *AboutBox;
