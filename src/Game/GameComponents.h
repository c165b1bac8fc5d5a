#pragma once

// Registers every component class that the game's scene designs may name.
void RegisterGameComponents();
