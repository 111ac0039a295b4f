// What assistive technology (screen readers, Accerciser, test tools that
// walk the AT-SPI tree) is told of a WrappingMenuBar, as Qt's own menu bar
// tells it:
//
//   menu bar
//     title            menu item; its mnemonic; where the bar draws it
//       menu           the title's menu (Qt's own interface), showing or not
//         command      menu item; enabled or not; where the menu draws it
//
// The tree is the same whether a menu is open or closed, at every row of
// the bar. Every title and command offers the action a click does ("Press",
// or "ShowMenu" for one with a menu); the action is carried out once the
// call has returned, so that a command that opens a modal window does not
// keep the caller waiting until the window closes (Qt's AT-SPI bridge
// answers a call only after the action has run).
//
// Qt builds an interface for an action the first time something asks for
// it, and keeps it. The factory installed here answers for the bar's titles
// and for the commands of their menus (submenus included), whoever asks
// first; a title added to the bar takes the place of any interface that
// answered for its action before.
#pragma once

class QAction;
class WrappingMenuBar;

namespace menubaraccessibility {

// Installs the factory; once per application, however often it is called.
void install();

// The title is now one of the bar's (or no longer is): the interface that
// answers for it is the bar's own from now on (or goes with it).
void titleAdded(WrappingMenuBar *bar, QAction *title);
void titleRemoved(WrappingMenuBar *bar, QAction *title);

} // namespace menubaraccessibility
