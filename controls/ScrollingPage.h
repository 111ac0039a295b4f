// Keeps a form's controls within reach when the form is smaller than they
// need (a small screen at a large scale): the controls move onto a page in a
// frameless scroll area that fills the form, and scroll bars appear only
// where the form is too small for the page, as on a form that scrolls
// automatically. At the designed size nothing changes on the screen.
#pragma once

#include <QScrollArea>

class ScrollingPage : public QScrollArea {
    Q_OBJECT

public:
    // Moves every child widget of `form` onto the page, at the same place.
    explicit ScrollingPage(QWidget *form);

    // Grows the page to hold its controls, with the margin their top left
    // corner has, after they have changed their sizes.
    void fitToControls();
};
