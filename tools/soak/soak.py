#!/usr/bin/env python3
"""Kill and soak runs of the real headless game.

  soak.py kill      random play killed at random moments and right after a save starts;
                    after each kill every save file must load and no saved record may be lost
  soak.py hour      one long run of random play, with the resident memory sampled
  soak.py controls  the objects a driver can tap on each screen, from the game's own dumps

Python 3 standard library only. Every run is reproducible from --seed; a failing iteration
prints its own seed and keeps its data folder and script.
"""

import argparse
import ctypes
import fcntl
import json
import os
import random
import re
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
from dataclasses import dataclass, field

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

DIFFICULTIES = ["EASY", "MEDIUM", "HARD", "CHALLENGING", "EXTREME"]
MENU_BUTTON = {"EASY": "ButtonEasy", "MEDIUM": "ButtonMedium"}
# A handful of boards, all on the first page of board selection, so that the ongoing file
# never comes near its limit and trimming never removes a record.
POOL = [("EASY", 1), ("EASY", 2), ("EASY", 3), ("MEDIUM", 1), ("MEDIUM", 2)]

ONGOING = "save_ongoing.txt"
FINISHED = "save_finished.txt"
STATS = "save_stats.txt"
MAIN_FILES = (ONGOING, FINISHED, STATS)
LOCK_FILE = "data_folder.lock"  # the game's advisory lock on its data folder
TEMP_FILES = ("save_ongoing_temp.txt", "save_finished_temp.txt", "save_stats_temp.txt")
PREFS_FILES = ("prefs.json", "prefs_prev.json")
PREFS_TEMP = "prefs_temp.json"

# The match screen's save policy and the match-end timings, in seconds of game time.
FIRST_SAVE_SECS = 20.0
SAVE_INTERVAL_SECS = 55.0
NOTHING_TO_SAVE_BEFORE_SECS = 59.0
SOLVED_TO_SELECTION_SECS = 6.0  # star on the board, the scene change, the star flight
MATCHES_NEEDED_TO_RATE = 4

# Objects the driver taps, by path where a name is not unique in its scene.
MATCH_PATH = "Canvas/Bkg/GridArea/GridFg/"
CONTROLS = {
    "SceneMainMenu": ["ButtonEasy", "ButtonMedium"],
    "SceneSelectBoards": ["ButtonReturn", "ButtonSoundOn", "ButtonSoundOff", "BoardElem_1",
                          "BoardElem_2", "BoardElem_3", "ButtonRateLater"],
    "SceneMatch": ["ButtonBack", "ButtonRestart", "ButtonRestartCancel", "ButtonRestartConfirm",
                   "ButtonPenOn", "ButtonPencilOff", "ButtonEyeOn", "ButtonRubber"]
                  + ["Key%d" % d for d in range(1, 10)],
}

ASAN_ENV = {
    "ASAN_OPTIONS": "detect_leaks=1:abort_on_error=1",
    "UBSAN_OPTIONS": "print_stacktrace=1:halt_on_error=1",
}


def board_key(diff, num):
    return num + DIFFICULTIES.index(diff) * 100000


# ---- boards ----------------------------------------------------------------------------

@dataclass
class Board:
    diff: str
    num: int
    cells: list  # (line, col, digit) of every playable cell, line by line

    @property
    def key(self):
        return board_key(self.diff, self.num)


