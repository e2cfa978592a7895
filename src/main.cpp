// Quelm: program entry point.
#include <cstdio>

int main(int argc, char** argv)
{
    (void)argc;
    (void)argv;
    std::puts("quelm: starting");
    return 0;
}
