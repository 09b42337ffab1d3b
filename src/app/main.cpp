// carspa: the game. See App.hpp for the frame loop and CommandLine.hpp for the flags.
#include <iostream>
#include <string>
#include <vector>
#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

#include "app/App.hpp"
#include "app/CommandLine.hpp"

int main(int argc, char** argv) {
#ifdef M_MMAP_THRESHOLD
    // Rasters, sounds and scratch surfaces are big buffers made and freed as scenes come and
    // go. Left to itself glibc raises its mmap threshold after the first such free, and from
    // then on keeps them in heaps that never shrink (about 40 MB of a level's peak memory);
    // a fixed threshold gives each one back to the system when it is freed. 64 KB takes in
    // the icons, small rasters and text runs too, which otherwise leave 7 MB of holes in the
    // heap by the end of a level (3-4 MB with it); the game allocates nothing per frame, so
    // the system calls are paid only as art comes and goes.
    mallopt(M_MMAP_THRESHOLD, 64 * 1024);
#endif
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    const auto cl = carspa::CommandLine::Parse(args, error);
    if (!cl) {
        std::cerr << "carspa: " << error << "\n";
        return 2;
    }
    if (cl->help) {
        std::cout << carspa::CommandLine::Usage();
        return 0;
    }
    return carspa::App::Run(*cl);
}
