// The CD player bar: eight buttons that drive the CD audio device.
//
// The bar knows nothing of the device itself; it shows the device's state,
// enables the buttons whose command makes sense in it and asks for commands
// with commandRequested. Which buttons are enabled in which state:
//
//   state      Play Pause Stop Next Prev Step Back Eject
//   NoDrive     -    -     -    -    -    -    -    -
//   NoDisc      -    -     -    -    -    -    -    x
//   Stopped     x    -     -    x    x    x    x    x
//   Playing     -    x     x    x    x    x    x    x
//   Paused      x    x     x    x    x    x    x    x
//
// A command that the device refuses changes nothing on screen: the bar keeps
// the device's error code (lastError) and its buttons as they were.
//
// The bar takes the keyboard focus as one control: the arrow keys move among
// its buttons and Space presses the current one. Every other key, Enter
// among them, goes on to the window.
#pragma once

#include "cd/CdAudioDevice.h"

#include <QWidget>

#include <array>

class QAbstractButton;

class PlayerBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int ButtonCount = 8;
    static constexpr std::array<platform::CdCommand, ButtonCount> Commands = {
        platform::CdCommand::Play,
        platform::CdCommand::Pause,
        platform::CdCommand::Stop,
        platform::CdCommand::Next,
        platform::CdCommand::Prev,
        platform::CdCommand::Step,
        platform::CdCommand::Back,
        platform::CdCommand::Eject,
    };

    explicit PlayerBar(QWidget *parent = nullptr);

    static bool isEnabledIn(platform::CdState state, platform::CdCommand command);

    platform::CdState state() const { return m_state; }
    int lastError() const { return m_lastError; }
    QAbstractButton *button(platform::CdCommand command) const;
    int currentIndex() const { return m_current; }

public slots:
    void setState(platform::CdState state);
    void recordError(int code);

signals:
    void commandRequested(platform::CdCommand command);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void setCurrent(int index);

    std::array<QAbstractButton *, ButtonCount> m_buttons {};
    platform::CdState m_state = platform::CdState::NoDrive;
    int m_lastError = 0;
    int m_current = 0;
};
