// The application object: the message loop's one place for errors.
//
// A handler reports failure by throwing; notify() ends that handler and,
// right after it, shows the error's text in the standard error box under the
// application's title; the program goes on. While a box is open (or about to
// open), the same message is not shown a second time, so an error that
// repeats every second does not stack boxes.
//
// It also gives the program its name, desktop entry and style.
#pragma once

#include <QApplication>
#include <QSet>

#include <functional>

class Application : public QApplication {
    Q_OBJECT

public:
    // Shows one error in place of the standard box (a modal message box with
    // a stop icon and an OK button); tests put their own here. Empty: the
    // standard box.
    using ErrorPresenter = std::function<void(const QString &title, const QString &text)>;

    Application(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    QString title() const { return m_title; }
    void setErrorPresenter(ErrorPresenter presenter) { m_presenter = std::move(presenter); }
    // Shows an error box now, unless the same message is already open.
    void showError(const QString &message);

private:
    void present(const QString &text);

    QString m_title;
    ErrorPresenter m_presenter;
    QSet<QString> m_openErrors;
};
