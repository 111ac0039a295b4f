#include "Startup.h"

int main(int argc, char **argv)
{
    return runQuillmere(argc, argv);
}
