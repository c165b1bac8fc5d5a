// pexilo-savecheck: checks and lists the save files of a data folder.
#include <iostream>
#include <string>
#include <vector>

#include "SaveCheck.h"

int main(int argc, char* argv[]) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return SaveCheck::Run(args, std::cout, std::cerr);
}
