// Writes an earlier-version data folder with Mono's BinaryFormatter: the best-times file and
// several unfinished-match files, in the shapes the import reads. The records mirror the
// earlier version's types: their names, fields and field order are what the files carry.
//   mcs -out:Assembly-CSharp.exe LegacyFixtures.cs && mono Assembly-CSharp.exe OUTDIR
using System;
using System.IO;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

[Serializable]
public enum PexiloDifficultyType { EASY, MEDIUM, HARD, CHALLENGING, EXTREME }

[Serializable]
public class HighScores {
    public static int diffCount = 5;
    public static int boardCount = 1500;

    [Serializable]
    public struct SaveData {
        public string easyScores;
        public string mediumScores;
        public string hardScores;
        public string challengingScores;
        public string extremeScores;
    }
}

[Serializable]
public class SaveGameData {
    public bool soundEnabled = true;
    public int lastLevelPlayed = 1;
    public PexiloDifficultyType lastDifficulty = PexiloDifficultyType.EASY;
    public bool enableHints = true;
    public bool penMode = true;
    public float restartTime = 0;
    public string pencilSaved = new string('0', 1000);
    public string penSaved = new string('0', 100);
}

public static class LegacyFixtures {
    static string outDir;

    static void Write(string name, object record) {
        using (var file = File.Create(Path.Combine(outDir, name))) {
            new BinaryFormatter().Serialize(file, record);
        }
    }

    // 1500 fields of "notok", with the given fields replaced (board number, 5 characters).
    static string Scores(params object[] boardsAndFields) {
        var fields = new string[HighScores.boardCount];
        for (int i = 0; i < fields.Length; i++) fields[i] = "notok";
        for (int i = 0; i < boardsAndFields.Length; i += 2) {
            fields[(int)boardsAndFields[i] - 1] = (string)boardsAndFields[i + 1];
        }
        return string.Concat(fields);
    }

    // An old match: pen digits and pencil marks by old cell index (line * 10 + column).
    static SaveGameData Match(float seconds, string pens, string pencils) {
        var pen = new StringBuilder(new string('0', 100));
        foreach (var entry in pens.Split(new[] {' '}, StringSplitOptions.RemoveEmptyEntries)) {
            var parts = entry.Split('=');
            pen[int.Parse(parts[0])] = parts[1][0];
        }
        var pencil = new StringBuilder(new string('0', 1000));
        foreach (var entry in pencils.Split(new[] {' '}, StringSplitOptions.RemoveEmptyEntries)) {
            var parts = entry.Split('=');
            foreach (char mark in parts[1]) pencil[int.Parse(parts[0]) * 10 + (mark - '0')] = '1';
        }
        return new SaveGameData {
            restartTime = seconds, penSaved = pen.ToString(), pencilSaved = pencil.ToString(),
            lastLevelPlayed = 7, lastDifficulty = PexiloDifficultyType.HARD, penMode = false,
        };
    }

    public static void Main(string[] args) {
        outDir = args[0];
        Directory.CreateDirectory(outDir);

        Write("pexilodata.bzk", new HighScores.SaveData {
            easyScores = Scores(1, "00123", 3, "00045"),
            mediumScores = Scores(2, "00300", 1500, "01500"),
            hardScores = Scores(1, "12a45", 2, "00077"),
            challengingScores = "000300004099",
            extremeScores = "00200",
        });

        // EASY board 1: pen digits, one of them on a cell the board does not play, and marks
        // on the first and the last cell of the grid (cell 0 is never playable; 0 is unused).
        Write("pexilo00.dat", Match(125.7f, "0=9 11=6 12=3 15=4", "14=13 16=0 99=9"));
        // HARD board 18.
        Write("pexilo217.dat", Match(300.2f, "98=4 99=6", ""));
        // EASY board 2, twice: the file listed later wins.
        Write("pexilo01.dat", Match(50f, "11=1", ""));
        Write("pexilo01.old", Match(60f, "11=2", ""));
        // No progress, and too little time: nothing to import.
        Write("pexilo03.dat", new SaveGameData { restartTime = 500f });
        Write("pexilo04.dat", Match(10.5f, "11=5", ""));
        // Just enough time: EASY board 6.
        Write("pexilo05.dat", Match(11f, "", "11=5"));
        // MEDIUM board 1000, which this version does not have.
        Write("pexilo1999.dat", Match(99f, "11=5", ""));
        // Another record than a match.
        Write("pexilo06.dat", new HighScores.SaveData { easyScores = "00010" });
    }
}
