#include "Application.h"

#include "ErrorBox.h"
#include "Style.h"

#include <QMessageBox>
#include <QTimer>

#include <exception>

Application::Application(int &argc, char **argv)
    : QApplication(argc, argv)
{
    m_title = errorbox::applicationTitle(applicationFilePath());
    setApplicationName(m_title);
    // The installed desktop entry's name: a Wayland compositor or an X11
    // dock matches the window to the entry (icon, name, pinning) by it.
    setDesktopFileName(QStringLiteral("org.quillmere.Quillmere"));
    setStyle(new Style);
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    QString message;
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        message = QString::fromUtf8(error.what());
    } catch (...) {
        message = QStringLiteral("Unknown error");
    }
    // The box opens once the failed handler has returned: a timer whose
    // handler failed goes on ticking while its box is open.
    const QString text = errorbox::messageText(message);
    if (!m_openErrors.contains(text)) {
        m_openErrors.insert(text);
        QTimer::singleShot(0, this, [this, text] { present(text); });
    }
    return false;
}

void Application::showError(const QString &message)
{
    const QString text = errorbox::messageText(message);
    if (m_openErrors.contains(text))
        return;
    m_openErrors.insert(text);
    present(text);
}

void Application::present(const QString &text)
{
    if (m_presenter) {
        m_presenter(m_title, text);
    } else {
        QMessageBox box(QMessageBox::Critical, m_title, text, QMessageBox::Ok, activeWindow());
        box.exec();
    }
    m_openErrors.remove(text);
}
