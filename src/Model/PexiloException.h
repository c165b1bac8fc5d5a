#pragma once

#include <stdexcept>
#include <string>

// Faulty game data (a bad board line, a query on the wrong kind of cell) raises this,
// carrying a short fixed message.
class PexiloException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A text that should hold a decimal integer does not.
class PexiloFormatException : public PexiloException {
public:
    using PexiloException::PexiloException;
};
