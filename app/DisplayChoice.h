// Which windowing system the program shows its windows on, settled before
// the application object exists, and a clear report instead of Qt's abort
// when Qt cannot start there: the display that could not be opened, or the
// platform, who chose it and Qt's own words.
//
// A Wayland client can neither learn nor choose where its window stands, so
// on a Wayland desktop that also offers X11 (through Xwayland) the program
// runs on X11, where the stored position round-trips and the pointer is
// followed over the whole screen. A platform the user chose himself
// (QT_QPA_PLATFORM or -platform) is always kept.
#pragma once

#include <QString>

#include <string>
#include <vector>

class DisplayChoice {
public:
    // What the environment says, passed in so that the choice is testable.
    struct Environment {
        const char *qpaPlatform = nullptr; // QT_QPA_PLATFORM
        const char *x11Display = nullptr; // DISPLAY
        const char *waylandDisplay = nullptr; // WAYLAND_DISPLAY
    };
    static Environment fromProcess();

    DisplayChoice(int argc, char **argv, const Environment &environment);

    // The arguments for the application object: the program's own, plus a
    // platform where the program chooses one.
    int &argc() { return m_argc; }
    char **argv() { return m_argv.data(); }

    // The platforms Qt is asked to try, in order ("xcb;wayland"), or empty
    // when Qt's own choice (or the user's) stands.
    const std::string &platforms() const { return m_platforms; }

    // The platform Qt starts on, or the list it tries: the user's choice,
    // else the program's ("windows" on Windows, where Qt's own stands).
    const std::string &platform() const { return m_chosenPlatform; }

    // When not empty, the program cannot show a window at all and ends with
    // this line before Qt starts.
    const std::string &failure() const { return m_failure; }

    // One message Qt gave while starting.
    struct QtMessage {
        std::string category;
        QString text;
        QtMsgType type = QtWarningMsg;
    };

    // What the program prints when Qt cannot start after saying `said`:
    // one line naming the display when the connection to it failed, else
    // the platform, who chose it (QT_QPA_PLATFORM, -platform, the program
    // or Qt) and Qt's own words, its fatal text last.
    std::string startFailure(const std::vector<QtMessage> &said, const QString &fatal) const;

    // Until destroyed, Qt's messages are held back; a fatal error of Qt's
    // prints the start failure and ends the process with status 1. Once
    // destroyed, the held messages go out as usual.
    class FatalGuard {
    public:
        explicit FatalGuard(const DisplayChoice &choice);
        ~FatalGuard();
        FatalGuard(const FatalGuard &) = delete;
        FatalGuard &operator=(const FatalGuard &) = delete;
    };

private:
    std::string m_program;
    std::string m_x11Display;
    std::string m_waylandDisplay;
    std::string m_chosenPlatform;
    std::string m_chosenBy;
    std::string m_platforms;
    std::string m_failure;
    std::string m_platformFlag = "-platform";
    std::vector<char *> m_argv;
    int m_argc = 0;
};
