#include "Engine/Theme.h"

namespace Engine {

const char* ThemeName(Theme theme) {
    return theme == Theme::Dark ? "dark" : "light";
}

Theme ResolveTheme(ThemeChoice choice, SystemTheme system) {
    switch (choice) {
        case ThemeChoice::Light:
            return Theme::Light;
        case ThemeChoice::Dark:
            return Theme::Dark;
        case ThemeChoice::System:
            break;
    }
    return system == SystemTheme::Dark ? Theme::Dark : Theme::Light;
}

}  // namespace Engine
