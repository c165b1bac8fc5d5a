#pragma once

// Makes the tutorial screen's components known to scene designs by their class names.
void RegisterTutorialScreenComponents();
