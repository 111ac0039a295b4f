// Quillmere's own start-up routine, closing its main window through the
// normal closing path (prog.ini is written) as soon as it is first exposed.
#include "ProbeCommon.h"
#include "app/Startup.h"
#include "forms/Unit1.h"

int main(int argc, char **argv)
{
    return runQuillmere(argc, argv, [](TQuillmere &window) { new CloseWhenExposed(&window); });
}
