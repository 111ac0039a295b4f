// The main window: clock, launch counter and launcher in one.
//
// Its layout is Unit1.ui. It reads prog.ini when it is made (FormCreate) and
// writes it when it is closed (FormClose); a write that fails throws, which
// keeps the window open and shows the error box. Its one-second Timer1 keeps
// the clock and the status bar current; its buttons and menu items start the
// system tools and open web and mail addresses through the platform services.
#pragma once

#include "Services.h"

#include <QColor>
#include <QMainWindow>

#include <cstdint>
#include <memory>
#include <optional>

namespace Ui {
class TQuillmere;
}
class CdAudioController;
class QMenu;
class SecondTimer;
class WindowBounds;

class TQuillmere : public QMainWindow {
    Q_OBJECT

public:
    // The window's outer bounds as designed, before prog.ini moves it.
    static constexpr QRect DesignedBounds { 153, 134, 506, 319 };

    explicit TQuillmere(const platform::Services &services, QWidget *parent = nullptr);
    ~TQuillmere() override;

    void FormCreate();
    void FormClose();
    void Timer1Timer();
    void FormMouseMove(int x, int y);

    void ExplorerClick();
    void CalculatorClick();
    void cmdClick();
    void SReestrClick();
    void NotepadClick();
    void N3Click();
    void N17Click();
    void Email1Click();
    void N18Click();
    void N14Click();
    void N2Click();
    void N7Click();
    void N19Click();
    void N6Click();
    void N15Click();
    void N13Click();
    void N16Click();

    // The settings file this window reads and writes.
    std::string settingsPath() const;
    QRect outerBounds() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void markDefaultButtons(QWidget *focused);
    void showLanguageWindow();
    void chooseColour();

    std::unique_ptr<Ui::TQuillmere> ui;
    const platform::Services &m_services;
    QMenu *PopupMenu1 = nullptr;
    SecondTimer *Timer1 = nullptr;
    QColor m_colour = Qt::black; // the colour chooser's current colour
    WindowBounds *m_bounds = nullptr;
    CdAudioController *m_cd = nullptr;
    QMetaObject::Connection m_focusWatch;

    // Read once at start: the run count and the last closing date and time.
    std::int32_t m_countStart = 0;
    bool m_countStartRead = true; // false: the file was there but unreadable
    // Where the start's read failed: the window bounds the file held when a
    // close read it, which that close and every later one keep while the
    // window stays where it opened.
    std::optional<QRect> m_storedBounds;
    std::string m_lastDate;
    std::string m_lastTime;
};

extern TQuillmere *Quillmere;
