// The baseline of the idle benchmark: the smallest Qt Widgets program that
// updates one label with the time once a second.
#include <QApplication>
#include <QLabel>
#include <QTime>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QLabel label;
    label.show();
    QTimer timer;
    QObject::connect(
        &timer, &QTimer::timeout, &label, [&label] { label.setText(QTime::currentTime().toString(Qt::TextDate)); });
    timer.start(1000);
    return app.exec();
}
