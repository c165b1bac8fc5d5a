#pragma once

// Makes the match screen's component classes known to scene designs by their class names.
void RegisterMatchScreenComponents();
