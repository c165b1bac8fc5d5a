#pragma once

// Makes the main menu's and the board selection screen's components known to scene designs
// by their class names.
void RegisterMenuScreenComponents();
