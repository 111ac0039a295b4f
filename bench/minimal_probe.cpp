// The baseline of the start-up benchmark: the smallest Qt Widgets program,
// one window with one label, shown and closed as Quillmere is.
#include "ProbeCommon.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("Quillmere"));
    label.show();
    new CloseWhenExposed(&label);
    return app.exec();
}
