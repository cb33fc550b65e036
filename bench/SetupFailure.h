#pragma once

#include <cstdio>
#include <cstdlib>

// A benchmark whose fixture cannot be made measures nothing: it says why and stops.
[[noreturn]] inline void die(const char *what)
{
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
}
