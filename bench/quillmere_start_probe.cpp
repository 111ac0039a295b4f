// Quillmere's own start-up routine, ending as soon as its main window is
// first exposed, without closing it: prog.ini is read, never written. For
// start-up on a prog.ini that closing could not write (bench_settings).
#include "ProbeCommon.h"
#include "app/Startup.h"
#include "forms/Unit1.h"

int main(int argc, char **argv)
{
    return runQuillmere(argc, argv, [](TQuillmere &window) { new CloseWhenExposed(&window, true); });
}
