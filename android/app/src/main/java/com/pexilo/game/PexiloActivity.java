package com.pexilo.game;

import org.libsdl.app.SDLActivity;

/** The game's activity: SDL's, loading SDL and the game, whose SDL_main runs. */
public class PexiloActivity extends SDLActivity {
    @Override
    protected String[] getLibraries() {
        // SDL first; the last one is the main library (libpexilo.so).
        return new String[] {"SDL2", "pexilo"};
    }
}
