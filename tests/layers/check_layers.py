"""Each layer's library reaches the headers of its own folder and of the layers below it, and
no header of a layer above or beside it: the preprocessor is run on one include at a time with
the library's include directories, as the build would compile the library's sources.

Usage: check_layers.py COMPILER DIR, DIR holding TARGET.include (one directory a line) for
every library of the table below.
"""
import os
import subprocess
import sys

# library: (headers it reaches, headers it must not reach)
LAYERS = {
    "pexilo_model": (["Model/PexiloRun.h", "Engine/Log.h"],
                     ["Engine/World.h", "Session/PexiloMove.h", "Solver/Puzzle.h"]),
    "pexilo_solver": (["Solver/Puzzle.h", "Model/PexiloRun.h"],
                      ["Engine/World.h", "Session/PexiloMove.h"]),
    "pexilo_session": (["Session/PexiloMatchSession.h", "Model/PexiloCurrentMatch.h",
                        "Solver/Grader.h"],
                       ["Engine/World.h", "Managers/PexiloSaveManager.h"]),
    "pexilo_engine": (["Engine/World.h"], ["Model/PexiloRun.h", "Managers/PexiloGameManager.h"]),
    "pexilo_legacy": (["Legacy/PexiloLegacyMigration.h", "Engine/Files.h"],
                      ["Managers/PexiloSaveManager.h", "Session/PexiloMove.h"]),
    "pexilo_ui_kit": (["UiKit/PexiloUtilUi.h", "Engine/World.h"],
                      ["Model/PexiloRun.h", "Managers/PexiloGameManager.h"]),
    "pexilo_managers": (["Managers/PexiloSaveManager.h", "Legacy/PexiloLegacyMigration.h",
                         "Session/PexiloMatchKeeper.h", "UiKit/PexiloUtilUi.h"],
                        ["Widgets/PexiloSettingsPanel.h", "BoardView/PexiloBoardView.h",
                         "Screens/PexiloKeyFocus.h"]),
    "pexilo_widgets": (["Widgets/PexiloSettingsPanel.h", "Managers/PexiloGameManager.h"],
                       ["BoardView/PexiloBoardView.h", "Screens/PexiloKeyFocus.h"]),
    "pexilo_board_view": (["BoardView/PexiloBoardView.h", "Model/PexiloRun.h",
                           "UiKit/PexiloUtilUi.h"],
                          ["Managers/PexiloGameManager.h", "Widgets/PexiloSettingsPanel.h",
                           "Session/PexiloMatchSession.h", "Screens/PexiloKeyFocus.h",
                           "ScreenMatch/PexiloMatchKeyboard.h"]),
    "pexilo_menu_screens": (["Screens/PexiloKeyFocus.h", "BoardView/PexiloBoardView.h",
                             "Widgets/PexiloSettingsPanel.h"],
                            ["ScreenMatch/PexiloMatchScreenScript.h", "Game/GameComponents.h"]),
    "pexilo_match_screen": (["ScreenMatch/PexiloMatchScreenScript.h",
                             "BoardView/PexiloMatchPlaySquareScript.h",
                             "Widgets/PexiloToastView.h"],
                            ["Screens/PexiloTutorialScreenScript.h", "Game/GameComponents.h"]),
    "pexilo_game": (["Game/GameComponents.h", "Screens/PexiloKeyFocus.h",
                     "ScreenMatch/PexiloMatchKeyboard.h"], []),
}


def reaches(compiler, includes, header):
    flags = [f"-I{d}" for d in includes]
    run = subprocess.run([compiler, "-std=c++20", "-E", "-x", "c++", "-o", os.devnull, *flags,
                          "-"], input=f'#include "{header}"\n', capture_output=True, text=True)
    return run.returncode == 0, run.stderr.strip().splitlines()[:1]


def main():
    compiler, directory = sys.argv[1], sys.argv[2]
    faults = []
    for library, (allowed, forbidden) in LAYERS.items():
        with open(os.path.join(directory, library + ".include")) as f:
            includes = [line for line in f.read().splitlines() if line]
        for header in allowed:
            ok, why = reaches(compiler, includes, header)
            if not ok:
                faults.append(f"{library} does not reach {header}: {' '.join(why)}")
        for header in forbidden:
            ok, _ = reaches(compiler, includes, header)
            if ok:
                faults.append(f"{library} reaches {header}, a layer above or beside it")
    for fault in faults:
        print("FAIL:", fault)
    print(f"{len(LAYERS)} layers checked, {len(faults)} fault(s)")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
