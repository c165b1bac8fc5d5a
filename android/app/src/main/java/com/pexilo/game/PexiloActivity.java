package com.pexilo.game;

import android.content.pm.ActivityInfo;
import android.os.Bundle;
import org.libsdl.app.SDLActivity;

/**
 * The game's activity: SDL's, loading SDL and the game, whose SDL_main runs. A phone keeps the
 * game upright, as the manifest says; a tablet (600 dp or more on its shorter side) turns with
 * the device, where the match screen lays the board beside the keypad.
 */
public class PexiloActivity extends SDLActivity {
    static final int TABLET_SMALLEST_WIDTH_DP = 600;

    @Override
    protected String[] getLibraries() {
        // In the order they need each other: SDL first, the main library (libpexilo.so) last.
        return new String[] {"SDL2", "SDL2_image", "SDL2_mixer", "SDL2_ttf", "pexilo"};
    }

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        super.onCreate(savedInstanceState);
        setRequestedOrientation(allowedOrientation());
    }

    /** SDL asks for the orientation of its window: the one this device allows. */
    @Override
    public void setOrientationBis(int w, int h, boolean resizable, String hint) {
        setRequestedOrientation(allowedOrientation());
    }

    int allowedOrientation() {
        return getResources().getConfiguration().smallestScreenWidthDp >= TABLET_SMALLEST_WIDTH_DP
                ? ActivityInfo.SCREEN_ORIENTATION_FULL_USER
                : ActivityInfo.SCREEN_ORIENTATION_PORTRAIT;
    }
}
