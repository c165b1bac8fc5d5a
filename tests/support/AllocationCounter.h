#pragma once

// Heap allocations made so far in this process. The program that links AllocationCounter.cpp
// replaces the global operator new to count them, so it is a test executable of its own.
long AllocationCount();
