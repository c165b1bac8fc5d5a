#pragma once

namespace Engine {
class UiObject;
}

// The values and operations of PexiloUtil that need the UI tree.
namespace PexiloUtil {

// Size in UI units of the current screen's UI root, refreshed when a screen starts.
inline float CANVAS_WIDTH = 0.0f;
inline float CANVAS_HEIGHT = 0.0f;

// Copies the size of the current screen's UI root, the object named "Canvas", into
// CANVAS_WIDTH and CANVAS_HEIGHT. Leaves them unchanged when there is no such object.
void ReadCanvasWidthHeight();

// Shows a button as one that takes presses, or faded (its image and its icons') taking none:
// a button with nothing to do keeps its place.
inline constexpr float DISABLED_BUTTON_ALPHA = 0.4f;
void SetButtonEnabled(Engine::UiObject* button, bool enabled);

// Empties a UI container: hides each child, detaches them all at once (the container has
// no children from then on, and can be refilled in the same frame), and destroys them
// 0.01 s later.
void DestroyChildrenOfObject(Engine::UiObject& refParent);

}  // namespace PexiloUtil
