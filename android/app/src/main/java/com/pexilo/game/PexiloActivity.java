package com.pexilo.game;

import org.libsdl.app.SDLActivity;

/** The game's activity: SDL's, loading SDL and the game, whose SDL_main runs. */
public class PexiloActivity extends SDLActivity {
    @Override
    protected String[] getLibraries() {
        // In the order they need each other: SDL first, the main library (libpexilo.so) last.
        return new String[] {"SDL2", "SDL2_image", "SDL2_mixer", "SDL2_ttf", "pexilo"};
    }
}
