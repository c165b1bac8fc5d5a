// pexilo-boards: generates, verifies, solves, grades and describes board files.
#include <iostream>
#include <string>
#include <vector>

#include "BoardsTool.h"

int main(int argc, char* argv[]) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return BoardsTool::Run(args, std::cout, std::cerr);
}
