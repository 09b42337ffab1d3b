// carspa: the game. See App.hpp for the frame loop and CommandLine.hpp for the flags.
#include <iostream>
#include <string>
#include <vector>

#include "app/App.hpp"
#include "app/CommandLine.hpp"

int main(int argc, char** argv) {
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
