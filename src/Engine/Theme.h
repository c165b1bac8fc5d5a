#pragma once

namespace Engine {

// The two looks of every screen.
enum class Theme { Light, Dark };
const char* ThemeName(Theme theme);

// Which theme a player asked for: the device's, or one of the two.
enum class ThemeChoice { System, Light, Dark };
// What the device's settings ask apps for; Unknown where the platform has no such setting.
enum class SystemTheme { Unknown, Light, Dark };

// The theme drawn: a fixed choice wins; the device's decides otherwise, light when it has none.
Theme ResolveTheme(ThemeChoice choice, SystemTheme system);

}  // namespace Engine
