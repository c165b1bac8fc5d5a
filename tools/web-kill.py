#!/usr/bin/python3
"""Kills the browser right after a move and tells what the browser's storage kept.

tools/web-kill.py [--build build/web] [--runs 24] [--frames 1,2,3] [--moves digit,solve]
Each run starts headless Chromium on a profile of its own, plays EASY board 1 by touch and
kills every process of the browser with SIGKILL FRAMES animation frames after the finger
leaves the keypad's key (0: as soon as the release is sent); then it starts the browser
again on the same profile, loads the game and reads its files from the browser's storage.
Moves:
- digit: the first digit on the empty board; lost when the ongoing record lacks it;
- solve: the last digit of the board, every other digit stored before the page loads; lost
  when the finished record or the solve's statistics line is missing.
Prints "frames after release -> lost/runs" for each move, and the runs that lost. Exits 1 when
a run could not be carried out (not when a move was lost: that is the figure).
"""
import argparse
import os
import shutil
import sys
import tempfile
import time

import web_page
from web_page import PageError

BOARD = 1


def has_record(text):
    return any(line.startswith(f"1;{BOARD};") for line in (text or "").splitlines())


def open_match(game, url):
    tree = game.open(url)
    game.tap("ButtonEasy", tree)
    tree = game.wait_board_selection()
    game.tap(f"BoardElem_{BOARD}", tree)
    return game.wait_match()


def all_but_last(solution):
    """The ongoing record of board BOARD with every digit but the last one written."""
    pen = "".join(d for d in solution if d != "x")
    return f"1;{BOARD};30;{pen[:-1]}0;{','.join('0' * len(pen))};;;\n"


def run_once(url, move, frames, cells, solution):
    """One run: True when the move survived the kill."""
    profile = tempfile.mkdtemp(prefix="pexilo-kill-")
    try:
        browser = web_page.Browser(profile=profile)
        try:
            game = web_page.Game(browser)
            if move == "solve":
                # The fixture goes in before the game first loads, from a page of the origin.
                browser.driver.get(url + "manifest.webmanifest")
                web_page.put_stored_files(browser.driver,
                                          {"save_ongoing.txt": all_but_last(solution)})
            tree = open_match(game, url)
            cell, digit = cells[0] if move == "digit" else cells[-1]
            if move == "solve":
                game.wait_text(f"{cells[-2][0]}/PlaySquare/Digit", cells[-2][1], timeout=10)
            game.tap(cell, tree)
            key = game.screen_point(tree, f"Key{digit}")
            pids = browser.processes()
            game.touch(*key, frames_after=frames)
            browser.kill(pids)
        finally:
            browser.close()
        browser = web_page.Browser(profile=profile)
        try:
            game = web_page.Game(browser)
            game.open(url)
            if move == "digit":
                return web_page.ongoing_pen(game.stored_file("save_ongoing.txt"))[:1] == digit
            return (has_record(game.stored_file("save_finished.txt")) and
                    has_record(game.stored_file("save_stats.txt")))
        finally:
            browser.close()
    finally:
        shutil.rmtree(profile, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=web_page.WEB_BUILD)
    parser.add_argument("--runs", type=int, default=24)
    parser.add_argument("--frames", default="1,2,3")
    parser.add_argument("--moves", default="digit,solve")
    args = parser.parse_args()
    frames = [int(f) for f in args.frames.split(",")]
    moves = args.moves.split(",")
    for move in moves:
        if move not in ("digit", "solve"):
            parser.error(f"unknown move {move!r}: digit or solve")

    solution = web_page.easy_solution(BOARD)
    cells = web_page.cells(solution)
    server = web_page.Server(args.build)
    start = time.monotonic()
    table = []
    try:
        for move in moves:
            for count in frames:
                lost = []
                for run in range(1, args.runs + 1):
                    if not run_once(server.url, move, count, cells, solution):
                        lost.append(run)
                table.append((move, count, len(lost), args.runs, lost))
                print(f"[{time.monotonic() - start:6.1f} s] {move}, {count} frame(s) after "
                      f"release: lost {len(lost)}/{args.runs}", flush=True)
    except PageError as e:
        print(f"web-kill: a run could not be carried out: {e}", file=sys.stderr)
        return 1
    finally:
        server.stop()
    print(f"\nbuild {os.path.relpath(args.build)}")
    print("move   frames after release -> lost/runs   (runs that lost)")
    for move, count, lost, runs, which in table:
        print(f"{move:6} {count} -> {lost}/{runs}   {which if which else ''}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