def load_pool(assets):
    boards = {}
    for diff in sorted({d for d, _ in POOL}):
        path = os.path.join(assets, "boards", "boards_%s.txt" % diff.lower())
        with open(path, encoding="ascii") as f:
            for line in f:
                parts = line.rstrip("\n").split(";")
                if len(parts) < 4 or (diff, int(parts[1])) not in POOL:
                    continue
                size = int(parts[2])
                solution = parts[3]
                cells = [(i // size, i % size, int(c)) for i, c in enumerate(solution) if c != "x"]
                boards[(diff, int(parts[1]))] = Board(diff, int(parts[1]), cells)
    missing = [b for b in POOL if b not in boards]
    if missing:
        raise SystemExit("soak: boards missing from %s: %s" % (assets, missing))
    return boards


# ---- the game's files, read with the game's own checker ---------------------------------

@dataclass
class Records:
    ongoing: dict = field(default_factory=dict)  # key -> (time, pen, pencil)
    finished: dict = field(default_factory=dict)  # key -> best time
    solves: list = field(default_factory=list)  # (key, seconds, date), oldest first


@dataclass
class FolderCheck:
    files: dict  # file name -> Records of that file
    damaged: list  # (file, line, reason)
    torn: list  # temporary files cut short by a kill

    def main(self):
        rec = Records()
        rec.ongoing = self.files.get(ONGOING, Records()).ongoing
        rec.finished = self.files.get(FINISHED, Records()).finished
        rec.solves = self.files.get(STATS, Records()).solves
        return rec


def check_folder(checker, assets, folder):
    run = subprocess.run([checker, "--assets", assets, folder], capture_output=True, text=True)
    if run.returncode not in (0, 1):
        raise SystemExit("soak: %s failed (%d): %s" % (checker, run.returncode, run.stderr))
    result = FolderCheck({}, [], [])
    for line in run.stdout.splitlines():
        f = line.split("\t")
        if f[0] == "record":
            rec = result.files.setdefault(f[1], Records())
            if f[2] == "ongoing":
                rec.ongoing[int(f[3])] = (int(f[4]), f[5], f[6])
            elif f[2] == "solve":
                rec.solves.append((int(f[3]), int(f[4]), f[5]))
            else:
                rec.finished[int(f[3])] = int(f[4])
        elif f[0] == "damaged":
            result.damaged.append((f[1], f[2], f[3]))
        elif f[0] == "torn":
            result.torn.append(f[1])
        elif f[0] == "file":
            result.files.setdefault(f[1], Records())
    if (run.returncode == 1) != bool(result.damaged):
        raise SystemExit("soak: %s answered %d but listed %d damaged lines"
                         % (checker, run.returncode, len(result.damaged)))
    # The preferences are JSON, written the same way; a cut temporary file is expected.
    for name in PREFS_FILES:
        path = os.path.join(folder, name)
        if os.path.exists(path):
            try:
                with open(path, encoding="utf-8") as f:
                    if not isinstance(json.load(f), dict):
                        raise ValueError("not an object")
            except (ValueError, UnicodeDecodeError) as e:
                result.damaged.append((name, "-", str(e)))
    return result


def read_prefs(folder):
    for name in PREFS_FILES:
        try:
            with open(os.path.join(folder, name), encoding="utf-8") as f:
                return json.load(f)
        except (OSError, ValueError):
            continue
    return {}


# ---- random play ------------------------------------------------------------------------

class Play:
    """Writes a script of random play while following what the game will do with it, so
    that every tap names an object of the scene that is showing."""

    def __init__(self, rng, boards, folder_records, prefs, step):
        self.rng = rng
        self.boards = boards
        self.step = step
        self.lines = []
        self.time = 0.0
        self.scene = "menu"
        self.diff = None
        self.board = None
        self.pen = {}
        self.pencil = {}
        self.saved = set()  # boards with an ongoing record the game holds
        for b in boards.values():
            rec = folder_records.ongoing.get(b.key)
            n = len(b.cells)
            self.pen[b.key] = [int(c) for c in rec[1]] if rec else [0] * n
            self.pencil[b.key] = [int(m) for m in rec[2].split(",")] if rec else [0] * n
            if rec:
                self.saved.add(b.key)
        self.finished_count = int(prefs.get("PREF_NUM_MATCHES_FINISHED", 0))
        self.asked_rate = int(prefs.get("PREF_NUM_TIMES_ASKED_RATE", 0))
        self.rated = int(prefs.get("PREF_HAS_RATED_THE_GAME", 0)) > 0
        self.limit = 0.0
        self.saves = 0  # saves this script should set off
        self.solves = 0

    # Frame accounting: a tap is press, release and one frame; a key is the key and one frame.
    def emit(self, line, frames):
        self.lines.append(line)
        self.advance(frames * self.step)

    def advance(self, seconds):
        self.time += seconds
        if self.scene == "match":
            while self.next_save <= self.time:
                if self.save_would_write(self.next_save - self.match_start):
                    self.saves += 1
                    self.saved.add(self.board.key)
                self.next_save += SAVE_INTERVAL_SECS

    def tap(self, path):
        self.emit("tap " + path, 3)

    def wait(self, seconds, to_limit=True):
        # The last random wait of a run ends where the run does.
        if to_limit:
            seconds = min(seconds, max(self.limit - self.time, self.step))
        frames = max(1, round(seconds / self.step))
        self.emit("wait %.3f" % (frames * self.step), frames)

    def save_would_write(self, seconds_in_match):
        b = self.board
        touched = any(self.pen[b.key]) or any(self.pencil[b.key])
        return touched or seconds_in_match > NOTHING_TO_SAVE_BEFORE_SECS or b.key in self.saved

    # Scenes.
    def from_menu(self):
        if self.rng.random() < 0.05:
            self.emit("key back", 2)  # to the background; the menu stays
            return
        self.diff = self.rng.choice(sorted(MENU_BUTTON))
        self.tap(MENU_BUTTON[self.diff])
        self.scene = "select"
        self.emit("frames 2", 2)  # the tiles are made just after the start
        self.lines.append("expect-scene SceneSelectBoards")

    def from_select(self):
        r = self.rng.random()
        if r < 0.08:
            self.tap(self.rng.choice(["ButtonReturn", "ButtonSoundOn"]))
            if self.lines[-1].endswith("ButtonReturn"):
                self.scene = "menu"
                self.lines.append("expect-scene SceneMainMenu")
            return
        if r < 0.12:
            self.emit("key back", 2)
            self.scene = "menu"
            self.lines.append("expect-scene SceneMainMenu")
            return
        nums = [n for d, n in POOL if d == self.diff]
        self.board = self.boards[(self.diff, self.rng.choice(nums))]
        self.tap("BoardElem_%d" % self.board.num)
        self.scene = "match"
        self.match_start = self.time
        self.next_save = self.time + FIRST_SAVE_SECS
        self.pen_mode = True
        self.selected = 0  # the first playable cell is selected when the grid is built
        self.panel = False
        self.emit("frames 3", 3)
        self.lines.append("expect-scene SceneMatch")

    def cell_path(self, i):
        line, col, _ = self.board.cells[i]
        return MATCH_PATH + "PSq_%d_%d" % (line, col)

    def write_digit(self, digit):
        key = self.board.key
        self.tap("Key%d" % digit)
        if not self.pen_mode:
            self.pencil[key][self.selected] ^= 1 << (digit - 1)
            return False
        if self.pen[key][self.selected] == digit:
            return False
        self.pen[key][self.selected] = digit
        # The game's default: a pen digit takes its pencil mark from the rest of its two runs.
        for j in self.run_mates(self.selected):
            self.pencil[key][j] &= ~(1 << (digit - 1))
        return all(p == c[2] for p, c in zip(self.pen[key], self.board.cells))

    def run_mates(self, i):
        """The other cells of cell i's across and down runs, as indexes of board.cells."""
        index = {(line, col): k for k, (line, col, _) in enumerate(self.board.cells)}
        line, col, _ = self.board.cells[i]
        mates = []
        for d_line, d_col in ((0, 1), (0, -1), (1, 0), (-1, 0)):
            at = (line + d_line, col + d_col)
            while at in index:
                mates.append(index[at])
                at = (at[0] + d_line, at[1] + d_col)
        return mates

    def solved(self):
        # The finished file, then the ongoing file without the board.
        self.saves += 2
        self.solves += 1
        self.finished_count += 1
        self.saved.discard(self.board.key)
        self.pen[self.board.key] = [0] * len(self.board.cells)
        self.pencil[self.board.key] = [0] * len(self.board.cells)
        self.scene = "select"
        self.wait(SOLVED_TO_SELECTION_SECS, to_limit=False)
        self.lines.append("expect-scene SceneSelectBoards")
        if not self.rated and self.finished_count >= MATCHES_NEEDED_TO_RATE and self.asked_rate < 1:
            self.asked_rate += 1
            self.tap("ButtonRateLater")

    def solve(self):
        if not self.pen_mode:
            self.tap("ButtonPenOn")
            self.pen_mode = True
        order = list(range(len(self.board.cells)))
        self.rng.shuffle(order)
        for i in order:
            digit = self.board.cells[i][2]
            if self.pen[self.board.key][i] == digit:
                continue
            self.tap(self.cell_path(i))
            self.selected = i
            if self.write_digit(digit):
                self.solved()
                return

    def in_match(self, solve_chance):
        rng = self.rng
        if self.panel:
            choice = rng.choice(["ButtonRestartCancel", "ButtonRestartConfirm", "back"])
            if choice == "back":
                self.emit("key back", 2)
            else:
                self.tap(choice)
            if choice == "ButtonRestartConfirm":
                key = self.board.key
                self.pen[key] = [0] * len(self.board.cells)
                self.pencil[key] = [0] * len(self.board.cells)
            self.panel = False
            return
        r = rng.random()
        if r < solve_chance:
            self.solve()
        elif r < 0.30:
            self.selected = rng.randrange(len(self.board.cells))
            self.tap(self.cell_path(self.selected))
        elif r < 0.60:
            if self.write_digit(rng.randint(1, 9)):
                self.solved()
        elif r < 0.66:
            key = self.board.key
            self.tap("ButtonRubber")
            if self.pen[key][self.selected]:
                self.pen[key][self.selected] = 0
            else:
                self.pencil[key][self.selected] = 0
        elif r < 0.72:
            self.pen_mode = not self.pen_mode
            self.tap("ButtonPencilOff" if not self.pen_mode else "ButtonPenOn")
        elif r < 0.74:
            self.tap("ButtonEyeOn")
        elif r < 0.76:
            self.tap("ButtonRestart")
            self.panel = True
        elif r < 0.90:
            self.wait(rng.uniform(0.05, 2.0))
        elif r < 0.96:
            self.wait(rng.uniform(10.0, 60.0))  # long enough for the periodic saves
        else:
            self.leave_match()

    def leave_match(self):
        if self.save_would_write(self.time - self.match_start):
            self.saves += 1
            self.saved.add(self.board.key)
        if self.rng.random() < 0.5:
            self.tap("ButtonBack")
        else:
            self.emit("key back", 2)
        self.scene = "select"
        self.emit("frames 2", 2)
        self.lines.append("expect-scene SceneSelectBoards")

    def play(self, seconds, solve_chance):
        self.limit = seconds
        self.wait(0.3)
        while self.time < seconds:
            if self.scene == "menu":
                self.from_menu()
            elif self.scene == "select":
                self.from_select()
            else:
                self.in_match(solve_chance)
        return "\n".join(self.lines) + "\n"


# ---- running the game -------------------------------------------------------------------

IN_CREATE = 0x100
IN_MOVED_TO = 0x80


class FolderWatch:
    """inotify on the data folder: a save starting (its temporary file appears) and a save
    done (the main file renamed into place) are seen as they happen."""

    def __init__(self, folder):
        libc = ctypes.CDLL(None, use_errno=True)
        self.fd = libc.inotify_init1(os.O_NONBLOCK | os.O_CLOEXEC)
        if self.fd < 0 or libc.inotify_add_watch(self.fd, folder.encode(),
                                                 IN_CREATE | IN_MOVED_TO) < 0:
            raise SystemExit("soak: inotify on %s failed: %s"
                             % (folder, os.strerror(ctypes.get_errno())))

    def events(self, timeout):
        ready, _, _ = select.select([self.fd], [], [], max(0.0, timeout))
        out = []
        if not ready:
            return out
        try:
            data = os.read(self.fd, 65536)
        except BlockingIOError:
            return out
        pos = 0
        while pos + 16 <= len(data):
            _, mask, _, length = struct.unpack_from("iIII", data, pos)
            name = data[pos + 16:pos + 16 + length].rstrip(b"\0").decode()
            out.append((mask, name))
            pos += 16 + length
        return out

    def close(self):
        os.close(self.fd)


def folder_left_locked(folder):
    """Whether a game that has ended still holds FOLDER's lock: the kernel must free it."""
    try:
        fd = os.open(os.path.join(folder, LOCK_FILE), os.O_RDWR)
    except FileNotFoundError:
        return False
    try:
        fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
        fcntl.flock(fd, fcntl.LOCK_UN)
        return False
    except BlockingIOError:
        return True
    finally:
        os.close(fd)


def game_command(args, folder, script, stats=False):
    cmd = [args.game, "--headless", "--assets", args.assets, "--data-dir", folder,
           "--script", script]
    if args.fixed_step:
        cmd += ["--fixed-step", str(args.fixed_step)]
    if stats:
        cmd.append("--stats")
    return cmd


def read_main_files(folder):
    seen = {}
    for name in MAIN_FILES:
        try:
            with open(os.path.join(folder, name), "rb") as f:
                seen[name] = f.read()
        except FileNotFoundError:
            pass
    return seen


def sanitizer_finding(stderr_path):
    with open(stderr_path, errors="replace") as f:
        text = f.read()
    m = re.search(r"(ERROR: (Address|Leak)Sanitizer.*|.*runtime error:.*)", text)
    return m.group(0) if m else None


# ---- kill loop --------------------------------------------------------------------------

def lost_records(before, after):
    """Records of a saved state (read from main files before the kill) that the main files
    no longer hold: an unfinished board must keep a record with a time not lower, unless
    it was solved; a solved board keeps its record with a best time not higher; the solves
    only ever grow at their end."""
    lost = []
    for key, (t, _, _) in before.ongoing.items():
        now = after.ongoing.get(key)
        if now is None:
            if key not in after.finished:
                lost.append("ongoing %d (time %d) gone" % (key, t))
        elif now[0] < t:
            lost.append("ongoing %d time %d fell to %d" % (key, t, now[0]))
    for key, t in before.finished.items():
        now = after.finished.get(key)
        if now is None:
            lost.append("finished %d (best %d) gone" % (key, t))
        elif now > t:
            lost.append("finished %d best %d rose to %d" % (key, t, now))
    if after.solves[:len(before.solves)] != before.solves:
        lost.append("solves: %d on disk before, %d after, not the same first ones"
                    % (len(before.solves), len(after.solves)))
    return lost


def seen_records(args, work, seen):
    """The records of main-file contents read during a run, checked by the game's code."""
    folder = os.path.join(work, "seen")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    for name, data in seen.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
    check = check_folder(args.checker, args.assets, folder)
    return check.main(), check.damaged


def run_kill(args):
    work = os.path.abspath(args.work or os.path.join(REPO, "build", "soak", "kill"))
    data = os.path.join(work, "data")
    # A kept folder to start from may lie inside the work folder, which is emptied first.
    start_from = None
    if args.from_data:
        start_from = tempfile.mkdtemp(prefix="pexilo-soak-")
        shutil.copytree(args.from_data, os.path.join(start_from, "data"))
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    if start_from:
        shutil.move(os.path.join(start_from, "data"), data)
        os.rmdir(start_from)
    else:
        os.makedirs(data)
    boards = load_pool(args.assets)
    master = random.Random(args.seed)
    print("soak kill: seed %d, %d kills, game %s, data %s" % (args.seed, args.kills, args.game,
                                                                data), flush=True)
    totals = dict(kills=0, clean_exits=0, kills_on_save=0, kills_mid_save=0, damaged_files=0,
                  lost_records=0, bad_exits=0, saves_started=0, saves_done=0, solves=0,
                  torn_temp=0, iterations=0, iterations_with_save=0)
    failures = []
    iterations_without_save = 0
    wall_per_game_sec = 0.02  # refined from the runs that end on their own
    started = time.monotonic()
    state = check_folder(args.checker, args.assets, data)
    while totals["kills"] < args.kills:
        it = totals["iterations"]
        totals["iterations"] += 1
        iseed = master.getrandbits(32) if args.iteration_seed is None else args.iteration_seed
        rng = random.Random(iseed)
        play = Play(rng, boards, state.main(), read_prefs(data), args.fixed_step or 1 / 60)
        game_secs = rng.uniform(5.0, args.max_game_seconds)
        solve_chance = 0.02 if rng.random() < 0.3 else 0.0
        script_text = play.play(game_secs, solve_chance)
        script = os.path.join(work, "script.txt")
        with open(script, "w") as f:
            f.write(script_text)
        snapshot = os.path.join(work, "before")
        shutil.rmtree(snapshot, ignore_errors=True)
        shutil.copytree(data, snapshot)

        on_save = rng.random() < 0.5
        kth_save = rng.randint(1, max(1, play.saves))
        save_delay = 0.0 if rng.random() < 0.5 else rng.uniform(0.0, 0.003)
        kill_after = rng.uniform(0.0, 1.1 * (0.15 + wall_per_game_sec * play.time))

        seen = read_main_files(data)
        watch = FolderWatch(data)
        out_path = os.path.join(work, "stdout.txt")
        err_path = os.path.join(work, "stderr.txt")
        with open(out_path, "wb") as out, open(err_path, "wb") as err:
            t0 = time.monotonic()
            proc = subprocess.Popen(game_command(args, data, script), stdout=out, stderr=err,
                                    env=dict(os.environ, **ASAN_ENV))
            starts = 0
            killed = False
            temp_left = False
            while proc.poll() is None:
                timeout = 0.05 if on_save else kill_after - (time.monotonic() - t0)
                for mask, name in watch.events(min(0.05, timeout)):
                    if mask & IN_MOVED_TO and name in MAIN_FILES:
                        totals["saves_done"] += 1
                        seen.update(read_main_files(data))
                    elif mask & IN_CREATE and name in TEMP_FILES:
                        starts += 1
                        totals["saves_started"] += 1
                        if on_save and starts == kth_save and not killed:
                            end = time.perf_counter() + save_delay
                            while time.perf_counter() < end:
                                pass
                            os.kill(proc.pid, signal.SIGKILL)
                            killed = True
                            temp_left = any(os.path.exists(os.path.join(data, t))
                                            for t in TEMP_FILES)
                if not on_save and not killed and time.monotonic() - t0 >= kill_after:
                    seen.update(read_main_files(data))
                    os.kill(proc.pid, signal.SIGKILL)
                    killed = True
            rc = proc.wait()
            wall = time.monotonic() - t0
        watch.close()

        problems = []
        if folder_left_locked(data):
            problems.append("the data folder was left locked after the game ended")
        if rc == -signal.SIGKILL:
            totals["kills"] += 1
            totals["kills_on_save"] += on_save
            totals["kills_mid_save"] += temp_left
        elif rc == 0:
            totals["clean_exits"] += 1
            if play.time > 1:
                wall_per_game_sec = 0.7 * wall_per_game_sec + 0.3 * (wall / play.time)
        else:
            totals["bad_exits"] += 1
            with open(err_path, errors="replace") as f:
                tail = f.read().strip().splitlines()[-3:]
            problems.append("game exit status %d: %s" % (rc, " | ".join(tail)))
        finding = sanitizer_finding(err_path)
        if finding:
            problems.append("sanitizer: " + finding)
        if starts:
            totals["iterations_with_save"] += 1
            iterations_without_save = 0
        else:
            iterations_without_save += 1
        totals["solves"] += play.solves

        before, seen_damage = seen_records(args, work, seen)
        state = check_folder(args.checker, args.assets, data)
        totals["torn_temp"] += len(state.torn)
        damaged = sorted({d[0] for d in state.damaged + seen_damage})
        if damaged:
            totals["damaged_files"] += len(damaged)
            problems += ["damaged %s line %s: %s" % d for d in state.damaged + seen_damage]
        lost = lost_records(before, state.main())
        if lost:
            totals["lost_records"] += len(lost)
            problems += ["lost: " + x for x in lost]
        if problems:
            keep = os.path.join(work, "failures", "iteration-%d" % it)
            if len(failures) < 20:
                shutil.copytree(snapshot, os.path.join(keep, "data-before"))
                shutil.copytree(data, os.path.join(keep, "data-after"))
                for p in (script, out_path, err_path):
                    shutil.copy(p, keep)
            failures.append(it)
            print("FAIL iteration %d (iteration seed %d, %s): %s\n  kept in %s"
                  % (it, iseed, "killed on save %d" % kth_save if on_save else
                     "killed at %.3f s" % kill_after, "; ".join(problems), keep), flush=True)
        if args.iteration_seed is not None:
            break
        if iterations_without_save >= 25:
            print("FAIL: 25 runs in a row saw no save: the random play never saves", flush=True)
            failures.append(it)
            break
        if args.progress and totals["iterations"] % args.progress == 0:
            print("  %d iterations, %d kills, %.0f s" % (totals["iterations"], totals["kills"],
                                                         time.monotonic() - started), flush=True)
    elapsed = time.monotonic() - started
    print("soak kill: %d kills (%d right after a save started, %d with the save unfinished), "
          "%d runs ended by themselves, %d iterations in %.1f s"
          % (totals["kills"], totals["kills_on_save"], totals["kills_mid_save"],
             totals["clean_exits"], totals["iterations"], elapsed))
    print("soak kill: saves started %d, done %d (%d of %d runs saw one), boards solved %d, "
          "torn temporary files %d"
          % (totals["saves_started"], totals["saves_done"], totals["iterations_with_save"],
             totals["iterations"], totals["solves"], totals["torn_temp"]))
    print("soak kill: damaged files %d, lost records %d, bad exits %d"
          % (totals["damaged_files"], totals["lost_records"], totals["bad_exits"]))
    if totals["saves_started"] == 0:
        print("FAIL: no run saw a save")
        return 1
    if failures:
        print("soak kill: FAILED in iterations %s (seed %d)" % (failures[:20], args.seed))
        return 1
    print("soak kill: OK")
    return 0


# ---- long run ---------------------------------------------------------------------------

def rss_kb(pid):
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except (OSError, ValueError):
        pass
    return None


def run_hour(args):
    name = os.path.basename(os.path.dirname(os.path.dirname(os.path.abspath(args.game))))
    work = os.path.abspath(args.work or os.path.join(REPO, "build", "soak", "hour-" + name))
    shutil.rmtree(work, ignore_errors=True)
    data = os.path.join(work, "data")
    os.makedirs(data)
    boards = load_pool(args.assets)
    rng = random.Random(args.seed)
    step = args.fixed_step or 1 / 60
    play = Play(rng, boards, Records(), {}, step)
    script = os.path.join(work, "script.txt")
    with open(script, "w") as f:
        f.write(play.play(args.seconds, 0.02))
    print("soak hour: seed %d, %.0f s of game time at a step of %g s, game %s"
          % (args.seed, play.time, step, args.game), flush=True)
    watch = FolderWatch(data)
    out_path = os.path.join(work, "stdout.txt")
    err_path = os.path.join(work, "stderr.txt")
    samples = []
    saves = 0
    with open(out_path, "wb") as out, open(err_path, "wb") as err:
        t0 = time.monotonic()
        proc = subprocess.Popen(game_command(args, data, script, stats=True), stdout=out,
                                stderr=err, env=dict(os.environ, **ASAN_ENV))
        while proc.poll() is None:
            for mask, fname in watch.events(args.sample_every):
                saves += bool(mask & IN_CREATE and fname in TEMP_FILES)
            kb = rss_kb(proc.pid)
            if kb is not None:
                samples.append((time.monotonic() - t0, kb))
        rc = proc.wait()
        wall = time.monotonic() - t0
    for mask, fname in watch.events(0):
        saves += bool(mask & IN_CREATE and fname in TEMP_FILES)
    watch.close()
    with open(out_path, errors="replace") as f:
        stats = f.read()
    frames = re.search(r"frames\s+(\d+)", stats)
    peak = re.search(r"peak resident memory\s+([\d.]+\s*\S+)", stats)
    problems = []
    if rc != 0:
        problems.append("game exit status %d" % rc)
    finding = sanitizer_finding(err_path)
    if finding:
        problems.append("sanitizer: " + finding)
    check = check_folder(args.checker, args.assets, data)
    problems += ["damaged %s line %s: %s" % d for d in check.damaged]
    if saves == 0:
        problems.append("the random play never saved")
    print("soak hour: frames %s, wall %.1f s, saves %d, boards solved %d"
          % (frames.group(1) if frames else "?", wall, saves, play.solves))
    if samples:
        with open(os.path.join(work, "rss.csv"), "w") as f:
            f.write("wall_seconds,rss_kb\n")
            f.writelines("%.2f,%d\n" % s for s in samples)
        # Growth shows as the highest resident size in each quarter of the run.
        quarters = [max(kb for _, kb in samples[len(samples) * q // 4:
                                                len(samples) * (q + 1) // 4] or [(0, 0)])
                    for q in range(4)]
        print("soak hour: resident memory sampled %d times: peak %.1f MB, final %.1f MB, "
              "peak by quarter %s MB; game's own peak %s (samples in %s)"
              % (len(samples), max(kb for _, kb in samples) / 1024, samples[-1][1] / 1024,
                 " / ".join("%.1f" % (kb / 1024) for kb in quarters),
                 peak.group(1) if peak else "?", os.path.join(work, "rss.csv")))
    if problems:
        print("soak hour: FAILED (seed %d, kept in %s): %s" % (args.seed, work,
                                                              "; ".join(problems)))
        return 1
    print("soak hour: OK")
    return 0


# ---- controls ---------------------------------------------------------------------------

def run_controls(args):
    """Visits each screen, dumps its UI tree and lists the objects with a button; exits 1
    when an object the driver taps is missing, so that a renamed control shows at once."""
    work = os.path.abspath(args.work or os.path.join(REPO, "build", "soak", "controls"))
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(os.path.join(work, "data"))
    script = os.path.join(work, "script.txt")
    with open(script, "w") as f:
        f.write("wait 0.3\ndump menu.json\ntap ButtonEasy\nframes 2\ndump select.json\n"
                "tap BoardElem_1\nframes 3\ndump match.json\n")
    run = subprocess.run(game_command(args, os.path.join(work, "data"), script), cwd=work,
                         capture_output=True, text=True)
    if run.returncode != 0:
        print("soak controls: the game answered %d: %s" % (run.returncode, run.stderr))
        return 1
    missing = []
    for dump in ("menu.json", "select.json", "match.json"):
        with open(os.path.join(work, dump)) as f:
            tree = json.load(f)
        scene = tree["scene"]
        names = {}
        print("%s:" % scene)
        for obj in tree["objects"]:
            names.setdefault(obj["name"], []).append(obj["path"])
            kinds = [c["type"] for c in obj["components"]]
            if "Button" in kinds and not re.search(r"BoardElem_\d+/Tile$|PSq_", obj["path"]):
                print("  %s%s" % (obj["path"], "" if obj["activeInHierarchy"] else " (hidden)"))
        tiles = [n for n in names if re.fullmatch(r"BoardElem_\d+", n)]
        cells = [n for n in names if re.fullmatch(r"PSq_\d+_\d+", n)]
        if tiles:
            print("  board tiles BoardElem_1 .. BoardElem_%d" % len(tiles))
        if cells:
            print("  playable cells %sPSq_LINE_COL (%d on this board)" % (MATCH_PATH, len(cells)))
        for name in CONTROLS.get(scene, []):
            if len(names.get(name, [])) != 1:
                missing.append("%s/%s" % (scene, name))
    if missing:
        print("soak controls: missing or not unique: %s" % ", ".join(missing))
        return 1
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = parser.add_subparsers(dest="mode", required=True)
    common = argparse.ArgumentParser(add_help=False)
    common.add_argument("--game", default=os.path.join(REPO, "build/release/src/pexilo"))
    common.add_argument("--checker", default=os.path.join(REPO,
                                                          "build/release/tools/pexilo-savecheck"))
    common.add_argument("--assets", default=os.path.join(REPO, "assets"))
    common.add_argument("--work", help="folder for the data, scripts and kept failures")
    common.add_argument("--seed", type=int, default=1)
    common.add_argument("--fixed-step", type=float, default=None,
                        help="seconds of game time a frame (the game's default: 1/60)")
    k = sub.add_parser("kill", parents=[common], help="kill-during-save loop")
    k.add_argument("--kills", type=int, default=1000)
    k.add_argument("--max-game-seconds", type=float, default=150.0,
                   help="longest random play of one run, in game time")
    k.add_argument("--iteration-seed", type=int, default=None,
                   help="run only the iteration a failure printed (with --from-data)")
    k.add_argument("--from-data", help="start from a copy of this data folder")
    k.add_argument("--progress", type=int, default=100, help="report every N iterations")
    h = sub.add_parser("hour", parents=[common], help="one long run with memory sampled")
    h.add_argument("--seconds", type=float, default=3600.0, help="game time to play")
    h.add_argument("--sample-every", type=float, default=0.1, help="wall seconds between samples")
    sub.add_parser("controls", parents=[common], help="list the controls of each screen")
    args = parser.parse_args()
    for path in (args.game, args.checker):
        if not os.access(path, os.X_OK):
            raise SystemExit("soak: %s is not built (cmake --build --preset release)" % path)
    if args.mode == "kill":
        return run_kill(args)
    if args.mode == "hour":
        return run_hour(args)
    return run_controls(args)


if __name__ == "__main__":
    sys.exit(main())
