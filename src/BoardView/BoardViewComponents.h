#pragma once

// Makes the cell views of the board view known to scene designs by their class names.
void RegisterBoardViewComponents();
