// The application's style: the platform's own, with the menu bar's overflow
// arrows drawn by our own code, and menus that scroll where they are taller
// than the room they have (as long menus do on Windows) instead of breaking
// into columns that cover the screen.
//
// A menu bar too narrow for its menus shows a button with arrows for the
// rest, and every menu bar asks its style for those arrows when it is made.
// The style's own arrows are PNG files, and Qt's image reader, asked for a
// PNG by file name, first loads every image format plugin installed to ask
// each whether it reads PNG: some milliseconds of every start-up, for two
// small arrows.
#pragma once

#include <QProxyStyle>

class Style : public QProxyStyle {
    Q_OBJECT

public:
    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
        QStyleHintReturn *returnData = nullptr) const override;
    QIcon standardIcon(
        StandardPixmap icon, const QStyleOption *option = nullptr, const QWidget *widget = nullptr) const override;
};
